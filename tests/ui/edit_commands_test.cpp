// The Edit menu: Cut, Copy, Paste, Find, Find Next and the menu's refresh.
#include "document_window/edit_commands.h"
#include "document_window/frm_results.h"
#include "platform/qt_clipboard.h"
#include "platform/text_search.h"

#include "fake_clipboard.h"
#include "fake_input_window.h"
#include "find_string.h"
#include "scripted_prompts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <vector>

// Readable strings in failure messages.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using document_window::frmResults;
using platform::MessageBoxSpec;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

// The message shown whenever the clipboard refuses a command. Busy puts it together with the
// refused command's name as the title, an exclamation icon and a single OK button, as the Cut,
// Copy and Paste cases below expect.
const QString BusyText = QStringLiteral("The clipboard is in use by another program. Try again in a moment.");

MessageBoxSpec Busy(const char* title)
{
    return {BusyText, QLatin1String(title), MsgIcon::Exclamation, MsgButtons::Ok, MsgResult::Ok};
}

// Find reports a miss under its own title. Find Next never uses NotFound: it shows Completed both
// when the FindString does not occur at all and when no occurrence lies past the selection, as the
// FindCase table shows.
const MessageBoxSpec NotFound{QStringLiteral("The search string was not found."), QStringLiteral("Find"),
                              MsgIcon::Information, MsgButtons::Ok, MsgResult::Ok};
const MessageBoxSpec Completed{QStringLiteral("The search has been completed."), QStringLiteral("Find Next"),
                               MsgIcon::Information, MsgButtons::Ok, MsgResult::Ok};

// A document window over a scripted user and an in-memory clipboard (or the
// system clipboard, for the tests that need Qt's own).
class EditCommandsTest : public ::testing::Test {
protected:
    // With no clipboard given, the window uses the in-memory fake. SystemClipboardTest passes Qt's
    // clipboard instead. prompts, fake and input are declared before window, so they are built
    // before the window takes them.
    explicit EditCommandsTest(platform::Clipboard* clipboard = nullptr)
        : window(prompts, clipboard ? *clipboard : fake, input)
    {
    }

    QPlainTextEdit& edit() { return *window.txtEdit(); }

    // A document that counts as unchanged, with the editor's selection set
    // in the editor's positions (a line break is one character).
    void open(const QString& text, int selectionStart = 0, int selectionLength = 0)
    {
        // Replacing the text counts as an edit, so markUnchanged comes last. It also has to follow
        // select, so that neither the new text nor the new selection leaves DocumentChanged true.
        window.replaceDocumentText(text);
        select(selectionStart, selectionLength);
        window.markUnchanged();
    }
    void select(int start, int length)
    {
        // The position is set first and then moved with KeepAnchor. The anchor stays at start and
        // the caret ends at start + length, so selectionStart reads back start.
        QTextCursor cursor = edit().textCursor();
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        edit().setTextCursor(cursor);
    }
    int selectionStart() { return edit().textCursor().selectionStart(); }
    // The length is measured from the selection's end to its start, so it does not depend on which
    // end holds the caret. A bare caret gives 0.
    int selectionLength() { return edit().textCursor().selectionEnd() - edit().textCursor().selectionStart(); }

    test_support::ScriptedPrompts prompts;
    test_support::FakeClipboard fake;
    test_support::FakeInputWindow input;
    frmResults window;
};

// ---------------------------------------------------------------- Find

enum class Command { Find, FindNext };

struct FindCase {
    const char* name;
    QString text;
    // Positions count in the editor, where a CR LF is one character; the document text counts it
    // as two.
    int selectionStart;  // the editor's selection before the command
    int selectionLength;
    Command command;
    // Pushed into the scripted input box. std::nullopt plays a Cancel, after which FindString must
    // be empty.
    std::optional<QString> answer;  // Find: what the user types (nothing: Cancel)
    // Left through LeaveFindString before Find Next runs, since Find Next asks nothing of its own.
    QString findString;             // Find Next: FindString left by an earlier Find
    int expectedStart;              // the editor's selection afterwards
    int expectedLength;
    std::optional<MessageBoxSpec> expectedMessage;
};

// 1000 lines of 50 characters, then a match: far past the 32767th
// character, and its document-text position is 1000 characters past its
// position in the editor.
QString LongDocument()
{
    // Each line is 50 + 2 = 52 characters, so the last line starts at 52000 in the document text
    // but at 51000 in the editor. There "DRAGON" starts at 51004, the value FindPast32767 expects.
    QString text;
    for (int line = 0; line < 1000; ++line)
        text += QString(50, QLatin1Char('x')) + QLatin1String("\r\n");
    return text + QLatin1String("the DRAGON sleeps");
}

void PrintTo(const FindCase& c, std::ostream* out)
{
    *out << c.name;
}

class FindTest : public EditCommandsTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindTest, SelectsTheMatchOrReports)
{
    const FindCase& c = GetParam();
    open(c.text, c.selectionStart, c.selectionLength);
    if (c.command == Command::Find) {
        // A different FindString is left in place first, so the check after the command proves
        // that Find replaced it. A cancelled Find is expected to empty it.
        test_support::LeaveFindString(window, prompts, QStringLiteral("left over"));
        prompts.inputAnswers.push_back(c.answer);
        window.editCommands().mnuEditFind_Click();
        ASSERT_EQ(prompts.inputBoxes.size(), 1u);
        EXPECT_EQ(prompts.inputBoxes[0].prompt, QStringLiteral("Find what?"));
        EXPECT_EQ(prompts.inputBoxes[0].title, QStringLiteral("Find"));
        EXPECT_EQ(window.editCommands().FindString(), c.answer.value_or(QString()));
    } else {
        // Find Next reuses the FindString left here and must neither show an input box nor change
        // it.
        test_support::LeaveFindString(window, prompts, c.findString);
        window.editCommands().mnuEditFindNext_Click();
        EXPECT_TRUE(prompts.inputBoxes.empty());
        EXPECT_EQ(window.editCommands().FindString(), c.findString);
    }

    EXPECT_EQ(selectionStart(), c.expectedStart);
    EXPECT_EQ(selectionLength(), c.expectedLength);
    if (c.expectedMessage) {
        ASSERT_EQ(prompts.messageBoxes.size(), 1u);
        EXPECT_EQ(prompts.messageBoxes[0], *c.expectedMessage);
    } else {
        EXPECT_TRUE(prompts.messageBoxes.empty());
    }
    // Both commands only move the selection. The text stays as opened and the document still
    // counts as unchanged.
    EXPECT_EQ(window.documentText(), c.text);
    EXPECT_FALSE(window.DocumentChanged());
}

// Editor positions: the first line has 21 characters plus one break, so the second line starts at
// 22 and "Dragon" at 22 + 13 + 4 = 39. The second line is 29 characters long, so the third starts
// at 52 and "dragon" at 52 + 17 = 69.
const QString Chronicle = QStringLiteral("00100 AC     A treaty\r\n00150 AC     The Dragon wakes\r\n"
                                         "00170 AC     The dragon sleeps");

// Find always searches from the document's start and ignores case. Find Next starts one character
// past the selection start, not past its end. For example, from "aa" at 0 in "aaaa" it finds the
// overlapping "aa" at 1, and from 2 it finds nothing and reports Completed. It also does not wrap
// around to earlier matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTest,
    ::testing::Values(
        FindCase{"FindIgnoresCase", "The Dragon wakes", 0, 0, Command::Find, "dRAGON", {}, 4, 6, {}},
        FindCase{"FindFoldsLettersBeyondAscii", "Isle of \u00C6R\u00D8", 0, 0, Command::Find, "\u00E6r\u00F8",
                 {}, 8, 3, {}},
        FindCase{"FindSearchesFromTheStartWhateverIsSelected", "dragon dragon", 7, 6, Command::Find, "Dragon",
                 {}, 0, 6, {}},
        FindCase{"FindOnALaterLine", Chronicle, 0, 0, Command::Find, "dragon", {}, 39, 6, {}},
        FindCase{"FindWithoutMatchLeavesTheSelection", "The Dragon wakes", 1, 2, Command::Find, "wyrm", {},
                 1, 2, NotFound},
        FindCase{"FindCancelledSelectsNothingAtTheStart", "The Dragon wakes", 5, 3, Command::Find,
                 std::nullopt, {}, 0, 0, {}},
        FindCase{"FindEmptyOnEmptyDocument", "", 0, 0, Command::Find, "", {}, 0, 0, NotFound},
        FindCase{"FindPast32767", LongDocument(), 0, 0, Command::Find, "dragon", {}, 51004, 6, {}},
        FindCase{"NextSkipsAMatchAtTheCaret", "dragon dragon", 0, 0, Command::FindNext, {}, "DRAGON", 7, 6,
                 {}},
        FindCase{"NextFromTheFirstOfOverlapping", "aaaa", 0, 2, Command::FindNext, {}, "aa", 1, 2, {}},
        FindCase{"NextFromTheSecondOfOverlapping", "aaaa", 1, 2, Command::FindNext, {}, "aa", 2, 2, {}},
        FindCase{"NextAtTheLastOccurrence", "aaaa", 2, 2, Command::FindNext, {}, "aa", 2, 2, Completed},
        FindCase{"NextDoesNotWrap", "dragon dragon", 7, 6, Command::FindNext, {}, "dragon", 7, 6, Completed},
        FindCase{"NextOnALaterLine", Chronicle, 39, 6, Command::FindNext, {}, "dragon", 69, 6, {}},
        FindCase{"NextOneCharacterOnALaterLine", "x\r\nx\r\naa", 4, 1, Command::FindNext, {}, "A", 5, 1, {}},
        FindCase{"NextFromALineEndFindsTheNextLinesStart", "ab\r\nxy", 2, 0, Command::FindNext, {}, "X", 3, 1,
                 {}},
        FindCase{"NextPast32767", LongDocument(), 0, 0, Command::FindNext, {}, "the dragon", 51000, 10, {}},
        FindCase{"NextWithoutMatch", "The Dragon wakes", 4, 6, Command::FindNext, {}, "wyrm", 4, 6,
                 Completed},
        // An empty FindString moves the caret one character per use.
        FindCase{"NextEmptyMovesTheCaret", "abc", 0, 0, Command::FindNext, {}, "", 1, 0, {}},
        FindCase{"NextEmptyFromASelection", "abc", 0, 2, Command::FindNext, {}, "", 1, 0, {}},
        FindCase{"NextEmptyStopsBeforeTheEnd", "abc", 2, 0, Command::FindNext, {}, "", 2, 0, Completed},
        FindCase{"NextEmptyStepsOverALineBreak", "ab\r\ncd", 2, 0, Command::FindNext, {}, "", 3, 0, {}},
        FindCase{"NextEmptyOnTheNextLine", "ab\r\ncd", 3, 0, Command::FindNext, {}, "", 4, 0, {}},
        FindCase{"NextEmptyOntoAClosingEmptyLine", "ab\r\n", 2, 0, Command::FindNext, {}, "", 3, 0, {}},
        FindCase{"NextEmptyOnEmptyDocument", "", 0, 0, Command::FindNext, {}, "", 0, 0, Completed},
        // A FindString with a line break matches the document's CR LF.
        FindCase{"NextAcrossALineBreak", "one\r\ntwo", 0, 0, Command::FindNext, {}, "E\r\nt", 2, 3, {}}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

TEST_F(EditCommandsTest, FindNextStepsThroughEveryOccurrence)
{
    // Find selects 0. Three Find Next calls then give 1 and 2, and the third finds nothing,
    // leaving the selection at 2 and showing Completed exactly once.
    open(QStringLiteral("aaaa"));
    prompts.inputAnswers.push_back(QStringLiteral("AA"));
    window.editCommands().mnuEditFind_Click();
    std::vector<int> starts{selectionStart()};
    for (int step = 0; step < 3; ++step) {
        window.editCommands().mnuEditFindNext_Click();
        starts.push_back(selectionStart());
    }
    EXPECT_EQ(starts, (std::vector<int>{0, 1, 2, 2}));
    EXPECT_EQ(prompts.messageBoxes, std::vector<MessageBoxSpec>{Completed});
}

// Find Next against the plain rule on the document text: a random mix of
// letters and line breaks, searched from the selection start + 2 counted in
// the document text, the match brought back to the editor's positions by
// counting line breaks (CR LF is one character in the editor; the place
// between CR and LF counts as the start of the next line).
TEST_F(EditCommandsTest, FindNextAgreesWithTheSearchOfTheDocumentText)
{
    // A fixed seed makes the 400 rounds the same on every run, so a round named by its
    // SCOPED_TRACE can be run again.
    std::mt19937 random(20261212);
    const auto pick = [&random](std::initializer_list<const char*> pieces, int count) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QLatin1String(pieces.begin()[random() % pieces.size()]);
        return text;
    };
    for (int round = 0; round < 400; ++round) {
        const QString text = pick({"a", "A", "b", "\r\n"}, int(random() % 12));
        // "a" is listed twice, which makes it the likeliest piece of the sought string. An
        // uppercase "B" tests that case is ignored against the text's lowercase "b".
        const QString sought = pick({"a", "A", "b", "a", "B", "\r\n"}, int(random() % 4));

        // editorAt[i]: the editor's position for document-text position i.
        std::vector<int> editorAt;
        std::vector<qsizetype> documentAt;  // the inverse, for the editor's positions
        // Trace for "ab\r\nxy": editorAt comes out 0,1,2,3,3,4,5 and documentAt 0,1,2,4,5,6.
        // Position 3, between the CR and the LF, takes editor position 3, the start of "xy", but
        // gets no documentAt entry of its own.
        for (qsizetype i = 0, editor = 0; i <= text.size(); ++i) {
            // A position right after a CR counts as the start of the next line. The CR itself gets
            // no editor character, which is why the increment below skips it.
            const bool betweenCrAndLf = i > 0 && text[i - 1] == QLatin1Char('\r');
            if (betweenCrAndLf)
                ++editor;
            else
                documentAt.push_back(i);
            editorAt.push_back(int(editor));
            if (!betweenCrAndLf && i < text.size() && text[i] != QLatin1Char('\r'))
                ++editor;
        }
        // documentAt has one entry per editor position, including the one at the end of the text,
        // so the caret can land anywhere, even past the last character.
        const int caret = int(random() % documentAt.size());
        SCOPED_TRACE(testing::Message() << "text '" << text.toStdString() << "' sought '" << sought.toStdString()
                                        << "' caret " << caret);

        open(text, caret, 0);
        test_support::LeaveFindString(window, prompts, sought);
        // The box list is cleared after LeaveFindString, so only the boxes shown by the Find Next
        // below are counted.
        prompts.messageBoxes.clear();
        window.editCommands().mnuEditFindNext_Click();

        // The test reads FindText's result as one-based, with 0 meaning no match, so found - 1 is
        // a zero-based index. Example, "ab\r\nxy" with caret 2 and sought "X": the start 4 is
        // index 3, the LF; the match at index 4 gives found 5, and editorAt[4] = 3.
        const qsizetype found = platform::FindText(documentAt[caret] + 2, text, sought);
        if (found == 0) {
            EXPECT_EQ(prompts.messageBoxes, std::vector<MessageBoxSpec>{Completed});
            // Without a match, the caret stays where it was and nothing becomes selected.
            EXPECT_EQ(selectionStart(), caret);
            EXPECT_EQ(selectionLength(), 0);
        } else {
            EXPECT_TRUE(prompts.messageBoxes.empty());
            EXPECT_EQ(selectionStart(), editorAt[found - 1]);
            // The end of the selection is mapped from the match's end in the document text. A
            // match that spans a CR LF is therefore one character shorter in the editor.
            EXPECT_EQ(selectionStart() + selectionLength(), editorAt[found - 1 + sought.size()]);
        }
    }
}

TEST_F(EditCommandsTest, FindsTheLastCharactersOfATwentyMegabyteDocument)
{
    const QString line = QStringLiteral("01234 AC     The kingdom signs a treaty with a neighbouring realm.\r\n");
    QString text;
    // Reserving a little more than the final size avoids repeated reallocation while the roughly
    // 20-million-character text is built line by line.
    text.reserve(20'100'000);
    while (text.size() < 20'000'000)
        text += line;
    text += QStringLiteral("Drachenfels");
    open(text);
    // Each line ends in one LF, so this counts the CR LF pairs, each of which is one character
    // shorter in the editor.
    const int lines = int(text.count(QLatin1Char('\n')));

    prompts.inputAnswers.push_back(QStringLiteral("DRACHENFELS"));
    window.editCommands().mnuEditFind_Click();
    // The expected start is the document-text length, minus the 11 characters of "Drachenfels",
    // minus one for each CR LF.
    EXPECT_EQ(selectionStart(), text.size() - 11 - lines);
    EXPECT_EQ(edit().textCursor().selectedText(), QStringLiteral("Drachenfels"));

    select(0, 0);
    // With the caret back at 0, Find Next must reach the same last match, far past the start,
    // without reporting Completed.
    window.editCommands().mnuEditFindNext_Click();
    EXPECT_EQ(selectionStart(), text.size() - 11 - lines);
    EXPECT_EQ(selectionLength(), 11);
    EXPECT_TRUE(prompts.messageBoxes.empty());
}

// ------------------------------------------------------- Cut, Copy, Paste

enum class ClipCommand { Cut, Copy, Paste };

struct ClipboardCase {
    const char* name;
    ClipCommand command;
    QString text;
    int selectionStart;
    int selectionLength;
    // Set on the fake before the command. busy makes the fake refuse access, which must leave both
    // the document and this value untouched.
    QString clipboard;  // before the command
    bool busy;
    QString expectedText;
    QString expectedClipboard;
    // Where the selection starts after the command. After a paste, that is the caret just past the
    // inserted text.
    int expectedCaret;  // where the selection starts afterwards
    bool expectedChanged;
    std::optional<MessageBoxSpec> expectedMessage;
};

void PrintTo(const ClipboardCase& c, std::ostream* out)
{
    *out << c.name;
}

class ClipboardTest : public EditCommandsTest, public ::testing::WithParamInterface<ClipboardCase> {};

TEST_P(ClipboardTest, WorksOnTheSelectionAndTheClipboard)
{
    const ClipboardCase& c = GetParam();
    open(c.text, c.selectionStart, c.selectionLength);
    // Set after open, because open neither reads nor resets the clipboard.
    fake.contents = c.clipboard;
    fake.busy = c.busy;
    switch (c.command) {
    case ClipCommand::Cut: window.editCommands().mnuEditCut_Click(); break;
    case ClipCommand::Copy: window.editCommands().mnuEditCopy_Click(); break;
    case ClipCommand::Paste: window.editCommands().mnuEditPaste_Click(); break;
    }
    EXPECT_EQ(window.documentText(), c.expectedText);
    EXPECT_EQ(fake.contents, c.expectedClipboard);
    EXPECT_EQ(selectionStart(), c.expectedCaret);
    EXPECT_EQ(window.DocumentChanged(), c.expectedChanged);
    if (c.expectedMessage)
        EXPECT_EQ(prompts.messageBoxes, std::vector<MessageBoxSpec>{*c.expectedMessage});
    else
        EXPECT_TRUE(prompts.messageBoxes.empty());
}

const QString Wakes = QStringLiteral("The Dragon wakes");
const QString Lines = QStringLiteral("one\r\ntwo\r\nthree");

// In Lines the editor positions run: "one" 0-2, a break at 3, "two" 4-6, a break at 7 and "three"
// from 8. So selection 1,7 copies "ne\r\ntwo\r\n", and cutting 2,6 leaves "onthree". Pasting
// "x\r\ny\r\n" at 1 adds four editor characters, putting the caret at 5. "1\n2\r3" becomes CR LF
// line breaks and five editor characters. Copy or Cut with nothing selected empties the clipboard
// and leaves the document unchanged. Pasting an empty clipboard still removes the selection.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardTest,
    ::testing::Values(
        ClipboardCase{"CopySelection", ClipCommand::Copy, Wakes, 4, 6, "old", false, Wakes, "Dragon", 4, false,
                      {}},
        ClipboardCase{"CopyLinesGivesCrLf", ClipCommand::Copy, Lines, 1, 7, "old", false, Lines, "ne\r\ntwo\r\n",
                      1, false, {}},
        ClipboardCase{"CopyNothingEmptiesTheClipboard", ClipCommand::Copy, Wakes, 3, 0, "old", false, Wakes, "",
                      3, false, {}},
        ClipboardCase{"CopyBusy", ClipCommand::Copy, Wakes, 4, 6, "old", true, Wakes, "old", 4, false,
                      Busy("Copy")},
        ClipboardCase{"CutSelection", ClipCommand::Cut, Wakes, 4, 6, "old", false, "The  wakes", "Dragon", 4,
                      true, {}},
        ClipboardCase{"CutLines", ClipCommand::Cut, Lines, 2, 6, "old", false, "onthree", "e\r\ntwo\r\n", 2, true,
                      {}},
        ClipboardCase{"CutNothingEmptiesTheClipboardOnly", ClipCommand::Cut, Wakes, 3, 0, "old", false, Wakes,
                      "", 3, false, {}},
        ClipboardCase{"CutBusyKeepsTheText", ClipCommand::Cut, Wakes, 4, 6, "old", true, Wakes, "old", 4, false,
                      Busy("Cut")},
        ClipboardCase{"PasteOverSelection", ClipCommand::Paste, Wakes, 4, 6, "Wyrm", false, "The Wyrm wakes",
                      "Wyrm", 8, true, {}},
        ClipboardCase{"PasteCrLfMakesOneLineBreak", ClipCommand::Paste, "ab", 1, 0, "x\r\ny\r\n", false,
                      "ax\r\ny\r\nb", "x\r\ny\r\n", 5, true, {}},
        ClipboardCase{"PasteLoneBreaks", ClipCommand::Paste, "", 0, 0, "1\n2\r3", false, "1\r\n2\r\n3", "1\n2\r3",
                      5, true, {}},
        ClipboardCase{"PasteKeepsTabsAndSpaces", ClipCommand::Paste, "", 0, 0, "\t a\u00A0b ", false,
                      "\t a\u00A0b ", "\t a\u00A0b ", 6, true, {}},
        ClipboardCase{"PasteEmptyRemovesTheSelection", ClipCommand::Paste, Wakes, 4, 7, "", false, "The wakes",
                      "", 4, true, {}},
        ClipboardCase{"PasteEmptyWithNothingSelected", ClipCommand::Paste, Wakes, 4, 0, "", false, Wakes, "", 4,
                      false, {}},
        ClipboardCase{"PasteBusyKeepsTheText", ClipCommand::Paste, Wakes, 4, 6, "Wyrm", true, Wakes, "Wyrm", 4,
                      false, Busy("Paste")}),
    [](const ::testing::TestParamInfo<ClipboardCase>& info) { return std::string(info.param.name); });

// The same commands on the system clipboard, through Qt.
class SystemClipboardTest : public EditCommandsTest {
protected:
    // The system clipboard is shared by every test, so it is cleared before and after each one.
    SystemClipboardTest() : EditCommandsTest(&system) { QGuiApplication::clipboard()->clear(); }
    ~SystemClipboardTest() override { QGuiApplication::clipboard()->clear(); }

    void putOnClipboard(const char* type, const QByteArray& data)
    {
        // setMimeData hands the object over to Qt's clipboard, so it is not deleted here.
        auto* mime = new QMimeData;
        mime->setData(QLatin1String(type), data);
        QGuiApplication::clipboard()->setMimeData(mime);
    }

    platform::QtClipboard system;
};

TEST_F(SystemClipboardTest, NonTextDataCountsAsNoText)
{
    const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    for (const char* type : {"image/png", "text/html"}) {
        SCOPED_TRACE(type);
        // Data of a non-text type alone, with no plain text beside it, must read as no text at
        // all.
        putOnClipboard(type, type == std::string("image/png") ? png : QByteArray("<b>Dragon</b>"));
        EXPECT_EQ(system.text(), QString());

        open(Wakes, 4, 7);
        // Opening the menu is what refreshes the items. With no text on the clipboard, Paste is
        // expected to be disabled.
        window.menus().mnuEdit->popup(QPoint(0, 0));
        EXPECT_FALSE(window.menus().mnuEditPaste->isEnabled());
        window.menus().mnuEdit->hide();

        // Paste run directly still acts on the empty clipboard: it removes the selected "Dragon "
        // and marks the document changed.
        window.editCommands().mnuEditPaste_Click();
        EXPECT_EQ(window.documentText(), QStringLiteral("The wakes"));
        EXPECT_TRUE(window.DocumentChanged());
    }
}

TEST_F(SystemClipboardTest, CopyAndPasteKeepTheLines)
{
    open(Lines, 0, 8);
    // Selection 0,8 covers "one", a break, "two" and a break, and the system clipboard must get
    // them with CR LF.
    window.editCommands().mnuEditCopy_Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one\r\ntwo\r\n"));

    // Position 13 is the end of "three", so the pasted lines follow it directly.
    select(13, 0);
    window.editCommands().mnuEditPaste_Click();
    EXPECT_EQ(window.documentText(), QStringLiteral("one\r\ntwo\r\nthreeone\r\ntwo\r\n"));
    // Five blocks: "one", "two", "threeone", "two" and the empty line after the last pasted break.
    EXPECT_EQ(edit().blockCount(), 5);

    select(0, 0);
    window.editCommands().mnuEditCopy_Click();
    const QMimeData* left = QGuiApplication::clipboard()->mimeData();
    // Copy with nothing selected leaves no text on the system clipboard. Qt may report no mime
    // data at all or data without text, and either is accepted.
    EXPECT_TRUE(left == nullptr || !left->hasText());
    EXPECT_TRUE(prompts.messageBoxes.empty());
}

// ------------------------------------------------------------ The refresh

struct ItemStates {
    // The enabled state of the five Edit items, in menu order. The defaulted == and the <<
    // operator let gtest compare values and print them on failure.
    bool cut, copy, paste, find, findNext;
    friend bool operator==(const ItemStates&, const ItemStates&) = default;
    friend std::ostream& operator<<(std::ostream& out, const ItemStates& s)
    {
        return out << "cut " << s.cut << " copy " << s.copy << " paste " << s.paste << " find " << s.find
                   << " findNext " << s.findNext;
    }
};

class RefreshTest : public EditCommandsTest {
protected:
    ItemStates states()
    {
        return {window.menus().mnuEditCut->isEnabled(), window.menus().mnuEditCopy->isEnabled(),
                window.menus().mnuEditPaste->isEnabled(), window.menus().mnuEditFind->isEnabled(),
                window.menus().mnuEditFindNext->isEnabled()};
    }
    // Popping the menu up is what triggers the refresh under test. closeMenu hides it again so the
    // next case can reopen it.
    void openMenu() { window.menus().mnuEdit->popup(QPoint(0, 0)); }
    void closeMenu() { window.menus().mnuEdit->hide(); }
};

constexpr ItemStates AllEnabled{true, true, true, true, true};

TEST_F(RefreshTest, AllItemsEnabledBeforeTheMenuFirstOpens)
{
    open(QString());
    // Before the menu has ever opened, every item is enabled, whatever the selection and the
    // clipboard hold.
    EXPECT_EQ(states(), AllEnabled);
}

TEST_F(RefreshTest, StatesFollowTheSelectionAndTheClipboardWhenTheMenuOpens)
{
    struct Case {
        int selectionLength;
        QString clipboard;
        bool busy;
        ItemStates expected;
    };
    // Cut and Copy follow the selection, and Paste follows the clipboard's text. Find and Find
    // Next stay enabled throughout.
    const Case cases[] = {
        {0, "", false, {false, false, false, true, true}},
        {3, "", false, {true, true, false, true, true}},
        {0, "Wyrm", false, {false, false, true, true, true}},
        {3, "Wyrm", false, AllEnabled},
        // An unreadable clipboard leaves Paste to say so when chosen.
        {0, "", true, {false, false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "selection " << c.selectionLength << " clipboard '"
                                        << c.clipboard.toStdString() << "' busy " << c.busy);
        // Every case opens the same text with the selection starting at 4; only its length varies.
        open(Wakes, 4, c.selectionLength);
        fake.contents = c.clipboard;
        fake.busy = c.busy;
        openMenu();
        EXPECT_EQ(states(), c.expected);
        closeMenu();
    }
    EXPECT_TRUE(prompts.messageBoxes.empty());
}

TEST_F(RefreshTest, StatesDoNotFollowLaterChangesWhileTheMenuIsOpen)
{
    open(Wakes);
    openMenu();
    // These changes come after the refresh, so the states still show the empty selection and
    // clipboard seen when the menu opened.
    select(4, 6);
    fake.contents = QStringLiteral("Wyrm");
    EXPECT_EQ(states(), (ItemStates{false, false, false, true, true}));
    closeMenu();

    // fake.contents still holds "Wyrm" from above, so at this opening the selection and the
    // clipboard enable every item. Emptying both afterwards must not disable any of them.
    open(Wakes, 4, 6);
    openMenu();
    select(0, 0);
    fake.contents.clear();
    EXPECT_EQ(states(), AllEnabled);
    closeMenu();
}

// Qt ignores a disabled item's shortcut; the shortcuts must still run the
// commands after the menu showed them disabled.
TEST_F(RefreshTest, ClosedMenuLeavesTheShortcutsWorking)
{
    open(Wakes);
    openMenu();
    closeMenu();
    // Hiding the menu re-enables every item, so shortcuts work again that Qt would otherwise
    // ignore.
    EXPECT_EQ(states(), AllEnabled);
}

// ------------------------------------------------------------- Shortcuts

class ShortcutTest : public EditCommandsTest {
protected:
    void SetUp() override
    {
        // A key click needs an active window and a focused editor. A failed ASSERT in SetUp ends
        // the test before its body runs.
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit().setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(edit().hasFocus());
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        // Keys go to the editor itself, as when the user types in it. Control is the default
        // modifier.
        QTest::keyClick(&edit(), key, modifiers);
    }
};

TEST_F(ShortcutTest, ClipboardShortcutsRunTheMenuCommands)
{
    // The commands go through the program's clipboard: the text area's own
    // copy would leave the in-memory clipboard untouched.
    open(Lines, 2, 6);
    // The ShortcutTest fixture uses the in-memory fake, so the CR LF text found there shows that
    // the menu command ran rather than the editor's own copy.
    press(Qt::Key_C);
    EXPECT_EQ(fake.contents, QStringLiteral("e\r\ntwo\r\n"));
    EXPECT_FALSE(window.DocumentChanged());

    press(Qt::Key_X);
    EXPECT_EQ(window.documentText(), QStringLiteral("onthree"));
    EXPECT_TRUE(window.DocumentChanged());

    // Pasting at the caret left by the cut (position 2) gives "onWyrm\r\nthree".
    fake.contents = QStringLiteral("Wyrm\r\n");
    press(Qt::Key_V);
    EXPECT_EQ(window.documentText(), QStringLiteral("onWyrm\r\nthree"));
}

TEST_F(ShortcutTest, ShortcutsWorkAfterTheMenuShowedThemDisabled)
{
    open(Wakes);
    // With nothing selected, this opening disabled Cut and Copy. The window is then reactivated
    // and refocused, because the popup can take the focus.
    window.menus().mnuEdit->popup(QPoint(0, 0));
    window.menus().mnuEdit->hide();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit().setFocus();

    select(4, 6);
    press(Qt::Key_C);
    EXPECT_EQ(fake.contents, QStringLiteral("Dragon"));
    fake.contents = QStringLiteral("Wyrm");
    press(Qt::Key_V);
    EXPECT_EQ(window.documentText(), QStringLiteral("The Wyrm wakes"));
}

TEST_F(ShortcutTest, FindShortcutsRunTheMenuCommands)
{
    open(QStringLiteral("dragon dragon"));
    prompts.inputAnswers.push_back(QStringLiteral("DRAGON"));
    // Ctrl+F runs Find with the scripted "DRAGON", selecting the first match at 0. F3, with no
    // modifier, then runs Find Next to the second match at 7.
    press(Qt::Key_F);
    ASSERT_EQ(prompts.inputBoxes.size(), 1u);
    EXPECT_EQ(selectionStart(), 0);

    press(Qt::Key_F3, Qt::NoModifier);
    EXPECT_EQ(selectionStart(), 7);
    EXPECT_EQ(selectionLength(), 6);
}

} // namespace
