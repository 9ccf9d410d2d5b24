/*
 * Decides what stands at a path before a file or folder is written whole there. CheckFolderTarget
 * trims the path with FolderPathOf and asks CheckReplaceTarget whether it is a folder. It refuses
 * a folder that holds the current one or roots a mount, then checks each entry against the marker
 * file read through FolderMarker.
 */
#include "platform/replace_rule.h"

#include "platform/file_identity.h"
#include "platform/folder_marker.h"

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
        // stat follows links, so a loop of links fails with ELOOP; any other failure is still
        // reported as Nothing.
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
    // Both tests must pass: the access check covers ordinary users, and the mode bits cover root.
    if (!info.isWritable() || !(info.permissions() & writeBits))
        return ReplaceTarget::ReadOnlyFile;
    return ReplaceTarget::WritableFile;
}

QString FolderPathOf(const QString& path)
{
    QString cleaned = path;
    // Trims repeatedly: "Vault/./" first loses "/" and then "/.", giving "Vault"; a lone "/" is
    // never chopped because of the size check.
    for (;;) {
        if (cleaned.size() > 1 && cleaned.endsWith(u'/'))
            cleaned.chop(1);
        else if (cleaned.endsWith(u"/."))
            cleaned.chop(2);
        else
            break;
    }
    // Only a path such as "/." can chop down to empty, and it names the root.
    return cleaned.isEmpty() ? QStringLiteral("/") : cleaned;
}

FolderTarget CheckFolderTarget(const QString& given, const QString& marker, const QStringList& keptFolders,
                               QStringList* changed)
{
    const QString path = FolderPathOf(given);
    switch (CheckReplaceTarget(path)) {
    case ReplaceTarget::Nothing:
        // QFileInfo reports a dangling link as missing, yet isSymLink still sees the link itself.
        return QFileInfo(path).isSymLink() ? FolderTarget::LinkToNothing : FolderTarget::Nothing;
    case ReplaceTarget::LinkLoop: return FolderTarget::LinkLoop;
    case ReplaceTarget::Folder: break;
    default: return FolderTarget::NotAFolder;
    }
    // The canonical path resolves links, so a link to a folder is judged by the folder it leads
    // to.
    const QDir folder(QFileInfo(path).canonicalFilePath());
    if (LiesWithin(QDir::currentPath(), folder.path()))
        return FolderTarget::HoldsCurrentFolder;
    // A folder that is its own file system's root path is a mount point.
    if (QStorageInfo(folder.path()).rootPath() == folder.path())
        return FolderTarget::MountPoint;
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList top = folder.entryList(everything);
    const auto kept = [&](const QString& name) {
        return keptFolders.contains(name) && QFileInfo(folder.filePath(name)).isDir()
               && !QFileInfo(folder.filePath(name)).isSymLink();
    };
    // all_of is true on an empty list, so a folder with no entries at all also counts as Empty.
    if (std::all_of(top.cbegin(), top.cend(), kept))
        return FolderTarget::Empty;
    if (!top.contains(marker))
        return FolderTarget::Foreign;
    // A marker that cannot be read counts the same as no marker.
    const std::optional<FolderMarker> listed = FolderMarker::read(folder.filePath(marker));
    if (!listed)
        return FolderTarget::Foreign;
    QDirIterator walk(folder.path(), everything, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo entry = walk.fileInfo();
        const QString relative = folder.relativeFilePath(entry.filePath());
        const QString first = relative.section(u'/', 0, 0);
        // Entries under a kept folder are skipped by their first path section: "notes/a/b.txt" is
        // tested as "notes".
        if (kept(first))
            continue;
        if (entry.isSymLink())
            return FolderTarget::Foreign;
        if (entry.isDir()) {
            // A folder must lie on the way to some listed file.
            if (!listed->leadsThrough(relative))
                return FolderTarget::Foreign;
        } else if (!entry.isFile() || (relative != marker && !listed->lists(relative))) {
            return FolderTarget::Foreign;
        }
    }
    // Contents are compared only after every entry has matched the listing.
    const QStringList edited = listed->changedIn(folder.path());
    if (edited.isEmpty())
        return FolderTarget::OwnFolder;
    if (changed)
        *changed = edited;
    return FolderTarget::Changed;
}

} // namespace platform
