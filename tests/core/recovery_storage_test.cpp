// The recovery journal on disk: where it is kept, who may read it, its lock,
// journals left by ended processes, the syncs and the copy of the base taken
// in the background, and a full disk.

#include "recovery/storage.h"

#include "platform/file_fingerprint.h"
#include "platform/state_folder.h"

#include "file_bytes.h"
#if defined(__linux__)
#include "small_disk.h"
#endif

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using recovery::JournalFile;
using test_support::Bytes;

// Sets an environment variable for the lifetime of the object, then puts back the earlier value,
// or removes the variable again if it was not set before. Tests nest these, so each one restores
// only what it changed.
class EnvironmentVariable {
public:
    // The member initialisers record whether the variable existed and its old value before the
    // body overwrites it. Done the other way round, the destructor would restore the new value.
    EnvironmentVariable(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentVariable()
    {
        // had_ separates "was unset" from "was set to an empty value", because qgetenv gives an
        // empty array for both.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object. The string literals used here
    // do.
    const char* name_;
    bool had_;
    QByteArray old_;
};

// An absolute XDG_STATE_HOME, with or without a trailing slash, gets "yearsmith" appended. An
// empty or relative one falls back to HOME's .local/state.
TEST(StateFolder, XdgStateHomeOrTheDefaultUnderHome)
{
    // HOME is pinned so that the fallback folder in the expected values does not depend on the
    // machine.
    EnvironmentVariable home("HOME", "/home/ann");
    const struct {
        QByteArray xdg;
        QString folder;
    } cases[] = {
        {"/var/state", "/var/state/yearsmith"},
        {"/var/state/", "/var/state/yearsmith"},
        {"", "/home/ann/.local/state/yearsmith"},
        {"relative/state", "/home/ann/.local/state/yearsmith"},  // only an absolute path counts
    };
    for (const auto& c : cases) {
        // Created inside the loop, so each case's value is undone before the next one is set. The
        // empty case sets the variable to "" rather than unsetting it.
        EnvironmentVariable xdg("XDG_STATE_HOME", c.xdg);
        EXPECT_EQ(platform::StateFolder(), c.folder) << c.xdg.toStdString();
    }
}

// Each test gets a fresh temporary directory. The state folder is two levels below it and does not
// exist yet, so JournalFile::create has to make it.
class JournalFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.filePath(QStringLiteral("state/yearsmith")); }

    // Returns null after recording a non-fatal failure with the reason. Callers ASSERT on the
    // pointer themselves, because an ASSERT here would only leave the helper.
    std::unique_ptr<JournalFile> create(const QByteArray& start = "start")
    {
        platform::FileResult why;
        std::unique_ptr<JournalFile> journal = JournalFile::create(folder(), start, &why);
        EXPECT_NE(journal, nullptr) << why.reason.toStdString();
        return journal;
    }

    // A lock as this program writes it, naming process `pid`.
    static QByteArray LockNaming(const QByteArray& lock, qint64 pid)
    {
        // Only the first line, the process id, is replaced. Whatever else the lock holds is kept
        // byte for byte, so the result still looks like this program's lock.
        QList<QByteArray> lines = lock.split('\n');
        lines[0] = QByteArray::number(pid);
        return lines.join('\n');
    }

    // The id of a process that has ended.
    static qint64 EndedProcessId()
    {
        // Runs `true` to completion and returns the id it had, which no longer names a running
        // process once waitForFinished returns. If the process cannot start, a fixed id is
        // returned instead.
        QProcess process;
        process.start(QStringLiteral("true"), {});
        if (!process.waitForStarted())
            return 999999;
        const qint64 pid = process.processId();
        process.waitForFinished();
        return pid;
    }
};

TEST_F(JournalFileTest, MadePrivateWithItsLockBesideIt)
{
    std::unique_ptr<JournalFile> journal = create("YSJOURN1 header");
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(QFileInfo(journal->path()).absolutePath(), QDir(folder()).absolutePath());
    EXPECT_TRUE(journal->path().endsWith(".journal"));
    // The mask keeps the nine owner/group/other bits and drops QFileDevice's user bits, which
    // depend on who runs the test.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto mask = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                      | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                      | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(journal->path()).permissions() & mask, ownerOnly);
    EXPECT_EQ(QFileInfo(journal->path() + ".lock").permissions() & mask, ownerOnly);
    // The folder must be 0700: owner read and write, plus owner execute so it can be entered.
    EXPECT_EQ(QFileInfo(folder()).permissions() & mask, ownerOnly | QFileDevice::ExeOwner);
    const QByteArray lock = Bytes(journal->path() + ".lock");
    // The lock's first line is the creating process's id, which is what claimLeftBehind later
    // checks.
    EXPECT_EQ(lock.split('\n').value(0), QByteArray::number(qint64(::getpid())));
    // The start bytes passed to create are the whole initial content of the journal.
    EXPECT_EQ(Bytes(journal->path()), "YSJOURN1 header");

    // Two journals of one process never share a name.
    std::unique_ptr<JournalFile> second = create();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->path(), journal->path());
}

TEST_F(JournalFileTest, AppendsAreSyncedInTheBackgroundAndItIsRemovedWithItsLock)
{
    std::unique_ptr<JournalFile> journal = create("head");
    ASSERT_NE(journal, nullptr);
    ASSERT_TRUE(journal->append("+one").ok);
    ASSERT_TRUE(journal->append("+two").ok);
    journal->waitForDisk();
    EXPECT_EQ(journal->read(), QByteArray("head+one+two"));
    // One sync may cover several appends, but the last append is synced.
    EXPECT_GE(journal->syncs(), 1);
    EXPECT_LE(journal->syncs(), 3);
    const int before = journal->syncs();
    ASSERT_TRUE(journal->append("+three").ok);
    journal->waitForDisk();
    // With the queue drained by waitForDisk, a lone append costs exactly one more sync.
    EXPECT_EQ(journal->syncs(), before + 1);

    const QString path = journal->path();
    // remove deletes both the journal and its lock; the lock is not left stale.
    journal->remove();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + ".lock"));
}

TEST_F(JournalFileTest, AJournalOfARunningProcessIsNeverClaimed)
{
    std::unique_ptr<JournalFile> mine = create();
    ASSERT_NE(mine, nullptr);
    // Its lock names this process, which is alive, so it is not left behind.
    EXPECT_TRUE(JournalFile::claimLeftBehind(folder()).empty());
}

TEST_F(JournalFileTest, JournalsOfEndedProcessesAreClaimedNewestFirst)
{
    // Three journals whose process has ended: one with a stale lock naming
    // an ended process, one whose lock names a process id that another
    // program now has, one without a lock at all.
    QString paths[3];
    // After the loop this holds the last journal's lock bytes. They serve as the template that
    // LockNaming rewrites for the forged locks.
    QByteArray lock;
    // Each journal is destroyed at the end of its iteration. That removes its lock but keeps the
    // journal file, which is how a process that ended leaves it.
    for (QString& path : paths) {
        std::unique_ptr<JournalFile> journal = create();
        ASSERT_NE(journal, nullptr);
        path = journal->path();
        lock = Bytes(path + ".lock");
    }  // released: the locks are gone, the journals stay
    // A live process that is not this program. Its id in a lock must still count as left behind,
    // so the claim cannot rest on the id being alive alone.
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted());
    test_support::Put(paths[0] + ".lock", LockNaming(lock, EndedProcessId()));
    test_support::Put(paths[1] + ".lock", LockNaming(lock, sleeper.processId()));
    const QDateTime now = QDateTime::currentDateTime();
    // Modification times of 60, 10 and 3600 seconds ago make paths[1] newest, then paths[0], then
    // paths[2]. That is the order checked below.
    const QDateTime times[] = {now.addSecs(-60), now.addSecs(-10), now.addSecs(-3600)};
    for (int i = 0; i < 3; ++i) {
        // ReadWrite without Truncate opens the file without changing its content, only so its time
        // can be set.
        QFile file(paths[i]);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(times[i], QFileDevice::FileModificationTime));
    }

    std::vector<std::unique_ptr<JournalFile>> claimed = JournalFile::claimLeftBehind(folder());
    // Killed only after claiming, so the id was live while claimLeftBehind ran.
    sleeper.kill();
    sleeper.waitForFinished();

    ASSERT_EQ(claimed.size(), 3u);
    EXPECT_EQ(claimed[0]->path(), paths[1]);
    EXPECT_EQ(claimed[1]->path(), paths[0]);
    EXPECT_EQ(claimed[2]->path(), paths[2]);
    // changed() gives the journal's modification time, compared here to the second.
    EXPECT_EQ(claimed[0]->changed().toSecsSinceEpoch(), times[1].toSecsSinceEpoch());
    // Claimed means locked by this process: nobody else gets them now.
    EXPECT_TRUE(JournalFile::claimLeftBehind(folder()).empty());
    // Claiming rewrites each lock with this process's id.
    for (const auto& journal : claimed)
        EXPECT_EQ(Bytes(journal->path() + ".lock").split('\n').value(0), QByteArray::number(qint64(::getpid())));
}

TEST_F(JournalFileTest, SetAsideItIsKeptButNotFoundAgain)
{
    QString path;
    {
        std::unique_ptr<JournalFile> journal = create("kept");
        ASSERT_NE(journal, nullptr);
        path = journal->path();
    }
    std::vector<std::unique_ptr<JournalFile>> claimed = JournalFile::claimLeftBehind(folder());
    ASSERT_EQ(claimed.size(), 1u);
    // The journal is renamed to its path plus the suffix, and the returned path is the new name.
    // The lock goes away with the rename.
    const QString aside = claimed[0]->setAside(".unmatched");
    // Destroying the claimed journal after setAside must not delete the renamed file.
    claimed.clear();

    EXPECT_EQ(aside, path + ".unmatched");
    EXPECT_EQ(Bytes(aside), "kept");
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + ".lock"));
    // The renamed file is not offered again by later claims.
    EXPECT_TRUE(JournalFile::claimLeftBehind(folder()).empty());
}

// The base file is copied beside the journal only as the edits found it.
TEST_F(JournalFileTest, TheBaseIsKeptBesideTheJournalOnlyAsTheEditsFoundIt)
{
    const QString base = dir.filePath("base.txt");
    // 3 << 20 is 3145728 'b' bytes plus "end", so the copy has to span many reads or writes.
    test_support::Put(base, QByteArray(3 << 20, 'b') + "end");  // more than one block
    // The test assumes the fingerprint succeeds and dereferences it directly.
    const QByteArray hash = platform::TakeFingerprint(base)->hash;
    const struct {
        const char* what;
        QByteArray hash;
        bool kept;
    } cases[] = {
        {"the file as it was", hash, true},
        {"the file changed since", QByteArray(32, 'x'), false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<JournalFile> journal = create();
        ASSERT_NE(journal, nullptr);
        // The copy is made in the background. Only waitForDisk makes its outcome visible to the
        // checks below.
        journal->keepBase(base, c.hash);
        journal->waitForDisk();
        EXPECT_EQ(QFileInfo::exists(journal->keptBasePath()), c.kept) << c.what;
        // A mismatched hash leaves no copy and marks the base as lost.
        EXPECT_EQ(journal->baseLost(), !c.kept) << c.what;
        if (c.kept) {
            EXPECT_EQ(Bytes(journal->keptBasePath()), Bytes(base)) << c.what;
        }

        // Set aside, the copy goes with the journal; removed, with it too.
        const QString copy = journal->keptBasePath();
        if (c.kept) {
            const QString aside = journal->setAside(".damaged");
            // A set-aside journal's copy takes the journal's new name plus ".base".
            EXPECT_EQ(QFileInfo::exists(aside + ".base"), c.kept) << c.what;
            EXPECT_FALSE(QFileInfo::exists(copy));
        } else {
            journal->remove();
        }
        EXPECT_FALSE(QFileInfo::exists(copy)) << c.what;
    }
    std::unique_ptr<JournalFile> gone = create();
    // A base that does not exist is reported as lost, not as an error from keepBase.
    gone->keepBase(dir.filePath("no such file"), hash);
    gone->waitForDisk();
    EXPECT_TRUE(gone->baseLost());
    // Starting a copy and removing at once: remove must stop the copy under way and leave no
    // partial file behind.
    gone->keepBase(base, hash);
    gone->remove();
    EXPECT_FALSE(QFileInfo::exists(gone->keptBasePath())) << "a copy under way is stopped and removed";
}

TEST_F(JournalFileTest, AFolderThatCannotBeMadeIsReported)
{
    // A regular file named "state" blocks making state/yearsmith beneath it.
    test_support::Put(dir.filePath("state"), "a file where the folder belongs");
    platform::FileResult why;
    EXPECT_EQ(JournalFile::create(folder(), "x", &why), nullptr);
    EXPECT_FALSE(why.ok);
    EXPECT_FALSE(why.reason.isEmpty());
}

#if defined(__linux__)
TEST_F(JournalFileTest, AFullDiskFailsTheAppendAndLeavesTheCompleteRecords)
{
    // The folder must exist before the small disk is mounted on it.
    ASSERT_TRUE(QDir().mkpath(folder()));
    test_support::SmallDisk disk(folder());
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    std::unique_ptr<JournalFile> journal = create("head");
    ASSERT_NE(journal, nullptr);
    // Fills the disk, leaving only the room already in the journal's page.
    ASSERT_TRUE(disk.fill());

    // The journal's own page still has room; past it, a write a little
    // larger than that room and one larger than the whole disk fail.
    for (const qsizetype size : {qsizetype(4200), qsizetype(200 * 1024)}) {
        const platform::FileResult written = journal->append(QByteArray(size, 'e'));
        EXPECT_FALSE(written.ok) << size;
        EXPECT_FALSE(written.reason.isEmpty());
        // A failed append adds nothing, not even part of a record, so only the start bytes remain.
        EXPECT_EQ(journal->read(), QByteArray("head")) << size;
    }
    // Creating a journal whose start does not fit fails too. The nullptr shows that the reason
    // pointer is optional.
    EXPECT_FALSE(JournalFile::create(folder(), QByteArray(8192, 's'), nullptr));
    journal->remove();
}
#endif

} // namespace
