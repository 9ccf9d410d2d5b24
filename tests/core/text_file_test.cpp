// Document files: decoding, encoding and the atomic, checked write.
#include "file_bytes.h"
#include "platform/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace {

using platform::ChunkedTextEncoder;
using platform::DecodeText;
using platform::EncodeText;
using platform::LineBreak;
using platform::ReadTextFile;
using platform::TextEncoding;
using platform::TextFileFormat;
using platform::WriteFileAtomically;

// Path of a file under the test data's text_files folder.
QString Fixture(const char* name)
{
    return QStringLiteral(YEARSMITH_TEST_DATA_DIR "/text_files/") + QLatin1String(name);
}

using test_support::Bytes;
using test_support::Put;

// Returns 0 when stat fails. The type bits are then also 0, so a check on a missing path fails
// rather than passing by chance.
mode_t Mode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode;
}

// ---------------------------------------------------------------------------
// Round trips: opening a file whose breaks are all of one kind and saving it
// gives back the same bytes.

struct RoundTripCase {
    const char* file;
    TextEncoding encoding;
    LineBreak lineBreak;
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, OpeningAndSavingGivesBackTheSameBytes)
{
    // Each parameter names a fixture and the encoding and break kind it must be detected as.
    const RoundTripCase& c = GetParam();
    const QByteArray original = Bytes(Fixture(c.file));

    const platform::ReadResult read = ReadTextFile(Fixture(c.file));
    ASSERT_TRUE(read.result.ok) << read.result.reason.toStdString();
    EXPECT_EQ(read.document.format.encoding, c.encoding);
    EXPECT_EQ(read.document.format.lineBreak, c.lineBreak);
    // The document text separates its lines with CR LF, whatever the file used.
    const QString& text = read.document.text;
    // Equal CR and LF counts, plus a CR count equal to the CR LF count, mean every CR is followed
    // by LF and every LF follows a CR.
    EXPECT_EQ(text.count(QLatin1Char('\r')), text.count(QLatin1Char('\n')));
    EXPECT_EQ(text.count(QLatin1Char('\r')), text.count(QLatin1String("\r\n")));

    // Encoding with the detected format must give the fixture's exact bytes, BOM and any missing
    // final break included.
    const std::optional<QByteArray> encoded = EncodeText(text, read.document.format);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(*encoded, original);

    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.txt"));
    ASSERT_TRUE(WriteFileAtomically(copy, *encoded).ok);
    EXPECT_EQ(Bytes(copy), original);
}

// The fixtures include a double BOM, which stays UTF-8 with BOM, and a BOM followed by invalid
// UTF-8, which opens as Windows-1252. Files with no break at all get CR LF, the format a new
// document has.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, RoundTrip,
    ::testing::Values(
        RoundTripCase{"utf8_bom_crlf.txt", TextEncoding::Utf8WithBom, LineBreak::CrLf},
        RoundTripCase{"utf8_lf.txt", TextEncoding::Utf8, LineBreak::Lf},
        RoundTripCase{"utf8_cr_no_final_break.txt", TextEncoding::Utf8, LineBreak::Cr},
        RoundTripCase{"utf8_crlf_no_final_break.txt", TextEncoding::Utf8, LineBreak::CrLf},
        RoundTripCase{"utf8_double_bom_lf.txt", TextEncoding::Utf8WithBom, LineBreak::Lf},
        RoundTripCase{"cp1252_all_bytes_crlf.txt", TextEncoding::Windows1252, LineBreak::CrLf},
        RoundTripCase{"cp1252_all_bytes_lf.txt", TextEncoding::Windows1252, LineBreak::Lf},
        RoundTripCase{"cp1252_all_bytes_cr.txt", TextEncoding::Windows1252, LineBreak::Cr},
        RoundTripCase{"cp1252_utf8_bom_then_invalid.txt", TextEncoding::Windows1252, LineBreak::CrLf},
        RoundTripCase{"empty.txt", TextEncoding::Utf8, LineBreak::CrLf},
        RoundTripCase{"one_line_no_break.txt", TextEncoding::Utf8, LineBreak::CrLf},
        RoundTripCase{"only_breaks_lf.txt", TextEncoding::Utf8, LineBreak::Lf}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) {
        // Test names must be identifiers, so every character that is not a letter or digit becomes
        // '_'; "utf8_lf.txt" gives "utf8_lf_txt".
        std::string name = info.param.file;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return name;
    });

TEST(DecodeText, KeepsTheRareCharactersOfAUtf8File)
{
    const QString text = ReadTextFile(Fixture("utf8_lf.txt")).document.text;
    // NUL, no-break space and line separator come through decoding unchanged.
    EXPECT_TRUE(text.contains(QChar(0x0000)));
    EXPECT_TRUE(text.contains(QChar(0x00A0)));
    EXPECT_TRUE(text.contains(QChar(0x2028)));
    EXPECT_TRUE(text.contains(QString::fromUtf8("\xF0\x9F\x90\x89")));  // outside the BMP
    EXPECT_TRUE(text.startsWith(QLatin1String("Year 00001 AC ")));
    // A second mark after the first is a character of the text.
    EXPECT_TRUE(ReadTextFile(Fixture("utf8_double_bom_lf.txt")).document.text.startsWith(QChar(0xFEFF)));
}

TEST(DecodeText, Windows1252TableMatchesTheCodePageAndKeepsTheUndefinedBytes)
{
    // The bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the C1
    // code points of the same value, so they survive a round trip.
    EXPECT_EQ(DecodeText("\x80\x81\x8D\x8F\x90\x9D\x9F\xA0\xFF").text,
              QString::fromUtf16(u"\u20AC\u0081\u008D\u008F\u0090\u009D\u0178\u00A0\u00FF"));

    QStringDecoder icu("windows-1252");
    // Without Qt's own Windows-1252 decoder there is nothing to compare with, so the rest of the
    // test is skipped.
    if (!icu.isValid())
        GTEST_SKIP() << "this Qt has no Windows-1252 codec to compare with";
    // Each byte from 0x80 to 0xFF is decoded alone and compared with Qt's result.
    for (int b = 0x80; b < 0x100; ++b) {
        const char byte = char(b);
        const QString ours = DecodeText(QByteArrayView(&byte, 1)).text;
        const QString theirs = icu.decode(QByteArrayView(&byte, 1));
        EXPECT_EQ(ours, theirs) << "byte " << b;
    }
}

TEST(DecodeText, InvalidUtf8OpensAsWindows1252)
{
    for (const QByteArray& bytes : {QByteArray("caf\xC3"), QByteArray("\xC0\xAF"), QByteArray("\xED\xA0\x80"),
                                    QByteArray("\xF4\x90\x80\x80"), QByteArray("ok\xFF")}) {
        const platform::DecodedText decoded = DecodeText(bytes);
        EXPECT_EQ(decoded.format.encoding, TextEncoding::Windows1252) << bytes.toHex().constData();
        // Windows-1252 maps each byte to one character, so the text is as long as the input.
        EXPECT_EQ(decoded.text.size(), bytes.size());
        // Re-encoding restores the invalid input exactly, so opening and saving such a file loses
        // nothing.
        EXPECT_EQ(EncodeText(decoded.text, decoded.format), bytes);
    }
}

TEST(DecodeText, MixedBreaksFollowTheFirstOne)
{
    struct Case {
        QByteArray file;
        LineBreak kind;
        QByteArray saved;
    };
    // The first break decides the kind, and all breaks become CR LF in the text. In "a\rb\r\n\n"
    // the first break is CR, the CR LF counts as one break and the LF as another, giving
    // "a\rb\r\r". Likewise "\r\r\n" becomes "\r\r".
    for (const Case& c : {Case{"a\nb\r\nc\rd", LineBreak::Lf, "a\nb\nc\nd"},
                          Case{"a\r\nb\nc\r", LineBreak::CrLf, "a\r\nb\r\nc\r\n"},
                          Case{"a\rb\r\n\n", LineBreak::Cr, "a\rb\r\r"},
                          Case{"\r\r\n", LineBreak::Cr, "\r\r"}}) {
        const platform::DecodedText decoded = DecodeText(c.file);
        EXPECT_EQ(decoded.format.lineBreak, c.kind) << c.file.toStdString();
        // Matches a CR not followed by LF or an LF not preceded by CR. Neither may remain after
        // decoding.
        EXPECT_FALSE(decoded.text.contains(QRegularExpression(QStringLiteral("\r(?!\n)|(?<!\r)\n"))));
        EXPECT_EQ(EncodeText(decoded.text, decoded.format), c.saved) << c.file.toStdString();
    }
}

TEST(EncodeText, NewDocumentIsUtf8WithCrLf)
{
    // A default-constructed format is UTF-8 without BOM, with CR LF.
    const TextFileFormat fresh;
    EXPECT_EQ(EncodeText(u"\u20AC one\r\ntwo", fresh), QByteArray("\xE2\x82\xAC one\r\ntwo"));
    // Breaks a caller left lone are written as the format's kind too.
    EXPECT_EQ(EncodeText(u"a\nb\rc", fresh), QByteArray("a\r\nb\r\nc"));
}

TEST(EncodeText, Windows1252RefusesWhatItCannotHold)
{
    const TextFileFormat cp1252{TextEncoding::Windows1252, LineBreak::CrLf};
    // The code page's own letters and an undefined byte's C1 point all encode to one byte each.
    EXPECT_EQ(EncodeText(u"\u20AC\u0178\u00FF\u0081", cp1252), QByteArray("\x80\x9F\xFF\x81"));
    EXPECT_FALSE(EncodeText(u"dragon \u4E16", cp1252).has_value());
    // U+0080 has no byte of its own in this table, so it is refused rather than written as 0x80.
    EXPECT_FALSE(EncodeText(u"\u0080", cp1252).has_value());  // 0x80 is the euro sign there
    EXPECT_FALSE(EncodeText(u"\u2028", cp1252).has_value());
}

// ---------------------------------------------------------------------------
// The chunked encoder writes exactly what EncodeText writes for the same
// document: the text area's own text has U+2029 where the document text has
// CR LF.

constexpr qsizetype kChunk = ChunkedTextEncoder::kChunkCharacters;
constexpr char16_t kParagraph = 0x2029;

QString WithCrLfLines(QString text)
{
    return text.replace(QChar(kParagraph), QStringLiteral("\r\n"));
}

// All the chunks, or nothing when the encoder refused a character.
std::optional<QByteArray> EncodeInChunks(QStringView text, const TextFileFormat& format, int* chunks = nullptr)
{
    // The encoder is given a view of the text, which must outlive the encoder.
    ChunkedTextEncoder encoder(text, format);
    QByteArray bytes;
    int count = 0;
    while (!encoder.atEnd()) {
        const std::optional<QByteArrayView> chunk = encoder.next();
        if (!chunk)
            return std::nullopt;
        bytes += *chunk;
        ++count;
    }
    if (chunks != nullptr)
        *chunks = count;
    return bytes;
}

// The eight formats checked. UTF-8 with BOM appears only with CR LF and LF.
const TextFileFormat kEveryFormat[] = {
    {TextEncoding::Utf8, LineBreak::CrLf},        {TextEncoding::Utf8, LineBreak::Lf},
    {TextEncoding::Utf8, LineBreak::Cr},          {TextEncoding::Utf8WithBom, LineBreak::CrLf},
    {TextEncoding::Utf8WithBom, LineBreak::Lf},   {TextEncoding::Windows1252, LineBreak::CrLf},
    {TextEncoding::Windows1252, LineBreak::Lf},   {TextEncoding::Windows1252, LineBreak::Cr},
};

// The enum values go into the trace as plain integers.
std::string Describe(const TextFileFormat& format)
{
    return "encoding " + std::to_string(int(format.encoding)) + ", break " + std::to_string(int(format.lineBreak));
}

// A negative expectedChunks skips the chunk count check; only the bytes are compared.
void ExpectSameAsEncodeText(const QString& text, const char* what, int expectedChunks = -1)
{
    for (const TextFileFormat& format : kEveryFormat) {
        SCOPED_TRACE(std::string(what) + ", " + Describe(format));
        const std::optional<QByteArray> whole = EncodeText(WithCrLfLines(text), format);
        int chunks = 0;
        const std::optional<QByteArray> chunked = EncodeInChunks(text, format, &chunks);
        // fits() must predict, without encoding anything, whether EncodeText will refuse the text.
        EXPECT_EQ(ChunkedTextEncoder::fits(text, format.encoding), whole.has_value());
        // Both must refuse, or both succeed, before the bytes can be compared.
        ASSERT_EQ(chunked.has_value(), whole.has_value());
        if (!whole)
            continue;
        // EXPECT_TRUE with only the sizes in the message, because printing two large byte arrays
        // on a failure would swamp the log.
        EXPECT_TRUE(*chunked == *whole) << "sizes " << chunked->size() << " and " << whole->size();
        if (expectedChunks >= 0) {
            EXPECT_EQ(chunks, expectedChunks);
        }
    }
}

TEST(ChunkedTextEncoder, WritesEveryCharacterAndBreakAsEncodeTextDoes)
{
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"empty", QString()},
        {"lines", QStringLiteral("00001 AC     Beginning.\u2029""00002 AC     Current Year.\u2029")},
        {"lone CR, lone LF and CR LF inside a line", QStringLiteral("a\rb\nc\r\nd")},
        {"CR or LF beside a line's end", QStringLiteral("a\r\u2029\nb\u2029\r\n\u2029\r")},
        {"only breaks", QStringLiteral("\u2029\u2029\n\r")},
        {"characters Qt's plain text would change", QStringLiteral("no\u00A0break\u2028line\u0000nul\u000Cff")},
        {"a second byte-order mark", QStringLiteral("\uFEFFmark")},
        {"Windows-1252's own letters", QStringLiteral("\u20AC\u0178\u00FF\u0081\u008D")},
        {"beyond Windows-1252", QStringLiteral("dragon \u4E16 \U0001F409")},
        {"lone surrogates", QString::fromUtf16(u"a\xD800" u"b\xDC00" u"c\xDBFF\u2029\xDC00\xD800")},
        {"a high surrogate at the end", QString::fromUtf16(u"end\xD83D")},
    };
    for (const auto& c : cases)
        ExpectSameAsEncodeText(c.text, c.what);
}

// Where a chunk ends: a CR LF or a surrogate pair across the boundary stays
// whole, and texts just under, at and over a chunk's size.
TEST(ChunkedTextEncoder, ChunkBoundaries)
{
    // kChunk - 1 characters, so the next one or two characters decide where the boundary falls.
    const QString full(kChunk - 1, QLatin1Char('a'));  // one short of a chunk
    // Chunks count characters, not bytes: kChunk + 1 three-byte characters still make two chunks.
    // A CR LF or surrogate pair that would be split is kept whole in the first chunk. That is why
    // full + "\r\n", kChunk + 1 characters, is one chunk, while full + "\r\nb" is two.
    const struct {
        const char* what;
        QString text;
        int chunks;
    } cases[] = {
        {"one character under a chunk", full, 1},
        {"exactly a chunk", full + QLatin1Char('a'), 1},
        {"one character over a chunk", full + QStringLiteral("ab"), 2},
        {"exactly two chunks", QString(2 * kChunk, QLatin1Char('a')), 2},
        {"CR LF across the boundary", full + QStringLiteral("\r\nb"), 2},
        {"CR LF ending the text at the boundary", full + QStringLiteral("\r\n"), 1},
        {"lone CR before the boundary", full + QStringLiteral("\rb"), 2},
        {"CR before the boundary, U+2029 after", full + QStringLiteral("\r\u2029b"), 2},
        {"U+2029 before the boundary, LF after", full + QStringLiteral("\u2029\nb"), 2},
        {"surrogate pair across the boundary", full + QStringLiteral("\U0001F409c"), 2},
        {"lone high surrogate before the boundary", full + QString::fromUtf16(u"\xD800" u"c"), 2},
        {"lone low surrogate after the boundary", full + QString::fromUtf16(u"a\xDC00"), 2},
        {"high surrogate ending the text at the boundary", full + QString::fromUtf16(u"\xD800"), 1},
        {"a chunk of three-byte characters", QString(kChunk + 1, QChar(0x4E16)), 2},
        {"a chunk of breaks", QString(kChunk + 1, QChar(kParagraph)), 2},
    };
    for (const auto& c : cases)
        ExpectSameAsEncodeText(c.text, c.what, c.chunks);
}

// ---------------------------------------------------------------------------
// Reading: only regular files, never too large ones.

TEST(ReadTextFile, RefusesWhatIsNotAReadableFile)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString large = dir.filePath(QStringLiteral("large.txt"));
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the limit, made by resize, so the size check refuses the file before any
        // bytes are read.
        ASSERT_TRUE(file.resize(platform::kMaxTextFileBytes + 1));  // sparse: costs no disk
    }
    struct Case {
        QString path;
        QString reason;
    };
    // Each refusal comes with its own fixed reason, checked word for word.
    for (const Case& c : {Case{dir.path(), QStringLiteral("It is a folder, not a file.")},
                          Case{fifo, QStringLiteral("It is not a regular file.")},
                          Case{dir.filePath(QStringLiteral("missing.txt")), QStringLiteral("The file does not exist.")},
                          Case{large, QStringLiteral("The file is too large to open.")}}) {
        const platform::ReadResult read = ReadTextFile(c.path);
        EXPECT_FALSE(read.result.ok) << c.path.toStdString();
        EXPECT_EQ(read.result.reason, c.reason);
    }
}

// ---------------------------------------------------------------------------
// Writing: atomic, never over something that is not a writable regular file.

const QByteArray kOldBytes("old\r\ncontent \x80\xFF\r\n");

TEST(WriteFileAtomically, CreatesAndReplacesKeepingPermissions)
{
    QTemporaryDir dir;
    // WriteFileAtomically adds no extension to the name.
    const QString path = dir.filePath(QStringLiteral("doc"));  // no extension: kept as given
    ASSERT_TRUE(WriteFileAtomically(path, "first").ok);
    EXPECT_EQ(Bytes(path), QByteArray("first"));

    // A mode set between saves must survive the replacement.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(path, "second").ok);
    EXPECT_EQ(Bytes(path), QByteArray("second"));
    EXPECT_EQ(Mode(path) & 07777, mode_t(0640));
    // No temporary file is left beside the document after either write.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("doc")});

    // Saved by root, another user's file stays that user's.
    if (::geteuid() == 0) {
        // Arbitrary ids other than root's. Replacing the file must keep its owner and group rather
        // than giving it to root.
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4321, 4322), 0);
        ASSERT_TRUE(WriteFileAtomically(path, "third").ok);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, uid_t(4321));
        EXPECT_EQ(st.st_gid, gid_t(4322));
        EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
    }
}

TEST(WriteFileAtomically, KeepsTheModeBitsExceptSetUserAndGroupId)
{
    struct Case {
        mode_t before;
        mode_t after;
    } const cases[] = {
        {0200, 0200},  // write-only stays write-only
        {0640, 0640}, {0604, 0604}, {0777, 0777}, {01644, 01644},
        {04755, 0755}, {02750, 0750}, {06711, 0711},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before));
        // The mode goes in the name in octal without padding, so each case writes its own file.
        const QString path = dir.filePath(QStringLiteral("doc-%1").arg(c.before, 0, 8));
        Put(path, kOldBytes);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.before), 0);
        ASSERT_TRUE(WriteFileAtomically(path, "new text").ok);
        EXPECT_EQ(Mode(path) & 07777, c.after);
        // Makes the file readable again, since a 0200 file could not otherwise be read back by its
        // owner.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        EXPECT_EQ(Bytes(path), QByteArray("new text"));
    }
}

TEST(WriteFileAtomically, RefusesALoopOfSymbolicLinksAndLeavesTheLinks)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first"));
    const QString second = dir.filePath(QStringLiteral("second"));
    const QString self = dir.filePath(QStringLiteral("self"));
    // first and second point at each other, and self points at itself: two kinds of loop.
    ASSERT_TRUE(QFile::link(second, first));
    ASSERT_TRUE(QFile::link(first, second));
    ASSERT_TRUE(QFile::link(self, self));
    for (const QString& path : {first, self}) {
        const platform::FileResult result = WriteFileAtomically(path, "new text");
        EXPECT_FALSE(result.ok) << path.toStdString();
        EXPECT_EQ(result.reason, QStringLiteral("It is a loop of symbolic links."));
    }
    // The refused writes left every link pointing where it did.
    EXPECT_EQ(QFileInfo(first).symLinkTarget(), second);
    EXPECT_EQ(QFileInfo(second).symLinkTarget(), first);
    EXPECT_EQ(QFileInfo(self).symLinkTarget(), self);
    // QDir::System lists links whose target cannot be resolved. Three entries mean the links are
    // all still there and nothing else was created.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::System | QDir::Files | QDir::Hidden).size(), 3);
}

TEST(WriteFileAtomically, WritesThroughASymbolicLink)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.txt"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    Put(target, kOldBytes);
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(WriteFileAtomically(link, "through the link").ok);
    // The write went to the target; the link itself was not replaced by a regular file.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Bytes(target), QByteArray("through the link"));
}

TEST(WriteFileAtomically, RefusesTargetsThatAreNotWritableRegularFiles)
{
    QTemporaryDir dir;
    const QString readOnly = dir.filePath(QStringLiteral("read-only.txt"));
    Put(readOnly, kOldBytes);
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));

    struct Case {
        QString path;
        QString reason;
        mode_t type;
    };
    for (const Case& c : {Case{readOnly, QStringLiteral("The file is read-only."), S_IFREG},
                          Case{fifo, QStringLiteral("It is not a regular file."), S_IFIFO},
                          Case{folder, QStringLiteral("It is a folder, not a file."), S_IFDIR}}) {
        const platform::FileResult result = WriteFileAtomically(c.path, "new text");
        EXPECT_FALSE(result.ok) << c.path.toStdString();
        EXPECT_EQ(result.reason, c.reason);
        // The file type is unchanged: nothing was put in place of the refused target.
        EXPECT_EQ(Mode(c.path) & S_IFMT, c.type) << c.path.toStdString();
    }
    EXPECT_EQ(Bytes(readOnly), kOldBytes);
    EXPECT_EQ(Mode(readOnly) & 07777, mode_t(0444));
    // Nothing was written inside the folder either.
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST(WriteFileAtomically, FolderThatDoesNotExistIsReported)
{
    QTemporaryDir dir;
    const platform::FileResult result =
        WriteFileAtomically(dir.filePath(QStringLiteral("no/such/folder/doc.txt")), "text");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.isEmpty());
}

} // namespace
