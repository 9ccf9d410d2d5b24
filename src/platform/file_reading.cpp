/*
 * Reads a file whole into memory, up to a byte limit, with an optional cancel flag. On Unix it
 * opens the path non-blocking and reads 64 KiB chunks, checking the limit and the flag before each
 * read. Pipes, sockets and any descriptor that reports it has nothing yet are waited on with poll
 * in 100 ms steps, so the flag keeps being looked at. Elsewhere a single QFile read of limit + 1
 * bytes is used. Every outcome comes back in a FileRead, and failures carry the system's error
 * text.
 */
#include "platform/file_reading.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace platform {

namespace {

// A null flag means the reading can never be cancelled.
bool Stopped(const std::atomic<bool>* cancelled)
{
    return cancelled && cancelled->load();
}

FileRead Cancelled()
{
    FileRead read;
    read.cancelled = true;
    read.result = FileResult::failure(QCoreApplication::translate("platform", "cancelled"));
    return read;
}

#ifdef Q_OS_UNIX
QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
#endif

} // namespace

FileRead ReadWholeFile(const QString& path, qint64 limit, const std::atomic<bool>* cancelled)
{
    if (Stopped(cancelled))
        return Cancelled();
    FileRead read;
#ifdef Q_OS_UNIX
    // Without O_NONBLOCK, opening a pipe that has no writer waits for one,
    // where nothing can stop it.
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    do {
        // O_CLOEXEC keeps the descriptor out of any child process started while it is open; an
        // open interrupted by a signal is retried.
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        read.result = FileResult::failure(ErrorText(errno));
        return read;
    }
    // A pipe is read only once it says there is something (data, or its
    // writer gone): before its first writer opens it, it reads as ended.
    struct stat info {};
    const bool pipe = ::fstat(fd, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    bool waitFirst = pipe;
    for (;;) {
        // Checked before each read, so with limit 10 the loop reads at most 11 bytes and then
        // stops here with tooLarge set.
        if (read.bytes.size() > limit) {
            read.tooLarge = true;
            break;
        }
        if (Stopped(cancelled)) {
            ::close(fd);
            return Cancelled();
        }
        if (waitFirst) {
            pollfd waiting{fd, POLLIN, 0};
            // A timeout (ready 0) or an interrupted poll loops back, which looks at the cancel
            // flag again before the next wait.
            const int ready = ::poll(&waiting, 1, 100);
            if (ready < 0 && errno != EINTR) {
                read.result = FileResult::failure(ErrorText(errno));
                break;
            }
            if (ready <= 0)
                continue;
        }
        // Never asks for more than one byte past the limit, whatever the chunk size.
        const qint64 wanted = std::min<qint64>(chunk.size(), limit + 1 - read.bytes.size());
        const ssize_t got = ::read(fd, chunk.data(), static_cast<std::size_t>(wanted));
        if (got > 0) {
            read.bytes.append(chunk.constData(), got);
            continue;
        }
        // End of file, or a pipe whose writer has gone.
        if (got == 0)
            break;
        if (errno == EINTR)
            continue;
        // A non-blocking descriptor with nothing to read yet: from now on every read waits on poll
        // first.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            waitFirst = true;
            continue;
        }
        read.result = FileResult::failure(ErrorText(errno));
        break;
    }
    ::close(fd);
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.result = FileResult::failure(file.errorString());
        return read;
    }
    read.bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        read.result = FileResult::failure(file.errorString());
    read.tooLarge = read.bytes.size() > limit;
#endif
    return read;
}

} // namespace platform
