// The text area wraps anywhere exactly while the document holds a run of
// more than 10,000 characters with no line break opportunity, and at word
// boundaries otherwise, through every way the text changes.
#include "document_window/wrap_rule.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

namespace {

using document_window::LongestUnbreakableRun;
using document_window::LongRunWrapRule;

constexpr qsizetype kLong = LongRunWrapRule::kLongRun;

QString Letters(qsizetype length, char16_t c = u'a')
{
    return QString(length, QChar(c));
}

// ---------------------------------------------------------------------------
// What counts as a run: Unicode line breaking, as the text area wraps.

struct RunCase {
    const char* name;
    QString line;
    qsizetype longest;
};

void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnbreakableRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(UnbreakableRuns, LongestRunIsFound)
{
    EXPECT_EQ(LongestUnbreakableRun(GetParam().line), GetParam().longest);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UnbreakableRuns,
    ::testing::Values(RunCase{"Empty", QString(), 0}, RunCase{"OneWord", QStringLiteral("dragon"), 6},
                      // A break comes after the blank: "the " is one run.
                      RunCase{"Words", QStringLiteral("the red dragon"), 6},
                      RunCase{"LongWordAmongWords", QStringLiteral("a ") + Letters(12) + QStringLiteral(" b"), 13},
                      // A non-breaking space joins its neighbours.
                      RunCase{"NoBreakSpace", QStringLiteral("ab\u00A0cd\u00A0ef"), 8},
                      // Ideographs may break between any two.
                      RunCase{"Ideographs", Letters(50, u'\u4E16'), 1},
                      // No break before a closing parenthesis, even after a blank.
                      RunCase{"BlankBeforeClosingParenthesis", QStringLiteral("a )a )a )"), 9}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The wrap mode through the text area's own ways of changing its text.

class WrapRuleTest : public ::testing::Test {
protected:
    QPlainTextEdit editor;
    LongRunWrapRule* rule = new LongRunWrapRule(editor);

    bool anywhere() const
    {
        const bool mode = editor.wordWrapMode() == QTextOption::WrapAnywhere;
        EXPECT_EQ(mode, rule->wrapsAnywhere());
        return mode;
    }

    QTextCursor at(int position)
    {
        QTextCursor cursor(editor.document());
        cursor.setPosition(position);
        return cursor;
    }

    void remove(int from, int to)
    {
        QTextCursor cursor = at(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
};

TEST_F(WrapRuleTest, ANewTextAreaWrapsAtWordBoundariesAndAtItsWidth)
{
    EXPECT_EQ(editor.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    EXPECT_EQ(editor.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_FALSE(anywhere());
}

// A whole new text, as File > Open and New give it.
struct TextCase {
    const char* name;
    QString text;
    bool anywhere;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class WholeText : public WrapRuleTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(WholeText, DecidesTheWrapMode)
{
    editor.setPlainText(GetParam().text);
    EXPECT_EQ(anywhere(), GetParam().anywhere);
    editor.setPlainText(QStringLiteral("short words"));
    EXPECT_FALSE(anywhere()) << "a later ordinary text wraps at word boundaries again";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WholeText,
    ::testing::Values(
        TextCase{"Empty", QString(), false}, TextCase{"RunOfExactlyTheLimit", Letters(kLong), false},
        TextCase{"RunOneBeyondTheLimit", Letters(kLong + 1), true},
        TextCase{"LongRunOnALaterLine", QStringLiteral("one\ntwo\n") + Letters(kLong + 1) + QStringLiteral("\nfour"),
                 true},
        TextCase{"LongLineOfWords", QStringLiteral("word ").repeated(5000), false},
        TextCase{"RunsJoinedByNoBreakSpaces", (Letters(5000) + QChar(0x00A0)).repeated(3), true},
        TextCase{"RunsSplitByLineBreaks", (Letters(kLong) + QStringLiteral("\r\n")).repeated(3), false},
        TextCase{"RunsSplitByLineSeparators", (Letters(kLong - 1) + QChar(QChar::LineSeparator)).repeated(3), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WrapRuleTest, APasteOfALongRunSwitchesAndUndoSwitchesBack)
{
    editor.setPlainText(QStringLiteral("before\nafter"));
    at(3).insertText(Letters(kLong + 1));
    EXPECT_TRUE(anywhere());
    editor.undo();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("before\nafter"));
    EXPECT_FALSE(anywhere());
    editor.redo();
    EXPECT_TRUE(anywhere());
}

TEST_F(WrapRuleTest, EditsInsideTheRunDecideByWhatIsLeft)
{
    editor.setPlainText(QStringLiteral("x\n") + Letters(kLong + 1) + QStringLiteral("\ny"));
    ASSERT_TRUE(anywhere());

    // Typing more letters keeps it; a blank in the middle splits it.
    at(10).insertText(QStringLiteral("bc"));
    EXPECT_TRUE(anywhere());
    at(2 + 5000).insertText(QStringLiteral(" "));
    EXPECT_FALSE(anywhere());

    // Deleting the blank joins the halves again.
    remove(2 + 5000, 2 + 5001);
    EXPECT_TRUE(anywhere());

    // Shortened to the limit.
    remove(2, 2 + 3);
    EXPECT_FALSE(anywhere());
}

TEST_F(WrapRuleTest, LettersTypedIntoALongLineOfWordsSwitchOnlyWhenOneWordGrowsTooLong)
{
    editor.setPlainText(QStringLiteral("word ").repeated(2100));
    ASSERT_FALSE(anywhere());
    const QString letters = Letters(50, u'b');
    // Into a different word each time: every word stays short, though more
    // letters than the limit were typed in all.
    for (int word = 0; word < 250; ++word)
        at(word * 55 + 2).insertText(letters);
    EXPECT_FALSE(anywhere());
    // Into one word until it is longer than the limit.
    for (qsizetype grown = 0; grown <= kLong; grown += letters.size())
        at(2).insertText(letters);
    EXPECT_TRUE(anywhere());
    // A blank typed into it splits it.
    at(int(kLong / 2)).insertText(QStringLiteral(" "));
    EXPECT_FALSE(anywhere());
}

TEST_F(WrapRuleTest, JoiningTwoLinesCanMakeALongRun)
{
    const QString half = Letters(kLong / 2 + 1);
    editor.setPlainText(half + QStringLiteral("\n") + half);
    ASSERT_FALSE(anywhere());
    remove(int(half.size()), int(half.size()) + 1);  // the line break
    EXPECT_TRUE(anywhere());
    at(int(half.size())).insertText(QStringLiteral("\n"));
    EXPECT_FALSE(anywhere());
}

TEST_F(WrapRuleTest, EveryLongLineMustGoBeforeWordBoundariesComeBack)
{
    const QString line = Letters(kLong + 1);
    editor.setPlainText(line + QStringLiteral("\nmiddle\n") + line);
    ASSERT_TRUE(anywhere());

    // Deleting the first long line, with its break, leaves the other one.
    remove(0, int(line.size()) + 1);
    EXPECT_EQ(editor.document()->blockCount(), 2);
    EXPECT_TRUE(anywhere());

    // Deleting across the break into the second line's run.
    remove(3, 6 + 100);
    EXPECT_EQ(editor.document()->blockCount(), 1);
    EXPECT_FALSE(anywhere());
}

TEST_F(WrapRuleTest, ClearingTheWholeDocumentSwitchesBack)
{
    editor.setPlainText(Letters(kLong + 1) + QStringLiteral("\n") + Letters(kLong + 1));
    ASSERT_TRUE(anywhere());
    editor.clear();
    EXPECT_FALSE(anywhere());

    editor.setPlainText(Letters(kLong + 1));
    QTextCursor all(editor.document());
    all.select(QTextCursor::Document);
    all.insertText(QStringLiteral("replaced"));
    EXPECT_FALSE(anywhere());
}

TEST_F(WrapRuleTest, ARuleOnATextThatIsAlreadyThereLooksAtIt)
{
    QPlainTextEdit other;
    other.setPlainText(Letters(kLong + 1));
    const LongRunWrapRule* late = new LongRunWrapRule(other);
    EXPECT_TRUE(late->wrapsAnywhere());
    EXPECT_EQ(other.wordWrapMode(), QTextOption::WrapAnywhere);
}

// ---------------------------------------------------------------------------
// The cursor of a shown text area with the focus, while the program sits
// idle: each blink lays out the cursor's whole line again, so a long line
// keeps it still.

class IdleCursorTest : public ::testing::Test {
protected:
    QStyleHints* hints = QGuiApplication::styleHints();
    const int savedFlashTime = hints->cursorFlashTime();

    void SetUp() override { hints->setCursorFlashTime(100); }  // a blink every 50 ms
    void TearDown() override { hints->setCursorFlashTime(savedFlashTime); }
};

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(IdleCursorTest, ALongLineKeepsTheCursorStillAndTheTextAreaUnpainted)
{
    QPlainTextEdit editor;
    new LongRunWrapRule(editor);
    editor.resize(400, 300);
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.setFocus();
    PaintCounter counter;
    editor.viewport()->installEventFilter(&counter);

    const struct {
        const char* what;
        QString text;
        bool blinks;
    } cases[] = {
        {"ordinary lines", QStringLiteral("00001 AC     Beginning of Recorded History.\n").repeated(2000), true},
        {"one long line of letters", Letters(200000), false},
        {"one long line of words", QStringLiteral("word ").repeated(40000), false},
        {"a line just long enough", Letters(LongRunWrapRule::kLongLine + 1), false},
        {"the long line gone again", QStringLiteral("short"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editor.setPlainText(c.text);
        QTest::qWait(150);  // the new text is painted
        counter.paints = 0;
        QTest::qWait(400);
        if (c.blinks) {
            EXPECT_GT(counter.paints, 0) << "the cursor blinks";
        } else {
            EXPECT_EQ(counter.paints, 0) << "nothing is drawn while the program is idle";
        }
        EXPECT_TRUE(editor.hasFocus());
    }
    EXPECT_EQ(hints->cursorFlashTime(), 100) << "the blinking time comes back";
}

} // namespace
