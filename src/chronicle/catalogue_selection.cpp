#include "chronicle/catalogue_selection.h"

#include "chronicle/catalogue_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace chronicle {

QStringList ShippedCatalogueNames(const QString& folder)
{
    QStringList names;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.toml")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files)
        names.push_back(file.completeBaseName());
    return names;
}

std::variant<std::shared_ptr<const Catalogue>, QString> SelectCatalogue(const QString& value,
                                                                         const QString& shippedFolder)
{
    const bool isPath = value.contains(u'/') || value.endsWith(u".toml");
    QString path = value;
    if (!isPath) {
        path = QDir(shippedFolder).filePath(value + QStringLiteral(".toml"));
        if (value.isEmpty() || !QFileInfo(path).isFile()) {
            const QStringList names = ShippedCatalogueNames(shippedFolder);
            return names.isEmpty()
                       ? QStringLiteral("unknown catalogue \"%1\": no shipped catalogues in %2; "
                                        "give a file path (with a '/' or ending in .toml)")
                             .arg(value, QDir::toNativeSeparators(shippedFolder))
                       : QStringLiteral("unknown catalogue \"%1\": the shipped catalogues are %2; "
                                        "give a file path (with a '/' or ending in .toml) for another")
                             .arg(value, names.join(QStringLiteral(", ")));
        }
    }

    const QString shown = isPath ? value : QDir::toNativeSeparators(path);
    if (QFileInfo(path).isDir())
        return QStringLiteral("cannot read the catalogue %1: it is a folder").arg(shown);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read the catalogue %1: %2").arg(shown, file.errorString());
    const QByteArray bytes = file.read(kLargestCatalogueFile + 1);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("cannot read the catalogue %1: %2").arg(shown, file.errorString());
    if (bytes.size() > kLargestCatalogueFile)
        return QStringLiteral("cannot read the catalogue %1: it is larger than 64 MB").arg(shown);

    std::variant<Catalogue, QString> read =
        ReadCatalogue(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), shown);
    if (QString* fault = std::get_if<QString>(&read))
        return std::move(*fault);
    return std::make_shared<const Catalogue>(std::get<Catalogue>(std::move(read)));
}

} // namespace chronicle
