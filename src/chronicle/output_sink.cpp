#include "chronicle/output_sink.h"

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
    std::unique_ptr<SaveFileSink> sink(new SaveFileSink(path));
    const platform::FileResult opened = sink->file_.open();
    if (opened.ok)
        return sink;
    switch (sink->file_.refusal()) {
    case platform::ReplaceTarget::ReadOnlyFile: error = QStringLiteral("%1 is not writable").arg(path); break;
    case platform::ReplaceTarget::Folder:
    case platform::ReplaceTarget::OtherKind: error = QStringLiteral("%1 is not a regular file").arg(path); break;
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
