#include "document_window/edit_commands.h"

#include "document_window/frm_results.h"
#include "platform/clipboard.h"
#include "platform/prompts.h"
#include "platform/text_search.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace document_window {

namespace {

const QString ClipboardBusyText =
    QStringLiteral("The clipboard is in use by another program. Try again in a moment.");

// The document text has CR LF where the editor has one line break, so a
// position in it is the editor's position plus the number of lines before.
qsizetype DocumentPosition(const QTextDocument& document, qsizetype editorPosition)
{
    return editorPosition + document.findBlock(static_cast<int>(editorPosition)).blockNumber();
}

// The editor's position for a 0-based position in the document text. The
// place between the CR and the LF of a line break has no counterpart in the
// editor; it counts as the start of the next line.
qsizetype EditorPosition(const QTextDocument& document, qsizetype documentPosition)
{
    // The last line that starts at or before documentPosition; line n starts
    // n characters later in the document text than in the editor.
    int low = 0;
    int high = document.blockCount() - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (document.findBlockByNumber(middle).position() + qsizetype{middle} <= documentPosition)
            low = middle;
        else
            high = middle - 1;
    }
    const QTextBlock line = document.findBlockByNumber(low);
    const qsizetype offset = documentPosition - (line.position() + qsizetype{low});
    const qsizetype lineLength = line.length() - 1;  // without its break
    if (offset > lineLength)
        return line.position() + line.length();
    return line.position() + offset;
}

bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))
           || text.contains(QChar::ParagraphSeparator);
}

} // namespace

EditCommands::EditCommands(frmResults& window, platform::Prompts& prompts, platform::Clipboard& clipboard)
    : window_(window), prompts_(prompts), clipboard_(clipboard)
{
}

EditCommands::~EditCommands()
{
    QObject::disconnect(menuClosed_);
}

void EditCommands::mnuEdit_Click()
{
    // A disabled item's shortcut does nothing in Qt. The states below are
    // what the open menu shows; once it closes the three items are enabled
    // again so that Ctrl+X, Ctrl+C and Ctrl+V keep running the commands.
    if (!menuClosed_)
        menuClosed_ = QObject::connect(window_.menus().mnuEdit, &QMenu::aboutToHide, &window_,
                                       [this] { enableClipboardItems(); });

    const bool selected = window_.txtEdit()->textCursor().hasSelection();
    window_.menus().mnuEditCut->setEnabled(selected);
    window_.menus().mnuEditCopy->setEnabled(selected);
    // A clipboard that cannot be read leaves Paste enabled: choosing it then
    // tells the user why nothing is pasted.
    const std::optional<QString> clipboardText = clipboard_.text();
    window_.menus().mnuEditPaste->setEnabled(!clipboardText || !clipboardText->isEmpty());
    window_.menus().mnuEditFind->setEnabled(true);
    window_.menus().mnuEditFindNext->setEnabled(true);
}

void EditCommands::enableClipboardItems()
{
    window_.menus().mnuEditCut->setEnabled(true);
    window_.menus().mnuEditCopy->setEnabled(true);
    window_.menus().mnuEditPaste->setEnabled(true);
}

void EditCommands::mnuEditCut_Click()
{
    if (!putSelectionOnClipboard(QStringLiteral("Cut")))
        return;
    QTextCursor cursor = window_.txtEdit()->textCursor();
    if (!cursor.hasSelection())
        return;
    cursor.removeSelectedText();
    window_.txtEdit()->setTextCursor(cursor);
}

void EditCommands::mnuEditCopy_Click()
{
    putSelectionOnClipboard(QStringLiteral("Copy"));
}

bool EditCommands::putSelectionOnClipboard(const QString& title)
{
    // The selection's line breaks become CR LF, as in the document text.
    QString selected = window_.txtEdit()->textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    if (!clipboard_.clear() || (!selected.isEmpty() && !clipboard_.setText(selected))) {
        tellClipboardBusy(title);
        return false;
    }
    return true;
}

void EditCommands::mnuEditPaste_Click()
{
    const std::optional<QString> text = clipboard_.text();
    if (!text) {
        tellClipboardBusy(QStringLiteral("Paste"));
        return;
    }
    // insertText makes CR LF, a lone CR and a lone LF each one line break.
    QTextCursor cursor = window_.txtEdit()->textCursor();
    if (text->isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(*text);
    window_.txtEdit()->setTextCursor(cursor);
}

void EditCommands::tellClipboardBusy(const QString& title)
{
    prompts_.messageBox({ClipboardBusyText, title, platform::MsgIcon::Exclamation,
                         platform::MsgButtons::Ok, platform::MsgResult::Ok});
}

void EditCommands::mnuEditFind_Click()
{
    findString_ = prompts_.inputBox(QStringLiteral("Find what?"), QStringLiteral("Find"))
                      .value_or(QString());
    if (const std::optional<Match> match = findInDocument(1)) {
        select(*match);
        return;
    }
    prompts_.messageBox({QStringLiteral("The search string was not found."), QStringLiteral("Find"),
                         platform::MsgIcon::Information, platform::MsgButtons::Ok,
                         platform::MsgResult::Ok});
}

void EditCommands::mnuEditFindNext_Click()
{
    // One past the first selected character (the second character after the
    // caret when nothing is selected), counted in the document text.
    const QTextDocument& document = *window_.txtEdit()->document();
    const qsizetype selectionStart =
        DocumentPosition(document, window_.txtEdit()->textCursor().selectionStart());
    if (const std::optional<Match> match = findInDocument(selectionStart + 2)) {
        select(*match);
        return;
    }
    prompts_.messageBox({QStringLiteral("The search has been completed."), QStringLiteral("Find Next"),
                         platform::MsgIcon::Information, platform::MsgButtons::Ok,
                         platform::MsgResult::Ok});
}

std::optional<EditCommands::Match> EditCommands::findInDocument(qsizetype start) const
{
    const QString& sought = findString_;
    const QTextDocument& document = *window_.txtEdit()->document();

    if (!sought.isEmpty() && !HasLineBreak(sought)) {
        // The editor's raw text is the document text with one U+2029 for
        // each CR LF, and its positions are the editor's. A sought text
        // without line breaks matches the same characters in both, and
        // cannot match at the LF of a break, so searching the raw text from
        // the editor's counterpart of `start` finds the same match, without
        // building the document text.
        const QString raw = document.toRawText();
        const qsizetype from = EditorPosition(document, start - 1);
        const qsizetype found = platform::FindText(from + 1, raw, sought);
        if (found == 0)
            return std::nullopt;
        return Match{found - 1, found - 1 + sought.size()};
    }

    // An empty sought text, or one holding a line break: search the document
    // text itself and bring the match back to the editor's positions.
    const QString text = window_.documentText();
    const qsizetype found = platform::FindText(start, text, sought);
    if (found == 0)
        return std::nullopt;
    return Match{EditorPosition(document, found - 1), EditorPosition(document, found - 1 + sought.size())};
}

void EditCommands::select(const Match& match)
{
    QTextCursor cursor = window_.txtEdit()->textCursor();
    cursor.setPosition(static_cast<int>(match.start));
    cursor.setPosition(static_cast<int>(match.end), QTextCursor::KeepAnchor);
    window_.txtEdit()->setTextCursor(cursor);
}

} // namespace document_window
