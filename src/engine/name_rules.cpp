#include "engine/name_rules.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace chronicle {

namespace {

bool IsMark(uint c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// A letter or digit as the reader sees it: one grapheme cluster that starts
// with a letter or digit, followed only by letters, digits and combining
// marks.
bool IsLetterOrDigitCluster(QStringView cluster)
{
    const QList<uint> points = cluster.toUcs4();
    if (points.isEmpty() || !QChar::isLetterOrNumber(points.front()))
        return false;
    return std::all_of(points.begin() + 1, points.end(),
                       [](uint c) { return QChar::isLetterOrNumber(c) || IsMark(c); });
}

bool IsControl(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

} // namespace

bool IsShortLetterName(const QString& name)
{
    if (name.isEmpty())
        return false;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, name);
    int count = 0;
    for (qsizetype start = 0, end = clusters.toNextBoundary(); end > 0; start = end, end = clusters.toNextBoundary()) {
        if (++count > 6 || !IsLetterOrDigitCluster(QStringView(name).sliced(start, end - start)))
            return false;
    }
    return true;
}

bool HasControlCharacters(const QString& text)
{
    return std::any_of(text.begin(), text.end(), IsControl);
}

QString Visible(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (IsControl(c))
            out += QStringLiteral("\\u") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
        else
            out += c;
    }
    return out;
}

qsizetype ReaderWidth(const QString& name)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, name);
    qsizetype count = 0;
    while (clusters.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace chronicle
