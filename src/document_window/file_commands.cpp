#include "document_window/file_commands.h"

#include "document_window/frm_results.h"
#include "document_window/input_window_link.h"
#include "document_window/print_document.h"
#include "platform/prompts.h"

#include <QCoreApplication>
#include <QPrinter>

namespace document_window {
namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

const QString EditorTitle = QStringLiteral("Editor");

QString tr(const char* text)
{
    return QCoreApplication::translate("document_window::FileCommands", text);
}

platform::MessageBoxSpec SaveQuestionBox()
{
    return {QStringLiteral("Do you want to save the current document?"), EditorTitle, MsgIcon::Exclamation,
            MsgButtons::YesNoCancel, MsgResult::Cancel};
}

} // namespace

FileCommands::FileCommands(frmResults& window, platform::Prompts& prompts, InputWindowLink& inputWindow)
    : window_(window), prompts_(prompts), inputWindow_(inputWindow)
{
}

FileCommands::Answer FileCommands::SaveQuestion()
{
    if (!window_.DocumentChanged)
        return Answer::GoOn;
    switch (prompts_.messageBox(SaveQuestionBox())) {
    case MsgResult::Yes: {
        window_.SaveCancelled = false;
        const bool saved = save();
        // A Save As that was cancelled or failed sets SaveCancelled; a failed
        // Save of a titled document must stop as well, or the changes would
        // be thrown away by what comes next.
        if (window_.SaveCancelled || !saved) {
            window_.SaveCancelled = false;
            return Answer::Stop;
        }
        return Answer::GoOn;
    }
    case MsgResult::No:
        return Answer::GoOn;
    default:
        return Answer::Stop;
    }
}

void FileCommands::mnuFileNew_Click()
{
    if (SaveQuestion() == Answer::Stop)
        return;
    window_.replaceDocumentText(QString());
    window_.DocumentChanged = false;
    window_.setCaption(frmResults::UntitledCaption);
    dlgFileName_.clear();
    documentFile_.clear();
    documentFormat_ = {};
    inputWindow_.resetTextsAndShow();
}

void FileCommands::mnuFileOpen_Click()
{
    if (SaveQuestion() == Answer::Stop)
        return;
    dlgFileName_.clear();
    const std::optional<QString> chosen = prompts_.openFileName({OpenFilter, dlgFileName_, false, false});
    if (!chosen)
        return;
    dlgFileName_ = *chosen;

    platform::ReadResult read = platform::ReadTextFile(dlgFileName_);
    if (!read.result.ok) {
        reportFailure(tr("Could not open \"%1\".").arg(dlgFileName_), read.result.reason);
        return;
    }
    window_.replaceDocumentText(read.document.text);
    read.document.text.clear();
    window_.DocumentChanged = false;
    window_.setCaption(dlgFileName_ + frmResults::CaptionSuffix);
    documentFile_ = dlgFileName_;
    documentFormat_ = read.document.format;
}

void FileCommands::mnuFileSave_Click()
{
    save();
}

void FileCommands::mnuFileSaveAs_Click()
{
    saveAs();
}

bool FileCommands::save()
{
    // The caption is the untitled marker; a titled document is written to
    // the file its caption names.
    if (window_.caption() == frmResults::UntitledCaption || documentFile_.isEmpty())
        return saveAs();
    if (writeDocument(documentFile_) != WriteOutcome::Written)
        return false;
    window_.DocumentChanged = false;
    return true;
}

bool FileCommands::saveAs()
{
    const std::optional<QString> chosen = prompts_.saveFileName({SaveFilter, dlgFileName_, true, true});
    if (!chosen) {
        window_.SaveCancelled = true;
        return false;
    }
    dlgFileName_ = *chosen;
    if (writeDocument(dlgFileName_) != WriteOutcome::Written) {
        window_.SaveCancelled = true;
        return false;
    }
    window_.setCaption(dlgFileName_ + frmResults::CaptionSuffix);
    documentFile_ = dlgFileName_;
    window_.DocumentChanged = false;
    return true;
}

FileCommands::WriteOutcome FileCommands::writeDocument(const QString& path)
{
    const QString text = window_.documentText();
    platform::TextFileFormat format = documentFormat_;
    std::optional<QByteArray> bytes = platform::EncodeText(text, format);
    if (!bytes) {
        // Only an 8-bit file can fail to hold a character. Rather than write
        // a "?" in its place, offer the encoding that holds every character.
        const platform::MessageBoxSpec question{
            tr("The document holds characters that cannot be written in the Windows-1252 encoding "
               "of \"%1\".\n\nDo you want to save it as UTF-8 instead?")
                .arg(path),
            EditorTitle, MsgIcon::Exclamation, MsgButtons::YesNo, MsgResult::Yes};
        if (prompts_.messageBox(question) != MsgResult::Yes)
            return WriteOutcome::Declined;
        format.encoding = platform::TextEncoding::Utf8;
        bytes = platform::EncodeText(text, format);
    }
    const platform::FileResult written = platform::WriteFileAtomically(path, *bytes);
    if (!written.ok) {
        reportFailure(tr("Could not save the document to \"%1\".").arg(path), written.reason);
        return WriteOutcome::Failed;
    }
    documentFormat_ = format;
    return WriteOutcome::Written;
}

void FileCommands::mnuFilePrint_Click()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(window_.caption());
    if (!prompts_.printerDialog(printer))
        return;
    if (!PrintDocument(*window_.txtEdit(), printer))
        reportFailure(tr("Could not print the document."), tr("The printer could not be used."));
}

void FileCommands::reportFailure(const QString& what, const QString& reason)
{
    prompts_.messageBox({what + QStringLiteral("\n\n") + reason, EditorTitle, MsgIcon::Stop, MsgButtons::Ok,
                         MsgResult::Ok});
}

} // namespace document_window
