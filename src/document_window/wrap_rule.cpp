#include "document_window/wrap_rule.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>

#include <algorithm>

namespace document_window {
namespace {

// Marks a line (a text block) that holds a long run. The document deletes
// the mark with its line, and the count follows.
class LongRunMark final : public QTextBlockUserData {
public:
    explicit LongRunMark(std::shared_ptr<qsizetype> count) : count_(std::move(count)) { ++*count_; }
    ~LongRunMark() override { --*count_; }

    LongRunMark(const LongRunMark&) = delete;
    LongRunMark& operator=(const LongRunMark&) = delete;

private:
    std::shared_ptr<qsizetype> count_;
};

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
            [this](int position, int /*removed*/, int added) { recheck(position, added); });
    recheck(0, document->characterCount());
}

// The lines from the one holding `position` to the one holding the end of
// the `added` characters are new or changed; every other line is as it was
// when it was last looked at. Only the rule puts marks on lines.
void LongRunWrapRule::recheck(int position, int added)
{
    const QTextDocument* document = editor_.document();
    const QTextBlock last = document->findBlock(position + added);
    for (QTextBlock line = document->findBlock(position); line.isValid(); line = line.next()) {
        // A line no longer than kLongRun cannot hold a longer run: most
        // lines are decided without looking at their characters.
        const bool longRun = line.length() - 1 > kLongRun && LongestUnbreakableRun(line.text()) > kLongRun;
        const bool marked = line.userData() != nullptr;
        if (longRun && !marked)
            line.setUserData(new LongRunMark(longRunLines_));
        else if (!longRun && marked)
            line.setUserData(nullptr);  // deletes the mark
        if (line == last)
            break;
    }
    apply();
}

void LongRunWrapRule::apply()
{
    const QTextOption::WrapMode mode =
        wrapsAnywhere() ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    // Changing the mode lays out the whole document again: only on a change.
    if (editor_.wordWrapMode() != mode)
        editor_.setWordWrapMode(mode);
}

} // namespace document_window
