#pragma once

#include "platform/file_result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace platform {

// How a document file stores its characters.
enum class TextEncoding {
    Utf8,         // UTF-8 without a byte-order mark
    Utf8WithBom,  // UTF-8 starting with the mark EF BB BF
    Windows1252,  // one byte per character; every byte value has a character
};

// The kind of line break a file uses.
enum class LineBreak { CrLf, Lf, Cr };

// What a document file looked like, so that saving writes it back alike. A
// new document is UTF-8 with CR LF.
struct TextFileFormat {
    TextEncoding encoding = TextEncoding::Utf8;
    LineBreak lineBreak = LineBreak::CrLf;

    friend bool operator==(const TextFileFormat&, const TextFileFormat&) = default;
};

// A file's text, lines separated by CR LF, and the format it came in.
struct DecodedText {
    QString text;
    TextFileFormat format;
};

// Bytes to text. Valid UTF-8 (with or without a mark) is read as UTF-8,
// anything else as Windows-1252. The first line break found (CR LF, LF or
// CR) gives the file's kind; every break of the text becomes CR LF.
DecodedText DecodeText(QByteArrayView bytes);

// Text to bytes in `format`: every line break of the text (CR LF, a lone CR
// or a lone LF) is written as the format's kind. Nothing when a character
// cannot be written in the format's encoding (only Windows-1252 can fail).
std::optional<QByteArray> EncodeText(QStringView text, const TextFileFormat& format);

// Encodes a text area's own text, whose lines are separated by U+2029 (the
// paragraph separator), one chunk of kChunkCharacters characters at a time
// into a buffer of fixed size, so that a large document is never held twice
// more. Each U+2029, CR LF, lone CR and lone LF is written as the format's
// kind of break: the bytes are exactly those EncodeText gives for the same
// text with CR LF in place of each U+2029. A chunk never ends between the two
// halves of a surrogate pair or between CR and LF.
class ChunkedTextEncoder {
public:
    static constexpr qsizetype kChunkCharacters = qsizetype(1) << 20;

    // `text` must outlive the encoder.
    ChunkedTextEncoder(QStringView text, const TextFileFormat& format);

    // True when every character of `text` can be written in `encoding`
    // (only Windows-1252 can fail).
    static bool fits(QStringView text, TextEncoding encoding);

    // True once every chunk was given (an empty text gives one chunk: the
    // byte-order mark or nothing).
    bool atEnd() const { return atEnd_; }

    // The next chunk's bytes, valid until the next call; the first one
    // starts with the byte-order mark. Nothing when a character cannot be
    // written in the format's encoding.
    std::optional<QByteArrayView> next();

private:
    QStringView text_;
    TextFileFormat format_;
    QByteArray buffer_;
    qsizetype at_ = 0;
    bool atEnd_ = false;
};

struct ReadResult {
    FileResult result;
    DecodedText document;
};

// Files larger than this are not opened: the editor could not hold them.
inline constexpr qint64 kMaxTextFileBytes = qint64(1) << 30;

// Reads and decodes a whole file. Only regular files of at most `maxBytes`
// are read (never a folder, a device or a pipe).
ReadResult ReadTextFile(const QString& path, qint64 maxBytes = kMaxTextFileBytes);

// Replaces the file at `path` with `bytes` through AtomicFileWriter: on any
// failure the old file stays exactly as it was, and the reason is the
// system's own ("No space left on device").
FileResult WriteFileAtomically(const QString& path, QByteArrayView bytes);

} // namespace platform
