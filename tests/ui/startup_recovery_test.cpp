// The program's start with a file on its command line, the recovery of
// documents a run that died left behind, the end of the desktop session, and
// the busy cursor around long work.

#include "app_shell/app_shell.h"
#include "app_shell/session_end.h"
#include "document_window/file_commands.h"
#include "document_window/frm_results.h"
#include "input_window/frm_get_data.h"
#include "platform/file_fingerprint.h"
#include "recovery/format.h"
#include "recovery/rebuild.h"
#include "recovery/recorder.h"
#include "recovery/storage.h"

#include "fake_clipboard.h"
#include "fake_input_window.h"
#include "file_bytes.h"
#include "scripted_prompts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

// Gives the running application as a QApplication, which AppShell's constructor takes.
QApplication& App()
{
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Each test gets its own temporary folder; the journal folder lives inside it, and prompts both
// feeds scripted answers and records every message box it is shown.
class StartupRecoveryTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test_support::ScriptedPrompts prompts;
    std::unique_ptr<app_shell::AppShell> shell;

    QString folder() const { return dir.filePath("state/yearsmith"); }
    // Counts only files ending in .journal, so .base, .lock, .damaged and .unmatched files are
    // left out.
    QStringList journals() const { return QDir(folder()).entryList({"*.journal"}, QDir::Files); }

    // Marks any loaded document unchanged so that destroying the shell asks no save question, then
    // delivers deferred deletes so the windows are gone before the next case. Tests also call this
    // midway to end a run.
    void TearDown() override
    {
        if (shell && shell->forms().isResultsLoaded())
            shell->forms().results().markUnchanged();
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Writes the bytes into the temporary folder and returns the full path.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        test_support::Put(path, bytes);
        return path;
    }

    // A journal as a run that died leaves it: the document `opened` (or an
    // untitled one) with `typed` typed at its end, last changed at `hour`
    // (today, local time). Gives the journal's path.
    QString leaveJournal(const QString& typed, int hour, const QString& opened = {})
    {
        // Separate prompts, clipboard and input window let this document window work without the
        // shell, and keep any question it asks out of the test's recorded boxes.
        test_support::ScriptedPrompts quiet;
        test_support::FakeClipboard clipboard;
        test_support::FakeInputWindow input;
        QString left;
        {
            document_window::frmResults window(quiet, clipboard, input);
            window.keepJournalIn(folder());
            if (!opened.isEmpty()) {
                EXPECT_TRUE(window.fileCommands().openFile(opened));
            }
            window.txtEdit()->moveCursor(QTextCursor::End);
            QTest::keyClicks(window.txtEdit(), typed);
            window.journal()->flush();
            left = keepAsLeftBehind(window);
        }
        // Set after the window has gone; hour 14 shows as "14:05" in the recovery question.
        setChanged(left, QTime(hour, 5));
        return left;
    }

    // Copies the window's journal (and its copy of the base) as a run that
    // died would leave them.
    QString keepAsLeftBehind(document_window::frmResults& window)
    {
        // Static, so the names stay unique across every test in the process: left-1.journal,
        // left-2.journal and so on.
        static int count = 0;
        const QString left = QDir(folder()).filePath(QStringLiteral("left-%1.journal").arg(++count));
        recovery::JournalFile& journal = *window.journal()->file();
        // Waits for the journal's writes to reach the disk before the copy, so that the copy holds
        // every flushed record.
        journal.waitForDisk();
        EXPECT_TRUE(QFile::copy(journal.path(), left));
        if (QFileInfo::exists(journal.keptBasePath())) {
            EXPECT_TRUE(QFile::copy(journal.keptBasePath(), left + ".base"));
        }
        // Leaves the window unchanged, so its destruction at the end of the caller's block raises
        // no save question.
        window.markUnchanged();
        return left;
    }

    // A journal of an untitled document with one record for each of
    // `records` characters typed, after its header: the offset of each
    // record's start.
    std::vector<qint64> leaveJournalOfRecords(int records, QString* left)
    {
        test_support::ScriptedPrompts quiet;
        test_support::FakeClipboard clipboard;
        test_support::FakeInputWindow input;
        document_window::frmResults window(quiet, clipboard, input);
        window.keepJournalIn(folder());
        // The first entry, 8, is taken as the header's start; the second is the size of an encoded
        // journal start with no file. Each typed record then adds the file size after its flush.
        std::vector<qint64> starts{8, recovery::EncodeJournalStart({}).size()};
        for (int i = 0; i < records; ++i) {
            // Types a, b, c and so on, wrapping after z by i % 26, with one keystroke and one
            // flush per record.
            QTest::keyClicks(window.txtEdit(), QString(QChar(u'a' + i % 26)));
            window.journal()->flush();
            starts.push_back(QFileInfo(window.journal()->path()).size());
        }
        // The last size pushed is the end of the file, not the start of a record. For 79 records
        // that is 2 + 79 - 1 = 80 entries.
        starts.pop_back();
        *left = keepAsLeftBehind(window);
        setChanged(*left, QTime(12, 5));
        return starts;
    }

    // XOR with 0x08 flips one bit of the byte at that offset. The modification time is set back to
    // 12:05 afterwards because rewriting the file changes it.
    static void flipBit(const QString& path, qint64 offset)
    {
        QByteArray bytes = test_support::Bytes(path);
        bytes[offset] = char(bytes[offset] ^ 0x08);
        test_support::Put(path, bytes);
        setChanged(path, QTime(12, 5));
    }

    // Sets the modification time to today at the given time, for example QTime(9, 5) shows as
    // "09:05" in the question.
    static void setChanged(const QString& path, QTime time)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate::currentDate(), time), QFileDevice::FileModificationTime));
    }

    // Replaces any earlier shell and returns what start() reports for the arguments; it is false
    // for bad usage.
    bool start(const QStringList& arguments = {"yearsmith"})
    {
        shell = std::make_unique<app_shell::AppShell>(App(), &prompts, folder());
        return shell->start(arguments);
    }
    // The questions come once the windows are up.
    void waitForBoxes(std::size_t count)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return prompts.messageBoxes.size() >= count; }, 3000));
        QCoreApplication::processEvents();
    }

    app_shell::Forms& forms() { return shell->forms(); }
    document_window::frmResults& document() { return forms().results(); }

    // The recovery question as the tests expect it: Yes/No, with Yes as the default, under the
    // title "Editor".
    static platform::MessageBoxSpec Question(const QString& name, const QString& time)
    {
        return {"Yearsmith was closed without saving the document \"" + name + "\" (changed " + time +
                    ").\n\nDo you want to recover it?",
                "Editor", MsgIcon::Question, MsgButtons::YesNo, MsgResult::Yes};
    }
};

// A file with LF line breaks is shown with CRLF, but its identity keeps Lf as the line break. The
// document opens unchanged and the input window is not loaded.
TEST_F(StartupRecoveryTest, AFileOnTheCommandLineOpensAsOpenWouldLeaveIt)
{
    const QString path = file("chronicle.txt", "00001 AC     Beginning.\n00002 AC     Current Year.\n");
    ASSERT_TRUE(start({"yearsmith", path}));

    ASSERT_TRUE(QTest::qWaitForWindowActive(&document()));
    EXPECT_EQ(document().caption(), path + " - Yearsmith");
    EXPECT_EQ(document().documentText(), "00001 AC     Beginning.\r\n00002 AC     Current Year.\r\n");
    EXPECT_EQ(document().identity().format.lineBreak, platform::LineBreak::Lf);
    EXPECT_FALSE(document().DocumentChanged());
    EXPECT_FALSE(forms().isGetDataLoaded()) << "Input Data is not shown";
    EXPECT_TRUE(prompts.messageBoxes.empty());

    // File > New brings Input Data as always.
    document().menus().mnuFileNew->trigger();
    EXPECT_TRUE(forms().isGetDataLoaded());
}

// `cd ~/work && yearsmith rel.txt`: the file is known by its full path from
// the start, as File > Open knows it, so that a journal of it can be found
// again from any folder.
TEST_F(StartupRecoveryTest, AFileNamedFromTheCurrentFolderIsKnownByItsFullPath)
{
    file("rel.txt", "written before\n");
    const QString before = QDir::currentPath();
    // The current folder is changed only around start(), and restored before start's result is
    // asserted, so a failed start cannot leave the process in the temporary folder.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString full = QDir::current().absoluteFilePath("rel.txt");
    const bool started = start({"yearsmith", "rel.txt"});
    ASSERT_TRUE(QDir::setCurrent(before));
    ASSERT_TRUE(started);

    EXPECT_EQ(document().caption(), full + " - Yearsmith");
    EXPECT_EQ(document().identity().file, full);
    document().txtEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(document().txtEdit(), "typed after");
    document().journal()->flush();
    const QString journal = document().journal()->path();

    // Started again from another folder after the run died: the same file,
    // unchanged, is offered.
    const QByteArray bytes = test_support::Bytes(journal);
    // Ends the run with the document marked unchanged; the journal's bytes are then written back,
    // so the next start finds the journal as a run that died would leave it.
    TearDown();
    test_support::Put(journal, bytes);
    ASSERT_TRUE(start());
    waitForBoxes(1);
    ASSERT_EQ(prompts.messageBoxes.size(), 1u);
    EXPECT_EQ(prompts.messageBoxes[0].icon, MsgIcon::Question) << prompts.messageBoxes[0].text.toStdString();
    EXPECT_TRUE(prompts.messageBoxes[0].text.contains("\"" + full + "\"")) << prompts.messageBoxes[0].text.toStdString();
    EXPECT_EQ(document().documentText(), "written before\r\ntyped after");
}

// A path that cannot be read gives one Stop box that starts with "Could not open", then a plain
// start with an empty document and the input window active.
TEST_F(StartupRecoveryTest, AFileThatCannotBeReadGetsOpensMessageAndAPlainStart)
{
    const QString missing = dir.filePath("missing.txt");
    ASSERT_TRUE(start({"yearsmith", missing}));

    ASSERT_EQ(prompts.messageBoxes.size(), 1u);
    EXPECT_TRUE(prompts.messageBoxes[0].text.startsWith("Could not open \"" + missing + "\".\n\n"));
    EXPECT_EQ(prompts.messageBoxes[0].icon, MsgIcon::Stop);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&forms().getData()));
    EXPECT_EQ(document().caption(), "Document - Yearsmith");
    EXPECT_EQ(document().documentText(), "");
}

// An unknown option and two file names each make start() return false; the second call replaces
// the first shell, and neither loads a window.
TEST_F(StartupRecoveryTest, BadUsageStartsNothing)
{
    EXPECT_FALSE(start({"yearsmith", "--bogus"}));
    EXPECT_FALSE(start({"yearsmith", "a.txt", "b.txt"}));
    EXPECT_FALSE(forms().isResultsLoaded());
    EXPECT_FALSE(forms().isGetDataLoaded());
}

// Yes rebuilds the text from the opened file and what was typed after it. The document takes the
// file's caption and identity and is marked changed, while the file itself is left untouched.
TEST_F(StartupRecoveryTest, YesRecoversTheDocumentAsChangedAndTheJournalGoesOn)
{
    const QString opened = file("mine.txt", "first line\r\n");
    const QString left = leaveJournal("typed", 14, opened);
    ASSERT_TRUE(start());
    waitForBoxes(1);

    ASSERT_EQ(prompts.messageBoxes.size(), 1u);
    EXPECT_EQ(prompts.messageBoxes[0], Question(opened, "14:05"));
    EXPECT_EQ(document().documentText(), "first line\r\ntyped");
    EXPECT_EQ(document().caption(), opened + " - Yearsmith");
    EXPECT_EQ(document().identity().file, opened);
    EXPECT_TRUE(document().DocumentChanged());
    EXPECT_EQ(test_support::Bytes(opened), "first line\r\n") << "the user decides whether to save";
    // The file has not changed since the journal began, so its fingerprint now matches the one the
    // recovered document holds.
    EXPECT_EQ(document().identity().onDisk, platform::TakeFingerprint(opened))
        << "the file as it was when the journal began";
    EXPECT_EQ(QApplication::activeWindow(), &document());

    // The same journal goes on, now this process's.
    EXPECT_EQ(document().journal()->path(), left);
    QTest::keyClicks(document().txtEdit(), "!");
    document().journal()->flush();
    // The first shell is released, not destroyed, so that its process still holds the journal
    // while a second shell starts and finds it in use.
    app_shell::AppShell* first = shell.release();
    ASSERT_TRUE(start()) << "a second process";
    QTest::qWait(50);
    EXPECT_EQ(prompts.messageBoxes.size(), 1u) << "a live process's journal is never offered";
    // The first shell's document is marked unchanged before it is deleted, so that its destruction
    // asks no save question.
    first->forms().results().markUnchanged();
    delete first;
}

// No deletes the journal and leaves a plain start: an empty, unchanged document and the input
// window loaded. An untitled document is named "Document" in the question.
TEST_F(StartupRecoveryTest, NoDeletesTheJournal)
{
    const QString left = leaveJournal("lost", 9);
    prompts.messageAnswers.push_back(MsgResult::No);
    ASSERT_TRUE(start());
    waitForBoxes(1);

    EXPECT_EQ(prompts.messageBoxes[0], Question("Document", "09:05"));
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_EQ(document().documentText(), "");
    EXPECT_FALSE(document().DocumentChanged());
    EXPECT_TRUE(forms().isGetDataLoaded());
}

// The questions come in order of modification time, newest first (11:05 before 08:05). The
// command-line file opens only after both are answered No, by which point every journal has been
// deleted.
TEST_F(StartupRecoveryTest, SeveralAreOfferedNewestFirstAndTheFileOpensOnlyAfterEveryNo)
{
    const QString path = file("asked.txt", "from the command line");
    leaveJournal("older", 8);
    leaveJournal("newer", 11);
    prompts.messageAnswers = {MsgResult::No, MsgResult::No};
    ASSERT_TRUE(start({"yearsmith", path}));
    waitForBoxes(2);

    ASSERT_EQ(prompts.messageBoxes.size(), 2u);
    EXPECT_EQ(prompts.messageBoxes[0], Question("Document", "11:05"));
    EXPECT_EQ(prompts.messageBoxes[1], Question("Document", "08:05"));
    EXPECT_TRUE(journals().empty());
    EXPECT_EQ(document().documentText(), "from the command line");
    EXPECT_EQ(document().caption(), path + " - Yearsmith");
}

// The first Yes stops the offers: the command-line file is not opened, and the older journal
// stays, with no lock left on it, for a later start.
TEST_F(StartupRecoveryTest, AfterAYesTheFileIsNotOpenedAndTheRestWait)
{
    const QString path = file("asked.txt", "from the command line");
    const QString older = leaveJournal("older", 8);
    leaveJournal("newer", 11);
    prompts.messageAnswers = {MsgResult::Yes};
    ASSERT_TRUE(start({"yearsmith", path}));
    waitForBoxes(1);
    QTest::qWait(20);

    EXPECT_EQ(prompts.messageBoxes.size(), 1u);
    EXPECT_EQ(document().documentText(), "newer");
    EXPECT_EQ(document().caption(), "Document - Yearsmith");
    EXPECT_TRUE(QFileInfo::exists(older)) << "offered at the next start";
    EXPECT_FALSE(QFileInfo::exists(older + ".lock"));
}

// A recovered document knows its file as the journal found it: Save asks
// before it overwrites what another program wrote since.
TEST_F(StartupRecoveryTest, SaveAfterARecoveryAsksWhenTheFileChangedSince)
{
    // Each case recovers the same file, may rewrite it before Save, and ends with TearDown so the
    // next case starts a fresh shell.
    const struct {
        const char* what;
        bool changedSince;
        std::optional<MsgResult> answer;
        QByteArray fileAfter;
    } cases[] = {
        {"unchanged: written without a word", false, std::nullopt, "first line\r\ntyped"},
        {"changed, Cancel: the other program's text stays", true, MsgResult::Cancel, "another program's"},
        {"changed, Yes: overwritten", true, MsgResult::Yes, "first line\r\ntyped"},
    };
    for (const auto& c : cases) {
        prompts.messageBoxes.clear();
        const QString opened = file("mine.txt", "first line\r\n");
        leaveJournal("typed", 14, opened);
        prompts.messageAnswers = {MsgResult::Yes};
        ASSERT_TRUE(start()) << c.what;
        waitForBoxes(1);
        ASSERT_EQ(document().documentText(), "first line\r\ntyped") << c.what;
        if (c.changedSince)
            test_support::Put(opened, "another program's");
        if (c.answer)
            prompts.messageAnswers.push_back(*c.answer);

        document().menus().mnuFileSave->trigger();

        ASSERT_EQ(prompts.messageBoxes.size(), c.changedSince ? 2u : 1u) << c.what;
        if (c.changedSince) {
            EXPECT_EQ(prompts.messageBoxes[1],
                      (platform::MessageBoxSpec{"The file \"" + opened +
                                                    "\" was changed by another program since it was opened or "
                                                    "saved.\n\nDo you want to overwrite it?",
                                                "Editor", MsgIcon::Exclamation, MsgButtons::YesCancel,
                                                MsgResult::Cancel}))
                << c.what;
        }
        EXPECT_EQ(test_support::Bytes(opened), c.fileAfter) << c.what;
        // A file that still holds the other program's text means the Cancel case: the document
        // stays changed and its journal stays. A saved case leaves no journal.
        const bool saved = c.fileAfter != "another program's";
        EXPECT_EQ(document().DocumentChanged(), !saved) << c.what;
        EXPECT_EQ(journals().size(), saved ? 0u : 1u) << c.what;
        TearDown();
    }
}

TEST_F(StartupRecoveryTest, AStaleLockIsNoLongerItsOwners)
{
    const QString left = leaveJournal("after a crash", 10);
    // The lock of a process that has ended: this program's lock, naming a
    // process id nobody has.
    QLockFile probe(dir.filePath("probe.lock"));
    // Locks a probe file only to read the contents that QLockFile writes, which serve as the
    // template for the stale lock.
    ASSERT_TRUE(probe.lock());
    QList<QByteArray> lines = test_support::Bytes(dir.filePath("probe.lock")).split('\n');
    probe.unlock();
    QProcess ended;
    // Runs a process that exits at once, so that its id names a process that has ended.
    ended.start("true", {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 pid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    // The first line is the part the test replaces with the ended process's id; the rest of the
    // probe's contents are kept as they were.
    lines[0] = QByteArray::number(pid);
    test_support::Put(left + ".lock", lines.join('\n'));

    ASSERT_TRUE(start());
    waitForBoxes(1);
    EXPECT_EQ(document().documentText(), "after a crash");
}

// The work typed on a file that another program rewrote or removed since is
// offered as it was when the program ended, as a new untitled document.
TEST_F(StartupRecoveryTest, ABaseFileThatChangedOrIsGoneGivesItsWorkAsANewUntitledDocument)
{
    // In both cases the base file no longer matches the journal, and the question adds the reason
    // after the time.
    const struct {
        const char* what;
        std::function<void(const QString& path)> change;
        QString why;
    } cases[] = {
        {"rewritten", [](const QString& path) { test_support::Put(path, "now something else"); },
         ". The file has changed since, so the document can be recovered as it was then, as a new untitled "
         "document.\n\nDo you want to recover it?"},
        {"removed", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); },
         ". The file is no longer there, so the document can be recovered as it was then, as a new untitled "
         "document.\n\nDo you want to recover it?"},
    };
    for (const auto& c : cases) {
        prompts.messageBoxes.clear();
        const QString base = file("changed.txt", "the original");
        const QString left = leaveJournal(" with edits", 16, base);
        c.change(base);
        // Captured so the test can check that start-up leaves the file as the case left it; it is
        // empty when the file was removed.
        const QByteArray after = QFileInfo::exists(base) ? test_support::Bytes(base) : QByteArray();
        prompts.messageAnswers = {MsgResult::Yes};

        ASSERT_TRUE(start()) << c.what;
        waitForBoxes(1);

        ASSERT_EQ(prompts.messageBoxes.size(), 1u) << c.what;
        EXPECT_EQ(prompts.messageBoxes[0],
                  (platform::MessageBoxSpec{"Yearsmith was closed without saving the document \"" + base +
                                                "\" (changed 16:05)" + c.why,
                                            "Editor", MsgIcon::Question, MsgButtons::YesNo, MsgResult::Yes}))
            << c.what;
        EXPECT_EQ(document().documentText(), "the original with edits") << c.what;
        EXPECT_EQ(document().caption(), "Document - Yearsmith") << c.what;
        EXPECT_TRUE(document().identity().isUntitled()) << c.what;
        EXPECT_TRUE(document().DocumentChanged()) << c.what;
        EXPECT_EQ(QFileInfo::exists(base) ? test_support::Bytes(base) : QByteArray(), after) << "left alone";

        // A new journal of the whole text holds the work now; the old one
        // and its copy of the file are gone.
        EXPECT_FALSE(QFileInfo::exists(left)) << c.what;
        EXPECT_FALSE(QFileInfo::exists(left + ".base")) << c.what;
        ASSERT_EQ(journals().size(), 1u) << c.what;
        // Both removals clear the path so that the next case can write its base file there again.
        QFile::remove(base);
        QDir(base).removeRecursively();
        const QString current = document().journal()->path();
        const recovery::RebuiltDocument again = recovery::RebuildFromJournal(test_support::Bytes(current));
        EXPECT_EQ(again.text, "the original with edits") << c.what;
        TearDown();
    }
}

// Without the copy of the file, the journal is kept aside and named.
TEST_F(StartupRecoveryTest, ABaseThatIsNoLongerAnywhereIsNamedAndKeptNotApplied)
{
    // The journal's copy of the file is removed and the file itself rewritten, so the text cannot
    // be rebuilt.
    const QString base = file("changed.txt", "the original");
    const QString left = leaveJournal(" with edits", 16, base);
    ASSERT_TRUE(QFile::remove(left + ".base"));
    const QByteArray bytes = test_support::Bytes(left);
    test_support::Put(base, "now something else");

    ASSERT_TRUE(start());
    waitForBoxes(1);

    ASSERT_EQ(prompts.messageBoxes.size(), 1u);
    const platform::MessageBoxSpec& box = prompts.messageBoxes[0];
    EXPECT_TRUE(box.text.contains("\"" + base + "\" (changed 16:05)")) << box.text.toStdString();
    // The journal is renamed to .unmatched, which keeps it out of the *.journal files that later
    // starts look at.
    EXPECT_TRUE(box.text.contains(left + ".unmatched")) << "names where the journal is kept";
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_EQ(test_support::Bytes(left + ".unmatched"), bytes) << "nothing is deleted";
    EXPECT_EQ(test_support::Bytes(base), "now something else");
    EXPECT_EQ(document().documentText(), "");

    shell.reset();
    prompts.messageBoxes.clear();
    ASSERT_TRUE(start());
    QTest::qWait(50);
    EXPECT_TRUE(prompts.messageBoxes.empty()) << "not offered again";
}

// One flipped bit in the third of 80 records: the question says that only
// part of the work can be recovered and how much, and the journal is kept
// whole whatever the answer.
TEST_F(StartupRecoveryTest, ADamagedJournalSaysWhatIsMissingAndIsKeptWhole)
{
    // The same damaged journal is tried with each answer; the renamed journal must come out
    // unchanged either way.
    for (const MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
        prompts.messageBoxes.clear();
        QString left;
        const std::vector<qint64> starts = leaveJournalOfRecords(79, &left);
        ASSERT_EQ(starts.size(), 80u);
        // Twelve bytes into the third entry, which is the record of the second typed character;
        // only the record of "a" before it can be read.
        flipBit(left, starts[2] + 12);
        const QByteArray damaged = test_support::Bytes(left);
        prompts.messageAnswers = {answer};

        ASSERT_TRUE(start());
        waitForBoxes(1);

        ASSERT_EQ(prompts.messageBoxes.size(), 1u);
        const QString kept = left + ".damaged";
        EXPECT_EQ(prompts.messageBoxes[0],
                  (platform::MessageBoxSpec{
                      "Yearsmith was closed without saving the document \"Document\" (changed 12:05). Part of its "
                      "recovery journal is damaged, so only its first change can be recovered (" +
                          QString::number(starts[2]) + " of " + QString::number(damaged.size()) +
                          " bytes could be read). The journal is kept in \"" + kept +
                          "\".\n\nDo you want to recover it?",
                      "Editor", MsgIcon::Question, MsgButtons::YesNo, MsgResult::Yes}));
        EXPECT_EQ(test_support::Bytes(kept), damaged) << "neither cut nor deleted";
        EXPECT_FALSE(QFileInfo::exists(left));
        if (answer == MsgResult::Yes) {
            EXPECT_EQ(document().documentText(), "a");
            EXPECT_TRUE(document().DocumentChanged());
            // The recovered text has a journal of its own.
            ASSERT_EQ(journals().size(), 1u);
            // The recovered text is written to a new journal of its own, which rebuilds to the
            // same "a".
            EXPECT_EQ(recovery::RebuildFromJournal(test_support::Bytes(document().journal()->path())).text, "a");
        } else {
            EXPECT_EQ(document().documentText(), "");
            EXPECT_TRUE(journals().empty());
        }
        TearDown();
        prompts.messageBoxes.clear();
        ASSERT_TRUE(start());
        QTest::qWait(50);
        EXPECT_TRUE(prompts.messageBoxes.empty()) << "not offered again";
        EXPECT_EQ(test_support::Bytes(kept), damaged);
        TearDown();
    }
}

// One flipped bit in the header: nothing can be rebuilt, which is said, and
// the journal is kept.
TEST_F(StartupRecoveryTest, AJournalWithADamagedHeaderIsReportedAndKept)
{
    QString left;
    leaveJournalOfRecords(79, &left);
    // Offset 16 lies in the header, which starts at byte 8, so not even a document name can be
    // read.
    flipBit(left, 8 + 5 + 3);
    const QByteArray damaged = test_support::Bytes(left);

    ASSERT_TRUE(start());
    waitForBoxes(1);

    ASSERT_EQ(prompts.messageBoxes.size(), 1u);
    EXPECT_EQ(prompts.messageBoxes[0],
              (platform::MessageBoxSpec{"Yearsmith was closed without saving a document (changed 12:05), but its "
                                        "recovery journal is damaged, so nothing can be recovered from it.\n\n"
                                        "The journal is kept in \"" + left + ".damaged\".",
                                        "Editor", MsgIcon::Exclamation, MsgButtons::Ok, MsgResult::Ok}));
    EXPECT_EQ(test_support::Bytes(left + ".damaged"), damaged);
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_EQ(document().documentText(), "");
}

// A journal that never got its first record written held no work: it goes
// without a word.
TEST_F(StartupRecoveryTest, AJournalWithNothingWrittenGoesWithoutAWord)
{
    QDir().mkpath(folder());
    const QString empty = QDir(folder()).filePath("empty.journal");
    const QString zeros = QDir(folder()).filePath("zeros.journal");
    test_support::Put(empty, "");
    // One file is empty; the other has an 8-byte start followed by zero bytes, so no record was
    // ever written. Both are deleted without a box.
    test_support::Put(zeros, QByteArray("YSJOURN1") + QByteArray(100, '\0'));

    ASSERT_TRUE(start());
    QTest::qWait(50);
    EXPECT_TRUE(prompts.messageBoxes.empty());
    EXPECT_FALSE(QFileInfo::exists(empty));
    EXPECT_FALSE(QFileInfo::exists(zeros));
}

// The session manager as a test drives it.
struct FakeSession final : app_shell::SessionEnd {
    // Returned by allowsInteraction, so a case can play a session that cannot wait for a question.
    bool mayAsk = true;
    // Counts calls to cancel().
    int cancelled = 0;
    bool allowsInteraction() override { return mayAsk; }
    void cancel() override { ++cancelled; }
};

TEST_F(StartupRecoveryTest, TheEndOfTheSessionAsksAsClosingTheWindowDoes)
{
    // One case for each path: no change means no question; Cancel cancels the session once and
    // keeps the window; No closes the window; a session that cannot wait gets no question, and the
    // journal is left holding the work.
    const struct {
        const char* what;
        bool changed;
        bool mayAsk;
        std::optional<MsgResult> answer;
        int questions;
        int cancelled;
        bool windowStays;
    } cases[] = {
        {"unchanged", false, true, std::nullopt, 0, 0, true},
        {"Cancel keeps the session", true, true, MsgResult::Cancel, 1, 1, true},
        {"No closes the window", true, true, MsgResult::No, 1, 0, false},
        {"a session that cannot wait", true, false, std::nullopt, 0, 0, true},
    };
    for (const auto& c : cases) {
        prompts.messageBoxes.clear();
        ASSERT_TRUE(start());
        if (c.changed)
            QTest::keyClicks(document().txtEdit(), "work");
        if (c.answer)
            prompts.messageAnswers.push_back(*c.answer);
        FakeSession session;
        session.mayAsk = c.mayAsk;

        shell->endOfSession(session);
        // Delivers the deferred delete of a closed window, so that isResultsLoaded reflects it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        ASSERT_EQ(int(prompts.messageBoxes.size()), c.questions) << c.what;
        if (c.questions > 0) {
            EXPECT_EQ(prompts.messageBoxes[0].text, "Do you want to save the current document?") << c.what;
        }
        EXPECT_EQ(session.cancelled, c.cancelled) << c.what;
        EXPECT_EQ(forms().isResultsLoaded(), c.windowStays) << c.what;
        if (!c.mayAsk) {
            EXPECT_EQ(journals().size(), 1u) << "the journal holds the work";
        }
        TearDown();
    }
}

// Prompts that note whether the busy cursor was up when each box came.
class CursorWatchingPrompts final : public platform::Prompts {
public:
    explicit CursorWatchingPrompts(platform::Prompts& answers) : answers_(answers) {}
    std::vector<bool> busyAtBox;

    platform::MsgResult messageBox(const platform::MessageBoxSpec& box) override
    {
        note();
        return answers_.messageBox(box);
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title) override
    {
        note();
        return answers_.inputBox(prompt, title);
    }
    std::optional<QString> openFileName(const platform::FileDialogSpec& dialog) override
    {
        note();
        return answers_.openFileName(dialog);
    }
    std::optional<QString> saveFileName(const platform::FileDialogSpec& dialog) override
    {
        note();
        return answers_.saveFileName(dialog);
    }
    std::optional<QString> folderName(const QString& title, const QString& folder) override
    {
        note();
        return answers_.folderName(title, folder);
    }
    bool printerDialog(QPrinter& printer) override
    {
        note();
        return answers_.printerDialog(printer);
    }

private:
    void note() { busyAtBox.push_back(QGuiApplication::overrideCursor() != nullptr); }
    platform::Prompts& answers_;
};

TEST_F(StartupRecoveryTest, LongWorkShowsTheBusyCursorAndAlwaysRestoresIt)
{
    CursorWatchingPrompts watching(prompts);
    // Built by hand rather than through start(), so the shell sees the watching prompts instead of
    // the plain ones.
    shell = std::make_unique<app_shell::AppShell>(App(), &watching, folder());
    shell->start();
    std::vector<bool> busyWhileTextChanged;
    // Records, for each change of the editor's text, whether the override cursor is up with the
    // wait shape.
    QObject::connect(document().txtEdit(), &QPlainTextEdit::textChanged, [&] {
        busyWhileTextChanged.push_back(QGuiApplication::overrideCursor() != nullptr
                                       && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
    });

    // A generation, an Open, a failed Open, a Save, a failed Save, a print.
    input_window::frmGetData& input = forms().getData();
    input.txtName->setText("Eldoria");
    input.txtYrEst->setText("1");
    input.txtYrCurr->setText("30");
    input.cmdGenerate->click();
    // The generated text leaves the document changed, so the first Open asks the save question; No
    // lets it open without saving.
    prompts.messageAnswers.push_back(MsgResult::No);
    prompts.fileAnswers.push_back(file("opened.txt", "text"));
    document().menus().mnuFileOpen->trigger();
    prompts.fileAnswers.push_back(dir.filePath("missing.txt"));
    document().menus().mnuFileOpen->trigger();
    prompts.fileAnswers.push_back(dir.filePath("saved.txt"));
    document().menus().mnuFileSaveAs->trigger();
    // A path in a folder that does not exist, so this Save As fails.
    prompts.fileAnswers.push_back(dir.filePath("no/such/folder/saved.txt"));
    document().menus().mnuFileSaveAs->trigger();
    prompts.printToPdf = dir.filePath("printed.pdf");
    prompts.printerAnswers.push_back(true);
    document().menus().mnuFilePrint->trigger();

    EXPECT_GE(busyWhileTextChanged.size(), 2u);
    for (const bool busy : busyWhileTextChanged)
        EXPECT_TRUE(busy) << "the text is replaced under the busy cursor";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "restored after every command";
    // At least seven boxes and dialogs come across the commands, counting the save question, the
    // file dialogs and the error boxes.
    EXPECT_GE(watching.busyAtBox.size(), 7u);
    for (const bool busy : watching.busyAtBox)
        EXPECT_FALSE(busy) << "boxes and dialogs come with the normal cursor";
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("printed.pdf")));
}

} // namespace
