#include "platform/atomic_file_writer.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

AtomicFileWriter::AtomicFileWriter(const QString& path) : file_(path) {}

// QSaveFile removes a temporary file that was not committed.
AtomicFileWriter::~AtomicFileWriter() = default;

FileResult AtomicFileWriter::open()
{
    // QSaveFile renames its temporary file over the target: run as root, it
    // would replace a device or a read-only file, so look at the target first.
    refusal_ = CheckReplaceTarget(file_.fileName());
    switch (refusal_) {
    case ReplaceTarget::Nothing:
    case ReplaceTarget::WritableFile: break;
    case ReplaceTarget::ReadOnlyFile: return fail(tr("The file is read-only."));
    case ReplaceTarget::Folder: return fail(tr("It is a folder, not a file."));
    case ReplaceTarget::OtherKind: return fail(tr("It is not a regular file."));
    case ReplaceTarget::LinkLoop: return fail(tr("It is a loop of symbolic links."));
    }
    const bool replacing = refusal_ == ReplaceTarget::WritableFile;
    refusal_ = ReplaceTarget::Nothing;

#ifdef Q_OS_UNIX
    // What is replaced: the link's target where the path is a link, as for
    // QSaveFile.
    struct stat old {};
    if (replacing && ::stat(QFile::encodeName(file_.fileName()).constData(), &old) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
#endif
    // Unbuffered: a write that fails says so at once. With a buffer, a small
    // write "succeeds" into it and the failure surfaces only in commit(),
    // which renames the cut-off file over the target all the same.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file_.errorString());
    open_ = true;
#ifdef Q_OS_UNIX
    if (replacing) {
        // The owner and group first: changing them may clear mode bits.
        if (::fchown(file_.handle(), old.st_uid, old.st_gid) != 0) {
            // Not ours to give away: the file becomes the saving user's.
        }
        if (::fchmod(file_.handle(), old.st_mode & 07777 & ~mode_t(S_ISUID | S_ISGID)) != 0)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
#endif
    return state_;
}

FileResult AtomicFileWriter::write(QByteArrayView bytes)
{
    if (!open_ || !state_.ok)
        return state_.ok ? FileResult::failure(tr("The file is not open.")) : state_;
    const qint64 size = bytes.size();
    qint64 written = file_.write(bytes.data(), size);
    // A write the disk can take only part of ends short without an error:
    // the rest, written once more, fails with the reason.
    if (written >= 0 && written < size) {
        const qint64 more = file_.write(bytes.data() + written, size - written);
        if (more >= 0)
            written += more;
    }
    if (written != size) {
        const int error = errno;
        return fail(file_.error() != QFileDevice::NoError ? file_.errorString()
                                                          : QString::fromLocal8Bit(std::strerror(error)));
    }
    return state_;
}

FileResult AtomicFileWriter::commit()
{
    if (!open_ || !state_.ok)
        return state_.ok ? FileResult::failure(tr("The file is not open.")) : state_;
    open_ = false;
    if (!file_.commit())
        state_ = FileResult::failure(file_.errorString());
    return state_;
}

FileResult AtomicFileWriter::fail(const QString& why)
{
    // The reason is taken before anything else runs: cancelWriting() and
    // commit() put their own words in the error text. The cancelled file is
    // never committed; QSaveFile removes it when it goes.
    state_ = FileResult::failure(why);
    if (open_) {
        file_.cancelWriting();
        open_ = false;
    }
    return state_;
}

} // namespace platform
