#pragma once

#include "engine/catalogue_model.h"

#include <QString>

#include <memory>
#include <variant>

namespace chronicle {

// The catalogue --catalogue VALUE selects, read and checked: a file path, or
// the name of a shipped catalogue in `shippedFolder` (see shipped_files.h).
// The message tells what is wrong: a file that cannot be read, an unknown
// name, or the first fault of the file as "FILE:LINE:COLUMN: TEXT" (FILE as
// given).
std::variant<std::shared_ptr<const Catalogue>, QString> SelectCatalogue(const QString& value,
                                                                         const QString& shippedFolder);

} // namespace chronicle
