#include "chronicle/chronicle_options.h"

#include <QRegularExpression>

namespace chronicle {

namespace {

bool IsEraName(const QString& name)
{
    if (name.isEmpty() || name.size() > 6)
        return false;
    for (const QChar c : name) {
        if (!c.isLetterOrNumber())
            return false;
    }
    return true;
}

} // namespace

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
    return QStringLiteral("unknown format '%1' (text, markdown, csv or json)").arg(text);
}

std::variant<Pin, QString> ParsePin(const QString& pinText, const QStringList& realms,
                                    std::int16_t from, std::int16_t to)
{
    // The realm part is the shortest prefix before "@YEAR:", so a realm name
    // may itself hold an "@" and the text may hold anything.
    static const QRegularExpression kPlain(QStringLiteral("^([+-]?[0-9]+):(.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression kWithRealm(QStringLiteral("^(.*?)@([+-]?[0-9]+):(.*)$"),
                                               QRegularExpression::DotMatchesEverythingOption);
    bool named = false;
    QString realm;
    QString yearText;
    QString text;
    if (const QRegularExpressionMatch plain = kPlain.match(pinText); plain.hasMatch()) {
        yearText = plain.captured(1);
        text = plain.captured(2);
    } else if (const QRegularExpressionMatch withRealm = kWithRealm.match(pinText); withRealm.hasMatch()) {
        named = true;
        realm = withRealm.captured(1);
        yearText = withRealm.captured(2);
        text = withRealm.captured(3);
    } else {
        return QStringLiteral("The pin \"%1\" must have the form YEAR:TEXT or REALM@YEAR:TEXT").arg(pinText);
    }

    if (text.isEmpty())
        return QStringLiteral("The pin \"%1\" has no event text").arg(pinText);
    if (text.contains(u'\n') || text.contains(u'\r'))
        return QStringLiteral("The pin \"%1\" must be one line").arg(pinText);
    if (named && !realms.contains(realm)) {
        return QStringLiteral("The pin \"%1\" names the realm \"%2\", which is not one of the realms given")
            .arg(pinText, realm);
    }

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
