#include "chronicle/shipped_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace chronicle {

QStringList ShippedNames(const QString& folder)
{
    QStringList names;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.toml")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files)
        names.push_back(file.completeBaseName());
    return names;
}

std::variant<ChosenFile, QString> ReadChosenFile(const QString& value, const QString& shippedFolder,
                                                 const QString& kind)
{
    const bool isPath = value.contains(u'/') || value.endsWith(u".toml");
    QString path = value;
    if (!isPath) {
        path = QDir(shippedFolder).filePath(value + QStringLiteral(".toml"));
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
    if (QFileInfo(path).isDir())
        return QStringLiteral("cannot read the %1 %2: it is a folder").arg(kind, shown);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read the %1 %2: %3").arg(kind, shown, file.errorString());
    QByteArray bytes = file.read(kLargestDataFile + 1);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("cannot read the %1 %2: %3").arg(kind, shown, file.errorString());
    if (bytes.size() > kLargestDataFile)
        return QStringLiteral("cannot read the %1 %2: it is larger than 64 MB").arg(kind, shown);
    return ChosenFile{std::move(bytes), shown};
}

} // namespace chronicle
