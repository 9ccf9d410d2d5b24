/*
 * Resolves a --catalogue or --calendar value to a file and reads it. A value with a '/' or ending
 * in .toml is a path; anything else is a name looked up as NAME.toml in the shipped folder. Select
 * is the shared route: ReadChosenFile picks and reads the bytes, with a size cap and cancellation,
 * and a per-kind reader parses them. Both kinds therefore refuse with the same messages.
 * ChosenPath and ShippedNames are also exported for callers that show or list the files.
 */
#include "chronicle/shipped_files.h"

#include "chronicle/calendar_reader.h"
#include "chronicle/catalogue_reader.h"
#include "platform/file_reading.h"

#include <QDir>
#include <QFileInfo>

namespace chronicle {

namespace {

bool IsPath(const QString& value)
{
    // Only a forward slash marks a path, and the suffix test is case-sensitive, so "x.TOML" counts
    // as a shipped name.
    return value.contains(u'/') || value.endsWith(u".toml");
}

struct ChosenFile {
    QByteArray bytes;
    // The shown name also becomes the FILE part of the parser's "FILE:LINE:COLUMN" faults.
    QString shown;  // the file's name for messages: as given, or the shipped file's path
};

// The bytes of the file `value` chooses, or the message. `kind` names the
// kind of file in the messages ("catalogue", "calendar").
std::variant<ChosenFile, QString> ReadChosenFile(const QString& value, const QString& shippedFolder,
                                                 const QString& kind, const std::atomic<bool>* cancelled);

// The one way a shipped name or a file of one's own is chosen and read:
// `read` turns the file's text and shown name into the result or the
// refusal.
template <typename Result, typename Read>
std::variant<Result, QString> Select(const QString& value, const QString& shippedFolder, const QString& kind,
                                     const std::atomic<bool>* cancelled, Read read)
{
    std::variant<ChosenFile, QString> chosen = ReadChosenFile(value, shippedFolder, kind, cancelled);
    if (QString* fault = std::get_if<QString>(&chosen))
        return std::move(*fault);
    const ChosenFile& file = std::get<ChosenFile>(chosen);
    // The view points into the bytes held by `chosen`, which die when this call returns, so `read`
    // must not keep the view.
    return read(std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())), file.shown);
}

} // namespace

QString ChosenPath(const QString& value, const QString& shippedFolder)
{
    // For example, "norse" with the folder /data gives /data/norse.toml, whether or not that file
    // exists.
    return IsPath(value) ? value : QDir(shippedFolder).filePath(value + QStringLiteral(".toml"));
}

QStringList ShippedNames(const QString& folder)
{
    QStringList names;
    // Only regular files are listed, sorted by name. completeBaseName drops only the last suffix,
    // so "a.b.toml" lists as "a.b".
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.toml")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files)
        names.push_back(file.completeBaseName());
    return names;
}

namespace {

std::variant<ChosenFile, QString> ReadChosenFile(const QString& value, const QString& shippedFolder,
                                                 const QString& kind, const std::atomic<bool>* cancelled)
{
    const bool isPath = IsPath(value);
    const QString path = ChosenPath(value, shippedFolder);
    if (!isPath) {
        // An empty or unmatched name is refused with the shipped names, or with a note that the
        // folder has none. A path skips this check, so a missing file surfaces from the read
        // instead.
        if (value.isEmpty() || !QFileInfo(path).isFile()) {
            const QStringList names = ShippedNames(shippedFolder);
            return names.isEmpty()
                       ? QStringLiteral("unknown %1 \"%2\": no shipped %1s in %3; "
                                        "give a file path (with a '/' or ending in .toml)")
                             .arg(kind, value, QDir::toNativeSeparators(shippedFolder))
                       : QStringLiteral("unknown %1 \"%2\": the shipped %1s are %3; "
                                        "give a file path (with a '/' or ending in .toml) for another")
                             .arg(kind, value, names.join(QStringLiteral(", ")));
        }
    }

    const QString shown = isPath ? value : QDir::toNativeSeparators(path);
    // A folder is refused before any read is attempted.
    if (QFileInfo(path).isDir())
        return QStringLiteral("cannot read the %1 %2: it is a folder").arg(kind, shown);
    // The read stops at kLargestDataFile bytes or on cancellation. A read failure is reported
    // before tooLarge is checked.
    platform::FileRead read = platform::ReadWholeFile(path, kLargestDataFile, cancelled);
    if (!read.result.ok)
        return QStringLiteral("cannot read the %1 %2: %3").arg(kind, shown, read.result.reason);
    if (read.tooLarge)
        return QStringLiteral("cannot read the %1 %2: it is larger than 64 MB").arg(kind, shown);
    return ChosenFile{std::move(read.bytes), shown};
}

} // namespace

std::variant<std::shared_ptr<const engine::Catalogue>, QString> SelectCatalogue(const QString& value,
                                                                         const QString& shippedFolder,
                                                                         const std::atomic<bool>* cancelled)
{
    return Select<std::shared_ptr<const engine::Catalogue>>(
        value, shippedFolder, QStringLiteral("catalogue"), cancelled,
        [](std::string_view text, const QString& shown) -> std::variant<std::shared_ptr<const engine::Catalogue>, QString> {
            std::variant<engine::Catalogue, QString> read = ReadCatalogue(text, shown);
            if (QString* fault = std::get_if<QString>(&read))
                return std::move(*fault);
            // The parsed catalogue is moved into shared, read-only ownership.
            return std::make_shared<const engine::Catalogue>(std::get<engine::Catalogue>(std::move(read)));
        });
}

std::variant<engine::Calendar, QString> SelectCalendar(const QString& value, const QString& shippedFolder,
                                               const std::atomic<bool>* cancelled)
{
    // ReadCalendar serves as the reader directly, so its signature must match the lambda's: text
    // and shown name in, Calendar or message out.
    return Select<engine::Calendar>(value, shippedFolder, QStringLiteral("calendar"), cancelled, ReadCalendar);
}

} // namespace chronicle
