#include "chronicle/output_sink.h"

#include "platform/replace_rule.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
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

// The descriptor a target names as one of this program's own ("-",
// /dev/stdout, /dev/stderr, /dev/fd/N), or -1. Opening such a path instead
// would, on Linux, make a new opening of the file behind it: written from its
// start, where the shell's ">>" asked to append.
int NamedDescriptor(const QString& target)
{
    if (target == u"-" || target == u"/dev/stdout")
        return 1;
    if (target == u"/dev/stderr")
        return 2;
    static const QString kPrefix = QStringLiteral("/dev/fd/");
    if (!target.startsWith(kPrefix) || target.size() == kPrefix.size())
        return -1;
    long long number = 0;
    for (const QChar c : QStringView(target).sliced(kPrefix.size())) {
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c.unicode() - u'0');
        if (number > std::numeric_limits<int>::max())
            return -1;
    }
    return static_cast<int>(number);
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

std::unique_ptr<SaveFileSink> SaveFileSink::open(const QString& path, QString& error)
{
    std::unique_ptr<SaveFileSink> sink(new SaveFileSink(path));
    const platform::FileResult opened = sink->file_.open();
    if (opened.ok)
        return sink;
    switch (sink->file_.refusal()) {
    case platform::ReplaceTarget::ReadOnlyFile: error = QStringLiteral("%1 is not writable").arg(path); break;
    case platform::ReplaceTarget::Folder: error = QStringLiteral("%1 is a folder").arg(path); break;
    case platform::ReplaceTarget::OtherKind:
        error = QStringLiteral("%1 is not a regular file, a character device or a pipe").arg(path);
        break;
    case platform::ReplaceTarget::LinkLoop:
        error = QStringLiteral("%1 is a loop of symbolic links").arg(path);
        break;
    case platform::ReplaceTarget::Nothing:
    case platform::ReplaceTarget::WritableFile:
        error = QStringLiteral("cannot write %1: %2").arg(path, opened.reason);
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

std::unique_ptr<ByteSink> OpenOutputSink(const QString& target, QString& error)
{
    if (const int descriptor = NamedDescriptor(target); descriptor >= 0) {
#ifndef _WIN32
        // Descriptors 0 to 2 are always this program's (opened at start
        // where they were closed; writing to one opened the wrong way round
        // fails as a write). Any other must be one the program was given: it
        // was inherited, so it is not closed on exec, where every descriptor
        // the program opens itself is.
        if (descriptor > 2) {
            const int flags = ::fcntl(descriptor, F_GETFD);
            if (flags < 0 || (flags & FD_CLOEXEC)) {
                error = QStringLiteral("cannot write %1: %2").arg(target, SystemMessage(EBADF));
                return nullptr;
            }
        }
#endif
        return std::make_unique<DescriptorSink>(descriptor, false);
    }
#ifndef _WIN32
    if (platform::CheckReplaceTarget(target) == platform::ReplaceTarget::OtherKind) {
        // Devices and pipes are written straight. The kind is asked again of
        // what was opened, in case the path changed in between.
        const QByteArray name = QFile::encodeName(target);
        const auto streamed = [](const struct stat& st) { return S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode); };
        struct stat st {};
        if (::stat(name.constData(), &st) != 0 || !streamed(st)) {
            error = QStringLiteral("%1 is not a regular file, a character device or a pipe").arg(target);
            return nullptr;
        }
        int descriptor = -1;
        do {
            descriptor = ::open(name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        } while (descriptor < 0 && errno == EINTR);
        if (descriptor < 0) {
            error = QStringLiteral("cannot write %1: %2").arg(target, SystemMessage(errno));
            return nullptr;
        }
        if (::fstat(descriptor, &st) != 0 || !streamed(st)) {
            ::close(descriptor);
            error = QStringLiteral("%1 is not a regular file, a character device or a pipe").arg(target);
            return nullptr;
        }
        return std::make_unique<DescriptorSink>(descriptor, true);
    }
#endif
    return SaveFileSink::open(target, error);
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

} // namespace chronicle
