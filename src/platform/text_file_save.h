#pragma once

#include "platform/file_fingerprint.h"
#include "platform/file_result.h"
#include "platform/text_file.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace platform {

struct SavedTextFile {
    FileResult result;
    std::optional<FileFingerprint> onDisk;  // when the file was written
};

// Replaces the file at `path` with a text area's own text (lines separated
// by U+2029) in `format`, as AtomicFileWriter does: whole or not at all, and
// on the disk before the old file goes. The text is encoded, hashed for the
// fingerprint and written one chunk at a time (ChunkedTextEncoder), so the
// whole file is never held in memory and the hash is that of the bytes
// written. The caller makes sure first that the text fits the format's
// encoding (ChunkedTextEncoder::fits); a text that does not fails here and
// leaves the file as it was.
SavedTextFile SaveTextFile(const QString& path, QStringView text, const TextFileFormat& format);

} // namespace platform
