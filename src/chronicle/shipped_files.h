#pragma once

#include "engine/calendar.h"
#include "engine/catalogue_model.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <variant>

namespace chronicle {

// The files options such as --catalogue and --calendar choose: a value that
// holds a '/' or ends in ".toml" is a file path; any other value names a file
// NAME.toml shipped in the program's folder for that kind of file.

// The largest such file read, in bytes: far above any real one (10,000
// catalogue entries take about half a megabyte), and a bound on what reading
// a device or a wrong file can take.
inline constexpr qint64 kLargestDataFile = 64 * 1024 * 1024;

// The names of the shipped files in `folder` (FILE.toml gives FILE), sorted.
QStringList ShippedNames(const QString& folder);

// The catalogue --catalogue VALUE chooses and the calendar --calendar VALUE
// chooses: a file path, or the name of a file shipped in `shippedFolder`;
// read and checked. Both are chosen and read alike: the message tells what
// is wrong, an unknown name (with the shipped names), a folder, a file that
// cannot be read or is too large, or the file's first fault as
// "FILE:LINE:COLUMN: TEXT" (FILE as given, or the shipped file's path). A
// pipe is read as it comes; `cancelled`, when given and set, stops the
// reading, even while it waits for the pipe's writer.
std::variant<std::shared_ptr<const engine::Catalogue>, QString> SelectCatalogue(const QString& value,
                                                                         const QString& shippedFolder,
                                                                         const std::atomic<bool>* cancelled = nullptr);
std::variant<engine::Calendar, QString> SelectCalendar(const QString& value, const QString& shippedFolder,
                                               const std::atomic<bool>* cancelled = nullptr);

// The path of the file such a VALUE chooses: VALUE itself, or the shipped
// file's path (which may not exist).
QString ChosenPath(const QString& value, const QString& shippedFolder);

} // namespace chronicle
