/*
 * Manages recovery journals on disk, each paired with a QLockFile that records which running
 * process owns it. create() takes a fresh lock, then makes the journal exclusively and writes its
 * first record. claimLeftBehind() scans a folder and takes every journal whose lock can be won. An
 * owned journal grows with append() or is trimmed with cutTo(), both of which open the file lazily
 * for unbuffered appending. It ends with remove() or setAside(), or with the destructor, which
 * keeps the file but lets the lock go.
 */
#include "platform/journal_file.h"

#include "platform/state_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>

namespace platform {
namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QString kSuffix = QStringLiteral(".journal");
const QString kLockSuffix = QStringLiteral(".lock");

// A lock that is never thought stale by its age: only an owner that is no
// longer running gives it up.
std::unique_ptr<QLockFile> LockFor(const QString& journal)
{
    auto lock = std::make_unique<QLockFile>(journal + kLockSuffix);
    lock->setStaleLockTime(0);
    return lock;
}

// A name no journal in this folder had: the process id, the time and a
// count within the process.
QString NewJournalName()
{
    // Atomic, so journals created on several threads at once still get distinct counts.
    static std::atomic<int> count{0};
    return QStringLiteral("%1-%2-%3")
               .arg(QCoreApplication::applicationPid())
               .arg(QDateTime::currentMSecsSinceEpoch())
               .arg(count++)
           + kSuffix;
}

} // namespace

// file_ is built from path_, which works because path_ is declared before file_ and is therefore
// initialized first.
JournalFile::JournalFile(QString path, std::unique_ptr<QLockFile> lock)
    : path_(std::move(path)), lock_(std::move(lock)), file_(path_)
{
}

JournalFile::~JournalFile()
{
    // The file is closed before the lock goes, so no write from this object can follow the
    // release.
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
    if (!MakePrivateFolder(folder))
        return fail(QCoreApplication::translate("platform", "The folder \"%1\" cannot be made.").arg(folder));
    const QString path = QDir(folder).filePath(NewJournalName());
    std::unique_ptr<QLockFile> lock = LockFor(path);
    // A wait of 0 gives up at once when the lock is held, rather than waiting for it.
    if (!lock->tryLock(0))
        return fail(QCoreApplication::translate("platform", "The lock \"%1\" cannot be taken.").arg(path + kLockSuffix));
    // The lock file holds this process's id; it gets the same owner-only mode as the journal.
    QFile::setPermissions(path + kLockSuffix, kOwnerOnly);
    std::unique_ptr<JournalFile> journal(new JournalFile(path, std::move(lock)));
    // NewOnly refuses a file that is already there, so an existing file of that name is never
    // written into; Unbuffered sends each write straight to the file. On failure the journal
    // object is destroyed, and its destructor frees the lock.
    if (!journal->file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered, kOwnerOnly))
        return fail(journal->file_.errorString());
    if (const FileResult written = journal->append(start); !written.ok) {
        // Deletes the file that lacks its first record and releases the lock, so no later claim
        // finds it.
        journal->remove();
        return fail(written.reason);
    }
    return journal;
}

std::vector<std::unique_ptr<JournalFile>> JournalFile::claimLeftBehind(const QString& folder)
{
    std::vector<std::unique_ptr<JournalFile>> claimed;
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
        claimed.emplace_back(new JournalFile(path, std::move(lock)));
    }
    // The modification times are read again after locking; the sort is stable, so journals with
    // equal times keep the order of the listing.
    std::stable_sort(claimed.begin(), claimed.end(),
                     [](const auto& a, const auto& b) { return a->changed() > b->changed(); });
    return claimed;
}

QDateTime JournalFile::changed() const
{
    return QFileInfo(path_).lastModified();
}

std::optional<QByteArray> JournalFile::read() const
{
    // Uses a separate read-only handle, so file_ and its append position are left alone.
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
    // Claimed journals start with file_ closed; the first cutTo() or append() opens it here.
    if (file_.isOpen())
        return {};
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return FileResult::failure(file_.errorString());
    return {};
}

FileResult JournalFile::cutTo(qint64 length)
{
    if (const FileResult opened = openForAppend(); !opened.ok)
        return opened;
    // Resizes the file that is already open for appending, so the next append continues right at
    // length.
    if (!file_.resize(length))
        return FileResult::failure(file_.errorString());
    return {};
}

FileResult JournalFile::append(QByteArrayView bytes)
{
    if (const FileResult opened = openForAppend(); !opened.ok)
        return opened;
    // For example, a 100-byte journal whose 50-byte append fails after 30 bytes is cut back to 100
    // bytes.
    const qint64 before = file_.size();
    qint64 done = 0;
    // A write may take only part of the bytes; the loop goes on from where it stopped.
    while (done < bytes.size()) {
        const qint64 n = file_.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            const QString reason = file_.errorString();
            file_.resize(before);
            return FileResult::failure(reason);
        }
        done += n;
    }
    return {};
}

void JournalFile::remove()
{
    file_.close();
    // The journal goes first and the lock after it, so no other process can claim a journal that
    // is still being removed.
    QFile::remove(path_);
    if (lock_)
        lock_->unlock();
    lock_.reset();
}

QString JournalFile::setAside(const QString& suffix)
{
    file_.close();
    const QString aside = path_ + suffix;
    // When the rename fails, the lock is kept and the old path is returned, so the caller still
    // owns the journal where it was.
    if (!QFile::rename(path_, aside))
        return path_;
    if (lock_)
        lock_->unlock();
    lock_.reset();
    return aside;
}

} // namespace platform
