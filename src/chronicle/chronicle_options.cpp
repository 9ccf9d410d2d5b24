#include "chronicle/chronicle_options.h"

#include <QRegularExpression>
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

bool IsEraName(const QString& name)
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

bool IsControl(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

// The name with its control characters written out (\n, \u001B), so that
// the message shows them and a terminal does not act on them.
QString Visible(const QString& name)
{
    QString out;
    for (const QChar c : name) {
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

} // namespace

std::optional<QString> CheckRealmName(const QString& name)
{
    if (std::none_of(name.begin(), name.end(), IsControl))
        return std::nullopt;
    return QStringLiteral("The realm name \"%1\" must be one line without control characters").arg(Visible(name));
}

std::variant<Eras, QString> ParseEras(const QString& text)
{
    const QStringList names = text.split(u',');
    if (names.size() != 2 || !IsEraName(names[0]) || !IsEraName(names[1])) {
        return QStringLiteral("The eras \"%1\" must be two names separated by a comma, "
                              "each 1 to 6 letters or digits, as in AC,BC")
            .arg(text);
    }
    return Eras{names[0], names[1]};
}

std::variant<std::uint32_t, QString> ParseSeed(const QString& text)
{
    const QString refused = QStringLiteral("the seed '%1' is not a whole number from 0 to 4294967295").arg(text);
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return refused;
    }
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    if (!ok || value > 4294967295ULL)
        return refused;
    return static_cast<std::uint32_t>(value);
}

std::variant<Format, QString> ParseFormat(const QString& text)
{
    if (text == u"text")
        return Format::Text;
    if (text == u"markdown")
        return Format::Markdown;
    if (text == u"csv")
        return Format::Csv;
    if (text == u"json")
        return Format::Json;
    if (text == u"html")
        return Format::Html;
    return QStringLiteral("unknown format '%1' (text, markdown, csv, json or html)").arg(text);
}

std::variant<Pin, QString> ParsePin(const QString& pinText, const QSet<QString>& realms,
                                    std::int16_t from, std::int16_t to)
{
    static const QRegularExpression kYearAndText(QStringLiteral("^([+-]?[0-9]+):(.*)$"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    // The shape of a realm pin, for the message when no realm matches.
    static const QRegularExpression kAnyRealm(QStringLiteral("^(.*?)@[+-]?[0-9]+:"),
                                              QRegularExpression::DotMatchesEverythingOption);
    const QStringView whole(pinText);
    QString realm;
    QRegularExpressionMatch match;
    for (qsizetype at = whole.indexOf(u'@'); at >= 0; at = whole.indexOf(u'@', at + 1)) {
        if (!realms.contains(whole.first(at).toString()))
            continue;
        match = kYearAndText.match(pinText.sliced(at + 1));
        if (match.hasMatch()) {
            realm = whole.first(at).toString();
            break;
        }
    }
    if (!match.hasMatch())
        match = kYearAndText.match(pinText);
    if (!match.hasMatch()) {
        if (const QRegularExpressionMatch named = kAnyRealm.match(pinText); named.hasMatch()) {
            return QStringLiteral("The pin \"%1\" names the realm \"%2\", which is not one of the realms given")
                .arg(pinText, named.captured(1));
        }
        return QStringLiteral("The pin \"%1\" must have the form YEAR:TEXT or REALM@YEAR:TEXT").arg(pinText);
    }
    const QString yearText = match.captured(1);
    const QString text = match.captured(2);

    if (text.isEmpty())
        return QStringLiteral("The pin \"%1\" has no event text").arg(pinText);
    if (text.contains(u'\n') || text.contains(u'\r'))
        return QStringLiteral("The pin \"%1\" must be one line").arg(pinText);

    bool ok = false;
    const long long year = yearText.toLongLong(&ok);
    if (!ok || year < from || year > to) {
        return QStringLiteral("The pinned year %1 lies outside the chronicle, which runs from %2 to %3")
            .arg(yearText)
            .arg(from)
            .arg(to);
    }
    return Pin{realm, static_cast<std::int16_t>(year), text};
}

} // namespace chronicle
