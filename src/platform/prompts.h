#pragma once

#include <QString>

#include <optional>

class QPrinter;

namespace platform {

enum class MsgIcon { None, Stop, Information, Exclamation, Question };
enum class MsgButtons { Ok, YesNoCancel, YesNo, YesCancel };
enum class MsgResult { Ok, Yes, No, Cancel };

// Everything a modal message box shows. Tests compare it whole.
struct MessageBoxSpec {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    MsgResult defaultButton = MsgResult::Ok;
    // The Yes button's text, when it says what it does ("Replace"); empty:
    // Yes.
    QString yesText = {};

    friend bool operator==(const MessageBoxSpec&, const MessageBoxSpec&) = default;
};

// The title of the message boxes the editor shows: its questions, what went
// wrong with a file, and the offer of a document left behind.
inline const QString EditorTitle = QStringLiteral("Editor");

// A file dialog's settings. `filter` is a list of description and pattern
// pairs joined by "|", for example "Text Files(*.txt)|*.txt".
struct FileDialogSpec {
    QString filter;
    QString fileName;               // the name offered when the dialog opens
    bool confirmOverwrite = false;  // save dialog: ask before overwriting
    bool folderMustExist = false;   // save dialog: refuse a folder that does not exist
    // The dialog's title; empty: the toolkit's own. The filter of the
    // offered name's extension is the one chosen when the dialog opens.
    QString title = {};

    friend bool operator==(const FileDialogSpec&, const FileDialogSpec&) = default;
};

// The modal boxes and dialogs the program shows. The program uses the Qt
// implementation (QtPrompts); tests script the user's answers.
class Prompts {
public:
    virtual ~Prompts() = default;
    virtual MsgResult messageBox(const MessageBoxSpec& box) = 0;
    // The typed text, or nothing when the user cancelled.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> openFileName(const FileDialogSpec& dialog) = 0;
    virtual std::optional<QString> saveFileName(const FileDialogSpec& dialog) = 0;
    // A folder chosen in the folder dialog, which opens at `folder`: an
    // existing one, or the name of a new one (in a folder that exists) for
    // the caller to make; nothing when the user cancelled.
    virtual std::optional<QString> folderName(const QString& title, const QString& folder) = 0;
    // The printer dialog without selection, page range or print-to-file
    // choices; true when the user chose to print.
    virtual bool printerDialog(QPrinter& printer) = 0;
};

} // namespace platform
