#pragma once

#include "document_window/document_identity.h"
#include "engine/generation_run.h"

#include <QMainWindow>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

class QAction;
class QMenu;
class QPlainTextEdit;

namespace platform {
class Prompts;
class Clipboard;
class JournalFile;
} // namespace platform

namespace document_window {

class FileCommands;
class EditCommands;
class RecoveryJournal;
struct RebuiltDocument;
class InputWindowLink;

// The document window: a menu-driven editor whose whole client area is the
// text area txtEdit. The text of txtEdit is the document.
class frmResults : public QMainWindow, public generator::DocumentText {
    Q_OBJECT

public:
    static inline const QString UntitledCaption = QStringLiteral("Document - Yearsmith");
    static inline const QString CaptionSuffix = QStringLiteral(" - Yearsmith");

    frmResults(platform::Prompts& prompts, platform::Clipboard& clipboard,
               InputWindowLink& inputWindow, QWidget* parent = nullptr);
    ~frmResults() override;

    // The whole document text, lines separated by CR LF.
    QString documentText() override;
    // Replaces the whole document text; the change marks the document as
    // changed (txtEdit_Change).
    void replaceDocumentText(const QString& text) override;

    // The caption exactly as the title bar shows it.
    QString caption() const;

    // Which file the document is. It changes only through the two calls
    // below, each of which also sets the caption and counts the document as
    // unchanged (DocumentChanged false).
    const DocumentIdentity& identity() const { return identity_; }
    // The document is `file`, stored in `format` and holding what `onDisk`
    // describes: after Open, and after Save or Save As wrote it. The caption
    // is the file name and " - Yearsmith".
    void adoptFile(const QString& file, const platform::TextFileFormat& format,
                   std::optional<platform::FileFingerprint> onDisk);
    // The document is untitled, UTF-8 with CR LF: when the window is loaded
    // and after New. The caption is "Document - Yearsmith".
    void adoptUntitled();
    // The document is the one a journal left behind rebuilds: its text,
    // still to be saved, of the journal's file (or untitled) in its format;
    // the caption is as for that file, which is known as it was when the
    // journal began. The journal goes on in `journalFile`.
    void adoptRecovered(const RebuiltDocument& rebuilt, std::unique_ptr<platform::JournalFile> journalFile);

    // Keeps a recovery journal of the document's unsaved changes in
    // `folder`. Without it no journal is kept.
    void keepJournalIn(const QString& folder);
    RecoveryJournal* journal() const { return journal_.get(); }

    QPlainTextEdit* txtEdit() const { return txtEdit_; }
    FileCommands& fileCommands() { return *fileCommands_; }
    EditCommands& editCommands() { return *editCommands_; }

    // The window's state, alongside its controls.
    bool DocumentChanged = false;  // changed since loaded or last cleared by a file command
    bool SaveCancelled = false;    // the last Save As ended without writing the file
    QString FindString;            // the text last asked for by Find

    // The menu tree, in display order.
    QMenu* mnuFile = nullptr;
    QAction* mnuFileNew = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileSave = nullptr;
    QAction* mnuFileSaveAs = nullptr;
    QAction* mnuFilePrint = nullptr;
    QAction* mnuFileExit = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditCut = nullptr;
    QAction* mnuEditCopy = nullptr;
    QAction* mnuEditPaste = nullptr;
    QAction* mnuEditFind = nullptr;
    QAction* mnuEditFindNext = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpAbout = nullptr;

signals:
    // The window has been closed for good: the save question let it go.
    void unloaded();

protected:
    // Form_Unload: the save question may keep the window open.
    void closeEvent(QCloseEvent* event) override;
    // Lets the menu's shortcuts through while txtEdit has the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The design size of the client area (below the menu bar) and its
    // place on the screen, in pixels at 96 dpi.
    static constexpr QSize DesignClientSize{442, 261};
    static constexpr QPoint DesignClientOrigin{76, 122};

    void setCaption(const QString& caption);
    void restartJournal();
    void createActions();
    void placeAtDesignPosition();
    QAction* menuActionFor(const QKeySequence& keys) const;
    void txtEdit_Change();
    void mnuFileExit_Click();

    QPlainTextEdit* txtEdit_ = nullptr;
    DocumentIdentity identity_;
    QString caption_;
    std::unique_ptr<FileCommands> fileCommands_;
    std::unique_ptr<EditCommands> editCommands_;
    std::unique_ptr<RecoveryJournal> journal_;
};

} // namespace document_window
