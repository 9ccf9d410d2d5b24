// Telling whether another program changed a file since it was read or
// written: size and time first, the content's hash when they differ.
#include "platform/file_fingerprint.h"

#include "file_bytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>

namespace {

using platform::CompareWithDisk;
using platform::DiskState;
using platform::FileFingerprint;
using test_support::Put;

// Sets the file's modification time `seconds` after what it is.
void ShiftTime(const QString& path, int seconds)
{
    // The file is opened because setFileTime works on an open QFile.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
    ASSERT_TRUE(file.setFileTime(modified.addSecs(seconds), QFileDevice::FileModificationTime));
}

enum class Change { None, Touch, SameSizeNewBytes, SameSizeNewBytesSameTime, Longer, Emptied, Deleted };

// Pairs a change made to the file with the state CompareWithDisk must report afterwards.
struct DiskCase {
    const char* name;
    Change change;
    DiskState state;
};

// Lets gtest print a case by its name alone.
void PrintTo(const DiskCase& c, std::ostream* os)
{
    *os << c.name;
}

class DiskComparison : public ::testing::TestWithParam<DiskCase> {};

TEST_P(DiskComparison, TellsWhatHappenedToTheFile)
{
    // The temporary folder and everything in it are removed when `dir` goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chronicle.txt"));
    // 26 bytes, CR LF included. The replacement text below, "sleeps." with LF only, is also 26
    // bytes, so the same-size cases keep the size.
    Put(file, "8241 AC  A dragon wakes.\r\n");
    const std::optional<FileFingerprint> known = platform::TakeFingerprint(file);
    ASSERT_TRUE(known.has_value());
    EXPECT_EQ(known->size, 26);

    switch (GetParam().change) {
    case Change::None: break;
    // Only the time changes, so the content must be hashed and found equal: Unchanged.
    case Change::Touch: ShiftTime(file, 10); break;
    case Change::SameSizeNewBytes:
        // Same size but a new time, so the hash is compared and differs: Changed.
        Put(file, "8241 AC  A dragon sleeps.\n");
        ShiftTime(file, 10);
        break;
    case Change::SameSizeNewBytesSameTime: {
        // Written back with its old time: size and time cannot tell.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        const QDateTime modified = old.fileTime(QFileDevice::FileModificationTime);
        // Closed so Put can rewrite the file, then reopened to put the old time back.
        old.close();
        Put(file, "8241 AC  A dragon sleeps.\n");
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        ASSERT_TRUE(old.setFileTime(modified, QFileDevice::FileModificationTime));
        break;
    }
    // A different size gives Changed whatever the content is.
    case Change::Longer: Put(file, "8241 AC  A dragon wakes.\r\n8341 AC  It sleeps.\r\n"); break;
    case Change::Emptied: Put(file, ""); break;
    case Change::Deleted: ASSERT_TRUE(QFile::remove(file)); break;
    }
    EXPECT_EQ(CompareWithDisk(file, *known), GetParam().state);
}

// The lambda names each instantiated test after the case's name field.
INSTANTIATE_TEST_SUITE_P(
    Changes, DiskComparison,
    ::testing::Values(DiskCase{"Untouched", Change::None, DiskState::Unchanged},
                      DiskCase{"OnlyTouched", Change::Touch, DiskState::Unchanged},
                      DiskCase{"SameSizeNewBytes", Change::SameSizeNewBytes, DiskState::Changed},
                      DiskCase{"SameSizeNewBytesOldTime", Change::SameSizeNewBytesSameTime, DiskState::Unchanged},
                      DiskCase{"Longer", Change::Longer, DiskState::Changed},
                      DiskCase{"Emptied", Change::Emptied, DiskState::Changed},
                      DiskCase{"Deleted", Change::Deleted, DiskState::Gone}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileFingerprint, OfAWrittenFileMatchesOneTakenFromTheDisk)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("written.txt"));
    // An empty file, one byte and 100000 bytes: the fingerprint built from the path and the bytes
    // just written must equal the one read back from disk.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("x"), QByteArray(100000, 'y')}) {
        Put(file, bytes);
        EXPECT_EQ(platform::FingerprintOfWritten(file, bytes), platform::TakeFingerprint(file)) << bytes.size();
    }
    // A missing path gives no fingerprint from either function.
    EXPECT_FALSE(platform::TakeFingerprint(dir.filePath(QStringLiteral("missing"))).has_value());
    EXPECT_FALSE(platform::FingerprintOfWritten(dir.filePath(QStringLiteral("missing")), "x").has_value());

    EXPECT_FALSE(platform::TakeFingerprint(dir.path()).has_value()) << "a folder has no content to hash";
}

TEST(FileFingerprint, APipeIsNeverOpened)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    // Creates a named pipe with mode 0644 in the temporary folder; the call returns 0 on success.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    // Opening it would wait for a writer that never comes.
    EXPECT_FALSE(platform::TakeFingerprint(fifo).has_value());
    EXPECT_FALSE(platform::FingerprintOfWritten(fifo, "x").has_value());

    const QString file = dir.filePath(QStringLiteral("file"));
    Put(file, "text");
    const std::optional<FileFingerprint> known = platform::TakeFingerprint(file);
    ASSERT_TRUE(known.has_value());
    ASSERT_TRUE(QFile::remove(file));
    // A regular file replaced by a pipe at the same path counts as Changed, not Gone, and must be
    // compared without blocking.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    EXPECT_EQ(CompareWithDisk(file, *known), DiskState::Changed);
}

} // namespace
