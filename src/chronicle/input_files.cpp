/*
 * Lists the input files the options name, each with a label for the message, and tests the output
 * against each in turn: as the same file, or for a folder output as lying inside it; the first
 * clash gives the refusal.
 */
#include "chronicle/input_files.h"

#include "chronicle/shipped_files.h"
#include "platform/file_identity.h"

#include <utility>
#include <vector>

namespace chronicle {

std::optional<QString> OutputOnAnInput(const QString& target, bool folder, const OptionValues& options)
{
    // An output of "-" is never compared with the inputs.
    if (target == u"-")
        return std::nullopt;
    std::vector<std::pair<QString, QString>> read;  // kind, path
    if (const std::optional<QString> world = options.value(Option::World))
        read.emplace_back(QStringLiteral("world file"), *world);
    if (const std::optional<QString> map = options.value(Option::Map))
        read.emplace_back(QStringLiteral("map"), *map);
    if (const std::optional<QString> catalogue = options.value(Option::Catalogue))
        read.emplace_back(QStringLiteral("catalogue"), ChosenPath(*catalogue, options.catalogueFolder));
    if (const std::optional<QString> calendar = options.value(Option::Calendar))
        read.emplace_back(QStringLiteral("calendar"), ChosenPath(*calendar, options.calendarFolder));
    for (const auto& [kind, path] : read) {
        if (folder ? platform::LiesWithin(path, target) : platform::SameFile(path, target)) {
            // With target out, kind map and path a.map this reads "out holds the map a.map, which
            // this run reads: give another folder".
            return folder ? QStringLiteral("%1 holds the %2 %3, which this run reads: give another folder")
                                .arg(target, kind, path)
                          : QStringLiteral("%1 is the %2 %3, which this run reads: give another output")
                                .arg(target, kind, path);
        }
    }
    return std::nullopt;
}

} // namespace chronicle
