#include "formats/output_sink.h"

#include "platform/replace_rule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace chronicle {

namespace {

#ifdef _WIN32
long WriteSome(int descriptor, const char* bytes, std::size_t size)
{
    return ::_write(descriptor, bytes, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
#else
long WriteSome(int descriptor, const char* bytes, std::size_t size)
{
    return static_cast<long>(::write(descriptor, bytes, size));
}
#endif

QString SystemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

#ifndef _WIN32
// The descriptor a path names by number (/dev/fd/N or /proc/self/fd/N,
// however the path is spelled: /dev//fd/5 and /dev/./fd/5 are /dev/fd/5), or
// -1. Opening such a path instead would, on Linux, make a new opening of the
// file behind it: written from its start, where the shell's ">>" asked to
// append.
int NumberedDescriptor(const QString& target)
{
    const QString path = QDir::cleanPath(target);
    QStringView number;
    for (const QString& prefix : {QStringLiteral("/dev/fd/"), QStringLiteral("/proc/self/fd/")}) {
        if (path.startsWith(prefix) && path.size() > prefix.size())
            number = QStringView(path).sliced(prefix.size());
    }
    if (number.isEmpty())
        return -1;
    long long value = 0;
    for (const QChar c : number) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return -1;
    }
    return static_cast<int>(value);
}

// The descriptor a path leads to through its symbolic links, as /dev/stdout
// leads to /proc/self/fd/1, or -1.
int DescriptorLedTo(const QString& target)
{
    QString path = target;
    for (int hop = 0; hop < 40; ++hop) {
        if (const int descriptor = NumberedDescriptor(path); descriptor >= 0)
            return descriptor;
        const QByteArray name = QFile::encodeName(path);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return -1;
        QByteArray link(PATH_MAX, '\0');
        const ssize_t size = ::readlink(name.constData(), link.data(), static_cast<std::size_t>(link.size()));
        if (size <= 0 || size >= link.size())
            return -1;
        link.truncate(size);
        const QString next = QFile::decodeName(link);
        path = QDir::isAbsolutePath(next) ? next : QFileInfo(path).dir().filePath(next);
    }
    return -1;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Which of the standard descriptors the existing file `st` is: 1 or 2 for
// standard output or error (output first: a terminal is often all three),
// 0 for standard input's file or pipe, -1 for none.
int StandardDescriptorOf(const struct stat& st)
{
    for (const int descriptor : {1, 2, 0}) {
        struct stat standard {};
        if (::fstat(descriptor, &standard) != 0 || !SameFile(st, standard))
            continue;
        // A device is opened and written as any device is where it is
        // standard input alone (such as /dev/null), or where the descriptor
        // cannot write (a closed one opened onto the null device at start).
        // A file or a pipe is never opened anew behind a standard
        // descriptor's back.
        if (S_ISCHR(st.st_mode) && (descriptor == 0 || (::fcntl(descriptor, F_GETFL) & O_ACCMODE) == O_RDONLY))
            continue;
        return descriptor;
    }
    return -1;
}
#endif

// Whether the file system of `folder` cannot take a new file: mounted
// read-only, or with no block or no inode left (a file system that counts
// no blocks or no inodes, as /proc, has none to run out of).
bool CannotTakeAFile(const QString& folder)
{
#ifndef _WIN32
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return false;
    return (fs.f_flag & ST_RDONLY) || (fs.f_blocks > 0 && fs.f_bfree == 0) || (fs.f_files > 0 && fs.f_ffree == 0);
#else
    Q_UNUSED(folder);
    return false;
#endif
}

} // namespace

DescriptorSink::DescriptorSink(int descriptor, bool owned) : descriptor_(descriptor), owned_(owned)
{
#ifdef _WIN32
    // The line ends are the chronicle's own: no translation of LF.
    ::_setmode(descriptor_, _O_BINARY);
#endif
}

DescriptorSink::~DescriptorSink()
{
#ifndef _WIN32
    if (owned_)
        ::close(descriptor_);
#endif
}

bool DescriptorSink::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const long written = WriteSome(descriptor_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error_ = errno;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool DescriptorSink::finish()
{
#ifndef _WIN32
    if (owned_) {
        owned_ = false;
        if (::close(descriptor_) != 0 && errno != EINTR) {
            error_ = errno;
            return false;
        }
    }
#endif
    return true;
}

QString DescriptorSink::errorText() const
{
    return SystemMessage(error_);
}

std::unique_ptr<SaveFileSink> SaveFileSink::open(const QString& path, SinkFault& fault)
{
    std::unique_ptr<SaveFileSink> sink(new SaveFileSink(path));
    const platform::FileResult opened = sink->file_.open();
    if (opened.ok)
        return sink;
    fault.failedWrite = false;
    switch (sink->file_.refusal()) {
    case platform::ReplaceTarget::ReadOnlyFile:
#ifndef _WIN32
        // A file that could be written but for its read-only file system:
        // the system fails the write, the user's target is fine.
        if (::access(QFile::encodeName(path).constData(), W_OK) != 0 && errno == EROFS) {
            fault = {QStringLiteral("cannot write %1: %2").arg(path, SystemMessage(EROFS)), true};
            break;
        }
#endif
        fault.message = QStringLiteral("%1 is not writable").arg(path);
        break;
    case platform::ReplaceTarget::Folder: fault.message = QStringLiteral("%1 is a folder").arg(path); break;
    case platform::ReplaceTarget::OtherKind:
        fault.message = QStringLiteral("%1 is not a regular file, a character device or a pipe").arg(path);
        break;
    case platform::ReplaceTarget::LinkLoop:
        fault.message = QStringLiteral("%1 is a loop of symbolic links").arg(path);
        break;
    case platform::ReplaceTarget::Nothing:
    case platform::ReplaceTarget::WritableFile:
        // A path that leads nowhere writable is the user's to fix; a file
        // system that cannot take the file is a failed write.
        fault.message = QStringLiteral("cannot write %1: %2").arg(path, opened.reason);
        fault.failedWrite = CannotTakeAFile(QFileInfo(path).absolutePath());
        break;
    }
    return nullptr;
}

bool SaveFileSink::write(std::string_view bytes)
{
    const platform::FileResult written = file_.write(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    error_ = written.reason;
    return written.ok;
}

bool SaveFileSink::finish()
{
    const platform::FileResult committed = file_.commit();
    error_ = committed.reason;
    return committed.ok;
}

QString SaveFileSink::errorText() const
{
    return error_;
}

std::unique_ptr<ByteSink> OpenOutputSink(const QString& target, SinkFault& fault)
{
    if (target == u"-")
        return std::make_unique<DescriptorSink>(1, false);
#ifndef _WIN32
    const QByteArray name = QFile::encodeName(target);
    int descriptor = DescriptorLedTo(target);
    struct stat st {};
    if (descriptor < 0 && ::stat(name.constData(), &st) == 0)
        descriptor = StandardDescriptorOf(st);
    if (descriptor == 0) {
        fault = {QStringLiteral("%1 is standard input, which is never written").arg(target), false};
        return nullptr;
    }
    if (descriptor > 2) {
        // A descriptor must be one the program was given: it was inherited,
        // so it is not closed on exec, where every descriptor the program
        // opens itself is.
        const int flags = ::fcntl(descriptor, F_GETFD);
        if (flags < 0 || (flags & FD_CLOEXEC)) {
            fault = {QStringLiteral("cannot write %1: %2").arg(target, SystemMessage(EBADF)), false};
            return nullptr;
        }
    }
    // Descriptors 0 to 2 are always this program's (opened at start where
    // they were closed; writing to one opened the wrong way round fails as a
    // write).
    if (descriptor > 0)
        return std::make_unique<DescriptorSink>(descriptor, false);
#else
    if (target == u"/dev/stdout")
        return std::make_unique<DescriptorSink>(1, false);
    if (target == u"/dev/stderr")
        return std::make_unique<DescriptorSink>(2, false);
#endif
#ifndef _WIN32
    // Any other device or pipe.
    if (platform::CheckReplaceTarget(target) == platform::ReplaceTarget::OtherKind) {
        // Devices and pipes are written straight. The kind is asked again of
        // what was opened, in case the path changed in between.
        const auto streamed = [](const struct stat& opened) {
            return S_ISCHR(opened.st_mode) || S_ISFIFO(opened.st_mode);
        };
        const QString notStreamed = QStringLiteral("%1 is not a regular file, a character device or a pipe").arg(target);
        if (::stat(name.constData(), &st) != 0 || !streamed(st)) {
            fault = {notStreamed, false};
            return nullptr;
        }
        int opened = -1;
        do {
            opened = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        } while (opened < 0 && errno == EINTR);
        if (opened < 0) {
            fault = {QStringLiteral("cannot write %1: %2").arg(target, SystemMessage(errno)), false};
            return nullptr;
        }
        if (::fstat(opened, &st) != 0 || !streamed(st)) {
            ::close(opened);
            fault = {notStreamed, false};
            return nullptr;
        }
        return std::make_unique<DescriptorSink>(opened, true);
    }
#endif
    return SaveFileSink::open(target, fault);
}

OutputBuffer::OutputBuffer(ByteSink& sink) : sink_(sink)
{
    buffer_.reserve(kBlock + 4096);
}

void OutputBuffer::flush()
{
    if (!failed_ && !sink_.write(buffer_))
        failed_ = true;
    buffer_.clear();
}

void OutputBuffer::write(std::string_view block)
{
    if (!buffer_.empty())
        flush();
    if (!failed_ && !sink_.write(block))
        failed_ = true;
}

void OutputBuffer::fail(const QString& why)
{
    if (!failed_)
        failure_ = why;
    failed_ = true;
    buffer_.clear();
}

BlockWriter::BlockWriter(OutputBuffer& output) : output_(output), block_(new char[kBlock])
{
}

void BlockWriter::handOver()
{
    if (used_ > 0)
        output_.write(std::string_view(block_.get(), used_));
    used_ = 0;
}

} // namespace chronicle
