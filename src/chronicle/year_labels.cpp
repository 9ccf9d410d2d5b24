#include "chronicle/year_labels.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace chronicle {

namespace {

constexpr int kTrailingBlanks = 5;

void AppendFiveDigits(std::string& out, int value)
{
    char digits[5];
    for (int i = 4; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, 5);
}

// The width of a name as the reader sees it: its grapheme clusters, so that
// a letter with a combining mark, or one beyond the Basic Multilingual Plane
// (two UTF-16 units), is one wide.
qsizetype Width(const QString& name)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, name);
    qsizetype count = 0;
    while (clusters.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

YearLabels::YearLabels(const Eras& eras)
    : after_(eras.after.toStdString()), before_(eras.before.toStdString())
{
    // Widths count characters, not bytes: an era such as "ÆR" is two wide.
    const qsizetype after = Width(eras.after);
    const qsizetype before = Width(eras.before);
    const qsizetype longest = std::max(after, before);
    afterPadding_.assign(static_cast<std::size_t>(longest - after + kTrailingBlanks), ' ');
    beforePadding_.assign(static_cast<std::size_t>(longest - before + kTrailingBlanks), ' ');
}

void YearLabels::appendLabel(std::string& out, std::int16_t year) const
{
    appendShortLabel(out, year);
    out += year < 0 ? beforePadding_ : afterPadding_;
}

void YearLabels::appendShortLabel(std::string& out, std::int16_t year) const
{
    // Years in a chronicle lie within -10000..8241: five digits always do.
    AppendFiveDigits(out, YearInEra(year));
    out += ' ';
    out += era(year);
}

} // namespace chronicle
