#pragma once

#include "app_shell/forms.h"
#include "engine/module1.h"
#include "platform/qt_clipboard.h"
#include "platform/qt_prompts.h"
#include "platform/random_source.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QApplication;

namespace recovery {
class JournalFile;
}

namespace app_shell {

class SessionEnd;

// The program as a whole: the services its windows use (the system's boxes
// and dialogs, the system clipboard, the clock-seeded random sequence and the
// generator's module), its two windows, and its start-up: the command line,
// the recovery of documents a run that died left behind, and the end of the
// desktop session.
//
// Constructing it sets the application up (name, desktop entry, icon, and
// the rule that the program ends when its last window is unloaded, not when
// its last window is hidden); start() then opens the windows. Whatever the
// program does between the two (reading its command line, for example) sees
// the application set up and no window yet.
class AppShell {
public:
    // The boxes are the system's unless `prompts` stands in for them. The
    // recovery journals are kept in `journalFolder` (the state folder when
    // it is not given).
    explicit AppShell(QApplication& app, platform::Prompts* prompts = nullptr,
                      std::optional<QString> journalFolder = std::nullopt);
    ~AppShell();
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    // --help and --version, answered on standard output before there is
    // any application object (so without a display): the exit code, or
    // nothing when the program is to start.
    static std::optional<int> answerWithoutWindows(int argc, char** argv);

    // The start-up: the document window, and in front of it the input
    // window with the caret in txtName. Documents left behind by a run that
    // died are offered first, once the windows are up.
    void start();
    // The same with the command line the application left (Qt's own
    // options taken out): `yearsmith FILE` starts with FILE open in the
    // document window, in front, and no input window. False on bad usage,
    // which is told on standard error; nothing is shown then.
    bool start(const QStringList& arguments);

    // The desktop session ends: the save question is asked as for closing
    // the document window, and a cancelled question keeps the session.
    void endOfSession(SessionEnd& session);

    Forms& forms() { return forms_; }

private:
    void startWith(const QString& file);
    void openAtStart(const QString& file);

    std::unique_ptr<platform::Prompts> ownPrompts_;
    platform::Prompts& prompts_;
    platform::QtClipboard clipboard_;
    platform::ClockRandomSource random_;
    engine::Module1 module_{random_};
    Forms forms_{prompts_, clipboard_, module_};
    QString journalFolder_;
    std::vector<std::unique_ptr<recovery::JournalFile>> leftBehind_;
};

} // namespace app_shell
