// The File menu of the document window: the save question, New, Open, Save,
// Save As and Print, through a real frmResults and real files.
#include "file_bytes.h"
#include "document_window/file_commands.h"
#include "document_window/frm_results.h"

#include "platform/qt_prompts.h"

#include "fake_clipboard.h"
#include "fake_input_window.h"
#include "find_string.h"
#include "scripted_prompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>

#include <memory>

namespace {

using document_window::FileCommands;
using document_window::frmResults;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

// The question asked before New, Open or Close when the document has changed. Cancel is its
// default, the answer given when no answer is scripted.
const platform::MessageBoxSpec SaveQuestion{QStringLiteral("Do you want to save the current document?"),
                                            QStringLiteral("Editor"), MsgIcon::Exclamation,
                                            MsgButtons::YesNoCancel, MsgResult::Cancel};

using test_support::Bytes;
using test_support::Put;

class FileCommandsTest : public ::testing::Test {
protected:
    // Every test gets a fresh window built over the fakes, and a temporary folder for its files.
    void SetUp() override
    {
        window = std::make_unique<frmResults>(prompts, clipboard, input);
        ASSERT_TRUE(dir.isValid());
    }

    FileCommands& commands() { return window->fileCommands(); }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // Opens `file` through File > Open on an unchanged document.
    void open(const QString& file)
    {
        prompts.fileAnswers.push_back(file);
        commands().mnuFileOpen_Click();
        ASSERT_EQ(window->caption(), file + QStringLiteral(" - Yearsmith"));
        forgetPrompts();
    }

    // The user edits the document.
    void edit(const QString& text) { window->replaceDocumentText(text); }

    void forgetPrompts()
    {
        prompts.messageBoxes.clear();
        prompts.fileDialogs.clear();
    }

    // Counts the recorded file dialogs of one kind: save dialogs when save is true, open dialogs
    // otherwise.
    int dialogsShown(bool save) const
    {
        return int(std::count_if(prompts.fileDialogs.begin(), prompts.fileDialogs.end(),
                                 [save](const auto& shown) { return shown.save == save; }));
    }

    test_support::ScriptedPrompts prompts;
    test_support::FakeClipboard clipboard;
    test_support::FakeInputWindow input;
    std::unique_ptr<frmResults> window;
    QTemporaryDir dir;
};

// ---------------------------------------------------------------------------
// The save question before New, Open and the closing of the window.

enum class Command { New, Open, Close };
// Untitled has been edited but never saved. Titled has been opened from a file and then edited.
// TitledReadOnly is the same file made read-only after it was opened.
enum class Document { Unchanged, Untitled, Titled, TitledReadOnly };
// Failing answers the dialog with the temporary folder itself, so the write must fail.
enum class SaveAsDialog { NotShown, Chosen, Cancelled, Failing };

struct QuestionCase {
    Document document;
    MsgResult answer;
    SaveAsDialog saveAs;
    // Whether New, Open or Close runs to its end after the question.
    bool goesOn;
};

std::string CommandName(Command c)
{
    switch (c) {
    case Command::New: return "New";
    case Command::Open: return "Open";
    case Command::Close: return "Close";
    }
    return "";
}

class SaveQuestionMatrix : public FileCommandsTest,
                           public ::testing::WithParamInterface<std::tuple<Command, QuestionCase>> {};

TEST_P(SaveQuestionMatrix, AsksSavesAndGoesOnOrStops)
{
    const auto& [command, c] = GetParam();
    const QString titled = path("titled.txt");
    const QString other = path("other.txt");
    const QString chosen = path("chosen");
    // "other.txt" is written with LF, and Open shows it with CR LF.
    Put(other, "other file\n");

    if (c.document == Document::Titled || c.document == Document::TitledReadOnly) {
        Put(titled, "before\r\n");
        open(titled);
    }
    if (c.document != Document::Unchanged)
        edit(QStringLiteral("edited\r\ntext"));
    if (c.document == Document::TitledReadOnly) {
        // The mode is changed only after the open and the edit, so the open succeeds and only the
        // save is refused.
        ASSERT_EQ(::chmod(QFile::encodeName(titled).constData(), 0444), 0);
    }
    const QString captionBefore = window->caption();

    // The answer is queued even for Unchanged. There it goes unused, since no question may be
    // asked.
    prompts.messageAnswers.push_back(c.answer);
    switch (c.saveAs) {
    case SaveAsDialog::NotShown: break;
    case SaveAsDialog::Chosen: prompts.fileAnswers.push_back(chosen); break;
    case SaveAsDialog::Cancelled: prompts.fileAnswers.push_back(std::nullopt); break;
    case SaveAsDialog::Failing: prompts.fileAnswers.push_back(dir.path()); break;  // a folder
    }
    // Queued after any Save As answer, so the Save As dialog takes its own answer first. New and
    // Close leave this one unused.
    prompts.fileAnswers.push_back(other);  // for Open's own dialog

    bool closed = false;
    switch (command) {
    case Command::New: commands().mnuFileNew_Click(); break;
    case Command::Open: commands().mnuFileOpen_Click(); break;
    case Command::Close: closed = window->close(); break;
    }

    // The question, exactly, when the document had changed; then a failure
    // report when saving failed.
    const bool asked = c.document != Document::Unchanged;
    // Saving fails in two ways: Save As into a folder, or Save onto the read-only file. Each adds
    // a stop box after the question.
    const bool failed = c.answer == MsgResult::Yes &&
                        (c.saveAs == SaveAsDialog::Failing || c.document == Document::TitledReadOnly);
    ASSERT_EQ(prompts.messageBoxes.size(), size_t(asked) + size_t(failed));
    if (asked) {
        EXPECT_EQ(prompts.messageBoxes[0], SaveQuestion);
    }
    if (failed) {
        EXPECT_EQ(prompts.messageBoxes[1].icon, MsgIcon::Stop);
        EXPECT_TRUE(prompts.messageBoxes[1].text.contains(
            c.saveAs == SaveAsDialog::Failing ? dir.path() : titled));
    }
    // Only save dialogs are counted here. Open's own dialog is checked in the goesOn branch.
    EXPECT_EQ(dialogsShown(true), c.saveAs == SaveAsDialog::NotShown ? 0 : 1);

    // What was saved.
    const bool savedTitled = c.document == Document::Titled && c.answer == MsgResult::Yes;
    // The chosen file exists only after a successful Save As. Otherwise Bytes returns its
    // "<unreadable>" marker.
    EXPECT_EQ(Bytes(chosen), c.saveAs == SaveAsDialog::Chosen ? QByteArray("edited\r\ntext")
                                                                 : QByteArray("<unreadable>"));
    if (c.document == Document::Titled || c.document == Document::TitledReadOnly) {
        EXPECT_EQ(Bytes(titled), savedTitled ? QByteArray("edited\r\ntext") : QByteArray("before\r\n"));
    }

    if (c.goesOn) {
        switch (command) {
        case Command::New:
            // input.resets counts how often New reset the input window; it must happen exactly
            // once.
            EXPECT_EQ(input.resets, 1);
            EXPECT_EQ(window->documentText(), QString());
            EXPECT_EQ(window->caption(), frmResults::UntitledCaption);
            break;
        case Command::Open:
            EXPECT_EQ(dialogsShown(false), 1);
            EXPECT_EQ(window->documentText(), QStringLiteral("other file\r\n"));
            EXPECT_EQ(window->caption(), other + QStringLiteral(" - Yearsmith"));
            break;
        case Command::Close: EXPECT_TRUE(closed); break;
        }
        if (command != Command::Close) {
            // After New or Open the document is fresh and unchanged. Close is left out because the
            // window is gone.
            EXPECT_FALSE(window->DocumentChanged());
        }
    } else {
        // Stopped: no further step, the document as it was.
        EXPECT_EQ(input.resets, 0);
        EXPECT_EQ(dialogsShown(false), 0);
        EXPECT_FALSE(closed);
        EXPECT_EQ(window->documentText(), QStringLiteral("edited\r\ntext"));
        EXPECT_EQ(window->caption(), captionBefore);
        EXPECT_TRUE(window->DocumentChanged());
    }
}

// Yes on an untitled document goes through Save As and goes on only if the file was written. Yes
// on a titled document saves in place. No discards the edits. Cancel stops the command. Combined
// with the three commands, this gives 30 tests.
const QuestionCase QuestionCases[] = {
    {Document::Unchanged, MsgResult::Cancel, SaveAsDialog::NotShown, true},
    {Document::Untitled, MsgResult::No, SaveAsDialog::NotShown, true},
    {Document::Untitled, MsgResult::Cancel, SaveAsDialog::NotShown, false},
    {Document::Untitled, MsgResult::Yes, SaveAsDialog::Chosen, true},
    {Document::Untitled, MsgResult::Yes, SaveAsDialog::Cancelled, false},
    {Document::Untitled, MsgResult::Yes, SaveAsDialog::Failing, false},
    {Document::Titled, MsgResult::Yes, SaveAsDialog::NotShown, true},
    {Document::Titled, MsgResult::No, SaveAsDialog::NotShown, true},
    {Document::Titled, MsgResult::Cancel, SaveAsDialog::NotShown, false},
    {Document::TitledReadOnly, MsgResult::Yes, SaveAsDialog::NotShown, false},
};

// Each name array is indexed by the enumerator's value, so its entries must stay in the same order
// as the enumerators. Unchanged leaves out the answer. NotShown adds nothing, so Open_Untitled_Yes
// is followed only by SaveAsChosen, SaveAsCancelled or SaveAsFailing.
std::string QuestionCaseName(const ::testing::TestParamInfo<std::tuple<Command, QuestionCase>>& info)
{
    const Command command = std::get<0>(info.param);
    const QuestionCase& c = std::get<1>(info.param);
    static const char* documents[] = {"Unchanged", "Untitled", "Titled", "TitledReadOnly"};
    static const char* answers[] = {"Ok", "Yes", "No", "Cancel"};
    static const char* saveAs[] = {"", "SaveAsChosen", "SaveAsCancelled", "SaveAsFailing"};
    return CommandName(command) + "_" + documents[int(c.document)] +
           (c.document == Document::Unchanged ? std::string() : std::string("_") + answers[int(c.answer)]) +
           saveAs[int(c.saveAs)];
}

INSTANTIATE_TEST_SUITE_P(NewOpenClose, SaveQuestionMatrix,
                         ::testing::Combine(::testing::Values(Command::New, Command::Open, Command::Close),
                                            ::testing::ValuesIn(QuestionCases)),
                         QuestionCaseName);

TEST_F(FileCommandsTest, SaveAsCancelledFromTheMenuDoesNotStopALaterQuestion)
{
    edit(QStringLiteral("text"));
    // With no file answer queued, the dialog counts as cancelled. That cancel must not carry over
    // into the later question's Save As, which still shows, writes and goes on.
    commands().mnuFileSaveAs_Click();  // cancelled: nothing scripted

    prompts.messageAnswers.push_back(MsgResult::Yes);
    prompts.fileAnswers.push_back(path("kept.txt"));
    EXPECT_EQ(commands().SaveQuestion(), FileCommands::Answer::GoOn);
    EXPECT_EQ(Bytes(path("kept.txt")), QByteArray("text"));
}

// ---------------------------------------------------------------------------
// New, Open, Save and Save As, step by step.

TEST_F(FileCommandsTest, NewClearsTheDocumentAndTheDialogNameAndShowsTheInputWindow)
{
    const QString file = path("a.txt");
    Put(file, "alpha");
    open(file);
    // New must leave the FindString alone while it clears the document, the caption and the
    // dialog's name.
    test_support::LeaveFindString(*window, prompts, QStringLiteral("dragon"));
    commands().mnuFileNew_Click();

    EXPECT_TRUE(prompts.messageBoxes.empty());
    EXPECT_EQ(window->documentText(), QString());
    EXPECT_FALSE(window->DocumentChanged());
    EXPECT_EQ(window->caption(), QStringLiteral("Document - Yearsmith"));
    EXPECT_EQ(commands().dialogFileName(), QString());
    EXPECT_EQ(window->editCommands().FindString(), QStringLiteral("dragon"));
    EXPECT_EQ(input.resets, 1);

    // The save dialog of the next Save offers no name, and a new document is
    // UTF-8 with CR LF.
    edit(QStringLiteral("\u20AC\r\nline"));
    prompts.fileAnswers.push_back(path("new.txt"));
    commands().mnuFileSave_Click();
    ASSERT_EQ(prompts.fileDialogs.size(), 1u);
    // The save dialog's file name must be empty after New, even though a file was open before.
    EXPECT_EQ(prompts.fileDialogs[0].settings.fileName, QString());
    EXPECT_EQ(Bytes(path("new.txt")), QByteArray("\xE2\x82\xAC\r\nline"));
}

TEST_F(FileCommandsTest, OpenShowsItsDialogAndTakesTheFile)
{
    const QString file = path("chronicle.txt");
    // An LF file shows as CR LF document text. Three blocks means the final break leaves an empty
    // last line.
    Put(file, "one\ntwo\n");
    edit(QStringLiteral("unsaved"));
    prompts.messageAnswers.push_back(MsgResult::No);
    prompts.fileAnswers.push_back(file);
    commands().mnuFileOpen_Click();

    ASSERT_EQ(prompts.fileDialogs.size(), 1u);
    EXPECT_FALSE(prompts.fileDialogs[0].save);
    // The open dialog gets both filters and no name.
    EXPECT_EQ(prompts.fileDialogs[0].settings,
              (platform::FileDialogSpec{QStringLiteral("Text Files(*.txt)|*.txt|All Files(*.*)|*.*"), QString(),
                                        false, false}));
    EXPECT_EQ(window->documentText(), QStringLiteral("one\r\ntwo\r\n"));
    EXPECT_EQ(window->txtEdit()->document()->blockCount(), 3);
    EXPECT_FALSE(window->DocumentChanged());
    EXPECT_EQ(window->caption(), file + QStringLiteral(" - Yearsmith"));
    EXPECT_EQ(commands().dialogFileName(), file);
}

TEST_F(FileCommandsTest, OpenCancelledLeavesTheChangedDocumentAndEmptiesTheDialogName)
{
    const QString file = path("a.txt");
    Put(file, "alpha");
    open(file);
    edit(QStringLiteral("changed"));
    prompts.messageAnswers.push_back(MsgResult::No);
    // No file answer is queued, so the open dialog counts as cancelled.
    commands().mnuFileOpen_Click();  // the dialog is cancelled

    EXPECT_EQ(window->documentText(), QStringLiteral("changed"));
    EXPECT_EQ(window->caption(), file + QStringLiteral(" - Yearsmith"));
    EXPECT_TRUE(window->DocumentChanged());
    EXPECT_EQ(prompts.messageBoxes.size(), 1u);  // only the question: a cancel is silent
    // The dialog's name is emptied while the caption and the document's own file stay, which the
    // Save below relies on.
    EXPECT_EQ(commands().dialogFileName(), QString());

    // Save still writes the document's own file, the one the caption names.
    commands().mnuFileSave_Click();
    EXPECT_EQ(Bytes(file), QByteArray("changed"));
    EXPECT_FALSE(window->DocumentChanged());
}

TEST_F(FileCommandsTest, OpenEmptyFile)
{
    const QString file = path("empty.txt");
    // An empty file opens as empty text and counts as an unchanged, titled document.
    Put(file, "");
    edit(QStringLiteral("something"));
    prompts.messageAnswers.push_back(MsgResult::No);
    prompts.fileAnswers.push_back(file);
    commands().mnuFileOpen_Click();
    EXPECT_EQ(window->documentText(), QString());
    EXPECT_FALSE(window->DocumentChanged());
    EXPECT_EQ(window->caption(), file + QStringLiteral(" - Yearsmith"));
}

TEST_F(FileCommandsTest, OpenFailureIsReportedAndChangesNothing)
{
    const QString fifo = path("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString missing = path("missing.txt");
    edit(QStringLiteral("kept"));
    // A FIFO, a folder and a missing file. Each must give the question (answered No) and then a
    // report naming the target, while the edited text and the untitled caption stay.
    for (const QString& target : {fifo, dir.path(), missing}) {
        forgetPrompts();
        prompts.messageAnswers.push_back(MsgResult::No);
        prompts.fileAnswers.push_back(target);
        commands().mnuFileOpen_Click();
        ASSERT_EQ(prompts.messageBoxes.size(), 2u) << target.toStdString();
        const platform::MessageBoxSpec& report = prompts.messageBoxes[1];
        EXPECT_TRUE(report.text.contains(target)) << report.text.toStdString();
        EXPECT_EQ(report.title, QStringLiteral("Editor"));
        EXPECT_EQ(report.buttons, MsgButtons::Ok);
        EXPECT_EQ(window->documentText(), QStringLiteral("kept"));
        EXPECT_EQ(window->caption(), frmResults::UntitledCaption);
        EXPECT_TRUE(window->DocumentChanged());
    }
}

TEST_F(FileCommandsTest, SaveAsUsesItsDialogAndNamesTheDocumentAfterTheFile)
{
    edit(QStringLiteral("chronicle"));
    const QString file = path("no-extension");
    prompts.fileAnswers.push_back(file);
    commands().mnuFileSaveAs_Click();

    ASSERT_EQ(prompts.fileDialogs.size(), 1u);
    EXPECT_TRUE(prompts.fileDialogs[0].save);
    EXPECT_EQ(prompts.fileDialogs[0].settings,
              (platform::FileDialogSpec{QStringLiteral("Text Files(*.txt)|*.txt"), QString(), true, true}));
    EXPECT_EQ(Bytes(file), QByteArray("chronicle"));
    // Save As adds no ".txt" to a name typed without it.
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".txt")));
    EXPECT_EQ(window->caption(), file + QStringLiteral(" - Yearsmith"));
    EXPECT_FALSE(window->DocumentChanged());

    // The next Save As offers the document's name; Save writes it silently.
    edit(QStringLiteral("chronicle, longer"));
    // The named, changed document is written by Save without any dialog.
    commands().mnuFileSave_Click();
    EXPECT_EQ(Bytes(file), QByteArray("chronicle, longer"));
    commands().mnuFileSaveAs_Click();
    // The next Save As dialog offers the document's own path as its name.
    EXPECT_EQ(prompts.fileDialogs.back().settings.fileName, file);
}

TEST_F(FileCommandsTest, FailedSaveAsKeepsTheDocumentsOwnFile)
{
    const QString file = path("own.txt");
    Put(file, "own\n");
    open(file);
    edit(QStringLiteral("newer\r\n"));
    const QString fifo = path("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);

    prompts.fileAnswers.push_back(fifo);
    commands().mnuFileSaveAs_Click();
    ASSERT_EQ(prompts.messageBoxes.size(), 1u);
    EXPECT_TRUE(prompts.messageBoxes[0].text.contains(fifo));
    // The FIFO must still be a FIFO after the failed Save As, not replaced by a regular file.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(window->caption(), file + QStringLiteral(" - Yearsmith"));
    EXPECT_TRUE(window->DocumentChanged());

    // Save writes the file the caption names, in its own line breaks.
    commands().mnuFileSave_Click();
    EXPECT_EQ(Bytes(file), QByteArray("newer\n"));
    EXPECT_FALSE(window->DocumentChanged());
}

TEST_F(FileCommandsTest, SaveOfAReadOnlyFileIsRefusedAndReported)
{
    const QString file = path("read-only.txt");
    Put(file, "old");
    open(file);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    edit(QStringLiteral("new"));
    commands().mnuFileSave_Click();

    ASSERT_EQ(prompts.messageBoxes.size(), 1u);
    EXPECT_TRUE(prompts.messageBoxes[0].text.contains(file));
    // The report names both the file and its read-only state. The file keeps its old bytes, and
    // the document stays changed.
    EXPECT_TRUE(prompts.messageBoxes[0].text.contains(QStringLiteral("read-only")));
    EXPECT_EQ(Bytes(file), QByteArray("old"));
    EXPECT_TRUE(window->DocumentChanged());
}

// Which file the document is, step by step: Open and Save As take the file,
// a failed Save As keeps it, New makes the document untitled again.
TEST_F(FileCommandsTest, TheDocumentsFileAndFormatFollowTheFileCommands)
{
    using platform::LineBreak;
    using platform::TextEncoding;
    using platform::TextFileFormat;
    EXPECT_TRUE(window->identity().isUntitled());
    // A window that has never opened a file is untitled and uses a default-built format.
    EXPECT_EQ(window->identity().format, TextFileFormat{});

    const QString file = path("old.txt");
    Put(file, "caf\xE9\nbar\n");
    open(file);
    EXPECT_EQ(window->identity().file, file);
    // Open detects the format from the file's bytes, and Save As keeps that format, writing the
    // same bytes back.
    EXPECT_EQ(window->identity().format, (TextFileFormat{TextEncoding::Windows1252, LineBreak::Lf}));

    const QString copy = path("copy.txt");
    prompts.fileAnswers.push_back(copy);
    commands().mnuFileSaveAs_Click();
    EXPECT_EQ(window->identity().file, copy);
    EXPECT_EQ(window->identity().format, (TextFileFormat{TextEncoding::Windows1252, LineBreak::Lf}));
    EXPECT_EQ(Bytes(copy), QByteArray("caf\xE9\nbar\n"));

    prompts.fileAnswers.push_back(dir.path());  // a folder: the write fails
    commands().mnuFileSaveAs_Click();
    EXPECT_EQ(window->identity().file, copy);
    EXPECT_EQ(window->caption(), copy + QStringLiteral(" - Yearsmith"));
    // A failed Save As keeps the document's file and caption, yet the dialog's name takes the
    // folder path that was typed.
    EXPECT_EQ(commands().dialogFileName(), dir.path()) << "the dialog's name is kept apart";

    commands().mnuFileNew_Click();
    EXPECT_TRUE(window->identity().isUntitled());
    // New makes the document untitled again and resets the format to its default.
    EXPECT_EQ(window->identity().format, TextFileFormat{});
}

// ---------------------------------------------------------------------------
// The caption shows the path exactly as the dialog returned it, "[*]" (Qt's
// mark for a modified window) included.

class CaptionOfAPath : public FileCommandsTest, public ::testing::WithParamInterface<const char*> {
protected:
    // What the title bar shows.
    QString shownTitle()
    {
        // winId creates the native window, so windowHandle is not null and its title is the one
        // the title bar shows. Qt treats "[*]" in a window title as its modified mark, so the path
        // must still come through character for character.
        window->winId();
        return window->windowHandle()->title();
    }
};

TEST_P(CaptionOfAPath, IsThePathAsGivenAfterOpenAndSaveAs)
{
    const QString file = path(GetParam());
    Put(file, "text");
    open(file);
    EXPECT_EQ(shownTitle(), file + QStringLiteral(" - Yearsmith"));
    EXPECT_EQ(window->caption(), file + QStringLiteral(" - Yearsmith"));

    // A changed document is still that file: Save writes it without a dialog.
    edit(QStringLiteral("changed"));
    EXPECT_EQ(shownTitle(), file + QStringLiteral(" - Yearsmith"));
    commands().mnuFileSave_Click();
    EXPECT_TRUE(prompts.fileDialogs.empty());
    EXPECT_EQ(Bytes(file), QByteArray("changed"));

    // Adding ".copy[*]" gives even the plain.txt case a "[*]" in its Save As path.
    const QString copy = path(GetParam()) + QStringLiteral(".copy[*]");
    prompts.fileAnswers.push_back(copy);
    commands().mnuFileSaveAs_Click();
    EXPECT_EQ(shownTitle(), copy + QStringLiteral(" - Yearsmith"));
    EXPECT_EQ(window->caption(), copy + QStringLiteral(" - Yearsmith"));

    commands().mnuFileNew_Click();
    EXPECT_EQ(shownTitle(), QStringLiteral("Document - Yearsmith"));
}

// The paths hold a plain name, a single mark, a repeated mark, a nested mark and an unclosed
// bracket.
INSTANTIATE_TEST_SUITE_P(Paths, CaptionOfAPath,
                         ::testing::Values("plain.txt", "a[*]b.txt", "[*][*].txt", "a[[*]]b.txt", "[*"));

// ---------------------------------------------------------------------------
// Every fixture opened in the window and saved comes back byte for byte: the
// window's document text keeps NUL, U+00A0, U+2028 and every 8-bit character.

class WindowRoundTrip : public FileCommandsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowRoundTrip, OpenAndSaveGiveBackTheSameBytes)
{
    // YEARSMITH_TEST_DATA_DIR is a string macro that the build must define, pointing at the folder
    // of fixtures.
    const QByteArray original =
        Bytes(QStringLiteral(YEARSMITH_TEST_DATA_DIR "/text_files/") + QLatin1String(GetParam()));
    const QString file = path("copy.txt");
    Put(file, original);
    open(file);
    // Setting the text to itself counts as a user change, so Save rewrites the whole file from the
    // document text.
    edit(window->documentText());  // the user touched it
    commands().mnuFileSave_Click();
    EXPECT_TRUE(prompts.messageBoxes.empty());
    EXPECT_EQ(Bytes(file), original);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WindowRoundTrip,
                         ::testing::Values("utf8_bom_crlf.txt", "utf8_lf.txt", "utf8_cr_no_final_break.txt",
                                           "utf8_double_bom_lf.txt", "cp1252_all_bytes_crlf.txt",
                                           "cp1252_all_bytes_lf.txt", "cp1252_all_bytes_cr.txt", "empty.txt",
                                           "only_breaks_lf.txt"));

// ---------------------------------------------------------------------------
// Another program changed the document's file: Save asks before it
// overwrites, and only then.

enum class OnDisk { Untouched, Touched, SameSizeNewBytes, Longer, Deleted };

struct ChangedOnDiskCase {
    const char* name;
    OnDisk change;
    // Queued for the overwrite question and used only when asks is true.
    MsgResult answer;  // to the question, when it is asked
    bool asks;
    bool writes;
};

void PrintTo(const ChangedOnDiskCase& c, std::ostream* os)
{
    *os << c.name;
}

// Sets the file's modification time ten seconds on.
void MoveTimeOn(const QString& file)
{
    // The file is opened so its modification time can be set. A failed ASSERT here ends only this
    // helper.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(f.fileTime(QFileDevice::FileModificationTime).addSecs(10),
                              QFileDevice::FileModificationTime));
}

platform::MessageBoxSpec ChangedOnDiskQuestion(const QString& file)
{
    // The file's path goes into the text through arg. The question's default is Cancel, as with
    // the save question.
    return {QStringLiteral("The file \"%1\" was changed by another program since it was opened or saved.\n\n"
                           "Do you want to overwrite it?")
                .arg(file),
            QStringLiteral("Editor"), MsgIcon::Exclamation, MsgButtons::YesCancel, MsgResult::Cancel};
}

class ChangedOnDisk : public FileCommandsTest, public ::testing::WithParamInterface<ChangedOnDiskCase> {
protected:
    // What the other program leaves in the file.
    QByteArray change(const QString& file, OnDisk how)
    {
        // Returns the bytes the file should hold afterwards if Save does not overwrite it.
        switch (how) {
        case OnDisk::Untouched: return Bytes(file);
        // Only the time moves while the content stays the same, so Save must not ask.
        case OnDisk::Touched: MoveTimeOn(file); return Bytes(file);
        case OnDisk::SameSizeNewBytes:
            Put(file, "theirs\n");
            MoveTimeOn(file);
            return "theirs\n";
        // New content without moving the time on.
        case OnDisk::Longer: Put(file, "their longer text\n"); return "their longer text\n";
        // A deleted file has nothing to protect, so Save writes it again without asking.
        case OnDisk::Deleted: QFile::remove(file); return "<unreadable>";
        }
        return {};
    }
};

TEST_P(ChangedOnDisk, SaveAsksOnlyWhenTheContentChanged)
{
    const ChangedOnDiskCase& c = GetParam();
    // The check runs twice: once for the file as opened, and once for the file as last written by
    // Save.
    for (const bool afterSave : {false, true}) {
        SCOPED_TRACE(afterSave ? "since the last Save" : "since Open");
        // A new window per round, and cleared answers, keep the first round's state out of the
        // second.
        window = std::make_unique<frmResults>(prompts, clipboard, input);
        prompts.messageAnswers.clear();
        const QString file = path(afterSave ? "saved.txt" : "opened.txt");
        Put(file, "ours!\n");
        open(file);
        if (afterSave) {
            // The file uses LF, so the saved "saved\r\n" lands as "saved\n".
            edit(QStringLiteral("saved\r\n"));
            commands().mnuFileSave_Click();
            ASSERT_EQ(Bytes(file), QByteArray("saved\n"));
        }
        const QByteArray theirs = change(file, c.change);
        edit(QStringLiteral("mine\r\n"));
        forgetPrompts();
        // Queued for the overwrite question. When no question is asked it stays unused and is
        // cleared by the next round.
        prompts.messageAnswers.push_back(c.answer);
        commands().mnuFileSave_Click();

        if (c.asks) {
            ASSERT_EQ(prompts.messageBoxes.size(), 1u);
            EXPECT_EQ(prompts.messageBoxes[0], ChangedOnDiskQuestion(file));
        } else {
            EXPECT_TRUE(prompts.messageBoxes.empty());
        }
        EXPECT_EQ(Bytes(file), c.writes ? QByteArray("mine\n") : theirs);
        // The document stays changed exactly when the save was refused.
        EXPECT_EQ(window->DocumentChanged(), !c.writes);
        EXPECT_EQ(window->caption(), file + QStringLiteral(" - Yearsmith"));
        // After a write, the next Save must find what it wrote and not ask again.
        if (c.writes) {
            // What was written is what the next Save expects to find.
            forgetPrompts();
            edit(QStringLiteral("again\r\n"));
            commands().mnuFileSave_Click();
            EXPECT_TRUE(prompts.messageBoxes.empty());
            EXPECT_EQ(Bytes(file), QByteArray("again\n"));
        }
    }
}

// The question comes only when the file's content differs from what was last read or written.
// Cancel keeps the other program's bytes, and Yes overwrites them.
INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedOnDisk,
    ::testing::Values(ChangedOnDiskCase{"Untouched", OnDisk::Untouched, MsgResult::Cancel, false, true},
                      ChangedOnDiskCase{"OnlyTouched", OnDisk::Touched, MsgResult::Cancel, false, true},
                      ChangedOnDiskCase{"SameSizeOverwritten", OnDisk::SameSizeNewBytes, MsgResult::Yes, true, true},
                      ChangedOnDiskCase{"SameSizeKept", OnDisk::SameSizeNewBytes, MsgResult::Cancel, true, false},
                      ChangedOnDiskCase{"LongerOverwritten", OnDisk::Longer, MsgResult::Yes, true, true},
                      ChangedOnDiskCase{"LongerKept", OnDisk::Longer, MsgResult::Cancel, true, false},
                      ChangedOnDiskCase{"Deleted", OnDisk::Deleted, MsgResult::Cancel, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileCommandsTest, KeepingTheOtherProgramsChangesStopsTheSaveQuestion)
{
    const QString file = path("shared.txt");
    Put(file, "ours\n");
    open(file);
    edit(QStringLiteral("mine"));
    Put(file, "their longer text\n");

    // Yes to the save question, then Cancel to the overwrite question. The close is refused and
    // the edits stay unsaved.
    prompts.messageAnswers = {MsgResult::Yes, MsgResult::Cancel};  // save, but keep theirs
    EXPECT_FALSE(window->close());
    ASSERT_EQ(prompts.messageBoxes.size(), 2u);
    EXPECT_EQ(prompts.messageBoxes[0], SaveQuestion);
    EXPECT_EQ(prompts.messageBoxes[1], ChangedOnDiskQuestion(file));
    EXPECT_EQ(Bytes(file), QByteArray("their longer text\n"));
    EXPECT_TRUE(window->DocumentChanged());
}

TEST_F(FileCommandsTest, AFileWrittenBySaveAsIsWatchedToo)
{
    edit(QStringLiteral("first"));
    const QString file = path("new.txt");
    prompts.fileAnswers.push_back(file);
    commands().mnuFileSaveAs_Click();
    ASSERT_EQ(Bytes(file), QByteArray("first"));

    Put(file, "their longer text");
    edit(QStringLiteral("second"));
    // The file written by Save As is checked like an opened file, so the later outside change
    // raises the question.
    commands().mnuFileSave_Click();  // the question gets its default, Cancel
    ASSERT_EQ(prompts.messageBoxes.size(), 1u);
    EXPECT_EQ(prompts.messageBoxes[0], ChangedOnDiskQuestion(file));
    EXPECT_EQ(Bytes(file), QByteArray("their longer text"));
}

// ---------------------------------------------------------------------------
// The three characters the editor turns into line breaks: Open says so once,
// and stays quiet for every other file.

struct ShownAsBreaksCase {
    const char* name;
    const char* fileName;
    QByteArray bytes;  // UTF-8
    // How many of these characters the file holds. Zero means Open must show no box.
    int count;         // 0: no box
};

void PrintTo(const ShownAsBreaksCase& c, std::ostream* os)
{
    *os << c.name;
}

class CharactersShownAsBreaks : public FileCommandsTest, public ::testing::WithParamInterface<ShownAsBreaksCase> {};

TEST_P(CharactersShownAsBreaks, OpenTellsTheUserOnce)
{
    const ShownAsBreaksCase& c = GetParam();
    const QString file = path(c.fileName);
    Put(file, c.bytes);
    prompts.fileAnswers.push_back(file);
    commands().mnuFileOpen_Click();

    // The file is open either way.
    EXPECT_EQ(window->caption(), file + QStringLiteral(" - Yearsmith"));
    EXPECT_FALSE(window->DocumentChanged());
    if (c.count == 0) {
        EXPECT_TRUE(prompts.messageBoxes.empty());
        return;
    }
    // One such character is spoken of in the singular.
    const QString text = c.count == 1
                             ? QStringLiteral("\"%1\" contains %2 character (U+2029, U+FDD0 or U+FDD1) that the "
                                              "editor shows as a line break.\n\nSaving will write a line break in "
                                              "its place.")
                             : QStringLiteral("\"%1\" contains %2 characters (U+2029, U+FDD0 or U+FDD1) that the "
                                              "editor shows as line breaks.\n\nSaving will write line breaks in "
                                              "their place.");
    // Both arguments are replaced in one pass, so the "%1" in "all %1 three.txt" stays in the path
    // instead of taking the count.
    const platform::MessageBoxSpec expected{
        text.arg(file, QString::number(c.count)),
        QStringLiteral("Editor"), MsgIcon::Exclamation, MsgButtons::Ok, MsgResult::Ok};
    ASSERT_EQ(prompts.messageBoxes.size(), 1u);
    EXPECT_EQ(prompts.messageBoxes[0], expected);
}

// The line separator and the no-break space are kept as they are, so only the other three
// characters bring the box. The last case also checks that a CR LF among them is not counted.
INSTANTIATE_TEST_SUITE_P(
    Files, CharactersShownAsBreaks,
    ::testing::Values(
        ShownAsBreaksCase{"Plain", "plain.txt", "one\r\ntwo\r\n", 0},
        // Kept by the editor: no box.
        ShownAsBreaksCase{"LineSeparatorAndNoBreakSpace", "kept.txt", "a\xE2\x80\xA8" "b\xC2\xA0" "c", 0},
        ShownAsBreaksCase{"ParagraphSeparator", "u2029.txt", "a\xE2\x80\xA9" "b", 1},
        ShownAsBreaksCase{"NonCharacterFdd0", "fdd0.txt", "\xEF\xB7\x90", 1},
        ShownAsBreaksCase{"NonCharacterFdd1", "fdd1.txt", "x\xEF\xB7\x91", 1},
        ShownAsBreaksCase{"TwoOfThem", "two.txt", "a\xE2\x80\xA9" "b\xEF\xB7\x90", 2},
        ShownAsBreaksCase{"AllThreeAndMore", "all %1 three.txt",
                          "\xE2\x80\xA9\xEF\xB7\x90\r\n\xEF\xB7\x91x\xE2\x80\xA9", 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileCommandsTest, AfterTheBoxSavingWritesLineBreaksInTheirPlace)
{
    const QString file = path("separators.txt");
    Put(file, "a\xE2\x80\xA9" "b\n");
    prompts.fileAnswers.push_back(file);
    commands().mnuFileOpen_Click();
    ASSERT_EQ(prompts.messageBoxes.size(), 1u);
    // The document is marked as changed without altering its text, so Save writes the file. A
    // break then stands where the separator was, in the file's LF style.
    edit(window->documentText());
    commands().mnuFileSave_Click();
    EXPECT_EQ(Bytes(file), QByteArray("a\nb\n"));
}

TEST_F(FileCommandsTest, ACharacterAn8BitFileCannotHoldOffersUtf8)
{
    const QString file = path("old.txt");
    Put(file, "caf\xE9\n");
    open(file);
    // The added character does not fit the file's 8-bit encoding, so Save asks whether to switch
    // to UTF-8.
    edit(window->documentText() + QStringLiteral("\u4E16\n"));

    // No refuses the save: the file keeps its old bytes and the document stays changed.
    prompts.messageAnswers.push_back(MsgResult::No);
    commands().mnuFileSave_Click();
    ASSERT_EQ(prompts.messageBoxes.size(), 1u);
    EXPECT_EQ(prompts.messageBoxes[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(prompts.messageBoxes[0].text.contains(QStringLiteral("UTF-8")));
    EXPECT_EQ(Bytes(file), QByteArray("caf\xE9\n"));
    EXPECT_TRUE(window->DocumentChanged());

    prompts.messageAnswers.push_back(MsgResult::Yes);
    commands().mnuFileSave_Click();
    // Yes rewrites the whole file as UTF-8, including the character that was a single byte before,
    // and the format's encoding switches to UTF-8.
    EXPECT_EQ(Bytes(file), QByteArray("caf\xC3\xA9\n\xE4\xB8\x96\n"));
    EXPECT_FALSE(window->DocumentChanged());
    EXPECT_EQ(window->identity().format.encoding, platform::TextEncoding::Utf8);
}

// ---------------------------------------------------------------------------
// Print: the whole document, in its font, after the printer dialog.

QString PdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // After 30 seconds without an answer the text is empty, and the caller's ASSERT reports that
    // pdftotext gave nothing.
    if (!process.waitForFinished(30000))
        return QString();
    // The columns of a line come out with their blanks squeezed.
    QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.simplified();
    return lines.join(QLatin1Char('\n'));
}

TEST_F(FileCommandsTest, PrintsEveryLineOfALongDocument)
{
    // The printed PDF is read back with poppler's tools.
    for (const char* tool : {"pdftotext", "pdffonts"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (Debian package poppler-utils)";
    }
    QStringList lines;
    for (int i = 1; i <= 400; ++i)
        lines << QStringLiteral("%1 AC     The realm records event number %2.").arg(i, 5, 10, QLatin1Char('0')).arg(i);
    edit(lines.join(QStringLiteral("\r\n")));
    // The small window shows only a few lines, so the output must cover the whole document, not
    // just the visible part.
    window->resize(300, 200);  // the window shows only a few of them
    const QString pdf = path("chronicle.pdf");
    // The scripted prompts print into this PDF. The queued true accepts the printer dialog.
    prompts.printToPdf = pdf;
    prompts.printerAnswers.push_back(true);
    commands().mnuFilePrint_Click();

    EXPECT_EQ(prompts.printerDialogs, 1);
    EXPECT_TRUE(prompts.messageBoxes.empty());
    const QString printed = PdfText(pdf);
    ASSERT_FALSE(printed.isEmpty()) << "pdftotext gave nothing";
    for (const QString& line : lines)
        EXPECT_TRUE(printed.contains(line.simplified())) << line.toStdString();
    EXPECT_TRUE(window->DocumentChanged());  // printing changes nothing

    // In the document's font.
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    ASSERT_TRUE(fonts.waitForFinished(30000));
    const QString family = QFontInfo(window->txtEdit()->font()).family();
    // Hyphens are removed from pdffonts' output and spaces from the family name, and the two are
    // compared ignoring case.
    EXPECT_TRUE(QString::fromUtf8(fonts.readAllStandardOutput()).remove(QLatin1Char('-')).contains(
        QString(family).remove(QLatin1Char(' ')), Qt::CaseInsensitive))
        << family.toStdString();
}

TEST_F(FileCommandsTest, PrintCancelledDoesNothingAndAFailureIsReported)
{
    edit(QStringLiteral("text"));
    prompts.printToPdf = path("cancelled.pdf");
    // No printer answer is queued, so the dialog counts as cancelled and no PDF may appear.
    commands().mnuFilePrint_Click();  // the dialog is cancelled
    EXPECT_FALSE(QFileInfo::exists(path("cancelled.pdf")));
    EXPECT_TRUE(prompts.messageBoxes.empty());

    // A printer that fails, and one that cannot even begin (no printer
    // set up: a PDF printer with no file).
    const platform::MessageBoxSpec failure{
        QStringLiteral("Could not print the document.\n\nThe printer could not be used."), QStringLiteral("Editor"),
        MsgIcon::Stop, MsgButtons::Ok, MsgResult::Ok};
    // A path inside a missing folder fails while printing. An empty path leaves the PDF printer
    // with no file. Both must bring the same failure box and leave the text alone.
    for (const QString& pdf : {path("no/such/folder/out.pdf"), QString()}) {
        forgetPrompts();
        prompts.printToPdf = pdf;
        prompts.printerAnswers.push_back(true);
        commands().mnuFilePrint_Click();
        ASSERT_EQ(prompts.messageBoxes.size(), 1u) << pdf.toStdString();
        EXPECT_EQ(prompts.messageBoxes[0], failure);
        EXPECT_EQ(window->documentText(), QStringLiteral("text"));
    }
}

// ---------------------------------------------------------------------------
// The real save dialog: a name in a folder that does not exist is refused,
// and the dialog asks again.

TEST(QtSaveDialog, RefusesAFolderThatDoesNotExist)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("no-such-folder/doc.txt"));
    const QString good = dir.filePath(QStringLiteral("doc"));
    QStringList seen;  // what the user met, in order

    // Plays the user at whatever modal window is in front.
    QTimer user;
    // Every 20 ms the timer acts as the user on whichever modal window is in front: it accepts
    // message boxes and types a name into file dialogs.
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* front = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(front)) {
            seen << QStringLiteral("box: ") + box->text();
            box->accept();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(front)) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // Without a line edit of that object name, the dialog is rejected so the test cannot
            // hang; the later checks then fail.
            if (!name)
                return dialog->reject();
            // The first dialog gets the path in the missing folder, and every later one gets the
            // good name.
            const bool first = !seen.contains(QStringLiteral("dialog"));
            seen << QStringLiteral("dialog");
            name->setText(first ? missing : good);
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    user.start(20);

    platform::QtPrompts prompts;
    // saveFileName runs the real dialogs modally and returns only once one of them is accepted or
    // rejected.
    const std::optional<QString> chosen =
        prompts.saveFileName({QStringLiteral("Text Files(*.txt)|*.txt"), QString(), true, true});
    user.stop();

    // The expected sequence: the dialog, the box saying the folder does not exist, and the dialog
    // again.
    ASSERT_EQ(seen.size(), 3) << seen.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(seen[0], QStringLiteral("dialog"));
    EXPECT_TRUE(seen[1].contains(QStringLiteral("does not exist"))) << seen[1].toStdString();
    EXPECT_EQ(seen[2], QStringLiteral("dialog"));
    ASSERT_TRUE(chosen.has_value());
    // Absolute paths are compared, so the result matches the good name however the dialog spells
    // it.
    EXPECT_EQ(QFileInfo(*chosen).absoluteFilePath(), QFileInfo(good).absoluteFilePath());
}

} // namespace
