#pragma once

#include "chronicle/chronicle_request.h"
#include "chronicle/option_table.h"

#include <QString>

#include <atomic>
#include <variant>

namespace chronicle {

// An option value the companion refuses: nothing is written, the message is
// shown and the program ends with its usage status.
struct UsageError {
    QString message;
    bool suggestHelp = false;  // the message is followed by the pointer to --help

    friend bool operator==(const UsageError&, const UsageError&) = default;
};

// The checked request made of the options, or the first refusal. --era,
// --calendar and --age exclude one another; given together they are refused
// first. With --map, --realm is refused next, then the map is read (its
// refusal comes next); its states are the realms, its year is the current
// year unless --to is given, 1,000 years before the current year (not before
// -10000) the founding year unless --from is given, and without --era,
// --calendar or --age its era abbreviation names the years from 0 on (the
// map's warnings then go to the request's). Then --from, --to and
// --increment are read strictly (see
// year_reading.h): a text that is no year or no step is refused, naming its
// option; a year may be written in the calendar's terms, and when the
// calendar itself is refused, that refusal comes first. The input window's
// checks come next and in their order, on the absolute years. Then the realm
// names (one line each, none named twice), the calendar (--era, --calendar or
// --age) and whether it can label the chronicle, the pins in the order given,
// the format (the vault format needs a folder named with -o), the seed, then the catalogue (read and checked, and able to
// make a world of that many realms). Without a seed the request's seed stays
// 0 for the caller to fill in. `cancelled`, when given and set, stops the
// reading of a calendar or catalogue file (the request is then refused).
std::variant<ChronicleRequest, UsageError> BuildRequest(const OptionValues& options,
                                                        const std::atomic<bool>* cancelled = nullptr);

} // namespace chronicle
