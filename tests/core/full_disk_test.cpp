// Writing onto a real disk that is full or read-only: a small tmpfs mounted
// for each case (Linux, as root; skipped where no tmpfs can be mounted).
#include "file_bytes.h"
#include "platform/atomic_file_writer.h"
#include "platform/text_file.h"
#include "platform/text_file_save.h"
#include "small_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

using platform::AtomicFileWriter;
using platform::WriteFileAtomically;
using test_support::Bytes;
using test_support::Put;
using test_support::SmallDisk;

const QByteArray kOldBytes("old\r\ncontent \x80\xFF\r\n");

// A full disk is seen at every size: a document smaller than QSaveFile's
// 16 KiB buffer as well as a larger one, on a disk with no room at all and
// on one with a little room, where a write can end short without an error.
struct FullDiskCase {
    qint64 room;  // bytes left free
    qsizetype size;  // of the new document
    bool fits;
};

TEST(WriteFileAtomically, FullDiskFailsWithTheSystemsReasonAndLeavesTheOldFileAsItWas)
{
    const QByteArray old(2800, 'o');
    const FullDiskCase cases[] = {
        {0, 5, false},    {0, 3000, false},   {0, 40000, false},
        {8192, 5, true},  {8192, 9000, false}, {8192, 40000, false},
    };
    for (const FullDiskCase& c : cases) {
        SCOPED_TRACE("room " + std::to_string(c.room) + ", document " + std::to_string(c.size));
        QTemporaryDir dir;
        SmallDisk disk(dir.path());
        if (!disk.mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        const QString path = dir.filePath(QStringLiteral("old.txt"));
        Put(path, old);
        ASSERT_TRUE(disk.fill(c.room));
        const QByteArray document(c.size, 'n');

        const platform::FileResult result = WriteFileAtomically(path, document);
        EXPECT_EQ(result.ok, c.fits);
        EXPECT_EQ(Bytes(path), c.fits ? document : old);
        if (!c.fits) {
            EXPECT_EQ(result.reason, QStringLiteral("No space left on device"));
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("filler"), QStringLiteral("old.txt")}));
    }
}

// Saving a text chunk by chunk: the full disk is met by the chunk that meets
// it, the first or a later one, whatever the document's size.
TEST(SaveTextFile, FullDiskFailsWithTheSystemsReasonAndLeavesTheOldFileAsItWas)
{
    constexpr qsizetype kChunk = platform::ChunkedTextEncoder::kChunkCharacters;
    const QByteArray old(2800, 'o');
    const struct {
        qint64 diskKilobytes;
        qint64 room;
        qsizetype size;  // characters of the new document, one byte each
        bool fits;
    } cases[] = {
        {64, 0, 5, false},          {64, 0, 40000, false},         {64, 8192, 5, true},
        {64, 8192, 9000, false},    {64, 0, kChunk + 1, false},    {2048, 1536 * 1024, kChunk, true},
        {2048, 1536 * 1024, kChunk + 600 * 1024, false},  // the first chunk fits, the second does not
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("disk " + std::to_string(c.diskKilobytes) + " KiB, room " + std::to_string(c.room)
                     + ", document " + std::to_string(c.size));
        QTemporaryDir dir;
        SmallDisk disk(dir.path(), c.diskKilobytes);
        if (!disk.mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        const QString path = dir.filePath(QStringLiteral("old.txt"));
        Put(path, old);
        ASSERT_TRUE(disk.fill(c.room));
        const QString document(c.size, QLatin1Char('n'));

        const platform::SavedTextFile saved = platform::SaveTextFile(path, document, {});
        EXPECT_EQ(saved.result.ok, c.fits);
        EXPECT_EQ(saved.onDisk.has_value(), c.fits);
        if (c.fits) {
            EXPECT_EQ(Bytes(path), document.toUtf8());
        } else {
            EXPECT_EQ(Bytes(path), old);
            EXPECT_EQ(saved.result.reason, QStringLiteral("No space left on device"));
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("filler"), QStringLiteral("old.txt")}));
    }
}

TEST(WriteFileAtomically, FolderThatCannotBeWrittenLeavesTheOldFileAsItWas)
{
    QTemporaryDir dir;
    SmallDisk disk(dir.path());
    const QString path = dir.filePath(QStringLiteral("chronicle.txt"));
    if (disk.mounted()) {
        Put(path, kOldBytes);
        ASSERT_TRUE(disk.makeReadOnly());
    } else if (::geteuid() != 0) {
        Put(path, kOldBytes);
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    } else {
        GTEST_SKIP() << "root can write every folder here, and no tmpfs can be mounted";
    }
    const platform::FileResult result = WriteFileAtomically(path, "new text");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.isEmpty());
    EXPECT_EQ(Bytes(path), kOldBytes);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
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

} // namespace
