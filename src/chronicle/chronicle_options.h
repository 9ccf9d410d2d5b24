#pragma once

#include "chronicle/chronicle_request.h"
#include "chronicle/year_labels.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <variant>

namespace chronicle {

// The values of the companion's own options, read from their texts. Each
// gives the value, or the message that tells the user what is wrong.

// --era "AFTER,BEFORE": each name 1 to 6 letters or digits.
std::variant<Eras, QString> ParseEras(const QString& text);

// --seed: a whole number 0..4294967295, digits only.
std::variant<std::uint32_t, QString> ParseSeed(const QString& text);

// --format: text, markdown, csv or json.
std::variant<Format, QString> ParseFormat(const QString& text);

// --pin: a fixed event, "YEAR:TEXT" (every realm) or "REALM@YEAR:TEXT" (the
// named realm), for a chronicle of the given realms from `from` to `to`.
// YEAR is a whole number, written with an optional sign; TEXT is one line
// and not empty. A year outside from..to, or a realm that is not among the
// realms, is refused with a message that says so.
std::variant<Pin, QString> ParsePin(const QString& pinText, const QStringList& realms,
                                    std::int16_t from, std::int16_t to);

} // namespace chronicle
