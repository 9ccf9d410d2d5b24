/*
 * Keeps journal files on disk: each is created under a new name in a private folder, guarded by a
 * lock file beside it, and grows by unbuffered appends from the editor's thread. The slow work,
 * syncing the file and the folder and copying the document's file as the kept base, runs on a
 * per-journal DiskWorker thread in the order it was posted. Journals whose owners no longer run
 * are claimed by taking their locks. Removing or setting a journal aside waits for that thread
 * first; removal also makes a copy in progress stop, and the lock is released last.
 */
#include "recovery/storage.h"

#include "platform/file_fingerprint.h"
#include "platform/state_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace recovery {

using platform::FileResult;

namespace {

// The mode 0600, used for the journal, its lock file and the kept copy.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QString kSuffix = QStringLiteral(".journal");
const QString kLockSuffix = QStringLiteral(".lock");

// A lock that is never thought stale by its age: only an owner that is no
// longer running gives it up.
std::unique_ptr<QLockFile> LockFor(const QString& journal)
{
    auto lock = std::make_unique<QLockFile>(journal + kLockSuffix);
    // With the stale time 0, age alone never makes a lock stale; tryLock(0) below returns at once
    // rather than waiting.
    lock->setStaleLockTime(0);
    return lock;
}

// A name no journal in this folder had: the process id, the time and a
// count within the process.
QString NewJournalName()
{
    // Shared by every journal of the process, so two journals made in the same millisecond still
    // get different names.
    static std::atomic<int> count{0};
    return QStringLiteral("%1-%2-%3")
               .arg(QCoreApplication::applicationPid())
               .arg(QDateTime::currentMSecsSinceEpoch())
               .arg(count++)
           + kSuffix;
}

// Asks the system to put what was written to `descriptor` on the disk.
void SyncDescriptor(int descriptor)
{
#if defined(Q_OS_LINUX)
    ::fdatasync(descriptor);
#elif defined(Q_OS_UNIX)
    ::fsync(descriptor);
#else
    Q_UNUSED(descriptor);
#endif
}

// A new name in `folder` reaches the disk with the folder's own sync.
void SyncFolder(const QString& folder)
{
#if defined(Q_OS_UNIX)
    // A folder that cannot be opened is simply not synced; no failure is reported.
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
#else
    Q_UNUSED(folder);
#endif
}

// Copies `from` to `to` (a new file, mode 0600) a block at a time and puts
// the copy on the disk; false when it cannot, or when `stop` turns true.
bool CopyToDisk(const QString& from, const QString& to, const std::atomic<bool>& stop)
{
    // Copying in 1 MiB blocks lets `stop` be checked between blocks, so a long copy ends within
    // one block of being stopped.
    constexpr qint64 kBlock = 1 << 20;
    QFile in(from);
    QFile out(to);
    // Any earlier copy is removed first, since NewOnly would otherwise refuse to open the target.
    QFile::remove(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        return false;
    QByteArray block;
    while (!in.atEnd()) {
        if (stop)
            return false;
        block = in.read(kBlock);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (out.write(block) != block.size())
            return false;
    }
    // The error is checked once more after the loop, and flush() pushes Qt's own buffer out before
    // the descriptor is synced.
    if (in.error() != QFileDevice::NoError || !out.flush())
        return false;
    SyncDescriptor(out.handle());
    return true;
}

} // namespace

// One thread that does the journal's slow work in the order it was asked.
class DiskWorker {
public:
    // ending_ is set under the mutex so the thread cannot miss it between its check and its wait;
    // the thread still runs every queued job before it returns, so destroying the worker waits for
    // all posted work.
    ~DiskWorker()
    {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    void post(std::function<void()> job)
    {
        {
            const std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            // The thread starts at the first post, so a worker that is never asked anything never
            // starts one.
            if (!thread_.joinable())
                thread_ = std::thread([this] { run(); });
        }
        wake_.notify_all();
    }

    void waitUntilIdle()
    {
        std::unique_lock lock(mutex_);
        // busy_ is part of the condition because a job is taken off the queue before it runs; an
        // empty queue alone would not mean the work is done.
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }

private:
    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;  // ending, and every job is done
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            // The mutex is released while the job runs, so posts from other threads can queue more
            // work meanwhile.
            lock.unlock();
            job();
            lock.lock();
            busy_ = false;
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool ending_ = false;
    std::thread thread_;
};

JournalFile::JournalFile(QString path, std::unique_ptr<QLockFile> lock)
    : path_(std::move(path)), lock_(std::move(lock)), file_(path_), worker_(std::make_unique<DiskWorker>())
{
}

JournalFile::~JournalFile()
{
    // Destroying the worker first runs every queued job, including syncs that use file_'s
    // descriptor, so the file is closed only afterwards.
    worker_.reset();  // what was asked of it is done first
    file_.close();
    if (lock_)
        lock_->unlock();
}

std::unique_ptr<JournalFile> JournalFile::create(const QString& folder, QByteArrayView start, FileResult* why)
{
    auto fail = [&](const QString& reason) -> std::unique_ptr<JournalFile> {
        if (why != nullptr)
            *why = FileResult::failure(reason);
        return nullptr;
    };
    if (!platform::MakePrivateFolder(folder))
        return fail(QCoreApplication::translate("platform", "The folder \"%1\" cannot be made.").arg(folder));
    const QString path = QDir(folder).filePath(NewJournalName());
    std::unique_ptr<QLockFile> lock = LockFor(path);
    // The name is new, so a lock that cannot be taken at once is reported as a failure rather than
    // waited for.
    if (!lock->tryLock(0))
        return fail(QCoreApplication::translate("platform", "The lock \"%1\" cannot be taken.").arg(path + kLockSuffix));
    QFile::setPermissions(path + kLockSuffix, kOwnerOnly);
    std::unique_ptr<JournalFile> journal(new JournalFile(path, std::move(lock)));
    // NewOnly fails when a file of that name already exists; Unbuffered sends each write straight
    // to the system.
    if (!journal->file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered, kOwnerOnly))
        return fail(journal->file_.errorString());
    // A journal whose start cannot be written is removed with its lock, so no half-started journal
    // is left for a later start to claim.
    if (const FileResult written = journal->append(start); !written.ok) {
        journal->remove();
        return fail(written.reason);
    }
    // Queued after the sync that the first append posts, so the worker syncs the file's contents
    // before the folder that holds its new name.
    journal->worker_->post([folder] { SyncFolder(folder); });
    return journal;
}

std::vector<std::unique_ptr<JournalFile>> JournalFile::claimLeftBehind(const QString& folder)
{
    std::vector<std::unique_ptr<JournalFile>> claimed;
    // Hidden files are listed too; the time order is only a starting point, since the stable sort
    // below orders the claimed journals newest first, keeping listing order on ties.
    const QFileInfoList found =
        QDir(folder).entryInfoList({QStringLiteral("*") + kSuffix}, QDir::Files | QDir::Hidden, QDir::Time);
    for (const QFileInfo& info : found) {
        const QString path = info.absoluteFilePath();
        std::unique_ptr<QLockFile> lock = LockFor(path);
        // Held by a running process (this one included): not ours to take.
        if (!lock->tryLock(0))
            continue;
        // Its owner removed it between the listing and the lock.
        if (!QFileInfo::exists(path)) {
            lock->unlock();
            continue;
        }
        QFile::setPermissions(path + kLockSuffix, kOwnerOnly);
        // A claimed journal's file is not opened here; the first append opens it for appending.
        claimed.emplace_back(new JournalFile(path, std::move(lock)));
    }
    std::stable_sort(claimed.begin(), claimed.end(),
                     [](const auto& a, const auto& b) { return a->changed() > b->changed(); });
    return claimed;
}

QDateTime JournalFile::changed() const
{
    // Read from the file system on each call, so it follows later appends.
    return QFileInfo(path_).lastModified();
}

std::optional<QByteArray> JournalFile::read() const
{
    // A separate QFile from the one used for appending, so reading works whether or not that one
    // is open.
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

FileResult JournalFile::openForAppend()
{
    // A journal made by create() is already open; a claimed one is opened for appending only here,
    // the first time it is written.
    if (file_.isOpen())
        return {};
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return FileResult::failure(file_.errorString());
    return {};
}

FileResult JournalFile::append(QByteArrayView bytes)
{
    if (const FileResult opened = openForAppend(); !opened.ok)
        return opened;
    // Any failed write truncates back to this size, so a partly written record never stays in the
    // file: with 100 bytes before, a 30-byte append that stops after 10 is cut back to 100.
    const qint64 before = file_.size();
    qint64 done = 0;
    while (done < bytes.size()) {
        // Looped because a write may take fewer bytes than asked.
        const qint64 n = file_.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            const QString reason = file_.errorString();
            file_.resize(before);
            return FileResult::failure(reason);
        }
        done += n;
    }
    // One sync covers every append made before it starts.
    if (!syncQueued_.exchange(true)) {
        const int descriptor = file_.handle();
        worker_->post([this, descriptor] {
            syncQueued_ = false;
            SyncDescriptor(descriptor);
            ++syncs_;
        });
    }
    return {};
}

void JournalFile::keepBase(const QString& file, const QByteArray& hash)
{
    const QString copy = keptBasePath();
    const QString folder = QFileInfo(path_).absolutePath();
    // Everything the job needs is captured by value, since it runs on the worker later, possibly
    // after the caller's strings are gone.
    worker_->post([this, file, hash, copy, folder] {
        std::optional<platform::FileFingerprint> copied;
        if (CopyToDisk(file, copy, stopping_))
            copied = platform::TakeFingerprint(copy);
        // The copy serves only when its hash equals the one in the header; otherwise it is
        // removed, and the base counts as lost unless the copy failed because the worker was being
        // stopped.
        if (!copied || copied->hash != hash) {
            QFile::remove(copy);
            baseLost_ = !stopping_;
            return;
        }
        // Syncs the folder so the copy's name reaches the disk as well as its contents.
        SyncFolder(folder);
    });
}

void JournalFile::waitForDisk()
{
    worker_->waitUntilIdle();
}

void JournalFile::stopWorker()
{
    // stopping_ is set before waiting, so a copy in progress ends at its next block instead of
    // finishing.
    stopping_ = true;
    worker_->waitUntilIdle();
}

void JournalFile::remove()
{
    // The file and its copy are deleted before the lock is released, so another process cannot
    // claim a journal that is being removed.
    stopWorker();
    file_.close();
    QFile::remove(path_);
    QFile::remove(keptBasePath());
    if (lock_)
        lock_->unlock();
    lock_.reset();
}

QString JournalFile::setAside(const QString& suffix)
{
    // Unlike remove(), the worker is waited for but not stopped, so a copy in progress completes
    // and is moved along with the journal.
    waitForDisk();
    file_.close();
    const QString aside = asidePath(suffix);
    // When the rename fails the journal keeps its name and its lock, but its file is closed.
    if (!QFile::rename(path_, aside))
        return path_;
    if (QFileInfo::exists(keptBasePath()))
        QFile::rename(keptBasePath(), aside + QStringLiteral(".base"));
    if (lock_)
        lock_->unlock();
    lock_.reset();
    return aside;
}

} // namespace recovery
