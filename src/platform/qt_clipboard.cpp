#include "platform/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {

// QClipboard returns no result from its calls: a clipboard that another
// program holds shows up as a clipboard without text, and a write that does
// not reach it is not reported. These calls therefore fail only when the
// application has no clipboard at all.

bool QtClipboard::clear()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->clear(QClipboard::Clipboard);
    return true;
}

std::optional<QString> QtClipboard::text()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return std::nullopt;
    // Plain text only: a clipboard holding an image or only HTML has none.
    return clipboard->text(QClipboard::Clipboard);
}

bool QtClipboard::setText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text, QClipboard::Clipboard);
    return true;
}

} // namespace platform
