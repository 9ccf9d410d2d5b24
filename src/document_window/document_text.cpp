#include "document_window/document_text.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace document_window {

QString ReadDocumentText(const QPlainTextEdit& editor)
{
    // toRawText keeps every character as typed and puts U+2029 between
    // blocks; toPlainText would turn a non-breaking space into a blank.
    QString text = editor.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    return text;
}

void ReplaceDocumentText(QPlainTextEdit& editor, const QString& text)
{
    editor.setPlainText(text);
}

} // namespace document_window
