#pragma once

#include "platform/atomic_file_writer.h"

#include <QString>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace chronicle {

// Where the bytes of a chronicle go.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // False when the bytes could not be written.
    virtual bool write(std::string_view bytes) = 0;
    // Called once after the last write: false when the output could not be
    // completed.
    virtual bool finish() = 0;
    // What went wrong, for the user.
    virtual QString errorText() const = 0;
};

// Streams to an open descriptor: standard output, a descriptor the program
// was given (/dev/fd/N), a character device or a pipe. The bytes go out as
// they come, so a failed write may leave part of the chronicle behind; a
// descriptor that leads to a regular file is written where it stands (a
// shell's ">>" appends), never replaced.
class DescriptorSink final : public ByteSink {
public:
    // `owned`: the sink opened the descriptor and closes it when finished.
    DescriptorSink(int descriptor, bool owned);
    ~DescriptorSink() override;
    DescriptorSink(const DescriptorSink&) = delete;
    DescriptorSink& operator=(const DescriptorSink&) = delete;

    bool write(std::string_view bytes) override;
    bool finish() override;
    QString errorText() const override;

private:
    int descriptor_;
    bool owned_;
    int error_ = 0;
};

// Why an output target was not opened: refused as an input, or the system
// failed to make the file (a full disk, no inode left, a read-only file
// system), which is a failed write.
struct SinkFault {
    QString message;
    bool failedWrite = false;
};

// Writes a file atomically through the platform's writer: the file appears,
// or is replaced, whole when the chronicle is complete, and is left as it was
// when anything fails.
class SaveFileSink final : public ByteSink {
public:
    // Opens the file. A target the replace rule refuses (a folder, a device,
    // a pipe, a loop of links, a file that cannot be written) is refused, and
    // so is a path whose folder does not exist; a file the system cannot make
    // or replace there is a failed write.
    static std::unique_ptr<SaveFileSink> open(const QString& path, SinkFault& fault);

    bool write(std::string_view bytes) override;
    bool finish() override;
    QString errorText() const override;

private:
    explicit SaveFileSink(const QString& path) : file_(path) {}
    platform::AtomicFileWriter file_;
    QString error_;
};

// The sink for the output target the user named, chosen before anything is
// written, by what the path leads to rather than how it is spelled:
//   "-", and any path that leads to the file of this program's standard
//     output or error (the same device and inode: /dev/stdout,
//     /proc/self/fd/1, a link to either, the log a shell's ">>" opened):
//     streamed to that descriptor;
//   a path that leads to standard input's file or pipe: refused (the
//     chronicle would overwrite what was given to read);
//   /dev/fd/N and /proc/self/fd/N: streamed to descriptor N of this program
//     (N must be one it was given, not one it opened itself);
//   a character device or a pipe (FIFO): opened and streamed, never replaced;
//   a regular file or a new path: replaced atomically (SaveFileSink);
//   anything else (a folder, a socket, a block device, a loop of links, a
//   file that may not be replaced) is refused.
// Null, with the fault, when the target is refused or cannot be made.
std::unique_ptr<ByteSink> OpenOutputSink(const QString& target, SinkFault& fault);

// Drops everything (for measurements).
class NullSink final : public ByteSink {
public:
    bool write(std::string_view bytes) override
    {
        written += bytes.size();
        return true;
    }
    bool finish() override { return true; }
    QString errorText() const override { return {}; }
    std::size_t written = 0;
};

// Collects the bytes of many small appends and hands them to the sink in
// large blocks. The first failure sticks: later appends are dropped.
class OutputBuffer {
public:
    explicit OutputBuffer(ByteSink& sink);
    std::string& bytes() { return buffer_; }
    // Hands the collected bytes on once there are enough of them.
    void maybeFlush()
    {
        if (buffer_.size() >= kBlock)
            flush();
    }
    void flush();
    // Hands a block of bytes on as it is, after the bytes collected before.
    void write(std::string_view block);
    // Fails the output for a reason of the writer's own, the sink being
    // fine: later appends are dropped.
    void fail(const QString& why);
    bool failed() const { return failed_; }
    // The reason given to fail(); empty when the sink failed, or nothing did.
    const QString& failure() const { return failure_; }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    ByteSink& sink_;
    std::string buffer_;
    bool failed_ = false;
    QString failure_;
};

// Lays many small pieces into a block of its own, each piece with a few
// moves instead of a call, and hands every full block to an OutputBuffer,
// which passes it to the sink without copying it again.
class BlockWriter {
public:
    explicit BlockWriter(OutputBuffer& output);
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    void put(std::string_view bytes)
    {
        const std::size_t size = bytes.size();
        if (used_ + size > kBlock) {
            handOver();
            if (size > kBlock) {
                output_.write(bytes);
                return;
            }
        }
        Copy(block_.get() + used_, bytes.data(), size);
        used_ += size;
    }
    // Lays the pieces one after the other, with one look at the room left
    // when they fit.
    void put(std::string_view first, std::string_view second, std::string_view third)
    {
        if (used_ + first.size() + second.size() + third.size() > kBlock) {
            put(first);
            put(second);
            put(third);
            return;
        }
        char* to = block_.get() + used_;
        Copy(to, first.data(), first.size());
        to += first.size();
        Copy(to, second.data(), second.size());
        to += second.size();
        Copy(to, third.data(), third.size());
        used_ = static_cast<std::size_t>(to + third.size() - block_.get());
    }
    void put(char c)
    {
        if (used_ == kBlock)
            handOver();
        block_[used_++] = c;
    }
    // Room for at most `most` bytes (no more than a block), which the caller
    // fills and then counts with wrote().
    char* room(std::size_t most)
    {
        if (used_ + most > kBlock)
            handOver();
        return block_.get() + used_;
    }
    void wrote(std::size_t size) { used_ += size; }
    // Hands the bytes laid so far to the output.
    void handOver();

private:
    static constexpr std::size_t kBlock = 64 * 1024;

    // Copies with fixed-size moves, which overlap for sizes between their
    // widths; longer pieces go to memcpy.
    static void Copy(char* to, const char* from, std::size_t size)
    {
        if (size >= 16 && size <= 32) {
            std::memcpy(to, from, 16);
            std::memcpy(to + size - 16, from + size - 16, 16);
        } else if (size >= 8 && size < 16) {
            std::memcpy(to, from, 8);
            std::memcpy(to + size - 8, from + size - 8, 8);
        } else if (size > 32 && size <= 64) {
            std::memcpy(to, from, 32);
            std::memcpy(to + size - 32, from + size - 32, 32);
        } else if (size > 0) {  // an empty piece may have no bytes at all
            std::memcpy(to, from, size);
        }
    }

    OutputBuffer& output_;
    std::unique_ptr<char[]> block_;
    std::size_t used_ = 0;
};

} // namespace chronicle
