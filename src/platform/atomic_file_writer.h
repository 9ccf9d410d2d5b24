#pragma once

#include "platform/file_result.h"
#include "platform/replace_rule.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QSaveFile>
#include <QString>

namespace platform {

// Writes a file whole or not at all, for the desktop program's save and the
// companion's output alike. The bytes go to a temporary file beside the
// target, which replaces the target only when every byte was written; on any
// failure the old file keeps every byte and the temporary file is removed.
//
// Every write reaches the system at once (no buffer), so a full disk is seen
// at the write that meets it, whatever its size, and never surfaces only at
// the rename. A replaced file keeps its owner and group where the system
// allows, and its mode bits exactly, except set-user-ID and set-group-ID,
// which a rewritten file loses.
class AtomicFileWriter {
    Q_DECLARE_TR_FUNCTIONS(platform::AtomicFileWriter)

public:
    explicit AtomicFileWriter(const QString& path);
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    // Without commit() the old file stays as it was.
    ~AtomicFileWriter();

    // Applies the replace rule and opens the temporary file. When the rule
    // refuses, refusal() says what stands at the path.
    FileResult open();
    ReplaceTarget refusal() const { return refusal_; }

    // Writes all of `bytes`. The first failure ends the writing: it and every
    // later call report the same reason.
    FileResult write(QByteArrayView bytes);

    // Puts the written file in place of the target; after a failed write it
    // fails with that write's reason and leaves the target alone.
    FileResult commit();

private:
    FileResult fail(const QString& why);

    QSaveFile file_;
    ReplaceTarget refusal_ = ReplaceTarget::Nothing;
    FileResult state_;  // the first failure, kept
    bool open_ = false;
};

} // namespace platform
