#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace platform {

// The marker file of a folder written whole (atomic_folder_writer.h): what
// the writer wrote there, so that the next writer replaces only that. Its
// layout, UTF-8 with LF line breaks:
//
//   # HEADING            any number of comment lines, each starting with '#'
//   PATH<TAB>DIGEST      one line a file written, in the order written: its
//                        path relative to the folder ('/' between folders,
//                        never a tab), a tab, and the BLAKE2b-256 digest of
//                        the bytes written, in lowercase hex
//
// A line without a tab (a marker written before digests were kept) names a
// file whose changes cannot be told: it counts as unchanged.
class FolderMarker {
public:
    // The most bytes a marker may have: far more than any list of notes needs.
    static constexpr qint64 kMostBytes = 64 * 1024 * 1024;

    // Nothing when it is no marker that can be read: not a regular file,
    // larger than kMostBytes, unreadable.
    static std::optional<FolderMarker> read(const QString& markerPath);

    // The marker's line for a file written with `bytes`, line break included.
    static QByteArray lineOf(const QString& relative, QByteArrayView bytes);

    // Whether `relative` is a file the marker lists.
    bool lists(const QString& relative) const;
    // Whether a listed file lies inside the folder `relative`.
    bool leadsThrough(const QString& relative) const;
    // Whether the listed file `relative`, found at `path`, holds other bytes
    // than were written (false for a file listed without its digest, or
    // one that is not there).
    bool changed(const QString& relative, const QString& path) const;
    // The listed files in `folder` that were changed since written, sorted.
    QStringList changedIn(const QString& folder) const;

private:
    // Kept sorted by path, so that whether a folder lies on the way to a
    // listed file is one binary search: a marker of any size (up to its
    // bound) is judged in time that grows with its size, never with the
    // depth of its paths.
    std::vector<std::pair<QString, QByteArray>> files_;  // path, digest in hex (empty: none)
};

} // namespace platform
