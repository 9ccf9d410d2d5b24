#include "document_window/wrap_rule.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>

#include <algorithm>

namespace document_window {
namespace {

// Marks a line (a text block) that is long or holds a long run. The
// document deletes the mark with its line, and the counts follow.
class LineMark final : public QTextBlockUserData {
public:
    LineMark(std::shared_ptr<LongRunWrapRule::Counts> counts, bool longRun, bool longLine, qsizetype runBound)
        : counts_(std::move(counts)), longRun_(longRun), longLine_(longLine), runBound_(runBound)
    {
        counts_->longRuns += longRun_;
        counts_->longLines += longLine_;
    }
    ~LineMark() override
    {
        counts_->longRuns -= longRun_;
        counts_->longLines -= longLine_;
    }

    LineMark(const LineMark&) = delete;
    LineMark& operator=(const LineMark&) = delete;

    bool longRun() const { return longRun_; }
    bool longLine() const { return longLine_; }
    // At least the length of the line's longest run.
    qsizetype runBound() const { return runBound_; }
    void setRunBound(qsizetype bound) { runBound_ = bound; }

private:
    std::shared_ptr<LongRunWrapRule::Counts> counts_;
    bool longRun_;
    bool longLine_;
    qsizetype runBound_;
};

bool IsAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// The program's cursors stop blinking while any text area holds a long
// line; the blinking time they had comes back when none does.
void HoldSteadyCursors(bool hold)
{
    static int holders = 0;
    static int flashTime = 0;
    QStyleHints* hints = QGuiApplication::styleHints();
    if (hold && holders++ == 0) {
        flashTime = hints->cursorFlashTime();
        hints->setCursorFlashTime(0);
    } else if (!hold && --holders == 0) {
        hints->setCursorFlashTime(flashTime);
    }
}

} // namespace

qsizetype LongestUnbreakableRun(QStringView line)
{
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line);
    qsizetype longest = 0;
    qsizetype previous = 0;
    for (qsizetype at = breaks.toNextBoundary(); at != -1; at = breaks.toNextBoundary()) {
        longest = std::max(longest, at - previous);
        previous = at;
    }
    return std::max(longest, line.size() - previous);
}

LongRunWrapRule::LongRunWrapRule(QPlainTextEdit& editor) : QObject(&editor), editor_(editor)
{
    QTextDocument* document = editor.document();
    connect(document, &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) { recheck(position, removed, added); });
    recheck(0, 0, document->characterCount());
}

LongRunWrapRule::~LongRunWrapRule()
{
    if (steadyCursor_)
        HoldSteadyCursors(false);
}

// The lines from the one holding `position` to the one holding the end of
// the `added` characters are new or changed; every other line is as it was
// when it was last looked at. Only the rule puts marks on lines.
void LongRunWrapRule::recheck(int position, int removed, int added)
{
    if (onlyLengthenedARun(position, removed, added))
        return;
    const QTextDocument* document = editor_.document();
    const QTextBlock last = document->findBlock(position + added);
    for (QTextBlock line = document->findBlock(position); line.isValid(); line = line.next()) {
        // A line no longer than kLongRun cannot hold a longer run: most
        // lines are decided without looking at their characters.
        const bool longLine = line.length() - 1 > kLongLine;
        const qsizetype run = line.length() - 1 > kLongRun ? LongestUnbreakableRun(line.text()) : 0;
        const bool longRun = run > kLongRun;
        auto* mark = static_cast<LineMark*>(line.userData());
        const bool marked = mark != nullptr;
        if (!longRun && !longLine) {
            if (marked)
                line.setUserData(nullptr);  // deletes the mark
        } else if (!marked || mark->longRun() != longRun || mark->longLine() != longLine) {
            line.setUserData(new LineMark(counts_, longRun, longLine, run));  // replaces the old mark
        } else {
            mark->setRunBound(run);
        }
        if (line == last)
            break;
    }
    apply();
}

// A few letters or digits typed between two letters or digits of a marked
// line add no break opportunity and take none away (letters and digits
// never break between each other): only the run around them grows, by as
// many characters. The line's longest run is then at most its bound plus
// those characters; a line without a long run is read again only when that
// could pass the limit.
bool LongRunWrapRule::onlyLengthenedARun(int position, int removed, int added)
{
    constexpr int kTyped = 64;
    if (removed != 0 || added <= 0 || added > kTyped)
        return false;
    const QTextDocument* document = editor_.document();
    const QTextBlock line = document->findBlock(position);
    auto* mark = static_cast<LineMark*>(line.userData());
    const int from = position - line.position();
    if (mark == nullptr || from == 0 || from + added >= line.length() - 1)
        return false;
    for (int at = position - 1; at <= position + added; ++at) {
        if (!IsAsciiLetterOrDigit(document->characterAt(at)))
            return false;
    }
    const qsizetype bound = mark->runBound() + added;
    if (!mark->longRun() && bound > kLongRun)
        return false;
    mark->setRunBound(bound);
    return true;
}

void LongRunWrapRule::apply()
{
    const QTextOption::WrapMode mode =
        wrapsAnywhere() ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    // Changing the mode lays out the whole document again: only on a change.
    if (editor_.wordWrapMode() != mode)
        editor_.setWordWrapMode(mode);
    if (holdsLongLine() != steadyCursor_)
        holdSteadyCursor(holdsLongLine());
}

void LongRunWrapRule::holdSteadyCursor(bool hold)
{
    steadyCursor_ = hold;
    HoldSteadyCursors(hold);
    // The text area reads the blinking time when its cursor is switched on:
    // a text area with the focus switches it off and on again.
    if (editor_.hasFocus()) {
        const Qt::TextInteractionFlags flags = editor_.textInteractionFlags();
        editor_.setTextInteractionFlags(flags & ~Qt::TextEditable);
        editor_.setTextInteractionFlags(flags);
    }
}

} // namespace document_window
