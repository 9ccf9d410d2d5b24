#pragma once

#include "platform/text_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QDateTime>
#include <QString>

#include <optional>

namespace platform {

// What a file held when the program last read or wrote it: enough to tell
// later whether another program has changed it since.
// The hash a fingerprint holds.
inline constexpr QCryptographicHash::Algorithm kFingerprintHash = QCryptographicHash::Blake2b_256;

struct FileFingerprint {
    qint64 size = 0;
    QDateTime modified;
    QByteArray hash;  // BLAKE2b-256 of the file's bytes

    friend bool operator==(const FileFingerprint&, const FileFingerprint&) = default;
};

// The file at `path` as it is now; nothing when it is not a regular file or
// cannot be read.
std::optional<FileFingerprint> TakeFingerprint(const QString& path);

// The file at `path` just written with `bytes`: its size and time as they
// are now, the hash of `bytes` (the file is not read again). Nothing when
// the file cannot be found.
std::optional<FileFingerprint> FingerprintOfWritten(const QString& path, QByteArrayView bytes);

// The same, with the hash (kFingerprintHash) of the bytes written already
// taken, as they were written.
std::optional<FileFingerprint> FingerprintWithHash(const QString& path, QByteArray hash);

enum class DiskState {
    Unchanged,  // the file holds what the fingerprint describes
    Changed,    // another program wrote it, replaced it with something else, or it can no longer be read
    Gone,       // there is no file at the path any more
};

// Compares the file at `path` with `known`. Equal size and modification time
// count as unchanged; otherwise the content's hash decides, so that a file
// only touched counts as unchanged too.
DiskState CompareWithDisk(const QString& path, const FileFingerprint& known);

} // namespace platform
