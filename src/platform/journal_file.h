#pragma once

#include "platform/file_result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QString>

#include <memory>
#include <vector>

namespace platform {

// One recovery journal on disk: FOLDER/NAME.journal, only ever appended to,
// mode 0600, and beside it the lock FOLDER/NAME.journal.lock that holds the
// owning process's id. The lock is taken before the journal is created and
// released only after it is removed, so a process that finds a journal whose
// lock it can take knows that its owner is gone. Two processes never hold
// the same journal.
class JournalFile {
public:
    ~JournalFile();  // releases the lock; the journal itself stays
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // A new journal in `folder` (made private when missing) starting with
    // `start`. Nothing, with the reason, when it cannot be made.
    static std::unique_ptr<JournalFile> create(const QString& folder, QByteArrayView start, FileResult* why);

    // The journals in `folder` whose owners have ended, each now locked by
    // this process, the most recently changed first.
    static std::vector<std::unique_ptr<JournalFile>> claimLeftBehind(const QString& folder);

    const QString& path() const { return path_; }
    // When the journal was last written to.
    QDateTime changed() const;
    // Its whole contents, or nothing when it cannot be read.
    std::optional<QByteArray> read() const;

    // Cuts the journal back to its first `length` bytes (the complete
    // records) so that what is appended next follows them.
    FileResult cutTo(qint64 length);
    // Appends all of `bytes`, or nothing: a failed write is cut off again,
    // so the journal keeps ending with a complete record.
    FileResult append(QByteArrayView bytes);

    // Removes the journal, then its lock.
    void remove();
    // Moves the journal aside to `path() + suffix`, where it is kept but no
    // longer found; the lock is released. Gives the new path.
    QString setAside(const QString& suffix);

private:
    JournalFile(QString path, std::unique_ptr<QLockFile> lock);
    FileResult openForAppend();

    QString path_;
    std::unique_ptr<QLockFile> lock_;
    QFile file_;
};

} // namespace platform
