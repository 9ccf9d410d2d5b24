#include "platform/text_file.h"

#include "platform/atomic_file_writer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

namespace platform {
namespace {

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';
constexpr char16_t kParagraphSeparator = 0x2029;

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

// Windows-1252 from 0x80 to 0x9F. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters
// of the same value, so that every byte comes back unchanged. The other
// bytes are the same number in Unicode (0x00-0x7F and 0xA0-0xFF).
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString DecodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte < 0xA0) ? kWindows1252High[byte - 0x80] : char16_t(byte);
    }
    return text;
}

// The byte of `c` in Windows-1252, or -1 when it has none.
int Windows1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (std::size_t i = 0; i < kWindows1252High.size(); ++i) {
        if (kWindows1252High[i] == c)
            return int(0x80 + i);
    }
    return -1;
}

// Valid UTF-8, or nothing. An initial mark is not part of `bytes` here, so
// a second one is kept as a character.
std::optional<QString> DecodeStrictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The kind of the first line break in `text`; CR LF when there is none.
LineBreak FirstBreakKind(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == kLf)
            return LineBreak::Lf;
        if (text[i] == kCr)
            return (i + 1 < text.size() && text[i + 1] == kLf) ? LineBreak::CrLf : LineBreak::Cr;
    }
    return LineBreak::CrLf;
}

// True when every line break of `text` is CR LF already. Searches jump from
// break to break, which is much faster than looking at every character.
bool OnlyCrLfBreaks(QStringView text)
{
    for (qsizetype at = text.indexOf(QChar(kLf)); at >= 0; at = text.indexOf(QChar(kLf), at + 1)) {
        if (at == 0 || text[at - 1] != kCr)
            return false;
    }
    for (qsizetype at = text.indexOf(QChar(kCr)); at >= 0; at = text.indexOf(QChar(kCr), at + 1)) {
        if (at + 1 == text.size() || text[at + 1] != kLf)
            return false;
    }
    return true;
}

// `text` with every break (CR LF, a lone CR, a lone LF) written as `kind`.
QString WithBreaks(QStringView text, LineBreak kind)
{
    QString out;
    out.reserve(kind == LineBreak::CrLf ? text.size() + text.size() / 16 + 16 : text.size());
    const char16_t* p = text.utf16();
    const char16_t* end = p + text.size();
    const char16_t* run = p;  // start of the characters not copied yet
    for (; p != end; ++p) {
        if (*p != kCr && *p != kLf)
            continue;
        out.append(QStringView(run, p - run));
        if (*p == kCr && p + 1 != end && p[1] == kLf)
            ++p;
        switch (kind) {
        case LineBreak::CrLf: out.append(u"\r\n"); break;
        case LineBreak::Lf: out.append(QChar(kLf)); break;
        case LineBreak::Cr: out.append(QChar(kCr)); break;
        }
        run = p + 1;
    }
    out.append(QStringView(run, end - run));
    return out;
}

QByteArray EncodeUtf8(QStringView text, LineBreak kind, bool bom)
{
    QByteArray bytes = (kind == LineBreak::CrLf && OnlyCrLfBreaks(text))
                           ? text.toUtf8()
                           : WithBreaks(text, kind).toUtf8();
    if (bom)
        bytes.prepend(kUtf8Bom);
    return bytes;
}

std::optional<QByteArray> EncodeWindows1252(QStringView text, LineBreak kind)
{
    QByteArray bytes;
    bytes.reserve(text.size() + (kind == LineBreak::CrLf ? text.size() / 16 : 0));
    const char16_t* p = text.utf16();
    const char16_t* end = p + text.size();
    for (; p != end; ++p) {
        if (*p == kCr || *p == kLf) {
            if (*p == kCr && p + 1 != end && p[1] == kLf)
                ++p;
            switch (kind) {
            case LineBreak::CrLf: bytes.append("\r\n", 2); break;
            case LineBreak::Lf: bytes.append('\n'); break;
            case LineBreak::Cr: bytes.append('\r'); break;
            }
            continue;
        }
        const int byte = Windows1252Byte(*p);
        if (byte < 0)
            return std::nullopt;
        bytes.append(char(byte));
    }
    return bytes;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("platform::TextFile", text);
}

char* AppendBreak(char* out, LineBreak kind)
{
    switch (kind) {
    case LineBreak::CrLf: *out++ = '\r'; *out++ = '\n'; break;
    case LineBreak::Lf: *out++ = '\n'; break;
    case LineBreak::Cr: *out++ = '\r'; break;
    }
    return out;
}

// Four characters of ASCII, none of them a control below CR, as they lie in
// memory: each lane of the word is one character.
bool FourPlainAscii(std::uint64_t lanes)
{
    constexpr std::uint64_t kAboveAscii = 0xFF80FF80FF80FF80;
    constexpr std::uint64_t kHighBits = 0x8000800080008000;
    constexpr std::uint64_t kBelowCrPlusOne = 0x000E000E000E000E;
    // With every lane below 0x80, a lane below 0x0E is one whose high bit
    // the subtraction sets.
    return (lanes & kAboveAscii) == 0 && ((lanes - kBelowCrPlusOne) & ~lanes & kHighBits) == 0;
}

// UTF-8 exactly as QString::toUtf8() writes it (a lone surrogate becomes
// "?"), each break written as `kind`. A piece never ends on a CR that a LF
// follows, nor between the halves of a surrogate pair. Plain ASCII, most of
// a document, goes four characters at a time.
char* EncodeUtf8Lines(QStringView piece, LineBreak kind, char* out)
{
    const char16_t* p = piece.utf16();
    const char16_t* const end = p + piece.size();
    while (p != end) {
        if constexpr (std::endian::native == std::endian::little) {
            std::uint64_t lanes = 0;
            while (end - p >= 4 && (std::memcpy(&lanes, p, sizeof lanes), FourPlainAscii(lanes))) {
                out[0] = char(lanes);
                out[1] = char(lanes >> 16);
                out[2] = char(lanes >> 32);
                out[3] = char(lanes >> 48);
                out += 4;
                p += 4;
            }
            if (p == end)
                break;
        }
        const char16_t c = *p++;
        if (c < 0x80) {
            if (c == kCr || c == kLf) {
                if (c == kCr && p != end && *p == kLf)
                    ++p;
                out = AppendBreak(out, kind);
            } else {
                *out++ = char(c);
            }
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (c == kParagraphSeparator) {
            out = AppendBreak(out, kind);
        } else if (QChar::isHighSurrogate(c) && p != end && QChar::isLowSurrogate(*p)) {
            const char32_t u = QChar::surrogateToUcs4(c, *p++);
            *out++ = char(0xF0 | (u >> 18));
            *out++ = char(0x80 | ((u >> 12) & 0x3F));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            *out++ = '?';
        } else {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Nothing when a character has no byte in the code page.
std::optional<char*> EncodeWindows1252Lines(QStringView piece, LineBreak kind, char* out)
{
    const char16_t* p = piece.utf16();
    const char16_t* end = p + piece.size();
    for (; p != end; ++p) {
        if (*p == kCr || *p == kLf || *p == kParagraphSeparator) {
            if (*p == kCr && p + 1 != end && p[1] == kLf)
                ++p;
            out = AppendBreak(out, kind);
            continue;
        }
        const int byte = Windows1252Byte(*p);
        if (byte < 0)
            return std::nullopt;
        *out++ = char(byte);
    }
    return out;
}

} // namespace

ChunkedTextEncoder::ChunkedTextEncoder(QStringView text, const TextFileFormat& format)
    : text_(text), format_(format)
{
    // A chunk may take one character more than kChunkCharacters; none
    // takes more than three bytes (U+2029 as CR LF takes two).
    const qsizetype longest = std::min(text.size(), kChunkCharacters + 1);
    buffer_.resize(3 * longest + kUtf8Bom.size());
}

bool ChunkedTextEncoder::fits(QStringView text, TextEncoding encoding)
{
    if (encoding != TextEncoding::Windows1252)
        return true;
    for (const QChar c : text) {
        if (c.unicode() != kParagraphSeparator && Windows1252Byte(c.unicode()) < 0)
            return false;
    }
    return true;
}

std::optional<QByteArrayView> ChunkedTextEncoder::next()
{
    if (atEnd_)
        return QByteArrayView();
    qsizetype end = std::min(text_.size(), at_ + kChunkCharacters);
    if (end < text_.size()) {
        // A CR LF and a surrogate pair each stay in one chunk.
        const QChar last = text_[end - 1];
        const QChar following = text_[end];
        if ((last == QChar(kCr) && following == QChar(kLf)) || (last.isHighSurrogate() && following.isLowSurrogate()))
            ++end;
    }
    char* const start = buffer_.data();
    char* out = start;
    if (at_ == 0 && format_.encoding == TextEncoding::Utf8WithBom) {
        std::memcpy(out, kUtf8Bom.constData(), std::size_t(kUtf8Bom.size()));
        out += kUtf8Bom.size();
    }
    const QStringView piece = text_.sliced(at_, end - at_);
    if (format_.encoding == TextEncoding::Windows1252) {
        const std::optional<char*> encoded = EncodeWindows1252Lines(piece, format_.lineBreak, out);
        if (!encoded)
            return std::nullopt;
        out = *encoded;
    } else {
        out = EncodeUtf8Lines(piece, format_.lineBreak, out);
    }
    at_ = end;
    atEnd_ = at_ == text_.size();
    return QByteArrayView(start, out - start);
}

DecodedText DecodeText(QByteArrayView bytes)
{
    DecodedText result;
    const bool bom = bytes.startsWith(QByteArrayView(kUtf8Bom));
    if (std::optional<QString> utf8 = DecodeStrictUtf8(bom ? bytes.sliced(kUtf8Bom.size()) : bytes)) {
        result.text = std::move(*utf8);
        result.format.encoding = bom ? TextEncoding::Utf8WithBom : TextEncoding::Utf8;
    } else {
        result.text = DecodeWindows1252(bytes);
        result.format.encoding = TextEncoding::Windows1252;
    }
    result.format.lineBreak = FirstBreakKind(result.text);
    if (!OnlyCrLfBreaks(result.text))
        result.text = WithBreaks(result.text, LineBreak::CrLf);
    return result;
}

std::optional<QByteArray> EncodeText(QStringView text, const TextFileFormat& format)
{
    switch (format.encoding) {
    case TextEncoding::Utf8: return EncodeUtf8(text, format.lineBreak, false);
    case TextEncoding::Utf8WithBom: return EncodeUtf8(text, format.lineBreak, true);
    case TextEncoding::Windows1252: return EncodeWindows1252(text, format.lineBreak);
    }
    return std::nullopt;
}

ReadResult ReadTextFile(const QString& path, qint64 maxBytes)
{
    ReadResult read;
    const QFileInfo info(path);
    if (!info.exists()) {
        read.result = FileResult::failure(tr("The file does not exist."));
        return read;
    }
    if (info.isDir()) {
        read.result = FileResult::failure(tr("It is a folder, not a file."));
        return read;
    }
    // A device or a pipe could block or never end: only plain files are read.
    if (!info.isFile()) {
        read.result = FileResult::failure(tr("It is not a regular file."));
        return read;
    }
    if (info.size() > maxBytes) {
        read.result = FileResult::failure(tr("The file is too large to open."));
        return read;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.result = FileResult::failure(file.errorString());
        return read;
    }
    try {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            read.result = FileResult::failure(file.errorString());
            return read;
        }
        if (bytes.size() > maxBytes) {
            read.result = FileResult::failure(tr("The file is too large to open."));
            return read;
        }
        read.document = DecodeText(bytes);
    } catch (const std::bad_alloc&) {
        read.document = {};
        read.result = FileResult::failure(tr("The file is too large to open."));
    }
    return read;
}

FileResult WriteFileAtomically(const QString& path, QByteArrayView bytes)
{
    AtomicFileWriter file(path);
    if (FileResult opened = file.open(); !opened.ok)
        return opened;
    if (FileResult written = file.write(bytes); !written.ok)
        return written;
    return file.commit();
}

} // namespace platform
