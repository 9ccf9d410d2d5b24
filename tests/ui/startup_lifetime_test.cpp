// Start-up, the generation from the input window, and the lifetimes of the
// two windows up to the end of the program.

#include "forms_fixture.h"
#include "find_string.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace {

class StartupLifetimeTest : public FormsTest {
protected:
    void SetUp() override { startUp(); }

    // Closes the input window and then settles, so that the unloading and the move of focus that
    // follow the close are handled before the test checks anything.
    void closeInput()
    {
        input().close();
        settle();
    }
    // Same as closeInput, but for the document window; a changed document may ask its save
    // question here, so a test queues an answer first when it needs one.
    void closeDocument()
    {
        document().close();
        settle();
    }

    // Compares the window's centre with the centre of the primary screen's available area and
    // allows a Manhattan distance of up to 2 pixels; an offset of (1, 1) passes, an offset of (2,
    // 1) gives 3 and fails.
    static bool centred(const QWidget& window)
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        return (window.geometry().center() - screen.center()).manhattanLength() <= 2;
    }

    // Splits on CRLF only, so "a\r\nb" gives two entries and a text ending in "\r\n" gives an
    // empty last entry.
    static QStringList lines(const QString& text) { return text.split("\r\n"); }
};

// After start-up both forms are loaded: the document is empty and unchanged, and the input window
// is active, centred and showing its design texts, with focus in the name field.
TEST_F(StartupLifetimeTest, StartsWithTheEmptyDocumentBehindTheActiveInputWindow)
{
    ASSERT_TRUE(forms->isResultsLoaded());
    ASSERT_TRUE(forms->isGetDataLoaded());
    EXPECT_TRUE(document().isVisible());
    EXPECT_EQ(document().windowTitle(), "Document - Yearsmith");
    EXPECT_EQ(document().documentText(), "");
    EXPECT_FALSE(document().DocumentChanged());

    EXPECT_TRUE(input().isVisible());
    EXPECT_EQ(input().windowTitle(), "Input Data");
    EXPECT_TRUE(centred(input()));
    EXPECT_EQ(QApplication::activeWindow(), &input());
    EXPECT_EQ(QApplication::focusWidget(), input().txtName);
    EXPECT_EQ(texts(), QStringList({"", "", "8241", "100"}));

    // Two top-level windows, neither owning the other.
    for (QWidget* window : std::initializer_list<QWidget*>{&document(), &input()}) {
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->parentWidget(), nullptr);
        EXPECT_EQ(window->windowType(), Qt::Window);
        // Asserted rather than expected, because the next line dereferences the handle.
        ASSERT_NE(window->windowHandle(), nullptr);
        EXPECT_EQ(window->windowHandle()->transientParent(), nullptr);
        EXPECT_FALSE(window->isModal());
    }
    EXPECT_TRUE(prompts.messageBoxes.empty());
}

// An empty name with the other fields filled gives exactly one Ok-only Warning box; the window,
// its four texts and the empty document stay as they were.
TEST_F(StartupLifetimeTest, FailedCheckWarnsAndLeavesTheInputWindowAsItWas)
{
    fillIn("", "1", "3", "1");
    input().txtYrEst->setFocus();

    input().cmdGenerate->click();
    settle();

    ASSERT_EQ(prompts.messageBoxes.size(), 1u);
    EXPECT_EQ(prompts.messageBoxes[0].title, "Warning");
    EXPECT_EQ(prompts.messageBoxes[0].buttons, platform::MsgButtons::Ok);
    ASSERT_TRUE(forms->isGetDataLoaded());
    EXPECT_TRUE(input().isVisible());
    EXPECT_EQ(texts(), QStringList({"", "1", "3", "1"}));
    EXPECT_EQ(document().documentText(), "");
    EXPECT_FALSE(document().DocumentChanged());
}

// Alt+G is sent from the increment field, so generation runs through the button's shortcut rather
// than a click; the wait of up to 2000 ms ends when the input window has unloaded.
TEST_F(StartupLifetimeTest, SuccessfulGenerationWritesTheChronicleAndClosesTheInputWindow)
{
    fillIn("Eldoria", "1", "3", "1");

    QTest::keyClick(input().txtIncr, Qt::Key_G, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !forms->isGetDataLoaded(); }, 2000));
    settle();

    EXPECT_TRUE(prompts.messageBoxes.empty());
    // Worked example: founding year 1, current year 3, increment 1 give entries for years 1, 2 and
    // 3 and a closing Current Year line again at year 3, which makes 4 lines; a trailing CRLF
    // would split into a fifth, empty line.
    const QStringList chronicle = lines(document().documentText());
    ASSERT_EQ(chronicle.size(), 4) << document().documentText().toStdString();
    EXPECT_EQ(chronicle.front(), "00001 AC     Beginning of Recorded History.");
    EXPECT_TRUE(chronicle[1].startsWith("00002 AC     "));
    EXPECT_TRUE(chronicle[2].startsWith("00003 AC     "));
    EXPECT_EQ(chronicle.back(), "00003 AC     Current Year.");
    EXPECT_TRUE(document().DocumentChanged());

    EXPECT_FALSE(forms->isGetDataLoaded());
    EXPECT_TRUE(document().isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &document());
    EXPECT_EQ(QApplication::focusWidget(), document().txtEdit());
    EXPECT_EQ(allUnloaded.size(), 0);
}

// The chronicle goes straight after the existing text. Year -2 is written as "00002 BC". When the
// founding year equals the current year, only the Beginning and Current Year lines appear, with no
// CRLF after the last one.
TEST_F(StartupLifetimeTest, ChronicleIsAppendedToWhatTheDocumentHolds)
{
    document().replaceDocumentText("My notes\r\n");
    fillIn("Eldoria", "-2", "-2", "100");

    input().cmdGenerate->click();
    settle();

    EXPECT_EQ(document().documentText(),
              "My notes\r\n00002 BC     Beginning of Recorded History.\r\n00002 BC     Current Year.");
}

// Closing the input window throws away its typed text, leaves the document's text alone and gives
// focus to the document's editor; allUnloaded stays empty because the document window is still
// open.
TEST_F(StartupLifetimeTest, ClosingTheInputWindowHandsTheFocusToTheDocument)
{
    document().replaceDocumentText("kept");
    input().txtName->setText("typed");

    closeInput();

    EXPECT_FALSE(forms->isGetDataLoaded());
    EXPECT_EQ(document().documentText(), "kept");
    EXPECT_EQ(QApplication::activeWindow(), &document());
    EXPECT_EQ(QApplication::focusWidget(), document().txtEdit());
    EXPECT_EQ(allUnloaded.size(), 0);

    // File > New brings back a fresh window, centred, with the design texts.
    document().markUnchanged();
    document().menus().mnuFileNew->trigger();
    EXPECT_TRUE(prompts.messageBoxes.empty()) << "nothing to save";
    EXPECT_EQ(document().documentText(), "");
    ASSERT_TRUE(QTest::qWaitForWindowActive(&input()));
    EXPECT_TRUE(centred(input()));
    EXPECT_EQ(texts(), QStringList({"", "", "8241", "100"}));
    EXPECT_EQ(QApplication::focusWidget(), input().txtName);
}

// New while the input window is already open keeps the window at the position it was moved to,
// resets its fields to the design texts and makes it active again.
TEST_F(StartupLifetimeTest, NewWhileTheInputWindowIsOpenResetsItWhereItStands)
{
    fillIn("Eldoria", "5", "10", "3");
    input().move(10, 20);
    const QRect place = input().geometry();
    document().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&document()));

    document().menus().mnuFileNew->trigger();

    ASSERT_TRUE(QTest::qWaitForWindowActive(&input()));
    EXPECT_EQ(input().geometry(), place);
    EXPECT_EQ(texts(), QStringList({"", "", "8241", "100"}));
}

// Asking the forms for a window after it has been unloaded loads a fresh one that is not shown,
// with its design texts.
TEST_F(StartupLifetimeTest, ATouchedWindowIsLoadedHiddenWithItsLoadStep)
{
    input().txtName->setText("gone with the window");
    closeInput();

    input_window::frmGetData& again = forms->getData();
    EXPECT_TRUE(forms->isGetDataLoaded());
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(again.txtName->text(), "") << "unloading discarded the typed text";
    EXPECT_EQ(again.txtYrCurr->text(), "8241");

    document().replaceDocumentText("changed");
    // Sets a find string, so that the check after the reload shows it did not outlive the unloaded
    // window.
    test_support::LeaveFindString(document(), prompts, "dragon");
    document().markUnchanged();  // no save question on the way out
    closeDocument();
    ASSERT_FALSE(forms->isResultsLoaded());

    // Calling forms->document() is what reloads the unloaded document window; the next line checks
    // that this happened.
    EXPECT_EQ(forms->document().documentText(), "");
    ASSERT_TRUE(forms->isResultsLoaded());
    EXPECT_FALSE(document().isVisible());
    EXPECT_FALSE(document().DocumentChanged());
    EXPECT_EQ(document().editCommands().FindString(), "");
    EXPECT_EQ(document().caption(), "Document - Yearsmith");
}

// allUnloaded gets its one entry only once the last of the two windows has closed.
TEST_F(StartupLifetimeTest, ProgramEndsWhenTheLastWindowIsClosed)
{
    closeInput();
    EXPECT_EQ(allUnloaded.size(), 0);
    closeDocument();
    EXPECT_EQ(allUnloaded.size(), 1);
}

// When the document closes first, closing the input window afterwards does not load the document
// again, and the program ends.
TEST_F(StartupLifetimeTest, ClosingTheDocumentFirstLeavesTheInputWindowAlone)
{
    closeDocument();
    EXPECT_EQ(allUnloaded.size(), 0) << "the input window is still open";
    ASSERT_TRUE(forms->isGetDataLoaded());
    EXPECT_TRUE(input().isVisible());

    closeInput();
    EXPECT_FALSE(forms->isResultsLoaded()) << "closing the input window does not bring the document back";
    EXPECT_EQ(allUnloaded.size(), 1);
}

// With the document unloaded, a generation loads it again and shows only the chronicle, with no
// earlier text and the default caption; the input window unloads as usual.
TEST_F(StartupLifetimeTest, GeneratingAfterTheDocumentWasClosedShowsANewDocument)
{
    closeDocument();
    fillIn("Eldoria", "7", "7", "100");

    input().cmdGenerate->click();
    settle();

    ASSERT_TRUE(forms->isResultsLoaded());
    EXPECT_TRUE(document().isVisible());
    EXPECT_EQ(document().documentText(), "00007 AC     Beginning of Recorded History.\r\n00007 AC     Current Year.");
    EXPECT_EQ(document().caption(), "Document - Yearsmith");
    EXPECT_FALSE(forms->isGetDataLoaded());
    EXPECT_EQ(QApplication::activeWindow(), &document());
    EXPECT_EQ(allUnloaded.size(), 0);

    // The generated text leaves the document changed, so closing it asks the save question once;
    // No closes it without saving.
    prompts.messageAnswers.push_back(platform::MsgResult::No);  // do not save
    closeDocument();
    EXPECT_EQ(prompts.messageBoxes.size(), 1u) << "the save question";
    EXPECT_EQ(allUnloaded.size(), 1);
}

// Empty name and empty founding year fail the check: one box appears and no document is loaded, so
// closing the input window ends the program.
TEST_F(StartupLifetimeTest, FailedGenerationAfterTheDocumentWasClosedLoadsNoDocument)
{
    closeDocument();
    fillIn("", "", "8241", "100");

    input().cmdGenerate->click();
    settle();

    EXPECT_EQ(prompts.messageBoxes.size(), 1u);
    EXPECT_FALSE(forms->isResultsLoaded());
    closeInput();
    EXPECT_EQ(allUnloaded.size(), 1);
}

} // namespace
