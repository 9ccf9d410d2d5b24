#include "document_window/print_document.h"

#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextDocument>

namespace document_window {

bool PrintDocument(const QPlainTextEdit& editor, QPrinter& printer)
{
    // QTextDocument::print lays out a copy of the text for the page size,
    // so the whole document is printed, not what the window shows. The copy
    // keeps the document's default font, which is the editor's.
    editor.document()->print(&printer);
    return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}

} // namespace document_window
