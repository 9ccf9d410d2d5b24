#pragma once

#include "platform/document_identity.h"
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
} // namespace platform

namespace recovery {
class JournalRecorder;
struct RecoveredDocument;
} // namespace recovery

namespace document_window {

class FileCommands;
class EditCommands;
class InputWindowLink;

// The document window: a menu-driven editor whose whole client area is the
// text area txtEdit. The text of txtEdit is the document.
class frmResults : public QMainWindow, public engine::DocumentText {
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
    // unchanged (markUnchanged).
    const platform::DocumentIdentity& identity() const { return identity_; }
    // The document is `file`, stored in `format` and holding what `onDisk`
    // describes: after Open, and after Save or Save As wrote it. The caption
    // is the file name and " - Yearsmith".
    void adoptFile(const QString& file, const platform::TextFileFormat& format,
                   std::optional<platform::FileFingerprint> onDisk);
    // The document is untitled, UTF-8 with CR LF: when the window is loaded
    // and after New. The caption is "Document - Yearsmith".
    void adoptUntitled();
    // The document holds what a journal left behind rebuilt, not saved yet:
    // it takes the recovered identity as Open or New would, then counts as
    // changed, and the journal goes on.
    void adoptRecovered(recovery::RecoveredDocument recovered);

    // Keeps a recovery journal of the document's unsaved changes in
    // `folder`. Without it no journal is kept.
    void keepJournalIn(const QString& folder);
    recovery::JournalRecorder* journal() const { return journal_.get(); }

    QPlainTextEdit* txtEdit() const { return txtEdit_; }
    FileCommands& fileCommands() { return *fileCommands_; }
    EditCommands& editCommands() { return *editCommands_; }

    // The document has changed since the window was loaded or since a file
    // command last counted it as unchanged. Every change to the text sets it,
    // even one that a later change undoes; only the identity calls above and
    // markUnchanged clear it.
    bool DocumentChanged() const { return documentChanged_; }
    // Counts the document as unchanged, keeping its text and file: for a
    // caller that has just replaced the text with what it wants to count as
    // saved. The next change sets DocumentChanged again.
    void markUnchanged();

    // The menu tree, in display order. The window builds it once; others
    // use the items (enable them, trigger them) but never replace them.
    struct MenuTree {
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
    };
    const MenuTree& menus() const { return menus_; }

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
    MenuTree menus_;
    bool documentChanged_ = false;
    platform::DocumentIdentity identity_;
    QString caption_;
    std::unique_ptr<FileCommands> fileCommands_;
    std::unique_ptr<EditCommands> editCommands_;
    std::unique_ptr<recovery::JournalRecorder> journal_;
};

} // namespace document_window
