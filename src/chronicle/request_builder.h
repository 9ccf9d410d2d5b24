#pragma once

#include "chronicle/chronicle_request.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace chronicle {

// The companion's options as the command line gave them: texts, not yet
// checked. An option that was not given keeps the value below.
struct OptionValues {
    QStringList realms;             // --realm, in order; none: one realm named "Realm"
    QString from;                   // --from; empty when not given
    QString to;                     // --to; empty when not given
    QString increment = QStringLiteral("100");
    std::optional<QString> seed;    // --seed; none: the caller seeds from the clock
    QStringList pins;               // --pin, in order
    std::optional<QString> eras;    // --era; none: AC,BC
    std::optional<QString> calendar;  // --calendar
    QStringList ages;               // --age, in order
    QString calendarFolder;         // where the shipped calendars are
    QString format = QStringLiteral("text");
    bool lf = false;                // --lf
    std::optional<QString> title;   // --title; none: the page is named after its realms
    bool noSeed = false;            // --no-seed
    std::optional<QString> catalogue;  // --catalogue; none: the built-in catalogue
    QString catalogueFolder;        // where the shipped catalogues are
};

// An option value the companion refuses: nothing is written, the message is
// shown and the program ends with its usage status.
struct UsageError {
    QString message;
    bool suggestHelp = false;  // the message is followed by the pointer to --help

    friend bool operator==(const UsageError&, const UsageError&) = default;
};

// The checked request made of the options, or the first refusal. --era,
// --calendar and --age exclude one another; given together they are refused
// first. The input window's checks come next and in their order, on the
// absolute years (--from and --to may be written in the calendar's terms:
// such a year is read first, and when the calendar itself is refused, that
// refusal comes first). Then the realm names, the calendar (--era, --calendar
// or --age) and whether it can label the chronicle, the pins in the order
// given, the format, the seed, then the catalogue (read and checked, and able
// to make a world of that many realms). Without a seed the request's seed
// stays 0 for the caller to fill in.
std::variant<ChronicleRequest, UsageError> BuildRequest(const OptionValues& options);

} // namespace chronicle
