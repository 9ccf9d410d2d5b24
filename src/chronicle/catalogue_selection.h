#pragma once

#include "chronicle/catalogue_model.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <variant>

namespace chronicle {

// The largest catalogue file read, in bytes: far above any real catalogue
// (10,000 entries take about half a megabyte), and a bound on what reading a
// device or a wrong file can take.
inline constexpr qint64 kLargestCatalogueFile = 64 * 1024 * 1024;

// The names of the shipped catalogues in `folder` (FILE.toml gives FILE),
// sorted.
QStringList ShippedCatalogueNames(const QString& folder);

// The catalogue --catalogue VALUE selects, read and checked. A value that
// holds a '/' or ends in ".toml" is a file path; any other value names a
// shipped catalogue in `shippedFolder`. The message tells what is wrong:
// a file that cannot be read, an unknown name, or the first fault of the
// file as "FILE:LINE:COLUMN: TEXT" (FILE as given).
std::variant<std::shared_ptr<const Catalogue>, QString> SelectCatalogue(const QString& value,
                                                                         const QString& shippedFolder);

} // namespace chronicle
