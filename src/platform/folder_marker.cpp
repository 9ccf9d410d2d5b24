/*
 * Parses a folder's marker file into a list of (path, hex digest) pairs sorted by path, and
 * answers questions about that list. It tells whether a path is listed, whether a folder leads to
 * a listed file, and whether a listed file's bytes no longer match the digest recorded. Digests
 * are taken with kFingerprintHash and hex encoded both when a line is made and when a file on disk
 * is checked, so the two compare as plain text.
 */
#include "platform/folder_marker.h"

#include "platform/file_fingerprint.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace platform {

namespace {

QByteArray DigestOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, kFingerprintHash).toHex();
}

// The digest of the regular file at `path`; nothing when it cannot be read.
std::optional<QByteArray> DigestOfFile(const QString& path)
{
    // A symbolic link is refused rather than followed, and the file is hashed from the open device
    // instead of being read into one array first.
    QFile file(path);
    if (QFileInfo(path).isSymLink() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(kFingerprintHash);
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result().toHex();
}

bool ByPath(const std::pair<QString, QByteArray>& a, const std::pair<QString, QByteArray>& b)
{
    return a.first < b.first;
}

} // namespace

std::optional<FolderMarker> FolderMarker::read(const QString& markerPath)
{
    const QFileInfo info(markerPath);
    // The size is checked before opening and again on the bytes read, because the file may grow in
    // between; reading kMostBytes + 1 bytes is what shows that it did.
    if (info.isSymLink() || !info.isFile() || info.size() > kMostBytes)
        return std::nullopt;
    QFile file(markerPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(kMostBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMostBytes)
        return std::nullopt;
    FolderMarker marker;
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line(bytes.constData() + start, end - start);
        // A final line break leaves start equal to bytes.size(), so the loop ends without adding
        // an empty entry.
        start = end + 1;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            marker.files_.emplace_back(QString::fromUtf8(line), QByteArray());
        else
            marker.files_.emplace_back(QString::fromUtf8(line.first(tab)), line.sliced(tab + 1).toByteArray());
    }
    // Stable, so entries that share a path keep their order in the file, and the lookups below
    // find the one written first.
    std::stable_sort(marker.files_.begin(), marker.files_.end(), ByPath);
    return marker;
}

QByteArray FolderMarker::lineOf(const QString& relative, QByteArrayView bytes)
{
    return relative.toUtf8() + '\t' + DigestOf(bytes) + '\n';
}

bool FolderMarker::lists(const QString& relative) const
{
    return std::binary_search(files_.cbegin(), files_.cend(), std::pair(relative, QByteArray()), ByPath);
}

bool FolderMarker::leadsThrough(const QString& relative) const
{
    // The paths under "F/" sort together, right after "F/" itself.
    const QString prefix = relative + u'/';
    // For "a" with the entries "a.txt" and "a/b": '.' sorts before '/', so the search for "a/"
    // lands on "a/b", which starts with it.
    const auto first = std::lower_bound(files_.cbegin(), files_.cend(), std::pair(prefix, QByteArray()), ByPath);
    return first != files_.cend() && first->first.startsWith(prefix);
}

bool FolderMarker::changed(const QString& relative, const QString& path) const
{
    const auto [first, last] = std::equal_range(files_.cbegin(), files_.cend(), std::pair(relative, QByteArray()), ByPath);
    if (first == last || first->second.isEmpty() || !QFileInfo::exists(path))
        return false;
    // A file that exists but cannot be hashed, such as one now replaced by a link, counts as
    // changed.
    const std::optional<QByteArray> now = DigestOfFile(path);
    return !now || *now != first->second;
}

QStringList FolderMarker::changedIn(const QString& folder) const
{
    QStringList changed;
    // Walking files_ in order yields the result already sorted by path.
    for (const auto& [relative, digest] : files_) {
        if (!digest.isEmpty() && this->changed(relative, folder + u'/' + relative))
            changed.push_back(relative);
    }
    return changed;
}

} // namespace platform
