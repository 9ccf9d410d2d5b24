#pragma once

#include "platform/file_result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace recovery {

class DiskWorker;

// One recovery journal on disk: FOLDER/NAME.journal, only ever appended to,
// mode 0600, and beside it the lock FOLDER/NAME.journal.lock that holds the
// owning process's id. The lock is taken before the journal is created and
// released only after it is removed, so a process that finds a journal whose
// lock it can take knows that its owner is gone. Two processes never hold
// the same journal.
//
// What is appended reaches the disk in the background: each append is
// followed by a sync (fdatasync) on the journal's own worker thread, so the
// caller never waits for the disk. The worker also keeps a copy of a base
// file beside the journal (NAME.journal.base), so that the edits can be
// replayed when the file itself has changed or is gone.
class JournalFile {
public:
    ~JournalFile();  // waits for the worker and releases the lock; the journal itself stays
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // A new journal in `folder` (made private when missing) starting with
    // `start`. Nothing, with the reason, when it cannot be made.
    static std::unique_ptr<JournalFile> create(const QString& folder, QByteArrayView start,
                                               platform::FileResult* why);

    // The journals in `folder` whose owners have ended, each now locked by
    // this process, the most recently changed first.
    static std::vector<std::unique_ptr<JournalFile>> claimLeftBehind(const QString& folder);

    const QString& path() const { return path_; }
    // Where the copy of the base file is kept.
    QString keptBasePath() const { return path_ + QStringLiteral(".base"); }
    // When the journal was last written to.
    QDateTime changed() const;
    // Its whole contents, or nothing when it cannot be read.
    std::optional<QByteArray> read() const;

    // Appends all of `bytes`, or nothing: a failed write is cut off again,
    // so the journal keeps ending with a complete record. A sync follows in
    // the background.
    platform::FileResult append(QByteArrayView bytes);

    // Copies `file` to keptBasePath() in the background. The copy is kept
    // only when it holds the bytes whose hash is `hash` (the file as the
    // edits found it); otherwise baseLost() turns true.
    void keepBase(const QString& file, const QByteArray& hash);
    // Keeping the base failed: the file had changed since it was read, or
    // could not be copied.
    bool baseLost() const { return baseLost_; }

    // Waits until everything asked of the worker so far is done.
    void waitForDisk();
    // How many syncs of the journal have been done.
    int syncs() const { return syncs_; }

    // Removes the journal and its copy of the base, then its lock.
    void remove();
    // Where setAside(suffix) moves the journal.
    QString asidePath(const QString& suffix) const { return path_ + suffix; }
    // Moves the journal (and its copy of the base) aside to
    // asidePath(suffix), where it is kept but no longer found; the lock is
    // released. Gives the new path.
    QString setAside(const QString& suffix);

private:
    JournalFile(QString path, std::unique_ptr<QLockFile> lock);
    platform::FileResult openForAppend();
    void stopWorker();

    QString path_;
    std::unique_ptr<QLockFile> lock_;
    QFile file_;
    std::unique_ptr<DiskWorker> worker_;
    std::atomic<bool> syncQueued_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> baseLost_{false};
    std::atomic<int> syncs_{0};
};

} // namespace recovery
