#pragma once

#include "engine/calendar.h"
#include "chronicle/chronicle_request.h"
#include "chronicle/option_table.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace chronicle {

// The values of the companion's own options, read from their texts. Each
// gives the value, or the message that tells the user what is wrong.

// --realm: a name of one line, without control characters, which would
// forge chronicle lines or break a table. Nothing when the name may be used,
// else the message.
std::optional<QString> CheckRealmName(const QString& name);

// --era "AFTER,BEFORE": the calendar of two eras (Calendar::TwoEras), each
// name 1 to 6 letters or digits, counted as the reader sees them (grapheme
// clusters): a letter with its combining marks is one, and so is a letter
// beyond the Basic Multilingual Plane.
std::variant<engine::Calendar, QString> ParseEras(const QString& text);

// --age "ABBR,START,FIRST,forward|backward,NAME", once per age in order: the
// calendar of these ages. START is left empty for a first age open towards
// the past; NAME is the rest of the text, commas and all. A fault names the
// --age it is about.
std::variant<engine::Calendar, QString> ParseAges(const QStringList& texts);

// --seed: a whole number 0..4294967295, digits only.
std::variant<std::uint32_t, QString> ParseSeed(const QString& text);

// --format: text, markdown, csv, json, html or vault.
std::variant<Format, QString> ParseFormat(const QString& text);

// --pin: a fixed event, "REALM@YEAR:TEXT" (the named realm) or "YEAR:TEXT"
// (every realm), for a chronicle of the given realms from `from` to `to`.
// YEAR is read as --from is (year_reading.h): a whole number, or a year in
// the calendar's terms ("TA 3019", "3019 TA"). The leftmost "@" whose prefix
// is one of the realms and which is followed by "YEAR:" makes a pin of that
// realm, so realm names may hold ":" and "@"; otherwise the pin is for every
// realm, YEAR is what stands before its first ":", and its text may hold "@".
// TEXT is one line and not empty. A YEAR that is no year, a year outside
// from..to, or a realm that is not among the realms, is refused with a
// message that says so.
std::variant<engine::Pin, QString> ParsePin(const QString& pinText, const QSet<QString>& realms,
                                    std::int16_t from, std::int16_t to, const engine::Calendar& calendar = {});

// A pin given by its parts (a world file's), checked as ParsePin checks the
// parts it finds: the realm, when there is one, must be among the realms;
// the year is read whole, so that "A@5" is no year rather than a pin of A.
std::variant<engine::Pin, QString> CheckPinFields(const PinFields& fields, const QSet<QString>& realms,
                                          std::int16_t from, std::int16_t to, const engine::Calendar& calendar = {});

} // namespace chronicle
