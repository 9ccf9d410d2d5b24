#pragma once

class QPlainTextEdit;
class QPrinter;

namespace document_window {

// Prints the editor's whole text, page after page, in the editor's font.
// False when the printer could not be used (its painter could not begin) or
// printing failed.
bool PrintDocument(const QPlainTextEdit& editor, QPrinter& printer);

} // namespace document_window
