#include "document_window/frm_results.h"

#include "document_window/document_text.h"
#include "document_window/edit_commands.h"
#include "document_window/file_commands.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace document_window {

frmResults::frmResults(platform::Prompts& prompts, platform::Clipboard& clipboard,
                       InputWindowLink& inputWindow, QWidget* parent)
    : QMainWindow(parent),
      fileCommands_(std::make_unique<FileCommands>(*this, prompts, inputWindow)),
      editCommands_(std::make_unique<EditCommands>(*this, prompts, clipboard))
{
    setWindowTitle(UntitledCaption);
    txtEdit_ = new QPlainTextEdit(this);
    txtEdit_->setObjectName(QStringLiteral("txtEdit"));
    setCentralWidget(txtEdit_);
    connect(txtEdit_, &QPlainTextEdit::textChanged, this, [this] { txtEdit_Change(); });
    createActions();
    // Form_Load: both flags start false; FindString is left alone.
    DocumentChanged = false;
    SaveCancelled = false;
}

frmResults::~frmResults() = default;

void frmResults::createActions()
{
    mnuFile = menuBar()->addMenu(tr("&File"));
    mnuFileNew = mnuFile->addAction(tr("&New"), [this] { fileCommands_->mnuFileNew_Click(); });
    mnuFileNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileOpen = mnuFile->addAction(tr("&Open..."), [this] { fileCommands_->mnuFileOpen_Click(); });
    mnuFileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFile->addSeparator();
    mnuFileSave = mnuFile->addAction(tr("&Save"), [this] { fileCommands_->mnuFileSave_Click(); });
    mnuFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileSaveAs = mnuFile->addAction(tr("Save &As..."), [this] { fileCommands_->mnuFileSaveAs_Click(); });
    mnuFileSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuFile->addSeparator();
    mnuFilePrint = mnuFile->addAction(tr("&Print..."), [this] { fileCommands_->mnuFilePrint_Click(); });
    mnuFilePrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuFile->addSeparator();
    mnuFileExit = mnuFile->addAction(tr("E&xit"), [this] { mnuFileExit_Click(); });

    mnuEdit = menuBar()->addMenu(tr("&Edit"));
    connect(mnuEdit, &QMenu::aboutToShow, this, [this] { editCommands_->mnuEdit_Click(); });
    mnuEditCut = mnuEdit->addAction(tr("Cu&t"), [this] { editCommands_->mnuEditCut_Click(); });
    mnuEditCut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuEditCopy = mnuEdit->addAction(tr("&Copy"), [this] { editCommands_->mnuEditCopy_Click(); });
    mnuEditCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEditPaste = mnuEdit->addAction(tr("&Paste"), [this] { editCommands_->mnuEditPaste_Click(); });
    mnuEditPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuEdit->addSeparator();
    mnuEditFind = mnuEdit->addAction(tr("&Find..."), [this] { editCommands_->mnuEditFind_Click(); });
    mnuEditFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    mnuEditFindNext = mnuEdit->addAction(tr("Find &Next"), [this] { editCommands_->mnuEditFindNext_Click(); });
    mnuEditFindNext->setShortcut(QKeySequence(Qt::Key_F3));

    mnuHelp = menuBar()->addMenu(tr("&Help"));
    mnuHelpAbout = mnuHelp->addAction(tr("A&bout"));
    mnuHelpAbout->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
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
    return windowTitle();
}

void frmResults::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void frmResults::txtEdit_Change()
{
    DocumentChanged = true;
}

void frmResults::mnuFileExit_Click()
{
    close();
}

void frmResults::closeEvent(QCloseEvent* event)
{
    if (fileCommands_->SaveQuestion() == FileCommands::Answer::Stop) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace document_window
