#pragma once

#include <QString>

namespace platform {

// The outcome of reading or writing a file: on failure, why, as a sentence
// for the user.
struct FileResult {
    bool ok = true;
    QString reason;

    static FileResult failure(const QString& why) { return {false, why}; }
};

} // namespace platform
