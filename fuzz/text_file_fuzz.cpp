// Any bytes, decoded as a document file and encoded again, must come back
// unchanged when all their line breaks are of one kind; otherwise the breaks
// are made uniform and the text is kept. The decoded text, put into a real
// text area and read back, comes out as it went in, except for the three
// characters the editor shows as line breaks (Open tells the user of those).
// A save, which encodes the text area's own text chunk by chunk, writes the
// same bytes as the document text encoded whole.
#include "document_window/document_text.h"
#include "platform/text_file.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

enum Break : unsigned { CrLf = 1, Lf = 2, Cr = 4 };

// The kinds of line break found in `bytes`, as a set of bits. CR and LF are
// single bytes in both UTF-8 and Windows-1252.
unsigned BreakKinds(const std::uint8_t* data, std::size_t size)
{
    unsigned kinds = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\r') {
            if (i + 1 < size && data[i + 1] == '\n') {
                kinds |= CrLf;
                ++i;
            } else {
                kinds |= Cr;
            }
        } else if (data[i] == '\n') {
            kinds |= Lf;
        }
    }
    return kinds;
}

bool OneKind(unsigned kinds)
{
    return kinds == 0 || kinds == CrLf || kinds == Lf || kinds == Cr;
}

QPlainTextEdit* g_editor = nullptr;

// What the text area gives back for `text`: each of the three characters it
// shows as line breaks becomes a CR LF.
QString ExpectedFromEditor(const QString& text)
{
    QString expected;
    expected.reserve(text.size());
    for (const QChar c : text) {
        if (document_window::CountCharactersShownAsBreaks(QStringView(&c, 1)) > 0)
            expected += QStringLiteral("\r\n");
        else
            expected += c;
    }
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    static QPlainTextEdit editor;
    g_editor = &editor;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const platform::DecodedText decoded = platform::DecodeText(bytes);

    // The document text separates its lines with CR LF only.
    const QString& text = decoded.text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))
            std::abort();
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            std::abort();
    }

    // What was read can always be written back in the file's own format.
    const std::optional<QByteArray> encoded = platform::EncodeText(text, decoded.format);
    if (!encoded)
        std::abort();

    if (OneKind(BreakKinds(data, size))) {
        if (*encoded != bytes)
            std::abort();
    } else {
        // Mixed breaks: written back with the first kind only, the same
        // text and format read again.
        if (!OneKind(BreakKinds(reinterpret_cast<const std::uint8_t*>(encoded->constData()),
                                std::size_t(encoded->size()))))
            std::abort();
        const platform::DecodedText again = platform::DecodeText(*encoded);
        if (again.text != text || !(again.format == decoded.format))
            std::abort();
    }

    // Through the text area.
    document_window::ReplaceDocumentText(*g_editor, text);
    const QString fromEditor = document_window::ReadDocumentText(*g_editor);
    if (fromEditor != ExpectedFromEditor(text))
        std::abort();

    // A save encodes the text area's own text chunk by chunk: the same bytes
    // as the whole document text encoded at once.
    const QString raw = document_window::ReadRawDocumentText(*g_editor);
    for (const platform::TextEncoding encoding : {decoded.format.encoding, platform::TextEncoding::Utf8}) {
        const platform::TextFileFormat format{encoding, decoded.format.lineBreak};
        if (platform::ChunkedTextEncoder::fits(raw, encoding) != platform::EncodeText(fromEditor, format).has_value())
            std::abort();
        platform::ChunkedTextEncoder encoder(raw, format);
        QByteArray chunked;
        while (!encoder.atEnd()) {
            const std::optional<QByteArrayView> chunk = encoder.next();
            if (!chunk)
                break;
            chunked += *chunk;
        }
        const std::optional<QByteArray> whole = platform::EncodeText(fromEditor, format);
        if (whole && chunked != *whole)
            std::abort();
    }
    return 0;
}
