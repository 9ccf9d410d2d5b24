// Saving the document window's file onto a disk with no room left: a small
// tmpfs mounted for each case and filled (Linux, as root; skipped where no
// tmpfs can be mounted). The file keeps every byte, the user is told why,
// and the document stays changed.
#include "document_window/frm_results.h"

#include "fake_clipboard.h"
#include "fake_input_window.h"
#include "file_bytes.h"
#include "scripted_prompts.h"
#include "small_disk.h"

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

using document_window::frmResults;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

TEST(FullDiskSave, TellsWhyKeepsTheFileAndTheDocumentStaysChanged)
{
    // Each case names its save route for the trace and performs it on the window, so both routes
    // face the same full disk.
    const struct {
        const char* how;
        std::function<void(frmResults&)> save;
    } cases[] = {
        {"Ctrl+S", [](frmResults& window) { QTest::keyClick(window.txtEdit(), Qt::Key_S, Qt::ControlModifier); }},
        {"File > Save", [](frmResults& window) { window.menus().mnuFileSave->trigger(); }},
    };
    // The old file is about 2800 bytes, written before the disk is filled so that a failing save
    // has something to lose.
    QByteArray old;
    // Each line is 46 bytes, so 61 lines give 2806 bytes; truncating to 2800 cuts the last line
    // short.
    for (int line = 0; old.size() < 2800; ++line)
        old += QByteArray::number(100000 + line) + " AC     Beginning of Recorded History.\r\n";
    old.truncate(2800);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Each case gets its own directory and freshly mounted tmpfs, so the second route starts
        // with an empty disk.
        QTemporaryDir dir;
        test_support::SmallDisk disk(dir.path());
        if (!disk.mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        const QString path = dir.filePath(QStringLiteral("old.txt"));
        test_support::Put(path, old);

        test_support::ScriptedPrompts prompts;
        test_support::FakeClipboard clipboard;
        test_support::FakeInputWindow input;
        frmResults window(prompts, clipboard, input);
        window.show();
        window.activateWindow();
        // Key clicks reach the editor only once the window is active and the editor has focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.txtEdit()->setFocus();
        // The scripted prompt answers the open dialog with the old file's path; the caption then
        // shows that it loaded.
        prompts.fileAnswers.push_back(path);
        window.menus().mnuFileOpen->trigger();
        ASSERT_EQ(window.caption(), path + frmResults::CaptionSuffix);
        // The disk is filled only after opening, so reading succeeds and only the save meets the
        // full disk.
        ASSERT_TRUE(disk.fill());

        window.txtEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(window.txtEdit(), QStringLiteral("00100 AC     A line typed by hand."));
        QTest::keyClick(window.txtEdit(), Qt::Key_Return);
        ASSERT_TRUE(window.DocumentChanged());
        // Earlier prompts are dropped so the check below counts only what the save showed.
        prompts.messageBoxes.clear();

        c.save(window);

        ASSERT_EQ(prompts.messageBoxes.size(), 1u);
        EXPECT_EQ(prompts.messageBoxes[0],
                  (platform::MessageBoxSpec{QStringLiteral("Could not save the document to \"%1\".\n\n"
                                                           "No space left on device")
                                                .arg(path),
                                            QStringLiteral("Editor"), MsgIcon::Stop, MsgButtons::Ok, MsgResult::Ok}));
        EXPECT_EQ(test_support::Bytes(path), old) << "the file keeps every byte";
        // Only the filler and the old file may remain, so any file the save created must be gone.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("filler"), QStringLiteral("old.txt")}))
            << "no temporary file is left";
        EXPECT_TRUE(window.DocumentChanged());
        EXPECT_EQ(window.caption(), path + frmResults::CaptionSuffix);
        EXPECT_TRUE(window.documentText().endsWith(QStringLiteral("A line typed by hand.\r\n")));
        // The changed flag is cleared before the window is destroyed at the end of the case.
        window.markUnchanged();
    }
}

} // namespace
