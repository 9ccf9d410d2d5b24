#include "chronicle/output_sink.h"

#include "platform/replace_rule.h"

#include <cerrno>
#include <cstring>

namespace chronicle {

bool StreamSink::write(std::string_view bytes)
{
    if (bytes.empty())
        return true;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) {
        error_ = errno;
        return false;
    }
    return true;
}

bool StreamSink::finish()
{
    if (std::fflush(stream_) != 0) {
        error_ = errno;
        return false;
    }
    return true;
}

QString StreamSink::errorText() const
{
    return QString::fromLocal8Bit(std::strerror(error_));
}

std::unique_ptr<SaveFileSink> SaveFileSink::open(const QString& path, QString& error)
{
    // A link is judged by what it points to; QSaveFile writes there too.
    switch (platform::CheckReplaceTarget(path)) {
    case platform::ReplaceTarget::Nothing:
    case platform::ReplaceTarget::WritableFile: break;
    case platform::ReplaceTarget::ReadOnlyFile:
        error = QStringLiteral("%1 is not writable").arg(path);
        return nullptr;
    case platform::ReplaceTarget::Folder:
    case platform::ReplaceTarget::OtherKind:
        error = QStringLiteral("%1 is not a regular file").arg(path);
        return nullptr;
    }
    std::unique_ptr<SaveFileSink> sink(new SaveFileSink(path));
    if (!sink->file_.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write %1: %2").arg(path, sink->file_.errorString());
        return nullptr;
    }
    return sink;
}

bool SaveFileSink::write(std::string_view bytes)
{
    const auto size = static_cast<qint64>(bytes.size());
    return file_.write(bytes.data(), size) == size;
}

bool SaveFileSink::finish()
{
    return file_.commit();
}

QString SaveFileSink::errorText() const
{
    return file_.errorString();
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
