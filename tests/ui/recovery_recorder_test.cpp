// The recovery journal of the document window: edits made in the editor and
// replayed from the journal give the same text; where the journal ends;
// writing failures; and the document characters the editor holds for a
// text.

#include "document_window/edit_commands.h"
#include "document_window/file_commands.h"
#include "document_window/frm_results.h"
#include "recovery/format.h"
#include "recovery/rebuild.h"
#include "recovery/recorder.h"
#include "recovery/replay.h"
#include "recovery/storage.h"

#include "fake_clipboard.h"
#include "fake_input_window.h"
#include "file_bytes.h"
#include "scripted_prompts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using document_window::frmResults;
using recovery::RebuiltDocument;
using platform::MsgResult;

// The members are initialised in the order they are declared, so dir, prompts, clipboard and input
// exist before MakeWindow builds the window with them; the window is declared last and so is
// destroyed first, before dir removes the folder.
class RecoveryJournalTest : public ::testing::Test {
public:  // the edit scripts below drive the window
    QTemporaryDir dir;
    test_support::ScriptedPrompts prompts;
    test_support::FakeClipboard clipboard;
    test_support::FakeInputWindow input;
    std::unique_ptr<frmResults> window = MakeWindow();

    std::unique_ptr<frmResults> MakeWindow()
    {
        auto made = std::make_unique<frmResults>(prompts, clipboard, input);
        // The journal folder lies under a subfolder that does not exist yet; the
        // unwritable-journal test relies on it having to be made.
        made->keepJournalIn(folder());
        return made;
    }
    QString folder() const { return dir.filePath("state/yearsmith"); }
    QPlainTextEdit& editor() { return *window->txtEdit(); }
    // The path comes from the current window, so it changes whenever a test replaces the window.
    QString journalPath() { return window->journal()->path(); }

    QStringList journals() const
    {
        return QDir(folder()).entryList({"*.journal"}, QDir::Files);
    }

    // What the journal, flushed now, rebuilds.
    RebuiltDocument rebuilt()
    {
        // The flush comes first so that edits still pending reach the file before its bytes are
        // read.
        window->journal()->flush();
        return recovery::RebuildFromJournal(test_support::Bytes(journalPath()));
    }

    void type(const QString& text) { QTest::keyClicks(&editor(), text); }
    void moveTo(int position, int anchor = -1)
    {
        QTextCursor cursor = editor().textCursor();
        // The anchor is placed first and the position second, with KeepAnchor; the default anchor
        // of -1 leaves an empty cursor at position. For example, moveTo(7, 4) selects "two" in
        // "one two three".
        cursor.setPosition(anchor < 0 ? position : anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        editor().setTextCursor(cursor);
    }
    // Writes the bytes into the temporary folder and returns the path; a name used again
    // overwrites the earlier file.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        test_support::Put(path, bytes);
        return path;
    }
};

// An edit script: what a person does in the window, step after step, and
// the base its journal keeps.
struct Script {
    const char* what;
    std::function<void(RecoveryJournalTest&)> run;
    // Empty is the base for scripts that start from a blank editor; scripts that open, save or
    // start with text name theirs.
    recovery::JournalBase base = recovery::JournalBase::Empty;
};

class JournalReplay : public RecoveryJournalTest, public ::testing::WithParamInterface<Script> {};

TEST_P(JournalReplay, GivesTheTextOnScreen)
{
    GetParam().run(*this);
    const RebuiltDocument document = rebuilt();
    ASSERT_EQ(document.outcome, RebuiltDocument::Outcome::Rebuilt) << GetParam().what;
    EXPECT_EQ(document.text, window->documentText()) << GetParam().what;
    // A non-empty text keeps a blank rebuild from matching a blank window by chance.
    EXPECT_FALSE(document.text.isEmpty());
    EXPECT_EQ(document.header.base, GetParam().base) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    EditScripts, JournalReplay,
    ::testing::Values(
        Script{"typing", [](RecoveryJournalTest& t) {
                   t.type("Eldoria");
                   QTest::keyClick(&t.editor(), Qt::Key_Return);
                   t.type("00001 AC");
                   // Backspace removes the typed "C", so the line ends as "00001 AD".
                   QTest::keyClick(&t.editor(), Qt::Key_Backspace);
                   t.type("D");
               }},
        Script{"paste over a selection, across lines", [](RecoveryJournalTest& t) {
                   t.type("one two three");
                   t.moveTo(7, 4);
                   // The clipboard mixes a CRLF break with no-break and line-separator characters,
                   // which the editor may hold differently from the clipboard text.
                   t.clipboard.contents = "2\r\nand a half\u00A0\u2028";
                   t.window->editCommands().mnuEditPaste_Click();
               }},
        Script{"cut", [](RecoveryJournalTest& t) {
                   t.type("keep cut keep");
                   // Positions 5 to 9 of "keep cut keep" are "cut ", so the cut leaves "keep
                   // keep".
                   t.moveTo(9, 5);
                   t.window->editCommands().mnuEditCut_Click();
               }},
        Script{"generation after typing, then typing", [](RecoveryJournalTest& t) {
                   t.type("My notes");
                   // The flush before the generation puts the typed text and the replacement into
                   // separate writes.
                   t.window->journal()->flush();
                   t.window->replaceDocumentText(t.window->documentText() +
                                                 "\r\n00002 BC     Beginning of Recorded History.");
                   t.type("!");
               }},
        Script{"generation, flushed, then more typing", [](RecoveryJournalTest& t) {
                   t.window->replaceDocumentText("00001 AC     Current Year.");
                   t.window->journal()->flush();
                   t.moveTo(0);
                   t.type("x");
               }},
        Script{"undo and redo", [](RecoveryJournalTest& t) {
                   t.type("abc def");
                   // The selection covers "abc", so the typed X replaces it; the undos and the
                   // redo then run through the editor's own undo stack.
                   t.moveTo(3, 0);
                   t.type("X");
                   t.editor().undo();
                   t.editor().undo();
                   t.editor().redo();
               }},
        Script{"an opened file, then edits", [](RecoveryJournalTest& t) {
                   t.window->fileCommands().openFile(t.file("old.txt", "line one\nline two\n"));
                   // Position 4 lies right after "line", so " and" goes into the first line.
                   t.moveTo(4);
                   t.type(" and");
               }, recovery::JournalBase::File},
        Script{"an opened Windows-1252 file with lone CRs, then a generation", [](RecoveryJournalTest& t) {
                   t.window->fileCommands().openFile(t.file("old.txt", "caf\xE9\r\xC6rendal\r"));
                   t.moveTo(2);
                   t.type("-");
                   t.window->replaceDocumentText(t.window->documentText() + "00001 AC     Current Year.");
               }, recovery::JournalBase::File},
        Script{"an opened file with characters the editor keeps or breaks at", [](RecoveryJournalTest& t) {
                   t.window->fileCommands().openFile(
                       t.file("old.txt", "\xEF\xBB\xBF\xE2\x80\xA8 x\xC2\xA0y \xE2\x80\xA9 z\xEF\xB7\x90!\r\n"));
                   t.moveTo(6);
                   t.type("new");
                   // characterCount includes the final paragraph separator, so subtracting 1 puts
                   // the cursor at the end of the text and Backspace deletes its last character.
                   t.moveTo(t.editor().document()->characterCount() - 1);
                   QTest::keyClick(&t.editor(), Qt::Key_Backspace);
               }, recovery::JournalBase::File},
        Script{"a document saved, then edits", [](RecoveryJournalTest& t) {
                   t.type("first line");
                   // The queued answer is the path the Save As dialog returns; after the save, the
                   // journal's base becomes a file.
                   t.prompts.fileAnswers.push_back(t.dir.filePath("saved.txt"));
                   t.window->fileCommands().mnuFileSaveAs_Click();
                   t.moveTo(5);
                   t.type(" and second");
               }, recovery::JournalBase::File},
        Script{"snapshot of an untitled text the journal began with, then edits", [](RecoveryJournalTest& t) {
                   // This window is built without a journal, given its text, and only then told to
                   // keep one, so the journal begins from untitled text and records it as a
                   // snapshot; the window MakeWindow made is destroyed here.
                   t.window = std::make_unique<frmResults>(t.prompts, t.clipboard, t.input);
                   t.window->replaceDocumentText("given\r\ntext");
                   t.window->keepJournalIn(t.folder());
                   t.moveTo(2);
                   t.type("x");
               }, recovery::JournalBase::Snapshot},
        Script{"everything selected and typed over", [](RecoveryJournalTest& t) {
                   t.type("first");
                   t.window->journal()->flush();
                   // After the flush the whole text is selected, so the typing replaces everything
                   // written so far.
                   t.editor().selectAll();
                   t.type("second");
               }}),
    [](const ::testing::TestParamInfo<Script>& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so "undo and redo" becomes
        // "undo_and_redo".
        for (const char* c = info.param.what; *c != '\0'; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST_F(RecoveryJournalTest, RandomEditScriptsThroughTheEditorAndBack)
{
    const QString pieces[] = {"a", "bc ", "\u00E9", "\u00A0", "\u2028", "\t", "\n", "\r\n", "\u2029"};
    for (std::uint32_t seed = 1; seed <= 25; ++seed) {
        // Each seed gets a fresh window, and a fixed mt19937 seed makes any failure reproducible
        // from the seed printed with it.
        window = MakeWindow();
        std::mt19937 random(seed);
        // below(n) gives 0 to n - 1 by taking the remainder of a 32-bit draw.
        auto below = [&](int n) { return int(random() % std::uint32_t(n)); };
        for (int step = 0; step < 40; ++step) {
            // The final paragraph separator is excluded, so 0 to length are all valid cursor
            // positions.
            const int length = editor().document()->characterCount() - 1;
            // Cases 0 and 1 insert a piece (2 in 6), 2 deletes a selection, 3 undoes, 4 makes a
            // generation or a flush, and 5 types "xy".
            switch (below(6)) {
            case 0:
            case 1: {
                moveTo(below(length + 1), below(length + 1));
                QTextCursor cursor = editor().textCursor();
                // insertText goes through the cursor, not keystrokes, and replaces whatever the
                // random selection covers.
                cursor.insertText(pieces[below(std::size(pieces))]);
                break;
            }
            case 2:
                moveTo(below(length + 1), below(length + 1));
                editor().textCursor().removeSelectedText();
                break;
            case 3:
                editor().undo();
                break;
            case 4:
                // One time in four case 4 appends a generated line; otherwise it only flushes.
                if (below(4) == 0)
                    window->replaceDocumentText(window->documentText() + "\r\nline");
                else
                    window->journal()->flush();
                break;
            default:
                moveTo(below(length + 1));
                type("xy");
                break;
            }
        }
        // Only a document that reports a change is rebuilt and compared.
        if (!window->DocumentChanged())
            continue;
        const RebuiltDocument document = rebuilt();
        ASSERT_EQ(document.outcome, RebuiltDocument::Outcome::Rebuilt) << "seed " << seed;
        EXPECT_EQ(document.text, window->documentText()) << "seed " << seed;
    }
}

// The file a journal's edits were made on serves as their base only while
// it holds what it held then: its size and time, or else its content, tell.
// Otherwise the copy of the file kept beside the journal serves.
TEST_F(RecoveryJournalTest, EditsApplyToTheirBaseFileAsItWasOrToItsKeptCopy)
{
    using Base = RebuiltDocument::Base;
    const QByteArray original("00001 AC     Beginning.\n00002 AC     Current Year.\n");
    const struct {
        const char* what;
        std::function<void(const QString& path)> change;
        Base base;
        bool gone;
    } cases[] = {
        {"unchanged", [](const QString&) {}, Base::File, false},
        {"only touched", [](const QString& path) {
             // Only the time changes here, while size and content stay the same, so the file still
             // serves as the base.
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                          QFileDevice::FileModificationTime));
         }, Base::File, false},
        {"rewritten longer", [&](const QString& path) { test_support::Put(path, original + "more\n"); },
         Base::KeptCopy, false},
        {"rewritten at the same length", [&](const QString& path) {
             QByteArray same = original;
             // The first byte changes from '0' to '9' at the same length, and the time moves on,
             // so only the content shows the difference.
             same[0] = '9';
             test_support::Put(path, same);
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                          QFileDevice::FileModificationTime));
         }, Base::KeptCopy, false},
        {"deleted", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }, Base::KeptCopy, true},
        {"replaced by a folder", [](const QString& path) {
             // A folder now stands at the path, so the file is no longer usable, yet fileGone
             // stays false.
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QDir().mkdir(path));
         }, Base::KeptCopy, false},
    };
    for (const auto& c : cases) {
        window = MakeWindow();
        // Each case gets its own file, named after it, so no case changes another's base.
        const QString path = file(QStringLiteral("base %1.txt").arg(c.what), original);
        ASSERT_TRUE(window->fileCommands().openFile(path));
        moveTo(8);
        type("typed");
        window->journal()->flush();
        // waitForDisk makes sure the kept copy, taken away from the window's thread, is on disk
        // before the base is changed.
        window->journal()->file()->waitForDisk();
        const QByteArray journal = test_support::Bytes(journalPath());
        const QString keptBase = window->journal()->file()->keptBasePath();

        c.change(path);

        // Without the copy, only the file itself serves.
        const RebuiltDocument fileOnly = recovery::RebuildFromJournal(journal);
        EXPECT_EQ(fileOnly.outcome, c.base == Base::File ? RebuiltDocument::Outcome::Rebuilt
                                                         : RebuiltDocument::Outcome::BaseLost)
            << c.what;
        EXPECT_EQ(fileOnly.header.base, recovery::JournalBase::File) << c.what;
        if (fileOnly.outcome != RebuiltDocument::Outcome::Rebuilt) {
            EXPECT_TRUE(fileOnly.text.isEmpty()) << c.what;
        }

        // With the kept copy, every case rebuilds; base tells whether the file or the copy served.
        const RebuiltDocument document = recovery::RebuildFromJournal(journal, keptBase);
        EXPECT_EQ(document.outcome, RebuiltDocument::Outcome::Rebuilt) << c.what;
        EXPECT_EQ(document.base, c.base) << c.what;
        EXPECT_EQ(document.fileGone, c.gone) << c.what;
        EXPECT_EQ(document.text, window->documentText()) << c.what;
        window->markUnchanged();
    }
}

// A file base carries no copy of the text in the journal: the journal holds
// the file's fingerprint and the edits alone, and the copy of the file is
// taken beside it, away from the window's thread.
TEST_F(RecoveryJournalTest, AFileBaseIsCopiedBesideTheJournalNotIntoIt)
{
    // 20000 bytes against a journal under 1000 bytes shows that the text itself is not in the
    // journal.
    const QByteArray original(20000, 'x');
    const QString path = file("large.txt", original);
    ASSERT_TRUE(window->fileCommands().openFile(path));
    type("y");
    window->journal()->flush();

    const std::optional<recovery::JournalContents> contents =
        recovery::DecodeJournal(test_support::Bytes(journalPath()));
    ASSERT_TRUE(contents.has_value());
    EXPECT_EQ(contents->header.base, recovery::JournalBase::File);
    EXPECT_EQ(contents->header.document, window->identity());
    EXPECT_EQ(contents->header.baseLength, original.size());
    EXPECT_TRUE(contents->snapshot.isEmpty());
    EXPECT_LT(QFileInfo(journalPath()).size(), 1000);
    window->journal()->file()->waitForDisk();
    EXPECT_EQ(test_support::Bytes(window->journal()->file()->keptBasePath()), original);
    EXPECT_GE(window->journal()->file()->syncs(), 1);
}

// When the copy cannot be taken (the file changed before the first edit was
// written), the whole text is recorded once, and that serves without any
// base.
TEST_F(RecoveryJournalTest, WithoutACopyOfTheBaseTheWholeTextIsRecordedOnce)
{
    const QString path = file("changing.txt", "as opened\n");
    ASSERT_TRUE(window->fileCommands().openFile(path));
    // The file changes after opening but before the first edit is written, so no copy of it as
    // opened can be taken.
    test_support::Put(path, "changed by another program before any edit was written\n");
    type("a");
    window->journal()->flush();
    window->journal()->file()->waitForDisk();
    ASSERT_TRUE(window->journal()->file()->baseLost());
    type("b");
    window->journal()->flush();
    type("c");
    window->journal()->flush();

    const QByteArray journal = test_support::Bytes(journalPath());
    const std::optional<recovery::JournalContents> contents = recovery::DecodeJournal(journal);
    ASSERT_TRUE(contents.has_value());
    // Typing b and c after the loss shows that the whole text is written only once, not before
    // every later edit.
    EXPECT_EQ(contents->edits.size(), 4u) << "a, b, the whole text once, c";
    const RebuiltDocument document =
        recovery::RebuildFromJournal(journal, window->journal()->file()->keptBasePath());
    EXPECT_EQ(document.outcome, RebuiltDocument::Outcome::Rebuilt);
    EXPECT_EQ(document.base, RebuiltDocument::Base::KeptCopy);
    EXPECT_EQ(document.text, window->documentText());
    window->markUnchanged();
}

TEST_F(RecoveryJournalTest, NoJournalUntilTheDocumentChangesThenWithinASecond)
{
    EXPECT_TRUE(journals().empty());
    type("a");
    EXPECT_TRUE(journals().empty()) << "typing itself writes nothing";
    // keyClicks returns before anything is written; the journal appears on a timer, and the 3000
    // ms wait leaves room beyond the one second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !journals().empty(); }, 3000));
    EXPECT_EQ(rebuilt().text, "a");
}

TEST_F(RecoveryJournalTest, EndsWhenSavedOrDiscarded)
{
    const QString saved = dir.filePath("saved.txt");
    const struct {
        const char* what;
        std::function<void(RecoveryJournalTest&)> end;
        bool journalStays;
    } cases[] = {
        {"Save As", [&](RecoveryJournalTest& t) {
             t.prompts.fileAnswers.push_back(saved);
             t.window->fileCommands().mnuFileSaveAs_Click();
         }, false},
        {"Save to the document's file", [&](RecoveryJournalTest& t) {
             t.prompts.fileAnswers.push_back(saved);
             t.window->fileCommands().mnuFileSaveAs_Click();
             t.type("more");
             // The flush puts "more" into the journal before Save writes to the file chosen by
             // Save As.
             t.window->journal()->flush();
             t.window->fileCommands().mnuFileSave_Click();
         }, false},
        {"New after No", [](RecoveryJournalTest& t) {
             t.prompts.messageAnswers.push_back(MsgResult::No);
             t.window->fileCommands().mnuFileNew_Click();
         }, false},
        {"Open after No", [&](RecoveryJournalTest& t) {
             t.prompts.messageAnswers.push_back(MsgResult::No);
             t.prompts.fileAnswers.push_back(t.file("other.txt", "other"));
             t.window->fileCommands().mnuFileOpen_Click();
         }, false},
        {"closing after No", [](RecoveryJournalTest& t) {
             t.prompts.messageAnswers.push_back(MsgResult::No);
             EXPECT_TRUE(t.window->close());
         }, false},
        {"No, then the Open dialog cancelled", [](RecoveryJournalTest& t) {
             // With No answered and no file queued, the Open dialog returns nothing, the document
             // stays, and so does its journal.
             t.prompts.messageAnswers.push_back(MsgResult::No);
             t.window->fileCommands().mnuFileOpen_Click();
         }, true},
        {"the save question cancelled", [](RecoveryJournalTest& t) {
             t.prompts.messageAnswers.push_back(MsgResult::Cancel);
             EXPECT_FALSE(t.window->close());
         }, true},
    };
    for (const auto& c : cases) {
        window = MakeWindow();
        type("typed");
        window->journal()->flush();
        const QString path = journalPath();
        ASSERT_TRUE(QFileInfo::exists(path)) << c.what;

        c.end(*this);

        EXPECT_EQ(QFileInfo::exists(path), c.journalStays) << c.what;
        // The lock file beside the journal follows the same rule as the journal itself.
        EXPECT_EQ(QFileInfo::exists(path + ".lock"), c.journalStays) << c.what;
        // Destroying the window leaves no journal in the folder, even in the cases that kept one
        // while the window was open.
        window.reset();
        EXPECT_TRUE(journals().empty()) << c.what;
    }
}

TEST_F(RecoveryJournalTest, AnUnchangedDocumentClosesWithoutAJournal)
{
    type("x");
    window->journal()->flush();
    window->markUnchanged();  // as if nothing needed saving
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(journals().empty());
}

TEST_F(RecoveryJournalTest, AJournalThatCannotBeWrittenIsReportedOnceAndEditingGoesOn)
{
    // A plain file named "state" stands where the journal's parent folder must be made, so every
    // write fails.
    test_support::Put(dir.filePath("state"), "a file where the folder belongs");
    ::testing::internal::CaptureStderr();
    type("a");
    window->journal()->flush();
    type("b");
    window->journal()->flush();
    const std::string told = ::testing::internal::GetCapturedStderr();

    EXPECT_NE(told.find("recovery journal"), std::string::npos) << told;
    // The first and last occurrences match only if the message appears exactly once over both
    // failed flushes.
    EXPECT_EQ(told.find("recovery journal"), told.rfind("recovery journal")) << "told once: " << told;
    EXPECT_TRUE(prompts.messageBoxes.empty());
    EXPECT_EQ(window->documentText(), "ab");
    // The caption still shows an untitled document, so the failure leaves the window's state as it
    // was.
    EXPECT_EQ(window->caption(), frmResults::UntitledCaption);

    // Once the folder can be made, the journal holds every edit.
    QFile::remove(dir.filePath("state"));
    // Once the blocking file is gone, this flush writes the edits that failed before, so the
    // rebuild gives both letters.
    window->journal()->flush();
    EXPECT_EQ(rebuilt().text, "ab");
}

TEST_F(RecoveryJournalTest, DocumentCharactersAreWhatTheEditorHolds)
{
    // The explicit length 10 keeps the embedded zero byte, which the one-argument constructor
    // would stop at.
    const QByteArray files[] = {
        "a\r\nb\rc\nd",          "\r\n\r\n",
        "\xE2\x80\xA8 x\xC2\xA0y", "u+2029 \xE2\x80\xA9 fdd0 \xEF\xB7\x90 fdd1 \xEF\xB7\x91",
        QByteArray("nul \0 ff \f", 10), "ends with a break\n",
        "caf\xE9 (Windows-1252)",
    };
    for (const QByteArray& bytes : files) {
        const QString path = file("chars.txt", bytes);
        ASSERT_TRUE(window->fileCommands().openFile(path));
        // toRawText keeps the editor's own separator characters, so the conversion must produce
        // exactly what the editor stores for each file.
        EXPECT_EQ(recovery::ToDocumentCharacters(platform::ReadTextFile(path).document.text),
                  editor().document()->toRawText())
            << bytes.toHex().toStdString();
    }
}

} // namespace
