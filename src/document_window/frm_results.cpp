/*
 * Runs the document window: a plain text editor fills the client area, and the File, Edit and Help
 * menu items built here pass their clicks to FileCommands and EditCommands, which reach back
 * through this window for the editor, the text and the identity. The window holds the document's
 * identity, caption and changed flag, and adoptFile and adoptUntitled replace all three together
 * and then restart the recovery journal, if one is kept. Each edit sets the changed flag. Closing
 * asks the save question first; only an accepted close ends the journal and emits unloaded.
 */
#include "document_window/frm_results.h"

#include "document_window/document_text.h"
#include "document_window/edit_commands.h"
#include "document_window/file_commands.h"
#include "document_window/wrap_rule.h"
#include "recovery/rebuild.h"
#include "recovery/recorder.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace document_window {

namespace {

// "Courier New" 8.25 pt, or the system's monospace face at that size where
// the machine has no Courier New.
QFont DocumentFont()
{
    QFont font = QFontDatabase::hasFamily(QStringLiteral("Courier New"))
                     ? QFont(QStringLiteral("Courier New"))
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

} // namespace

// Both command objects keep only a reference to this window, so they can be made before the editor
// and the menus exist. Their handlers run later, once createActions has filled menus_.
frmResults::frmResults(platform::Prompts& prompts, platform::Clipboard& clipboard,
                       InputWindowLink& inputWindow, QWidget* parent)
    : QMainWindow(parent),
      fileCommands_(std::make_unique<FileCommands>(*this, prompts, inputWindow)),
      editCommands_(std::make_unique<EditCommands>(*this, prompts, clipboard))
{
    setObjectName(QStringLiteral("frmResults"));

    // The whole client area is the text area: the main window's layout keeps
    // it as large as the area below the menu bar at every size.
    txtEdit_ = new QPlainTextEdit(this);
    txtEdit_->setObjectName(QStringLiteral("txtEdit"));
    txtEdit_->setAccessibleName(tr("Document"));
    txtEdit_->setFont(DocumentFont());
    txtEdit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The editor is handed over by reference; the rule decides where wrapped lines break.
    new LongRunWrapRule(*txtEdit_);  // word boundaries, or anywhere for very long words
    txtEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The filter lets eventFilter take menu shortcuts from the editor before it acts on them
    // itself.
    txtEdit_->installEventFilter(this);
    setCentralWidget(txtEdit_);
    // Any change to the editor's text, typed or replaced by code, sets the changed flag. The adopt
    // methods clear it again afterwards.
    connect(txtEdit_, &QPlainTextEdit::textChanged, this, [this] { txtEdit_Change(); });

    createActions();
    placeAtDesignPosition();
    txtEdit_->setFocus();

    // Form_Load: an untitled document, unchanged.
    adoptUntitled();
}

frmResults::~frmResults() = default;

void frmResults::createActions()
{
    // The bindings follow the member order of menus_ one for one. A member added or moved there
    // must be added or moved here too, or a name binds the wrong member.
    auto& [mnuFile, mnuFileNew, mnuFileOpen, mnuFileSave, mnuFileSaveAs, mnuFilePrint, mnuFileExit, mnuEdit,
           mnuEditCut, mnuEditCopy, mnuEditPaste, mnuEditFind, mnuEditFindNext, mnuHelp, mnuHelpAbout] = menus_;
    mnuFile = menuBar()->addMenu(tr("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileNew = mnuFile->addAction(tr("&New"), [this] { fileCommands_->mnuFileNew_Click(); });
    mnuFileNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileOpen = mnuFile->addAction(tr("&Open..."), [this] { fileCommands_->mnuFileOpen_Click(); });
    mnuFileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFile->addSeparator()->setObjectName(QStringLiteral("Hyphen1"));
    mnuFileSave = mnuFile->addAction(tr("&Save"), [this] { fileCommands_->mnuFileSave_Click(); });
    mnuFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileSaveAs = mnuFile->addAction(tr("Save &As..."), [this] { fileCommands_->mnuFileSaveAs_Click(); });
    // Ctrl+A would normally select all in the editor; eventFilter sends it to Save As instead.
    mnuFileSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuFile->addSeparator()->setObjectName(QStringLiteral("Hyphen2"));
    mnuFilePrint = mnuFile->addAction(tr("&Print..."), [this] { fileCommands_->mnuFilePrint_Click(); });
    mnuFilePrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuFile->addSeparator()->setObjectName(QStringLiteral("Hyphen3"));
    mnuFileExit = mnuFile->addAction(tr("E&xit"), [this] { mnuFileExit_Click(); });

    mnuEdit = menuBar()->addMenu(tr("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    // The Edit items are refreshed each time the menu is about to open, not when their shortcuts
    // are pressed.
    connect(mnuEdit, &QMenu::aboutToShow, this, [this] { editCommands_->mnuEdit_Click(); });
    mnuEditCut = mnuEdit->addAction(tr("Cu&t"), [this] { editCommands_->mnuEditCut_Click(); });
    mnuEditCut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuEditCopy = mnuEdit->addAction(tr("&Copy"), [this] { editCommands_->mnuEditCopy_Click(); });
    mnuEditCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEditPaste = mnuEdit->addAction(tr("&Paste"), [this] { editCommands_->mnuEditPaste_Click(); });
    mnuEditPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuEdit->addSeparator()->setObjectName(QStringLiteral("Hyphen4"));
    mnuEditFind = mnuEdit->addAction(tr("&Find..."), [this] { editCommands_->mnuEditFind_Click(); });
    mnuEditFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuEditFindNext = mnuEdit->addAction(tr("Find &Next"), [this] { editCommands_->mnuEditFindNext_Click(); });
    mnuEditFindNext->setShortcut(QKeySequence(Qt::Key_F3));

    mnuHelp = menuBar()->addMenu(tr("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    // About has a shortcut and no handler: choosing it does nothing.
    mnuHelpAbout = mnuHelp->addAction(tr("A&bout"));
    mnuHelpAbout->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));

    // Object names are given after creation so that the separators and the menus are named apart
    // from the actions.
    const std::pair<QAction*, const char*> names[] = {
        {mnuFileNew, "mnuFileNew"},   {mnuFileOpen, "mnuFileOpen"},         {mnuFileSave, "mnuFileSave"},
        {mnuFileSaveAs, "mnuFileSaveAs"}, {mnuFilePrint, "mnuFilePrint"},   {mnuFileExit, "mnuFileExit"},
        {mnuEditCut, "mnuEditCut"},   {mnuEditCopy, "mnuEditCopy"},         {mnuEditPaste, "mnuEditPaste"},
        {mnuEditFind, "mnuEditFind"}, {mnuEditFindNext, "mnuEditFindNext"}, {mnuHelpAbout, "mnuHelpAbout"},
    };
    for (const auto& [action, name] : names)
        action->setObjectName(QLatin1String(name));
}

// The client area (the part below the menu bar) gets its design size and
// place on the screen.
void frmResults::placeAtDesignPosition()
{
    // A native menu bar lies outside the window and adds no height. Otherwise, with a menu bar 20
    // high, the window starts 20 above DesignClientOrigin and is 20 taller, so the client area
    // lands exactly on the design origin and size.
    const int menuHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
    setGeometry(QRect(DesignClientOrigin - QPoint(0, menuHeight),
                      DesignClientSize + QSize(0, menuHeight)));
}

QString frmResults::documentText()
{
    return ReadDocumentText(*txtEdit_);
}

void frmResults::replaceDocumentText(const QString& text)
{
    ReplaceDocumentText(*txtEdit_, text);
}

QString frmResults::caption() const
{
    return caption_;
}

void frmResults::setCaption(const QString& caption)
{
    caption_ = caption;
    // In a window title "[*]" marks where Qt shows the modified flag, and
    // "[*][*]" shows one "[*]". A path is shown exactly as it was given.
    setWindowTitle(QString(caption).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

void frmResults::adoptFile(const QString& file, const platform::TextFileFormat& format,
                           std::optional<platform::FileFingerprint> onDisk)
{
    // The identity is always replaced whole, so the file, format and fingerprint can never come
    // from different files.
    identity_ = {file, format, std::move(onDisk)};
    setCaption(file + CaptionSuffix);
    markUnchanged();
    restartJournal();
}

void frmResults::adoptUntitled()
{
    identity_ = {};
    setCaption(UntitledCaption);
    markUnchanged();
    restartJournal();
}

void frmResults::adoptRecovered(recovery::RecoveredDocument recovered)
{
    {
        // The pause keeps the journal from recording the recovered text as edits of its own; it
        // lasts only until the end of this block.
        const recovery::JournalRecorder::Pause pause(journal_.get());
        replaceDocumentText(recovered.text);
    }
    const platform::DocumentIdentity& identity = recovered.identity;
    if (identity.isUntitled())
        adoptUntitled();
    else
        adoptFile(identity.file, identity.format, identity.onDisk);
    // This must follow the adopt call, because that call clears the flag. The recovered text is
    // not what the file holds, so the document counts as changed and closing asks about saving it.
    documentChanged_ = true;
    if (journal_)
        journal_->resume(recovered);
}

void frmResults::keepJournalIn(const QString& folder)
{
    // A second call replaces the old journal; the new one starts from the current identity
    // straight away.
    journal_ = std::make_unique<recovery::JournalRecorder>(*txtEdit_->document(), folder);
    restartJournal();
}

void frmResults::restartJournal()
{
    if (journal_)
        journal_->restart(identity_);
}

void frmResults::markUnchanged()
{
    documentChanged_ = false;
}

void frmResults::txtEdit_Change()
{
    documentChanged_ = true;
}

void frmResults::mnuFileExit_Click()
{
    close();
}

void frmResults::closeEvent(QCloseEvent* event)
{
    // Stop comes from Cancel, or from a Save that wrote nothing; the window then stays open with
    // its journal running.
    if (fileCommands_->SaveQuestion() == FileCommands::Answer::Stop) {
        event->ignore();
        return;
    }
    event->accept();
    // Saved or discarded: nothing is left to recover.
    if (journal_)
        journal_->end();
    emit unloaded();
}

QAction* frmResults::menuActionFor(const QKeySequence& keys) const
{
    for (QMenu* menu : {menus_.mnuFile, menus_.mnuEdit, menus_.mnuHelp}) {
        for (QAction* action : menu->actions()) {
            // Items without a shortcut are skipped. Only the three menus are searched, so a key
            // counts here only when one of their items claims it.
            if (!action->shortcut().isEmpty() && action->shortcut().matches(keys) == QKeySequence::ExactMatch)
                return action;
        }
    }
    return nullptr;
}

bool frmResults::eventFilter(QObject* watched, QEvent* event)
{
    // The text area claims Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V and more for
    // itself. A key that belongs to a menu item goes to that item instead.
    if (watched == txtEdit_ && event->type() == QEvent::ShortcutOverride) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // The keypad flag is dropped, so a key typed on the keypad compares equal to the same key
        // from the main keyboard.
        const QKeySequence keys(QKeyCombination(keyEvent->modifiers() & ~Qt::KeypadModifier,
                                                Qt::Key(keyEvent->key())));
        if (menuActionFor(keys) != nullptr) {
            // An ignored ShortcutOverride lets Qt run the shortcut, here the menu action, instead
            // of handing the key to the editor. Returning true ends the filtering.
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace document_window
