#pragma once

#include <QString>
#include <QStringView>

class QPlainTextEdit;

namespace document_window {

// The document text of an editor: its characters exactly as they stand (a
// non-breaking space or U+2028 included), lines separated by CR LF.
QString ReadDocumentText(const QPlainTextEdit& editor);

// The same characters as the editor holds them, with U+2029 between lines:
// what a save encodes, without building the CR LF text first.
QString ReadRawDocumentText(const QPlainTextEdit& editor);

// The number of characters of `text` that the editor turns into line breaks
// of its own: U+2029, U+FDD0 and U+FDD1. They do not come back from it.
qsizetype CountCharactersShownAsBreaks(QStringView text);

// Replaces the editor's whole text. CR LF, a lone CR and a lone LF each
// start a new line.
void ReplaceDocumentText(QPlainTextEdit& editor, const QString& text);

} // namespace document_window
