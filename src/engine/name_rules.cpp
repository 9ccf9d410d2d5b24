/*
 * Checks the texts a user gives (names, abbreviations, line texts) and writes faulty ones out for
 * messages. The checks build on each other: DrawnRealmNameFault runs NameFault first, and
 * NameFault runs LineTextFault, so each returns the message of the first rule that fails, or
 * nothing. Byte lengths are counted in UTF-8 straight from the UTF-16 units, with no conversion.
 * Widths as the reader sees them are counted in grapheme clusters through QTextBoundaryFinder.
 */
#include "engine/name_rules.h"

#include "engine/world_timeline.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace engine {

namespace {

// How much of a long text a message shows.
constexpr qsizetype kShownUnits = 80;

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
    // toUcs4 joins each surrogate pair into one code point, so a letter beyond U+FFFF is tested as
    // a letter and not as two surrogate halves.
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

bool IsDirectionControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F ||
           u == 0x061C;
}

// The length of the text in UTF-8: a surrogate pair makes the four bytes of
// its character.
qsizetype Utf8Bytes(QStringView text)
{
    qsizetype bytes = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A unit below 0x80 counts 1 and one below 0x800 counts 2. Each surrogate half counts 2,
        // so a pair makes 4, and any other unit counts 3. For example, U+00E9 counts 2, and a
        // character beyond U+FFFF counts 2 + 2 = 4.
        bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : QChar::isSurrogate(u) ? 2 : 3;
    }
    return bytes;
}

// A drawn name leaves room for the numerals of up to 1,000 realms.
static_assert(WorldTimeline::kMostRealms <= 1000);

} // namespace

bool IsShortLetterName(const QString& name)
{
    // The byte limit is checked before the cluster walk, so an overlong text is refused without
    // being split into clusters.
    if (name.isEmpty() || Utf8Bytes(name) > kMostAbbreviationBytes)
        return false;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, name);
    int count = 0;
    // toNextBoundary returns -1 once no boundary is left, which ends the loop. The loop also stops
    // at the seventh cluster, so a long name is never walked to its end.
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

bool HasDirectionControls(const QString& text)
{
    return std::any_of(text.begin(), text.end(), IsDirectionControl);
}

std::optional<QString> LineTextFault(const QString& text)
{
    if (HasControlCharacters(text))
        return QStringLiteral("must be one line without control characters");
    return std::nullopt;
}

std::optional<QString> NameFault(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("must not be empty");
    // This runs before LineTextFault, so a name of only tabs gets this message and not the
    // control-character one, since a tab counts as a space.
    if (std::all_of(name.begin(), name.end(), [](QChar c) { return c.isSpace(); }))
        return QStringLiteral("must hold more than blanks");
    if (std::optional<QString> fault = LineTextFault(name))
        return fault;
    if (HasDirectionControls(name))
        return QStringLiteral("must not hold characters that turn the direction of the text");
    if (const qsizetype bytes = Utf8Bytes(name); bytes > kMostNameBytes)
        return QStringLiteral("must be at most %1 bytes long in UTF-8, not %2").arg(kMostNameBytes).arg(bytes);
    return std::nullopt;
}

std::optional<QString> DrawnRealmNameFault(const QString& name)
{
    if (std::optional<QString> fault = NameFault(name))
        return fault;
    // NameFault has already held the name to kMostNameBytes. For example, a 250-byte name passes
    // NameFault but fails here, because it exceeds kMostNameBytes - 13.
    if (const qsizetype bytes = Utf8Bytes(name); bytes > kMostDrawnRealmNameBytes) {
        return QStringLiteral("must be at most %1 bytes long in UTF-8, not %2, so that a numeral after it still "
                              "fits in %3")
            .arg(kMostDrawnRealmNameBytes)
            .arg(bytes)
            .arg(kMostNameBytes);
    }
    return std::nullopt;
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
        else if (IsControl(c) || IsDirectionControl(c))
            out += QStringLiteral("\\u") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
        else
            out += c;
    }
    return out;
}

QString VisibleStart(const QString& text)
{
    if (text.size() <= kShownUnits)
        return Visible(text);
    qsizetype cut = kShownUnits;
    // kShownUnits counts UTF-16 units. If unit 80 is the low half of a pair, unit 79 is its high
    // half, so the cut moves to 79 and keeps the whole pair out rather than showing half of it.
    if (text[cut].isLowSurrogate())
        --cut;
    return Visible(text.first(cut)) + QStringLiteral("...");
}

qsizetype ReaderWidth(const QString& name)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, name);
    qsizetype count = 0;
    // Each boundary after the start ends one cluster, so an empty name gives 0.
    while (clusters.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace engine
