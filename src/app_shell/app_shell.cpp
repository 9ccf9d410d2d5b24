/*
 * Ties the program together around Forms. The constructor sets the application up, gives the
 * document window its journal folder, quits the event loop when Forms reports every window
 * unloaded, and routes the desktop's commit-data request to endOfSession. Start-up reads the
 * command line, then claims the journals a dead run left behind. With none, it opens the file or
 * the input window at once; otherwise the windows come up first and the journals are offered from
 * a zero-delay timer. endOfSession either flushes the journal or asks the save question, depending
 * on whether the session lets the user answer.
 */
#include "app_shell/app_shell.h"

#include "app_shell/command_line.h"
#include "app_shell/program_icon.h"
#include "app_shell/session_end.h"
#include "document_window/file_commands.h"
#include "document_window/frm_results.h"
#include "platform/state_folder.h"
#include "recovery/offer.h"
#include "recovery/recorder.h"
#include "recovery/storage.h"

#include <QApplication>
#include <QSessionManager>
#include <QTimer>

#include <cstdio>

namespace app_shell {
namespace {

void SetUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("Yearsmith"));
    // Task bars find the program's icon and name through its desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.yearsmith.Yearsmith"));
    // The program ends when no window is loaded any more, which Forms tells;
    // a hidden window that is still loaded keeps it running.
    QApplication::setQuitOnLastWindowClosed(false);
    SetProgramIconAfterFirstPaint();
}

} // namespace

QtSessionEnd::~QtSessionEnd()
{
    // The interaction granted by allowsInteraction() is handed back when this wrapper goes out of
    // scope, at the end of the commitDataRequest handler, and only if it was granted.
    if (interacting_)
        manager_.release();
}

bool QtSessionEnd::allowsInteraction()
{
    // Kept so the destructor knows whether there is an interaction to release.
    interacting_ = manager_.allowsInteraction();
    return interacting_;
}

void QtSessionEnd::cancel()
{
    manager_.cancel();
}

// ownPrompts_ is declared before prompts_, so a QtPrompts made here already exists when prompts_
// is bound to it.
AppShell::AppShell(QApplication& app, platform::Prompts* prompts, std::optional<QString> journalFolder)
    : ownPrompts_(prompts == nullptr ? std::make_unique<platform::QtPrompts>() : nullptr),
      prompts_(prompts == nullptr ? *ownPrompts_ : *prompts),
      journalFolder_(journalFolder ? *journalFolder : platform::StateFolder())
{
    SetUpApplication();
    forms_.keepJournalsIn(journalFolder_);
    QObject::connect(&forms_, &Forms::allUnloaded, &app, &QApplication::quit);
    // forms_ is the connection's context, so the handler stops being called once forms_ is
    // destroyed.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &forms_, [this](QSessionManager& manager) {
        QtSessionEnd session(manager);
        endOfSession(session);
    });
}

AppShell::~AppShell() = default;

// Run and Refused both give nullopt: a refusal is reported later by start(arguments). The exit
// code is 1 when writing or flushing standard output fails, for example on a closed pipe.
std::optional<int> AppShell::answerWithoutWindows(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine line = ReadCommandLine(arguments);
    if (line.request != CommandLine::Request::Help && line.request != CommandLine::Request::Version)
        return std::nullopt;
    const QByteArray text = line.output.toLocal8Bit();
    const bool written = std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout) == std::size_t(text.size())
                         && std::fflush(stdout) == 0;
    return written ? 0 : 1;
}

void AppShell::start()
{
    startWith(QString());
}

bool AppShell::start(const QStringList& arguments)
{
    const CommandLine line = ReadCommandLine(arguments);
    if (line.request == CommandLine::Request::Refused) {
        std::fputs(qPrintable(line.output), stderr);
        return false;
    }
    startWith(line.file);
    return true;
}

void AppShell::startWith(const QString& file)
{
    // The claimed journals stay owned by leftBehind_ until the timer below hands them to the
    // offer.
    leftBehind_ = recovery::JournalFile::claimLeftBehind(journalFolder_);
    if (leftBehind_.empty()) {
        openAtStart(file);
        return;
    }
    // The windows come up first; the questions follow once they are shown.
    if (file.isEmpty())
        forms_.startUp();
    else
        forms_.showResults();
    // `file` is captured by value because the referenced argument may be gone when the timer
    // fires; a zero delay lets the shown windows appear before any prompt.
    QTimer::singleShot(0, &forms_, [this, file] {
        std::optional<recovery::RecoveredDocument> recovered =
            recovery::OfferLeftBehind(std::move(leftBehind_), prompts_);
        // After the move the vector's contents are unspecified; clearing it leaves it empty.
        leftBehind_.clear();
        // Recovery declined: the start goes on as if nothing was left behind, with the file from
        // the command line if there is one.
        if (!recovered) {
            openAtStart(file);
            return;
        }
        forms_.results().adoptRecovered(std::move(*recovered));
        forms_.showResults();
        forms_.focusResults();
    });
}

void AppShell::openAtStart(const QString& file)
{
    if (file.isEmpty()) {
        forms_.startUp();
        return;
    }
    document_window::frmResults& document = forms_.results();
    if (!document.fileCommands().openFile(file)) {
        // The message Open gives has been shown; the start is as without
        // a file.
        forms_.startUp();
        return;
    }
    forms_.showResults();
    forms_.focusResults();
}

void AppShell::endOfSession(SessionEnd& session)
{
    // With the document window not loaded, or unchanged, there is nothing to keep and the session
    // ends without a question.
    if (!forms_.isResultsLoaded() || !forms_.results().DocumentChanged())
        return;
    document_window::frmResults& document = forms_.results();
    if (!session.allowsInteraction()) {
        // The session will not wait: the journal keeps the work.
        if (recovery::JournalRecorder* journal = document.journal())
            journal->flush();
        return;
    }
    // close() asks the save question; false means the user chose to stay, so the logout is
    // stopped.
    if (!document.close())
        session.cancel();
}

} // namespace app_shell
