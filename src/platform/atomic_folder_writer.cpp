#include "platform/atomic_folder_writer.h"

#include "platform/folder_marker.h"
#include "platform/unfinished_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

QString SystemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Renames `from` to `to`; the reason when it fails.
std::optional<QString> Rename(const QString& from, const QString& to)
{
#ifdef Q_OS_UNIX
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return SystemMessage(errno);
    return std::nullopt;
#else
    if (!QDir().rename(from, to))
        return AtomicFolderWriter::tr("It could not be renamed.");
    return std::nullopt;
#endif
}

// Swaps two folders in one step where the system can; false when it cannot
// (the caller renames them one after the other instead).
bool Exchange(const QString& a, const QString& b)
{
#if defined(__linux__) && defined(RENAME_EXCHANGE)
    return ::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(),
                       RENAME_EXCHANGE)
           == 0;
#else
    Q_UNUSED(a);
    Q_UNUSED(b);
    return false;
#endif
}

// Whether anything, a dangling link included, stands at `path`.
bool Stands(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
#else
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
#endif
}

// Moves `from` to `to` where nothing stands at `to`; false when something
// does or the move fails. Where the system can, the check and the move are
// one step, so that a file made at `to` in between is never replaced.
bool MoveIfFree(const QString& from, const QString& to)
{
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                    RENAME_NOREPLACE)
        == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS)  // EINVAL: a file system without the flag
        return false;
#endif
    return !Stands(to) && !Rename(from, to);
}

// Empties the folder that held the replaced vault (`old`, already out of the
// target's way) into the new vault at `vault`, from the folder `relative`
// down: the marker and the files it lists are removed, unless they were
// changed since written (and `replaceChanged` is not given); anything else
// (a note made or changed in the vault while the new one was written, a sync
// tool's file) moves into the new vault at the same place. Gives the paths that stay in `old`
// because the new vault has a file of the same name.
QStringList EmptyInto(const QString& old, const QString& vault, const std::optional<FolderMarker>& listed,
                      bool replaceChanged, const QString& marker, const QString& relative = {})
{
    QStringList stayed;
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QString here = relative.isEmpty() ? old : old + u'/' + relative;
    for (const QFileInfo& entry : QDir(here).entryInfoList(everything)) {
        const QString path = relative.isEmpty() ? entry.fileName() : relative + u'/' + entry.fileName();
        const QString from = old + u'/' + path;
        const QString to = vault + u'/' + path;
        const bool folder = entry.isDir() && !entry.isSymLink();
        const bool ours = listed && listed->lists(path) && (replaceChanged || !listed->changed(path, from));
        if (!folder && ((relative.isEmpty() && path == marker) || ours)) {
            QFile::remove(from);
            continue;
        }
        if (!folder || !listed || !listed->leadsThrough(path)) {
            if (!relative.isEmpty())
                QDir(vault).mkpath(relative);
            if (MoveIfFree(from, to))
                continue;
            if (!folder || !QFileInfo(to).isDir() || QFileInfo(to).isSymLink()) {
                stayed.push_back(path);
                continue;
            }
        }
        stayed += EmptyInto(old, vault, listed, replaceChanged, marker, path);
        QDir(old).rmdir(path);
    }
    return stayed;
}

// Whether a relative path names a file inside the folder: not empty, no
// empty, "." or ".." part, no line break (the marker holds one a line).
bool StaysInside(const QString& relative)
{
    if (relative.isEmpty() || relative.contains(u'\n') || relative.contains(u'\t') || relative.contains(u'\\'))
        return false;
    for (const QStringView part : QStringView(relative).split(u'/')) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    }
    return true;
}

} // namespace

AtomicFolderWriter::AtomicFolderWriter(const QString& path, const QString& marker, const QString& markerHeading,
                                       const QStringList& keptFolders)
    : path_(path), marker_(marker), markerHeading_(markerHeading), keptFolders_(keptFolders)
{
}

AtomicFolderWriter::~AtomicFolderWriter()
{
    closeFolder();
    if (!committed_)
        removeNewFolder();
}

void AtomicFolderWriter::closeFolder()
{
#ifdef Q_OS_UNIX
    if (unfinished_ >= 0)
        ::close(std::exchange(unfinished_, -1));
    if (folder_ >= 0)
        ::close(folder_);
    folder_ = -1;
#endif
}

void AtomicFolderWriter::removeNewFolder()
{
    if (!newFolder_.isEmpty())
        QDir(newFolder_).removeRecursively();
    newFolder_.clear();
}

FileResult AtomicFolderWriter::fail(const QString& why)
{
    if (state_.ok)
        state_ = FileResult::failure(why);
    return state_;
}

FileResult AtomicFolderWriter::open()
{
    path_ = FolderPathOf(path_);
    found_ = CheckFolderTarget(path_, marker_, keptFolders_, &changed_);
    refusal_ = found_;
    switch (found_) {
    case FolderTarget::Nothing: refusal_ = FolderTarget::Nothing; break;
    case FolderTarget::Changed:
        if (!replaceChanged_) {
            refused_ = true;
            return fail(tr("Files were changed since they were written: %1").arg(changed_.join(QStringLiteral(", "))));
        }
        [[fallthrough]];
    case FolderTarget::Empty:
    case FolderTarget::OwnFolder:
        // A link to a folder: the folder is replaced, the link stays.
        path_ = QFileInfo(path_).canonicalFilePath();
        refusal_ = FolderTarget::Nothing;
        break;
    case FolderTarget::Foreign:
        refused_ = true;
        return fail(tr("It holds files that were not written by this program."));
    case FolderTarget::NotAFolder: refused_ = true; return fail(tr("It is not a folder."));
    case FolderTarget::LinkLoop: refused_ = true; return fail(tr("It is a loop of symbolic links."));
    case FolderTarget::LinkToNothing:
        refused_ = true;
        return fail(tr("It is a symbolic link to a folder that does not exist."));
    case FolderTarget::MountPoint:
        refused_ = true;
        return fail(tr("It is a mount point, which cannot be replaced by another folder: give a folder inside it."));
    case FolderTarget::HoldsCurrentFolder:
        refused_ = true;
        return fail(tr("It is the current folder, or holds it: run from outside it."));
    }

    const QFileInfo parent(QFileInfo(path_).absolutePath());
    if (!parent.isDir()) {
        refused_ = true;
        return fail(tr("Its folder does not exist."));
    }
    // What writers killed part way left here.
    ClearAbandoned(parent.absoluteFilePath(), QString::fromLatin1(kNewFolderPrefix));
    QTemporaryDir made(parent.absoluteFilePath() + u'/' + QLatin1String(kNewFolderPrefix) + QStringLiteral("XXXXXX"));
    if (!made.isValid()) {
        // A folder the user may not write in is the user's to fix; a file
        // system that cannot take a folder (a read-only one, a full one) is
        // a failed write.
        refused_ = !parent.isWritable() && !QStorageInfo(parent.absoluteFilePath()).isReadOnly();
        return fail(made.errorString());
    }
    made.setAutoRemove(false);
    newFolder_ = made.path();
#ifdef Q_OS_UNIX
    folder_ = ::open(QFile::encodeName(newFolder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        return fail(SystemMessage(errno));
    unfinished_ = MarkUnfinished(folder_);
    // The folder replaced keeps its group, and its folders theirs: the new
    // one takes the group now, and the set-group-ID bit that passes it on
    // to the folders made in it (the rest of its mode comes at the end).
    struct stat replaced {};
    if (found_ != FolderTarget::Nothing && ::stat(QFile::encodeName(path_).constData(), &replaced) == 0) {
        if (::fchown(folder_, static_cast<uid_t>(-1), replaced.st_gid) != 0) {
            // Not a group of the user's: the new folder keeps the user's.
        }
        if (replaced.st_mode & S_ISGID)
            ::fchmod(folder_, 0700 | S_ISGID);
    }
#endif
    open_ = true;
    return state_;
}

FileResult AtomicFolderWriter::write(const QString& relative, QByteArrayView bytes)
{
    if (!open_ || !state_.ok)
        return state_.ok ? FileResult::failure(tr("The folder is not open.")) : state_;
    // A name written twice is met by the file that stands: it is never
    // opened but to be made.
    const auto refused = [&] { return fail(tr("The file name \"%1\" cannot be written.").arg(relative)); };
    if (!StaysInside(relative) || relative.startsWith(u'#') || relative == marker_
        || relative == QLatin1String(kUnfinishedSign))
        return refused();

    // The folders on the way, each made once.
    for (qsizetype slash = relative.indexOf(u'/'); slash > 0; slash = relative.indexOf(u'/', slash + 1)) {
        const QString folder = relative.first(slash);
        if (madeFolders_.contains(folder))
            continue;
        const QString where = newFolder_ + u'/' + folder;
#ifdef Q_OS_UNIX
        Q_UNUSED(where);
        if (::mkdirat(folder_, QFile::encodeName(folder).constData(), 0777) != 0)
            return fail(SystemMessage(errno));
#else
        if (!QDir().mkdir(where))
            return fail(tr("The folder \"%1\" could not be made.").arg(folder));
#endif
        madeFolders_.insert(folder);
    }

#ifdef Q_OS_UNIX
    // Straight to the system, a name relative to the new folder: a vault is
    // thousands of small files.
    int descriptor = -1;
    do {
        descriptor = ::openat(folder_, QFile::encodeName(relative).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return errno == EEXIST ? refused() : fail(SystemMessage(errno));
    std::size_t done = 0;
    const auto size = static_cast<std::size_t>(bytes.size());
    while (done < size) {
        // A write the disk can take only part of ends short without an
        // error: the rest, written once more, fails with the reason.
        const ssize_t written = ::write(descriptor, bytes.data() + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;
            ::close(descriptor);
            return fail(SystemMessage(error));
        }
        done += static_cast<std::size_t>(written);
    }
    if (::close(descriptor) != 0 && errno != EINTR)
        return fail(SystemMessage(errno));
#else
    QFile file(newFolder_ + u'/' + relative);
    if (file.exists())
        return refused();
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    const qint64 size = bytes.size();
    qint64 done = 0;
    while (done < size) {
        const qint64 written = file.write(bytes.data() + done, size - done);
        if (written <= 0)
            return fail(file.errorString());
        done += written;
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
#endif
    markerLines_ += FolderMarker::lineOf(relative, bytes);
    return state_;
}

FileResult AtomicFolderWriter::commit()
{
    if (!open_ || !state_.ok)
        return state_.ok ? FileResult::failure(tr("The folder is not open.")) : state_;
    const QByteArray list = "# " + markerHeading_.toUtf8()
                            + "\n# Each line: a file written, a tab, the BLAKE2b-256 digest of its bytes.\n"
                            + markerLines_;
    QFile marker(newFolder_ + u'/' + marker_);
    if (!marker.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)
        || marker.write(list) != list.size()) {
        return fail(marker.errorString());
    }
    marker.close();
    if (marker.error() != QFileDevice::NoError)
        return fail(marker.errorString());

    MarkFinished(folder_, std::exchange(unfinished_, -1));
    closeFolder();
    const FileResult placed = putInPlace();
    if (!placed.ok)
        return fail(placed.reason);
    committed_ = true;
    open_ = false;
    return state_;
}

FileResult AtomicFolderWriter::putInPlace()
{
#ifdef Q_OS_UNIX
    // The new folder is made readable by the user alone; it takes the mode
    // of the folder it replaces, or that of a new folder.
    const QByteArray newName = QFile::encodeName(newFolder_);
    mode_t mode = 0;
    struct stat replaced {};
    if (found_ != FolderTarget::Nothing && ::stat(QFile::encodeName(path_).constData(), &replaced) == 0) {
        mode = replaced.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0777 & ~mask;
    }
    if (::chmod(newName.constData(), mode) != 0)
        return FileResult::failure(SystemMessage(errno));
#endif

    if (found_ == FolderTarget::Nothing) {
        if (const std::optional<QString> why = Rename(newFolder_, path_))
            return FileResult::failure(*why);
        newFolder_.clear();
        return {};
    }

    // The old folder: swapped with the new one in one step, or moved aside
    // first. Either way, until the new folder stands in its place, the old
    // one stays whole.
    QString old;
    if (Exchange(newFolder_, path_)) {
        old = newFolder_;
    } else {
        old = newFolder_ + QStringLiteral("-old");
        if (const std::optional<QString> why = Rename(path_, old))
            return FileResult::failure(*why);
        if (const std::optional<QString> why = Rename(newFolder_, path_)) {
            Rename(old, path_);
            return FileResult::failure(*why);
        }
    }
    newFolder_ = old;  // what is left to remove
    // The old marker, as it is now: what the old vault's files are.
    const std::optional<FolderMarker> listed = FolderMarker::read(old + u'/' + marker_);

    for (const QString& kept : keptFolders_) {
        const QFileInfo folder(old + u'/' + kept);
        if (!folder.isDir() || folder.isSymLink())
            continue;
        if (const std::optional<QString> why = Rename(folder.filePath(), path_ + u'/' + kept)) {
            // Kept where it is, for the user to move back.
            const QString reason = tr("%1 could not be moved back into the new folder and stays in %2: %3")
                                       .arg(kept, old, *why);
            newFolder_.clear();
            return FileResult::failure(reason);
        }
    }
    // Only what the old vault's marker lists is removed: a file that came
    // into the folder while the new vault was being written is not ours.
    QStringList stayed = EmptyInto(old, path_, listed, replaceChanged_, marker_);
    if (!stayed.isEmpty() || !QDir().rmdir(old)) {
        if (stayed.isEmpty())  // came in while the folder was being emptied
            stayed = QDir(old).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        newFolder_.clear();
        return FileResult::failure(
            tr("Files came into the folder while the vault was written, and the new vault has files of the "
               "same names; they stay in %1: %2")
                .arg(old, stayed.join(QStringLiteral(", "))));
    }
    newFolder_.clear();
    return {};
}

} // namespace platform
