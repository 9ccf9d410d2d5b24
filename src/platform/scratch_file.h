#pragma once

#include "platform/file_result.h"

#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class QFile;

namespace platform {

// A file of the program's own scratch bytes, which no user ever sees: made
// without a name in the temporary folder (O_TMPFILE where the system has it;
// elsewhere a temporary file whose name is removed as soon as it is open, or,
// where an open file's name cannot be removed, when it is closed), so that it
// goes with the program on every path, a crash included. Bytes are appended
// and read back from where they were put.
class ScratchFile {
    Q_DECLARE_TR_FUNCTIONS(platform::ScratchFile)

public:
    // In the system's temporary folder ($TMPDIR or /tmp), or in `folder`.
    ScratchFile();
    explicit ScratchFile(const QString& folder);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Makes the file; the reason when it cannot be made.
    FileResult open();

    // Appends all of `bytes` at the end. A failure (a full disk) ends the
    // file: it and every later call report the same reason.
    FileResult append(std::string_view bytes);

    // Reads `size` bytes from `offset` (within what was appended) into `into`.
    FileResult read(std::uint64_t offset, char* into, std::size_t size);

    // The bytes appended so far.
    std::uint64_t size() const { return size_; }

    // Where it is made, for messages.
    const QString& folder() const { return folder_; }

private:
    FileResult fail(const QString& why);

    QString folder_;
    std::unique_ptr<QFile> file_;
    std::uint64_t size_ = 0;
    FileResult state_;  // the first failure, kept
};

} // namespace platform
