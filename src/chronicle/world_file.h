#pragma once

#include "chronicle/option_table.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace chronicle {

// A pinned event of a world file: for one realm, or every realm.
using WorldPin = PinFields;

// The inputs of a world, as a world file keeps them: not the chronicle,
// which is made again from them. Years stay the texts the user wrote; they
// are read with the calendar when the world is made.
struct WorldInputs {
    // A map file whose states are the realms (a path, relative to the world
    // file's folder or absolute); none: the realms are named.
    std::optional<QString> map = std::nullopt;
    // The BLAKE2b-256 digest of the map's bytes when the world was saved (64
    // hexadecimal digits), to tell the user when the map has changed since.
    std::optional<QString> mapDigest = std::nullopt;
    QStringList realms;                  // at least one, each once; none with a map
    QString from;                        // empty only with a map: from the map's year
    QString to;                          // empty only with a map: the map's year
    std::optional<int> increment;        // none: 100
    std::optional<std::uint32_t> seed;   // none: each making draws one
    std::optional<QString> catalogue;    // a shipped name or a path; none: the built-in one
    // At most one of the three calendars; none: the eras AC and BC.
    std::optional<QString> calendar;     // a shipped name or a path
    QStringList ages;                    // --age texts, in order
    std::optional<QString> era;          // "AFTER,BEFORE"
    std::vector<WorldPin> pins;

    friend bool operator==(const WorldInputs&, const WorldInputs&) = default;
};

// The largest world file read, in bytes.
inline constexpr qint64 kLargestWorldFile = 16 * 1024 * 1024;

// The inputs a world file holds, or its first fault as
// "FILE:LINE:COLUMN: TEXT": a syntax error, an unknown key, a value of the
// wrong kind, a missing realms, from or to (realms, from and to may be left
// out with a map, and realms must be), a realm named twice or not fit to be
// a name, a pin of a realm the world does not have, two calendars. What
// the years and the files named mean is checked when the world is made, as
// the companion checks its options.
std::variant<WorldInputs, QString> ReadWorld(std::string_view text, const QString& fileName);

// Reads the world file at `path` (shown as given in messages). `cancelled`,
// when given and set, stops the reading, even of a pipe with no writer.
std::variant<WorldInputs, QString> LoadWorldFile(const QString& path, const std::atomic<bool>* cancelled = nullptr);

// The folder a world file's relative paths are read from: the folder of the
// file it leads to when it is a symbolic link (of the folder it would be
// written in, when it does not exist yet).
QString WorldFileFolder(const QString& path);

// The inputs with each file path (map, catalogue, calendar) written relative to
// `toFolder`, the folder of the world file they are saved in, so that the
// two can move together: a relative path, read from `fromFolder`, names the
// same file as before. Shipped names stay as they are.
WorldInputs RebasedWorld(WorldInputs world, const QString& fromFolder, const QString& toFolder);

// The inputs as a world file (UTF-8, LF line ends) that reads back as the
// same inputs.
std::string PrintWorld(const WorldInputs& world);

// Sets the options the world sets, as if they had been given, with a map,
// catalogue or calendar path made relative to `folder` (the world file's
// folder), and its pins by their parts (OptionValues::pinFields). Refuses an option already given that the world also sets (the
// three calendar options count as one; the map sets the realms): the
// message, and nothing is set.
std::optional<QString> ApplyWorld(const WorldInputs& world, const QString& folder, OptionValues& options);

} // namespace chronicle
