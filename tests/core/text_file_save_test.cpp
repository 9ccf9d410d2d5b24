// Saving a text area's text: the bytes the encoder gives, written whole or
// not at all, and the fingerprint of exactly those bytes.
#include "file_bytes.h"
#include "platform/file_fingerprint.h"
#include "platform/text_file_save.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::ChunkedTextEncoder;
using platform::LineBreak;
using platform::SaveTextFile;
using platform::TextEncoding;
using platform::TextFileFormat;
using test_support::Bytes;
using test_support::Put;

// Texts are built from this size so that they cross the boundary between the encoder's chunks.
constexpr qsizetype kChunk = ChunkedTextEncoder::kChunkCharacters;

// The text area separates lines with U+2029, while the document text uses CR LF. Converting first
// lets EncodeText give the bytes the save is expected to write.
QString WithCrLfLines(QString text)
{
    return text.replace(QChar(0x2029), QStringLiteral("\r\n"));
}

TEST(SaveTextFile, WritesTheEncodedTextAndItsFingerprint)
{
    const struct {
        const char* what;
        QString text;
        TextFileFormat format;
    } cases[] = {
        {"empty", QString(), {}},
        {"empty with a mark", QString(), {TextEncoding::Utf8WithBom, LineBreak::CrLf}},
        {"lines", QStringLiteral("one\u2029two \u20AC\u2029"), {TextEncoding::Utf8, LineBreak::Lf}},
        {"Windows-1252", QStringLiteral("caf\u00E9\u2029\u20AC"), {TextEncoding::Windows1252, LineBreak::Cr}},
        {"a chunk and a bit", QString(kChunk - 1, QLatin1Char('a')) + QStringLiteral("\r\n\U0001F409\u2029z"), {}},
        {"several chunks of lines",
         QStringLiteral("00001 AC     The kingdom of \u00C6rendal signs a treaty.\u2029").repeated(60000),
         {TextEncoding::Utf8WithBom, LineBreak::CrLf}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.txt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an existing file, so every save replaces something.
        Put(path, "old");
        const platform::SavedTextFile saved = SaveTextFile(path, c.text, c.format);
        ASSERT_TRUE(saved.result.ok) << saved.result.reason.toStdString();
        // EncodeText gives an optional. An empty one would not equal the file's bytes, so a
        // refused encoding fails this check too.
        EXPECT_EQ(Bytes(path), platform::EncodeText(WithCrLfLines(c.text), c.format));
        // The fingerprint must describe the written bytes, not the text that was handed in.
        EXPECT_EQ(saved.onDisk, platform::TakeFingerprint(path)) << "the hash is that of the bytes written";
    }
    // Temporary files from the atomic writes must be gone after every case.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("saved.txt")});
}

TEST(SaveTextFile, AFailureLeavesTheOldFileAndNoFingerprint)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.txt"));
    Put(path, "old bytes");

    // A character Windows-1252 has no byte for, in the second chunk: the
    // first chunk was written already, and is thrown away.
    const QString unfit = QString(kChunk + 10, QLatin1Char('a')) + QChar(0x4E16);
    const platform::SavedTextFile refused =
        SaveTextFile(path, unfit, {TextEncoding::Windows1252, LineBreak::CrLf});
    EXPECT_FALSE(refused.result.ok);
    EXPECT_FALSE(refused.result.reason.isEmpty());
    // No fingerprint is given for a save that did not happen.
    EXPECT_FALSE(refused.onDisk.has_value());

    // A default format with the directory itself as the target.
    const platform::SavedTextFile folder = SaveTextFile(dir.path(), QStringLiteral("x"), {});
    EXPECT_FALSE(folder.result.ok);
    EXPECT_EQ(folder.result.reason, QStringLiteral("It is a folder, not a file."));
    EXPECT_FALSE(folder.onDisk.has_value());

    // Neither failed save touched the old file's bytes.
    EXPECT_EQ(Bytes(path), QByteArray("old bytes"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.txt")});
}

} // namespace
