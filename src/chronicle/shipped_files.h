#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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

struct ChosenFile {
    QByteArray bytes;
    QString shown;  // the file's name for messages: as given, or the shipped file's path
};

// The bytes of the file `value` chooses, or the message that tells what is
// wrong: an unknown name (with the shipped names), a folder, a file that
// cannot be read or is too large. `kind` names the kind of file in the
// messages ("catalogue", "calendar").
std::variant<ChosenFile, QString> ReadChosenFile(const QString& value, const QString& shippedFolder,
                                                 const QString& kind);

} // namespace chronicle
