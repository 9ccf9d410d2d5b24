#pragma once

#include "platform/file_fingerprint.h"
#include "platform/text_file.h"

#include <QString>

#include <optional>

namespace platform {
class Prompts;
struct DocumentIdentity;
}

namespace document_window {

class frmResults;
class InputWindowLink;
using DocumentIdentity = platform::DocumentIdentity;

// The File menu of the document window and the save question.
class FileCommands {
public:
    enum class Answer { GoOn, Stop };

    FileCommands(frmResults& window, platform::Prompts& prompts, InputWindowLink& inputWindow);

    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    // Opens `path` as File > Open does once a file is chosen; false (the
    // user told why) when it cannot be read.
    bool openFile(const QString& path);
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFilePrint_Click();

    // Asked before New, Open and the closing of the window when the
    // document has changed.
    Answer SaveQuestion();

    // The file name the file dialogs last returned (dlgEdit's file name);
    // Save As offers it. It is not the document's file (the window's
    // identity): a cancelled Open empties it and the document keeps its file.
    const QString& dialogFileName() const { return dlgFileName_; }

private:
    // Save and Save As; true when the file was written, and the document
    // then is that file.
    bool save();
    bool saveAs();

    // What a write left on disk.
    struct Written {
        platform::TextFileFormat format;
        std::optional<platform::FileFingerprint> onDisk;
    };

    // Writes the document text to `path` in `format`, offering UTF-8 when a
    // character does not fit an 8-bit file. Gives the format written and
    // what the file now holds, or nothing when the user declined or the
    // write failed (a failure is reported to the user here).
    std::optional<Written> writeDocument(const QString& path, platform::TextFileFormat format);

    // Before Save overwrites the document's own file: true to go on. When
    // another program changed the file since it was opened or saved, the
    // user decides.
    bool mayOverwrite(const DocumentIdentity& identity);

    void reportFailure(const QString& what, const QString& reason);

    frmResults& window_;
    platform::Prompts& prompts_;
    InputWindowLink& inputWindow_;

    QString dlgFileName_;
};

} // namespace document_window
