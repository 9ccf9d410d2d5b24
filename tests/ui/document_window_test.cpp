// The document window: caption, menu tree, shortcuts, the text area and the
// change flag.

#include "forms_fixture.h"

#include "document_window/edit_commands.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFontDatabase>
#include <QMenuBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

using document_window::frmResults;

namespace {

// Fixture for the document window; FormsTest supplies document(), forms, the scripted prompts and
// the program clipboard that the tests below use.
class DocumentWindowTest : public FormsTest {
protected:
    // The document window alone, shown and active, the focus in its text.
    frmResults& shown()
    {
        frmResults& window = document();
        window.show();
        window.activateWindow();
        // Window shortcuts fire only in the active window, so this wait must succeed before any
        // key is sent; a failure is recorded, but the window is still returned.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        window.txtEdit()->setFocus();
        return window;
    }

    static QString selected(const frmResults& window)
    {
        // selectedText() gives paragraph breaks as U+2029, so only selections within one line
        // compare plainly with ordinary text.
        return window.txtEdit()->textCursor().selectedText();
    }
};

TEST_F(DocumentWindowTest, StartsUntitledEmptyAndUnchanged)
{
    frmResults& window = document();
    // An untitled document is captioned "Document", as the adoptUntitled test further down also
    // expects.
    EXPECT_EQ(window.windowTitle(), "Document - Yearsmith");
    EXPECT_EQ(window.caption(), "Document - Yearsmith");
    EXPECT_EQ(window.documentText(), "");
    EXPECT_FALSE(window.DocumentChanged());
    EXPECT_EQ(window.editCommands().FindString(), "");
    EXPECT_FALSE(window.isVisible()) << "a window touched while not loaded stays hidden";
}

// Every menu, item by item: caption with its access key, or "-" for a
// separator, and the shortcut.
TEST_F(DocumentWindowTest, MenuTreeInDisplayOrder)
{
    struct Item {
        QString caption;
        QString shortcut;
    };
    // Ctrl+A belongs to Save As and Ctrl+B to About; later tests check what those two keys do from
    // the text area.
    const std::vector<std::pair<QString, std::vector<Item>>> expected = {
        {"&File",
         {{"&New", "Ctrl+N"}, {"&Open...", "Ctrl+O"}, {"-", ""}, {"&Save", "Ctrl+S"},
          {"Save &As...", "Ctrl+A"}, {"-", ""}, {"&Print...", "Ctrl+P"}, {"-", ""}, {"E&xit", ""}}},
        {"&Edit",
         {{"Cu&t", "Ctrl+X"}, {"&Copy", "Ctrl+C"}, {"&Paste", "Ctrl+V"}, {"-", ""},
          {"&Find...", "Ctrl+F"}, {"Find &Next", "F3"}}},
        {"&Help", {{"A&bout", "Ctrl+B"}}},
    };

    const QList<QAction*> menus = document().menuBar()->actions();
    // Sizes are asserted before indexing, so a missing menu or item stops the test instead of
    // reading past a list.
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
    for (qsizetype m = 0; m < menus.size(); ++m) {
        const auto& [title, items] = expected[static_cast<size_t>(m)];
        EXPECT_EQ(menus[m]->text(), title);
        ASSERT_NE(menus[m]->menu(), nullptr);
        const QList<QAction*> actions = menus[m]->menu()->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(items.size())) << title.toStdString();
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const Item& item = items[static_cast<size_t>(i)];
            const QAction* action = actions[i];
            EXPECT_EQ(action->isSeparator() ? QString("-") : action->text(), item.caption);
            // PortableText gives "Ctrl+N" on every platform, so the strings above match whatever
            // the native modifier names are.
            EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), item.shortcut)
                << item.caption.toStdString();
            // Every item, separators included, must start enabled and visible.
            EXPECT_TRUE(action->isEnabled()) << item.caption.toStdString();
            EXPECT_TRUE(action->isVisible()) << item.caption.toStdString();
        }
    }
}

// One parameter case. The name becomes the test's suffix, and item is a pointer to the MenuTree
// member that holds the expected action, so one test body serves every shortcut.
struct ShortcutCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QAction* frmResults::MenuTree::*item;
};

using Menus = frmResults::MenuTree;

// Prints a case by its name alone in gtest's failure output, instead of as a byte dump of the
// struct.
void PrintTo(const ShortcutCase& c, std::ostream* os) { *os << c.name; }

class MenuShortcutTest : public DocumentWindowTest, public ::testing::WithParamInterface<ShortcutCase> {};

// Each shortcut reaches its menu item while the text area, which has its
// own meaning for many of these keys, holds the focus.
TEST_P(MenuShortcutTest, ReachesItsItemFromTheTextArea)
{
    const ShortcutCase& c = GetParam();
    frmResults& window = shown();
    ASSERT_TRUE(window.txtEdit()->hasFocus());
    // Applies the member pointer to this window's menu tree to reach the action that the key
    // should trigger.
    QAction* item = window.menus().*c.item;
    QSignalSpy triggered(item, &QAction::triggered);

    // The key goes to the text area, so keys it would handle itself, such as Ctrl+C, Ctrl+V,
    // Ctrl+X and Ctrl+A, must still reach the menu action.
    QTest::keyClick(window.txtEdit(), c.key, c.modifiers);

    EXPECT_EQ(triggered.size(), 1);
}

// Each test is named after its case, for example
// AllShortcuts/MenuShortcutTest.ReachesItsItemFromTheTextArea/CtrlN_New.
INSTANTIATE_TEST_SUITE_P(
    AllShortcuts, MenuShortcutTest,
    ::testing::Values(ShortcutCase{"CtrlN_New", Qt::Key_N, Qt::ControlModifier, &Menus::mnuFileNew},
                      ShortcutCase{"CtrlO_Open", Qt::Key_O, Qt::ControlModifier, &Menus::mnuFileOpen},
                      ShortcutCase{"CtrlS_Save", Qt::Key_S, Qt::ControlModifier, &Menus::mnuFileSave},
                      ShortcutCase{"CtrlA_SaveAs", Qt::Key_A, Qt::ControlModifier, &Menus::mnuFileSaveAs},
                      ShortcutCase{"CtrlP_Print", Qt::Key_P, Qt::ControlModifier, &Menus::mnuFilePrint},
                      ShortcutCase{"CtrlX_Cut", Qt::Key_X, Qt::ControlModifier, &Menus::mnuEditCut},
                      ShortcutCase{"CtrlC_Copy", Qt::Key_C, Qt::ControlModifier, &Menus::mnuEditCopy},
                      ShortcutCase{"CtrlV_Paste", Qt::Key_V, Qt::ControlModifier, &Menus::mnuEditPaste},
                      ShortcutCase{"CtrlF_Find", Qt::Key_F, Qt::ControlModifier, &Menus::mnuEditFind},
                      ShortcutCase{"F3_FindNext", Qt::Key_F3, Qt::NoModifier, &Menus::mnuEditFindNext},
                      ShortcutCase{"CtrlB_About", Qt::Key_B, Qt::ControlModifier, &Menus::mnuHelpAbout}),
    [](const ::testing::TestParamInfo<ShortcutCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentWindowTest, CtrlAOpensSaveAsInsteadOfSelectingAll)
{
    frmResults& window = shown();
    // The text gives select-all something to select, so an empty selection afterwards shows that
    // the key went to Save As.
    window.replaceDocumentText("some text");
    QSignalSpy saveAs(window.menus().mnuFileSaveAs, &QAction::triggered);

    QTest::keyClick(window.txtEdit(), Qt::Key_A, Qt::ControlModifier);

    EXPECT_EQ(saveAs.size(), 1);
    // No file answer is queued, so the save dialog comes back cancelled after being recorded with
    // save set.
    ASSERT_EQ(prompts.fileDialogs.size(), 1u) << "the Save As dialog";
    EXPECT_TRUE(prompts.fileDialogs[0].save);
    EXPECT_EQ(selected(window), "") << "Ctrl+A must not select the whole text";
}

TEST_F(DocumentWindowTest, CtrlBAndHelpAboutDoNothing)
{
    frmResults& window = shown();
    // A document marked unchanged, with "b" selected. After both the key and the menu item, the
    // text, selection, flag, prompts and visibility must all be as before.
    window.replaceDocumentText("abc\r\ndef");
    window.markUnchanged();
    QTextCursor cursor = window.txtEdit()->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    window.txtEdit()->setTextCursor(cursor);

    QTest::keyClick(window.txtEdit(), Qt::Key_B, Qt::ControlModifier);
    window.menus().mnuHelpAbout->trigger();

    EXPECT_EQ(window.documentText(), "abc\r\ndef");
    EXPECT_EQ(selected(window), "b");
    EXPECT_FALSE(window.DocumentChanged());
    EXPECT_TRUE(prompts.messageBoxes.empty());
    EXPECT_TRUE(prompts.fileDialogs.empty());
    EXPECT_TRUE(prompts.inputBoxes.empty());
    EXPECT_EQ(prompts.printerDialogs, 0);
    EXPECT_TRUE(window.isVisible());
}

// Ctrl+V over the text area pastes what the program's clipboard holds, not
// what the text area would take from the system clipboard by itself.
TEST_F(DocumentWindowTest, PasteGoesThroughTheMenuNotTheTextAreasOwnClipboard)
{
    frmResults& window = shown();
    // The two clipboards hold different text, so the result shows which one was read.
    QGuiApplication::clipboard()->setText("from the system clipboard");
    clipboard.contents = "from the program's clipboard";

    QTest::keyClick(window.txtEdit(), Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(window.documentText(), "from the program's clipboard");
    EXPECT_TRUE(window.DocumentChanged());
    // The system clipboard is cleared so that its text does not reach later tests running in the
    // same application.
    QGuiApplication::clipboard()->clear();
}

TEST_F(DocumentWindowTest, KeysOfNoMenuItemStayWithTheTextArea)
{
    frmResults& window = shown();
    QTest::keyClicks(window.txtEdit(), "xy");
    // Ctrl+Z belongs to no menu item, so the text area's own undo acts; only inequality is
    // checked, since how much one undo removes is up to the text area.
    QTest::keyClick(window.txtEdit(), Qt::Key_Z, Qt::ControlModifier);  // undo
    EXPECT_NE(window.documentText(), "xy");
    QTest::keyClicks(window.txtEdit(), "hello");
    // Shift+Home is no menu key either, so the text area itself selects back to the start of the
    // line.
    QTest::keyClick(window.txtEdit(), Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(selected(window), "hello");
}

TEST_F(DocumentWindowTest, TypingAndDeletingACharacterStillCountsAsAChange)
{
    frmResults& window = shown();
    window.replaceDocumentText("old");
    window.markUnchanged();
    // Ctrl+End puts the cursor after "old", so Q is appended and then removed by Backspace.
    QTest::keyClick(window.txtEdit(), Qt::Key_End, Qt::ControlModifier);

    QTest::keyClick(window.txtEdit(), Qt::Key_Q);
    QTest::keyClick(window.txtEdit(), Qt::Key_Backspace);

    EXPECT_EQ(window.documentText(), "old");
    // The flag stays set although the text equals what was marked unchanged: it records edits, not
    // a comparison with the saved text.
    EXPECT_TRUE(window.DocumentChanged());
}

TEST_F(DocumentWindowTest, EveryReplacementCountsAsAChange)
{
    frmResults& window = document();
    window.replaceDocumentText("");
    EXPECT_TRUE(window.DocumentChanged()) << "even a replacement by the same (empty) text";
}

TEST_F(DocumentWindowTest, DocumentTextHasCrLfBetweenLinesAndKeepsCharacters)
{
    frmResults& window = document();
    // Four lines, one of them empty, with a no-break space that must come back as itself, not as a
    // plain space.
    const QString text = QString("line one\r\nnon") + QChar(0x00A0) + "breaking\r\n\r\nlast";
    window.replaceDocumentText(text);
    EXPECT_EQ(window.documentText(), text);
    // Four blocks, because the empty line between two breaks is a block of its own.
    EXPECT_EQ(window.txtEdit()->blockCount(), 4);

    // A lone LF and a lone CR each count as a line break and both come back as CR LF, so "a\nb\rc"
    // reads as three lines.
    window.replaceDocumentText("a\nb\rc");
    EXPECT_EQ(window.documentText(), "a\r\nb\r\nc");
}

TEST_F(DocumentWindowTest, FontIsCourierNewOrTheSystemMonospaceAt825Points)
{
    const QFont font = document().txtEdit()->font();
    // pointSizeF is checked because the integer pointSize cannot hold 8.25.
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
    EXPECT_FALSE(font.bold());
    EXPECT_FALSE(font.italic());
    // Where Courier New is not installed, the system's fixed-width family is expected instead.
    const QString expectedFamily = QFontDatabase::hasFamily("Courier New")
                                       ? QString("Courier New")
                                       : QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    EXPECT_EQ(font.family(), expectedFamily);
}

TEST_F(DocumentWindowTest, ClientAreaHasItsDesignSizeAndPlace)
{
    frmResults& window = shown();
    EXPECT_EQ(window.txtEdit()->size(), QSize(442, 261));
    EXPECT_EQ(window.txtEdit()->mapToGlobal(QPoint(0, 0)), QPoint(76, 122));
}

// The text area covers the whole area below the menu bar at every size, has
// a vertical scroll bar only and wraps long lines at its width.
TEST_F(DocumentWindowTest, TextAreaFillsTheClientAreaAtEverySize)
{
    frmResults& window = shown();
    QPlainTextEdit& text = *window.txtEdit();
    EXPECT_EQ(text.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(text.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    text.setPlainText(QString(300, QLatin1Char('w')));
    // The 300 'w's form one block, so its layout's line count grows with wrapping: more lines mean
    // a narrower area.
    const auto lines = [&] { return text.document()->firstBlock().layout()->lineCount(); };

    const auto expectFilled = [&](const char* when) {
        // The text area starts one pixel below the menu bar, because QRect::bottom() is the last
        // row inside the bar.
        const int menu = window.menuBar()->geometry().bottom() + 1;
        EXPECT_EQ(text.geometry(), QRect(0, menu, window.width(), window.height() - menu)) << when;
    };

    expectFilled("design size");
    const int designLines = lines();
    EXPECT_GT(designLines, 1) << "a long line wraps";

    window.resize(900, 500);
    // processEvents lets the resize reach the layout and rewrap the text before it is measured.
    QCoreApplication::processEvents();
    expectFilled("enlarged");
    EXPECT_LT(lines(), designLines) << "a wider area wraps later";

    window.resize(200, 150);
    QCoreApplication::processEvents();
    expectFilled("shrunk");
    // A narrower area wraps the same 300 characters into more lines.
    EXPECT_GT(lines(), designLines);

    window.showMaximized();
    QCoreApplication::processEvents();
    expectFilled("maximized");

    window.showNormal();
    QCoreApplication::processEvents();
    expectFilled("restored");
    // A maximum of 0 means no content reaches past the right edge, since wrapping keeps every line
    // within the width.
    EXPECT_EQ(text.horizontalScrollBar()->maximum(), 0);
}

// The document's file, its caption and the change flag change together.
TEST_F(DocumentWindowTest, AdoptingAFileOrUntitledSetsFileCaptionAndChangeFlagTogether)
{
    frmResults& window = document();
    // A format other than the default, so that adopting it can be told apart from the default that
    // adoptUntitled restores.
    const platform::TextFileFormat cp1252Cr{platform::TextEncoding::Windows1252, platform::LineBreak::Cr};

    window.replaceDocumentText("text");
    // Adopting a file clears the change flag even though the text was just replaced.
    window.adoptFile("/tmp/chronicle.txt", cp1252Cr, std::nullopt);
    EXPECT_EQ(window.identity().file, "/tmp/chronicle.txt");
    EXPECT_EQ(window.identity().format, cp1252Cr);
    EXPECT_FALSE(window.identity().isUntitled());
    EXPECT_EQ(window.caption(), "/tmp/chronicle.txt - Yearsmith");
    EXPECT_FALSE(window.DocumentChanged());
    EXPECT_EQ(window.documentText(), "text") << "the text is the caller's business";

    window.replaceDocumentText("more");
    // Adopting untitled resets the format to a default TextFileFormat and clears the flag that
    // "more" set.
    window.adoptUntitled();
    EXPECT_TRUE(window.identity().isUntitled());
    EXPECT_EQ(window.identity().format, platform::TextFileFormat{});
    EXPECT_EQ(window.caption(), "Document - Yearsmith");
    EXPECT_FALSE(window.DocumentChanged());
}

TEST_F(DocumentWindowTest, ExitClosesTheWindowLikeTheCloseButton)
{
    frmResults& window = shown();
    QSignalSpy unloaded(&window, &frmResults::unloaded);

    // Nothing was edited after shown(). Exit unloads the window: unloaded fires once, and the
    // forms stop counting the window as loaded.
    window.menus().mnuFileExit->trigger();

    EXPECT_EQ(unloaded.size(), 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(forms->isResultsLoaded());
}

TEST_F(DocumentWindowTest, ExitAnsweredWithCancelKeepsTheDocument)
{
    frmResults& window = shown();
    // The file is adopted before the text is replaced, so the document ends up both named and
    // changed; the other order would clear the flag again.
    window.adoptFile("/tmp/unsaved.txt", {}, std::nullopt);
    window.replaceDocumentText("unsaved");
    // Cancel is the answer to the save question, the only message box that this Exit shows.
    prompts.messageAnswers.push_back(platform::MsgResult::Cancel);

    window.menus().mnuFileExit->trigger();

    ASSERT_EQ(prompts.messageBoxes.size(), 1u) << "the save question";
    EXPECT_TRUE(forms->isResultsLoaded());
    EXPECT_TRUE(window.isVisible());
    // After Cancel, the text, caption and change flag are all untouched and the window stays
    // loaded.
    EXPECT_EQ(window.documentText(), "unsaved");
    EXPECT_EQ(window.caption(), "/tmp/unsaved.txt - Yearsmith");
    EXPECT_TRUE(window.DocumentChanged());
}

} // namespace
