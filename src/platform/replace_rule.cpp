#include "platform/replace_rule.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>

#include <cerrno>
#endif

namespace platform {

ReplaceTarget CheckReplaceTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
#ifdef Q_OS_UNIX
        // QFileInfo sees a loop of links as a missing file; the system says
        // which it is.
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 && errno == ELOOP)
            return ReplaceTarget::LinkLoop;
#endif
        return ReplaceTarget::Nothing;
    }
    if (info.isDir())
        return ReplaceTarget::Folder;
    if (!info.isFile())
        return ReplaceTarget::OtherKind;
    // isWritable() asks the system (access(W_OK) on Unix) for the effective
    // user; the bits are what root would otherwise ignore.
    const QFile::Permissions writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (!info.isWritable() || !(info.permissions() & writeBits))
        return ReplaceTarget::ReadOnlyFile;
    return ReplaceTarget::WritableFile;
}

namespace {

// The most bytes a marker may have: far more than any list of notes needs.
constexpr qint64 kMostMarkerBytes = 64 * 1024 * 1024;

// The files a marker lists, or nothing when it is no marker this rule can
// read (not a regular file, too large, unreadable).
std::optional<QSet<QString>> ListedFiles(const QString& markerPath)
{
    const QFileInfo info(markerPath);
    if (info.isSymLink() || !info.isFile() || info.size() > kMostMarkerBytes)
        return std::nullopt;
    QFile file(markerPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QSet<QString> listed;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty() && !line.startsWith('#'))
            listed.insert(QString::fromUtf8(line));
    }
    return listed;
}

} // namespace

FolderTarget CheckFolderTarget(const QString& path, const QString& marker, const QStringList& keptFolders)
{
    switch (CheckReplaceTarget(path)) {
    case ReplaceTarget::Nothing: return FolderTarget::Nothing;
    case ReplaceTarget::LinkLoop: return FolderTarget::LinkLoop;
    case ReplaceTarget::Folder: break;
    default: return FolderTarget::NotAFolder;
    }
    const QDir folder(QFileInfo(path).canonicalFilePath());
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList top = folder.entryList(everything);
    const auto kept = [&](const QString& name) {
        return keptFolders.contains(name) && QFileInfo(folder.filePath(name)).isDir()
               && !QFileInfo(folder.filePath(name)).isSymLink();
    };
    if (std::all_of(top.cbegin(), top.cend(), kept))
        return FolderTarget::Empty;
    if (!top.contains(marker))
        return FolderTarget::Foreign;
    const std::optional<QSet<QString>> listed = ListedFiles(folder.filePath(marker));
    if (!listed)
        return FolderTarget::Foreign;
    // The folders on the way to a listed file.
    QSet<QString> ways;
    for (const QString& file : *listed) {
        for (qsizetype slash = file.indexOf(u'/'); slash > 0; slash = file.indexOf(u'/', slash + 1))
            ways.insert(file.first(slash));
    }
    QDirIterator walk(folder.path(), everything, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo entry = walk.fileInfo();
        const QString relative = folder.relativeFilePath(entry.filePath());
        const QString first = relative.section(u'/', 0, 0);
        if (kept(first))
            continue;
        if (entry.isSymLink())
            return FolderTarget::Foreign;
        if (entry.isDir()) {
            if (!ways.contains(relative))
                return FolderTarget::Foreign;
        } else if (!entry.isFile() || (relative != marker && !listed->contains(relative))) {
            return FolderTarget::Foreign;
        }
    }
    return FolderTarget::OwnFolder;
}

} // namespace platform
