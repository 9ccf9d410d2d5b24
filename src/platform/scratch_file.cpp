#include "platform/scratch_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

// The temporary folder; as $TMPDIR names it when it names no folder (Qt then
// has no path to give), so that the failure to make a file there says where.
QString TemporaryFolder()
{
    const QString folder = QDir::tempPath();
    return folder.isEmpty() ? qEnvironmentVariable("TMPDIR") : folder;
}

} // namespace

ScratchFile::ScratchFile() : ScratchFile(TemporaryFolder())
{
}

ScratchFile::ScratchFile(const QString& folder) : folder_(folder)
{
}

ScratchFile::~ScratchFile() = default;

FileResult ScratchFile::open()
{
#ifdef O_TMPFILE
    // A file with no name at all: nothing to remove, whatever happens.
    int descriptor = -1;
    do {
        descriptor = ::open(QFile::encodeName(folder_).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor >= 0) {
        file_ = std::make_unique<QFile>();
        if (file_->open(descriptor, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
            return {};
        ::close(descriptor);
        return fail(file_->errorString());
    }
    // A file system without unnamed files says so with one of these; any
    // other error is the folder's, and a named file would meet it too.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
#endif
    auto named = std::make_unique<QTemporaryFile>(QDir(folder_).filePath(QStringLiteral("yearsmith-scratch-XXXXXX")));
    if (!named->open())
        return fail(named->errorString());
#ifndef _WIN32
    // The open file outlives its name.
    if (::unlink(QFile::encodeName(named->fileName()).constData()) == 0)
        named->setAutoRemove(false);
#endif
    file_ = std::move(named);
    return {};
}

FileResult ScratchFile::fail(const QString& why)
{
    state_ = FileResult::failure(why);
    return state_;
}

FileResult ScratchFile::append(std::string_view bytes)
{
    if (!state_.ok)
        return state_;
    if (!file_)
        return fail(tr("The scratch file is not open."));
    if (!file_->seek(static_cast<qint64>(size_)))
        return fail(file_->errorString());
    while (!bytes.empty()) {
        const qint64 written = file_->write(bytes.data(), static_cast<qint64>(bytes.size()));
        if (written <= 0)
            return fail(file_->errorString());
        bytes.remove_prefix(static_cast<std::size_t>(written));
        size_ += static_cast<std::uint64_t>(written);
    }
    if (!file_->flush())
        return fail(file_->errorString());
    return {};
}

FileResult ScratchFile::read(std::uint64_t offset, char* into, std::size_t size)
{
    if (!state_.ok)
        return state_;
    if (!file_ || offset > size_ || size > size_ - offset)
        return fail(tr("The scratch file has no such bytes."));
    if (!file_->seek(static_cast<qint64>(offset)))
        return fail(file_->errorString());
    while (size > 0) {
        const qint64 got = file_->read(into, static_cast<qint64>(size));
        if (got <= 0)
            return fail(got < 0 ? file_->errorString() : tr("The scratch file ended early."));
        into += got;
        size -= static_cast<std::size_t>(got);
    }
    return {};
}

} // namespace platform
