#pragma once

#include "platform/text_file.h"

#include <QString>

namespace platform {
class Prompts;
}

namespace document_window {

class frmResults;
class InputWindowLink;

// The File menu of the document window and the save question.
class FileCommands {
public:
    enum class Answer { GoOn, Stop };

    static inline const QString OpenFilter = QStringLiteral("Text Files(*.txt)|*.txt|All Files(*.*)|*.*");
    static inline const QString SaveFilter = QStringLiteral("Text Files(*.txt)|*.txt");

    FileCommands(frmResults& window, platform::Prompts& prompts, InputWindowLink& inputWindow);

    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFilePrint_Click();

    // Asked before New, Open and the closing of the window when the
    // document has changed.
    Answer SaveQuestion();

    // The file name the file dialogs last returned (dlgEdit's file name);
    // the save dialog offers it.
    const QString& dialogFileName() const { return dlgFileName_; }
    // The file the document was read from or last written to, and how it
    // is stored; empty for an untitled document.
    const QString& documentFile() const { return documentFile_; }
    const platform::TextFileFormat& documentFormat() const { return documentFormat_; }

private:
    // Save and Save As; true when the file was written.
    bool save();
    bool saveAs();

    enum class WriteOutcome { Written, Declined, Failed };
    // Writes the document text to `path` in the document's format, offering
    // UTF-8 when a character does not fit an 8-bit file. A failure is
    // reported to the user here.
    WriteOutcome writeDocument(const QString& path);

    void reportFailure(const QString& what, const QString& reason);

    frmResults& window_;
    platform::Prompts& prompts_;
    InputWindowLink& inputWindow_;

    QString dlgFileName_;
    QString documentFile_;
    platform::TextFileFormat documentFormat_;
};

} // namespace document_window
