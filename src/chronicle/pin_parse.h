#pragma once

#include "chronicle/chronicle_request.h"

#include <QString>
#include <QStringList>

#include <variant>

namespace chronicle {

// Reads a fixed event, "YEAR:TEXT" (every realm) or "REALM@YEAR:TEXT" (the
// named realm), for a chronicle of the given realms from `from` to `to`.
// YEAR is a whole number, written with an optional sign; TEXT is one line
// and not empty. A year outside from..to, or a realm that is not among the
// realms, is refused with a message that says so.
std::variant<Pin, QString> ParsePin(const QString& pinText, const QStringList& realms,
                                    std::int16_t from, std::int16_t to);

} // namespace chronicle
