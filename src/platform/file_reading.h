#pragma once

#include "platform/file_result.h"

#include <QByteArray>
#include <QString>

#include <atomic>

namespace platform {

// What reading a file whole came to: its bytes, or why not.
struct FileRead {
    QByteArray bytes;
    FileResult result;
    bool cancelled = false;  // stopped by the wish to stop; `result` says so too
    bool tooLarge = false;   // more than the limit; `bytes` holds the limit and one more
};

// Reads the file at `path` whole, at most `limit` bytes (one more tells it is
// larger). A pipe or a device is read as it comes and may wait for its
// writer; while it waits, `cancelled` (when given) is looked at every tenth
// of a second, and once it is set the reading stops. Opening never waits for
// a pipe's writer, so that a reading can always be stopped.
FileRead ReadWholeFile(const QString& path, qint64 limit, const std::atomic<bool>* cancelled = nullptr);

} // namespace platform
