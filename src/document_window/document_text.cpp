#include "document_window/document_text.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <cstring>

namespace document_window {

QString ReadDocumentText(const QPlainTextEdit& editor)
{
    // toRawText keeps every character as typed and puts U+2029 between
    // blocks; toPlainText would turn a non-breaking space into a blank.
    QString text = editor.document()->toRawText();
    const qsizetype breaks = text.count(QChar::ParagraphSeparator);
    if (breaks == 0)
        return text;
    // Each separator becomes CR LF in place, from the end backwards, so a
    // large document is neither copied into a new string nor moved more
    // than once (QString::replace takes many times longer).
    qsizetype from = text.size();
    text.resize(text.size() + breaks);
    QChar* data = text.data();
    qsizetype to = text.size();
    while (from > 0) {
        const qsizetype at = QStringView(data, from).lastIndexOf(QChar::ParagraphSeparator);
        const qsizetype length = from - (at + 1);
        to -= length;
        std::memmove(data + to, data + at + 1, std::size_t(length) * sizeof(QChar));
        if (at < 0)
            break;
        data[--to] = QLatin1Char('\n');
        data[--to] = QLatin1Char('\r');
        from = at;
    }
    return text;
}

QString ReadRawDocumentText(const QPlainTextEdit& editor)
{
    return editor.document()->toRawText();
}

qsizetype CountCharactersShownAsBreaks(QStringView text)
{
    qsizetype count = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        count += u == QChar::ParagraphSeparator || u == 0xFDD0 || u == 0xFDD1;
    }
    return count;
}

void ReplaceDocumentText(QPlainTextEdit& editor, const QString& text)
{
    editor.setPlainText(text);
}

} // namespace document_window
