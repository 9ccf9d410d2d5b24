#include "document_window/file_commands.h"

#include "document_window/document_text.h"
#include "document_window/frm_results.h"
#include "document_window/input_window_link.h"
#include "document_window/print_document.h"
#include "platform/busy_cursor.h"
#include "platform/prompts.h"
#include "platform/text_file_save.h"

#include <QCoreApplication>
#include <QPrinter>

namespace document_window {
namespace {

// The message boxes' names: their icons, buttons, results and title.
using namespace platform;

const QString OpenFilter = QStringLiteral("Text Files(*.txt)|*.txt|All Files(*.*)|*.*");
const QString SaveFilter = QStringLiteral("Text Files(*.txt)|*.txt");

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
    if (!window_.DocumentChanged())
        return Answer::GoOn;
    switch (prompts_.messageBox(SaveQuestionBox())) {
    case MsgResult::Yes:
        // Nothing was written when Save's own Save As was cancelled or failed
        // or the document's file could not be written: the question stops,
        // or what comes next would throw the changes away.
        return save() ? Answer::GoOn : Answer::Stop;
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
    window_.adoptUntitled();
    dlgFileName_.clear();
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
    openFile(*chosen);
}

bool FileCommands::openFile(const QString& path)
{
    dlgFileName_ = path;
    platform::BusyCursor busy;
    // What the file holds is noted before it is read: a change in between
    // makes the next Save ask rather than overwrite without a word.
    std::optional<platform::FileFingerprint> onDisk = platform::TakeFingerprint(dlgFileName_);
    platform::ReadResult read = platform::ReadTextFile(dlgFileName_);
    if (!read.result.ok) {
        busy.end();
        reportFailure(tr("Could not open \"%1\".").arg(dlgFileName_), read.result.reason);
        return false;
    }
    const qsizetype changedCharacters = CountCharactersShownAsBreaks(read.document.text);
    window_.replaceDocumentText(read.document.text);
    read.document.text.clear();
    window_.adoptFile(dlgFileName_, read.document.format, std::move(onDisk));
    busy.end();

    // The editor keeps every character but three: the user hears of those
    // before a Save writes line breaks in their place.
    if (changedCharacters > 0) {
        const QString text =
            changedCharacters == 1
                ? tr("\"%1\" contains %2 character (U+2029, U+FDD0 or U+FDD1) that the editor shows as a line "
                     "break.\n\nSaving will write a line break in its place.")
                : tr("\"%1\" contains %2 characters (U+2029, U+FDD0 or U+FDD1) that the editor shows as line "
                     "breaks.\n\nSaving will write line breaks in their place.");
        prompts_.messageBox({text.arg(dlgFileName_, QString::number(changedCharacters)), EditorTitle,
                             MsgIcon::Exclamation, MsgButtons::Ok, MsgResult::Ok});
    }
    return true;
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
    // An untitled document goes through Save As; any other is written to
    // its own file, whatever name the dialogs last returned.
    const DocumentIdentity& identity = window_.identity();
    if (identity.isUntitled())
        return saveAs();
    if (!mayOverwrite(identity))
        return false;
    const QString file = identity.file;
    std::optional<Written> written = writeDocument(file, identity.format);
    if (!written)
        return false;
    window_.adoptFile(file, written->format, std::move(written->onDisk));
    return true;
}

bool FileCommands::saveAs()
{
    const std::optional<QString> chosen = prompts_.saveFileName({SaveFilter, dlgFileName_, true, true});
    if (!chosen)
        return false;
    dlgFileName_ = *chosen;
    std::optional<Written> written = writeDocument(dlgFileName_, window_.identity().format);
    if (!written)
        return false;
    window_.adoptFile(dlgFileName_, written->format, std::move(written->onDisk));
    return true;
}

bool FileCommands::mayOverwrite(const DocumentIdentity& identity)
{
    // A file deleted since is simply written again.
    if (!identity.onDisk || platform::CompareWithDisk(identity.file, *identity.onDisk) != platform::DiskState::Changed)
        return true;
    const platform::MessageBoxSpec question{
        tr("The file \"%1\" was changed by another program since it was opened or saved.\n\n"
           "Do you want to overwrite it?")
            .arg(identity.file),
        EditorTitle, MsgIcon::Exclamation, MsgButtons::YesCancel, MsgResult::Cancel};
    return prompts_.messageBox(question) == MsgResult::Yes;
}

std::optional<FileCommands::Written> FileCommands::writeDocument(const QString& path, platform::TextFileFormat format)
{
    platform::BusyCursor reading;
    const QString text = ReadRawDocumentText(*window_.txtEdit());
    const bool fits = platform::ChunkedTextEncoder::fits(text, format.encoding);
    reading.end();
    if (!fits) {
        // Only an 8-bit file can fail to hold a character. Rather than write
        // a "?" in its place, offer the encoding that holds every character.
        const platform::MessageBoxSpec question{
            tr("The document holds characters that cannot be written in the Windows-1252 encoding "
               "of \"%1\".\n\nDo you want to save it as UTF-8 instead?")
                .arg(path),
            EditorTitle, MsgIcon::Exclamation, MsgButtons::YesNo, MsgResult::Yes};
        if (prompts_.messageBox(question) != MsgResult::Yes)
            return std::nullopt;
        format.encoding = platform::TextEncoding::Utf8;
    }
    platform::BusyCursor busy;
    platform::SavedTextFile written = platform::SaveTextFile(path, text, format);
    busy.end();
    if (!written.result.ok) {
        reportFailure(tr("Could not save the document to \"%1\".").arg(path), written.result.reason);
        return std::nullopt;
    }
    return Written{format, std::move(written.onDisk)};
}

void FileCommands::mnuFilePrint_Click()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(window_.caption());
    if (!prompts_.printerDialog(printer))
        return;
    platform::BusyCursor busy;
    const bool printed = PrintDocument(*window_.txtEdit(), printer);
    busy.end();
    if (!printed)
        reportFailure(tr("Could not print the document."), tr("The printer could not be used."));
}

void FileCommands::reportFailure(const QString& what, const QString& reason)
{
    prompts_.messageBox({what + QStringLiteral("\n\n") + reason, EditorTitle, MsgIcon::Stop, MsgButtons::Ok,
                         MsgResult::Ok});
}

} // namespace document_window
