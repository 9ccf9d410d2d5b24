#include "platform/replace_rule.h"

#include "platform/file_identity.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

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

} // namespace

std::optional<MarkerList> MarkerList::read(const QString& markerPath)
{
    const QFileInfo info(markerPath);
    if (info.isSymLink() || !info.isFile() || info.size() > kMostMarkerBytes)
        return std::nullopt;
    QFile file(markerPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(kMostMarkerBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMostMarkerBytes)
        return std::nullopt;
    MarkerList list;
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line(bytes.constData() + start, end - start);
        if (!line.isEmpty() && !line.startsWith('#'))
            list.sorted_.push_back(QString::fromUtf8(line));
        start = end + 1;
    }
    std::sort(list.sorted_.begin(), list.sorted_.end());
    list.sorted_.erase(std::unique(list.sorted_.begin(), list.sorted_.end()), list.sorted_.end());
    return list;
}

bool MarkerList::lists(const QString& relative) const
{
    return std::binary_search(sorted_.cbegin(), sorted_.cend(), relative);
}

bool MarkerList::leadsThrough(const QString& relative) const
{
    // The paths under "F/" sort together, right after "F/" itself.
    const QString prefix = relative + u'/';
    const auto first = std::lower_bound(sorted_.cbegin(), sorted_.cend(), prefix);
    return first != sorted_.cend() && first->startsWith(prefix);
}

QString FolderPathOf(const QString& path)
{
    QString cleaned = path;
    for (;;) {
        if (cleaned.size() > 1 && cleaned.endsWith(u'/'))
            cleaned.chop(1);
        else if (cleaned.endsWith(u"/."))
            cleaned.chop(2);
        else
            break;
    }
    return cleaned.isEmpty() ? QStringLiteral("/") : cleaned;
}

FolderTarget CheckFolderTarget(const QString& given, const QString& marker, const QStringList& keptFolders)
{
    const QString path = FolderPathOf(given);
    switch (CheckReplaceTarget(path)) {
    case ReplaceTarget::Nothing:
        return QFileInfo(path).isSymLink() ? FolderTarget::LinkToNothing : FolderTarget::Nothing;
    case ReplaceTarget::LinkLoop: return FolderTarget::LinkLoop;
    case ReplaceTarget::Folder: break;
    default: return FolderTarget::NotAFolder;
    }
    const QDir folder(QFileInfo(path).canonicalFilePath());
    if (LiesWithin(QDir::currentPath(), folder.path()))
        return FolderTarget::HoldsCurrentFolder;
    if (QStorageInfo(folder.path()).rootPath() == folder.path())
        return FolderTarget::MountPoint;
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
    const std::optional<MarkerList> listed = MarkerList::read(folder.filePath(marker));
    if (!listed)
        return FolderTarget::Foreign;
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
            if (!listed->leadsThrough(relative))
                return FolderTarget::Foreign;
        } else if (!entry.isFile() || (relative != marker && !listed->lists(relative))) {
            return FolderTarget::Foreign;
        }
    }
    return FolderTarget::OwnFolder;
}

} // namespace platform
