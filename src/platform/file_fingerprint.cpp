#include "platform/file_fingerprint.h"

#include <QFile>
#include <QFileInfo>

namespace platform {
namespace {

// The size and modification time, read afresh (no cached values). Only a
// regular file is ever opened to be hashed: opening a pipe would wait for a
// writer.
struct Stat {
    bool exists = false;
    bool regular = false;
    qint64 size = 0;
    QDateTime modified;
};

Stat StatOf(const QString& path)
{
    QFileInfo info(path);
    info.setCaching(false);
    if (!info.exists())
        return {};
    return {true, info.isFile(), info.size(), info.lastModified()};
}

std::optional<QByteArray> HashOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(kFingerprintHash);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return hash.result();
}

} // namespace

std::optional<FileFingerprint> TakeFingerprint(const QString& path)
{
    // The time first: a write that comes between the two makes the hash
    // newer than the time, and the next comparison then reads the file.
    const Stat stat = StatOf(path);
    if (!stat.regular)
        return std::nullopt;
    std::optional<QByteArray> hash = HashOfFile(path);
    if (!hash)
        return std::nullopt;
    return FileFingerprint{stat.size, stat.modified, std::move(*hash)};
}

std::optional<FileFingerprint> FingerprintWithHash(const QString& path, QByteArray hash)
{
    const Stat stat = StatOf(path);
    if (!stat.regular)
        return std::nullopt;
    return FileFingerprint{stat.size, stat.modified, std::move(hash)};
}

std::optional<FileFingerprint> FingerprintOfWritten(const QString& path, QByteArrayView bytes)
{
    return FingerprintWithHash(path, QCryptographicHash::hash(bytes, kFingerprintHash));
}

DiskState CompareWithDisk(const QString& path, const FileFingerprint& known)
{
    const Stat stat = StatOf(path);
    if (!stat.exists)
        return DiskState::Gone;
    if (!stat.regular)
        return DiskState::Changed;
    if (stat.size == known.size && stat.modified == known.modified)
        return DiskState::Unchanged;
    if (stat.size != known.size)
        return DiskState::Changed;
    const std::optional<QByteArray> hash = HashOfFile(path);
    return hash == known.hash ? DiskState::Unchanged : DiskState::Changed;
}

} // namespace platform
