#pragma once

#include <QObject>
#include <QStringView>

#include <memory>

class QPlainTextEdit;

namespace document_window {

// How the text area wraps its lines. Lines always wrap at the width of the
// area. Qt lays out a run of characters with no line break opportunity in
// time that grows with the square of the run's length when it wraps at word
// boundaries, but linearly when it wraps anywhere, and it has no wrap mode
// per line. So while the document holds a run of more than kLongRun
// characters with no break opportunity, the whole text area wraps anywhere;
// otherwise it wraps at word boundaries.
//
// Each blink of the cursor lays out the cursor's line anew (Qt keeps no
// layout of it between paints), at a cost in proportion to the line's
// length whatever its wrap mode: a line of megabytes kept a core busy while
// the program sat idle. So while the document holds a line of more than
// kLongLine characters the cursor stays on without blinking, in every text
// box of the program, and blinks again as before once no such line is left.
//
// The rule looks again only at the lines an edit touched (a paste, typing,
// undo, or a whole new text), so keeping it costs time in proportion to
// those lines. Letters and digits typed between letters and digits of a long
// line cannot split a run, only lengthen one: such a line is not read again
// while it stays on the same side of the limit.
class LongRunWrapRule : public QObject {
public:
    static constexpr qsizetype kLongRun = 10000;
    static constexpr qsizetype kLongLine = 10000;

    // Watches `editor`'s document from now on; the rule is a child of the
    // editor.
    explicit LongRunWrapRule(QPlainTextEdit& editor);
    ~LongRunWrapRule() override;

    // True while the document holds such a run.
    bool wrapsAnywhere() const { return counts_->longRuns > 0; }
    // True while the document holds such a line.
    bool holdsLongLine() const { return counts_->longLines > 0; }

    // The lines of each kind. Each such line carries a mark that counts
    // itself here while the line exists.
    struct Counts {
        qsizetype longRuns = 0;
        qsizetype longLines = 0;
    };

private:
    void recheck(int position, int removed, int added);
    bool onlyLengthenedARun(int position, int removed, int added);
    void apply();
    void holdSteadyCursor(bool hold);

    QPlainTextEdit& editor_;
    std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
    bool steadyCursor_ = false;
};

// The length of the longest stretch of `line` in which Qt's text layout
// finds no line break opportunity (Unicode line breaking, as the text area
// wraps). A line with no characters has none.
qsizetype LongestUnbreakableRun(QStringView line);

} // namespace document_window
