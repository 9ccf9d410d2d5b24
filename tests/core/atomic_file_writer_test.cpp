// The one writer that replaces files, written to in several pieces as the
// companion does: the first failure ends the writing and the old file stays.
#include "file_bytes.h"
#include "platform/atomic_file_writer.h"
#include "small_disk.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

using platform::AtomicFileWriter;
using test_support::Bytes;
using test_support::Put;
using test_support::SmallDisk;

TEST(AtomicFileWriter, PiecesMakeOneFileThatAppearsOnlyAtCommit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chronicle.txt"));
    Put(path, "old");
    AtomicFileWriter file(path);
    ASSERT_TRUE(file.open().ok);
    ASSERT_TRUE(file.write("first, ").ok);
    ASSERT_TRUE(file.write(QByteArray(20000, 'x')).ok);
    ASSERT_TRUE(file.write("").ok);
    EXPECT_EQ(Bytes(path), QByteArray("old"));
    ASSERT_TRUE(file.commit().ok);
    EXPECT_EQ(Bytes(path), QByteArray("first, ") + QByteArray(20000, 'x'));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("chronicle.txt")});
}

TEST(AtomicFileWriter, WithoutCommitTheOldFileStays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chronicle.txt"));
    Put(path, "old");
    {
        AtomicFileWriter file(path);
        ASSERT_TRUE(file.open().ok);
        ASSERT_TRUE(file.write("new").ok);
    }
    EXPECT_EQ(Bytes(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("chronicle.txt")});
}

TEST(AtomicFileWriter, TheFirstFailureSticksThroughLaterWritesAndCommit)
{
    QTemporaryDir dir;
    SmallDisk disk(dir.path());
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    const QString path = dir.filePath(QStringLiteral("chronicle.txt"));
    Put(path, "old");
    ASSERT_TRUE(disk.fill(8192));

    AtomicFileWriter file(path);
    ASSERT_TRUE(file.open().ok);
    EXPECT_TRUE(file.write(QByteArray(5000, 'a')).ok);
    const QString reason = QStringLiteral("No space left on device");
    EXPECT_EQ(file.write(QByteArray(5000, 'b')).reason, reason);  // ends short: 3,192 bytes fit
    EXPECT_EQ(file.write("c").reason, reason);
    const platform::FileResult committed = file.commit();
    EXPECT_FALSE(committed.ok);
    EXPECT_EQ(committed.reason, reason);
    EXPECT_EQ(Bytes(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("chronicle.txt"), QStringLiteral("filler")}));
}

TEST(AtomicFileWriter, ARefusedTargetSaysWhatStandsThere)
{
    QTemporaryDir dir;
    AtomicFileWriter file(dir.path());
    EXPECT_FALSE(file.open().ok);
    EXPECT_EQ(file.refusal(), platform::ReplaceTarget::Folder);
    EXPECT_FALSE(file.write("text").ok);
    EXPECT_FALSE(file.commit().ok);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
