/*
 * Turns the texts of the chronicle's own options into checked values: a realm name, a calendar of
 * two eras or of several ages, a seed, an output format and pins. Each function returns either the
 * value or a message for the user. The two pin readers both end in CheckPinParts, which refuses an
 * empty text, reads the year through ReadYear with the calendar and keeps it within from..to. So a
 * pin from --pin and one given by its parts are refused with the same messages.
 */
#include "chronicle/chronicle_options.h"

#include "formats/output_formats.h"

#include "chronicle/year_reading.h"
#include "engine/name_rules.h"

#include <QRegularExpression>

namespace chronicle {

std::optional<QString> CheckRealmName(const QString& name)
{
    if (const std::optional<QString> fault = engine::NameFault(name))
        return QStringLiteral("The realm name \"%1\" %2").arg(engine::VisibleStart(name), *fault);
    return std::nullopt;
}

std::variant<engine::Calendar, QString> ParseEras(const QString& text)
{
    const QStringList names = text.split(u',');
    // Exactly two parts: "AC,BC" passes, while "AC", "AC,BC,X" and "AC,,BC" (three parts) are
    // refused here.
    if (names.size() != 2 || !engine::IsShortLetterName(names[0]) || !engine::IsShortLetterName(names[1])) {
        return QStringLiteral("The eras \"%1\" must be two names separated by a comma, "
                              "each 1 to 6 letters or digits, as in AC,BC")
            .arg(text);
    }
    // Two eras of one name would give two years one label.
    if (names[0] == names[1])
        return QStringLiteral("The eras \"%1\" must be two different names").arg(text);
    return engine::Calendar::TwoEras(names[0], names[1]);
}

std::variant<engine::Calendar, QString> ParseAges(const QStringList& texts)
{
    std::vector<engine::Age> ages;
    // Ages are read in the order given, and the first malformed --age ends the reading with its
    // message; later ages are not looked at.
    for (const QString& text : texts) {
        const auto refused = [&](const QString& why) { return QStringLiteral("The age \"%1\": %2").arg(text, why); };
        const QStringList parts = text.split(u',');
        // At least five parts, not exactly five, because every comma from the fifth part on
        // belongs to the name.
        if (parts.size() < 5) {
            return QStringLiteral("The age \"%1\" must have the form ABBR,START,FIRST,forward|backward,NAME, "
                                  "as in TA,3441,1,forward,Third Age")
                .arg(text);
        }
        engine::Age age;
        // The abbreviation is taken as it stands and is not checked here.
        age.abbreviation = parts[0];
        // An empty START, as in "FA,,1,backward,First Age", leaves age.start unset.
        if (!parts[1].isEmpty()) {
            // An optional sign and at most nine digits, so toLongLong below cannot overflow and
            // its result needs no check.
            static const QRegularExpression kWhole(QStringLiteral("^[+-]?[0-9]{1,9}$"));
            if (!kWhole.match(parts[1]).hasMatch()) {
                return refused(QStringLiteral("the start \"%1\" must be a whole number, or empty for an age open "
                                              "towards the past")
                                   .arg(parts[1]));
            }
            age.start = parts[1].toLongLong();
        }
        // Compared as text, so "01" or " 1" is refused rather than read as 1.
        if (parts[2] != u"0" && parts[2] != u"1")
            return refused(QStringLiteral("the first year of an age is numbered 0 or 1, not \"%1\"").arg(parts[2]));
        age.first = parts[2].toLongLong();
        if (parts[3] == u"forward")
            age.counting = engine::Counting::Forward;
        else if (parts[3] == u"backward")
            age.counting = engine::Counting::Backward;
        else
            return refused(QStringLiteral("the direction \"%1\" must be forward or backward").arg(parts[3]));
        // The name is the fifth part and everything after it, rejoined: "TA,3441,1,forward,Third
        // Age, late" gives the name "Third Age, late".
        age.name = QStringList(parts.begin() + 4, parts.end()).join(u',');
        ages.push_back(std::move(age));
    }
    // Calendar::Make judges the ages together. Its fault carries the index of the age it concerns,
    // which picks that --age's text for the message; texts.value gives an empty text for an index
    // out of range.
    std::variant<engine::Calendar, engine::CalendarFault> made = engine::Calendar::Make(std::move(ages));
    if (const engine::CalendarFault* fault = std::get_if<engine::CalendarFault>(&made)) {
        return QStringLiteral("The age \"%1\": %2")
            .arg(engine::VisibleStart(texts.value(static_cast<qsizetype>(fault->age))), fault->text);
    }
    return std::get<engine::Calendar>(std::move(made));
}

std::variant<std::uint32_t, QString> ParseSeed(const QString& text)
{
    const QString refused = QStringLiteral("the seed '%1' is not a whole number from 0 to 4294967295").arg(text);
    // Only digits pass, checked before the conversion, so a sign or a blank is refused outright
    // rather than left to toULongLong.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return refused;
    }
    // An empty text passes the loop but fails the conversion, and is refused; so is a run of
    // digits too long for an unsigned 64-bit value.
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    // For example, 4294967296 converts but lies above the 32-bit range, so it is refused.
    if (!ok || value > 4294967295ULL)
        return refused;
    return static_cast<std::uint32_t>(value);
}

std::variant<Format, QString> ParseFormat(const QString& text)
{
    // The name is looked up in the table of output formats; an unknown name gets the list of known
    // names in its message.
    if (const OutputFormat* format = OutputFormatNamed(text))
        return format->format;
    return QStringLiteral("unknown format '%1' (%2)").arg(text, OutputFormatNames());
}

namespace {

// The checks of a pin's parts, found in `shown` (its --pin text) or given:
// the text, the realm and the year.
std::variant<engine::Pin, QString> CheckPinParts(const QString& shown, const QString& field, const QString& realm,
                                         const QString& yearText, const QString& text, std::int16_t from,
                                         std::int16_t to, const engine::Calendar& calendar)
{
    // The text is checked before the year is read, so a pin with neither text nor a valid year
    // reports the missing text.
    if (text.isEmpty())
        return QStringLiteral("The pin \"%1\" has no event text").arg(shown);
    // `field` names the pin in ReadYear's own message, and a refusal from it is passed on
    // unchanged.
    const std::variant<long long, QString> year = ReadYear(field, yearText, calendar);
    if (const QString* refused = std::get_if<QString>(&year))
        return *refused;
    // from and to are int16, so a year between them fits the cast below. A year outside them, such
    // as 500 for a chronicle of 1..400, is refused.
    if (std::get<long long>(year) < from || std::get<long long>(year) > to) {
        return QStringLiteral("The pinned year %1 lies outside the chronicle, which runs from %2 to %3")
            .arg(yearText.trimmed(), QString::number(from), QString::number(to));
    }
    return engine::Pin{realm, static_cast<std::int16_t>(std::get<long long>(year)), text};
}

} // namespace

std::variant<engine::Pin, QString> ParsePin(const QString& pinText, const QSet<QString>& realms,
                                    std::int16_t from, std::int16_t to, const engine::Calendar& calendar)
{
    // Checked first, so that no message below shows a control character.
    if (const std::optional<QString> fault = engine::LineTextFault(pinText))
        return QStringLiteral("The pin \"%1\" %2").arg(engine::VisibleStart(pinText), *fault);
    const QStringView whole(pinText);
    // The year and the text after `at`: "YEAR:TEXT", where YEAR has the shape
    // of a year; nothing otherwise.
    struct YearAndText {
        QString year;
        QString text;
    };
    // Looks for the first ':' at or after `at` and checks the shape only of the text between. The
    // text after that colon is taken whole, colons included.
    const auto yearAndText = [&](qsizetype at) -> std::optional<YearAndText> {
        const qsizetype colon = whole.indexOf(u':', at);
        if (colon < 0 || !HasYearShape(whole.sliced(at, colon - at)))
            return std::nullopt;
        return YearAndText{whole.sliced(at, colon - at).toString(), whole.sliced(colon + 1).toString()};
    };

    QString realm;
    std::optional<YearAndText> parts;
    // Tries each '@' from the left and stops at the first one whose prefix is a given realm and
    // which is followed by YEAR:. With the realm "A@B" and the pin "A@B@5:x", the '@' at index 1
    // has the prefix "A" and is passed over. The one at index 3 gives the realm "A@B", the year
    // "5" and the text "x".
    for (qsizetype at = whole.indexOf(u'@'); at >= 0 && !parts; at = whole.indexOf(u'@', at + 1)) {
        if (!realms.contains(whole.first(at).toString()))
            continue;
        parts = yearAndText(at + 1);
        if (parts)
            realm = whole.first(at).toString();
    }
    // No realm matched, so the pin is for every realm and is split at its first colon.
    if (!parts) {
        const qsizetype colon = whole.indexOf(u':');
        // The pin cannot be YEAR:TEXT when there is no colon at all, or when an '@' stands before
        // the first colon.
        if (colon < 0 || whole.first(colon).contains(u'@')) {
            // The shape of a realm's pin, for the message when no realm matches.
            for (qsizetype at = whole.indexOf(u'@'); at >= 0; at = whole.indexOf(u'@', at + 1)) {
                // This only chooses the message: "X@5:y" with no realm X is reported as naming an
                // unknown realm, and "X@y" as having the wrong form.
                if (yearAndText(at + 1)) {
                    return QStringLiteral("The pin \"%1\" names the realm \"%2\", which is not one of the realms "
                                          "given")
                        .arg(pinText, whole.first(at).toString());
                }
            }
            return QStringLiteral("The pin \"%1\" must have the form YEAR:TEXT or REALM@YEAR:TEXT").arg(pinText);
        }
        // The year before the colon is not checked for shape here. "5:met @ dawn" gives the year
        // "5" and the text "met @ dawn"; a year text that is no year is left for ReadYear to
        // refuse.
        parts = YearAndText{whole.first(colon).toString(), whole.sliced(colon + 1).toString()};
    }
    // The --pin text labels the year in ReadYear's message; realm stays empty for a pin of every
    // realm.
    return CheckPinParts(pinText, QStringLiteral("--pin \"%1\"").arg(pinText), realm, parts->year, parts->text,
                         from, to, calendar);
}

std::variant<engine::Pin, QString> CheckPinFields(const PinFields& fields, const QSet<QString>& realms,
                                          std::int16_t from, std::int16_t to, const engine::Calendar& calendar)
{
    const QString shown = PinFieldsText(fields);
    // Each part is checked for control characters before any message can show it; an absent realm
    // is checked as an empty text.
    for (const QString& part : {fields.realm.value_or(QString()), fields.year, fields.text}) {
        if (const std::optional<QString> fault = engine::LineTextFault(part))
            return QStringLiteral("The pin \"%1\" %2").arg(engine::VisibleStart(shown), *fault);
    }
    // Unlike in ParsePin, the realm is compared whole and never searched for, so it may hold '@'
    // or ':'.
    if (fields.realm && !realms.contains(*fields.realm)) {
        return QStringLiteral("The pin \"%1\" names the realm \"%2\", which is not one of the realms given")
            .arg(shown, *fields.realm);
    }
    // An absent realm becomes the empty realm, the same as a ParsePin pin for every realm.
    return CheckPinParts(shown, QStringLiteral("The year of the pin \"%1\"").arg(shown),
                         fields.realm.value_or(QString()), fields.year, fields.text, from, to, calendar);
}

} // namespace chronicle
