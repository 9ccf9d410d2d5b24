// The one writer that replaces files, written to in several pieces as the
// companion does: the first failure ends the writing and the old file stays.
#include "file_bytes.h"
#include "platform/atomic_file_writer.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

using platform::AtomicFileWriter;
using test_support::Bytes;
using test_support::Put;

// A folder with one file, "old", that a writer replaces.
class AtomicFileWriterOverOldFile : public ::testing::Test {
protected:
    void SetUp() override { Put(path, "old"); }
    // Only the target is in the folder: no temporary file is left beside it.
    void expectOnlyTheTarget() const
    {
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("chronicle.txt")});
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chronicle.txt"));
};

TEST_F(AtomicFileWriterOverOldFile, PiecesMakeOneFileThatAppearsOnlyAtCommit)
{
    AtomicFileWriter file(path);
    ASSERT_TRUE(file.open().ok);
    ASSERT_TRUE(file.write("first, ").ok);
    ASSERT_TRUE(file.write(QByteArray(20000, 'x')).ok);
    ASSERT_TRUE(file.write("").ok);
    EXPECT_EQ(Bytes(path), QByteArray("old"));
    ASSERT_TRUE(file.commit().ok);
    EXPECT_EQ(Bytes(path), QByteArray("first, ") + QByteArray(20000, 'x'));
    expectOnlyTheTarget();
}

TEST_F(AtomicFileWriterOverOldFile, WithoutCommitTheOldFileStays)
{
    {
        AtomicFileWriter file(path);
        ASSERT_TRUE(file.open().ok);
        ASSERT_TRUE(file.write("new").ok);
    }
    EXPECT_EQ(Bytes(path), QByteArray("old"));
    expectOnlyTheTarget();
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
