#pragma once

#include "app_shell/forms.h"
#include "generator/module1.h"
#include "platform/qt_clipboard.h"
#include "platform/qt_prompts.h"
#include "platform/random_source.h"

class QApplication;

namespace app_shell {

// The program as a whole: the services its windows use (the system's boxes
// and dialogs, the system clipboard, the clock-seeded random sequence and the
// generator's module) and its two windows.
//
// Constructing it sets the application up (name, desktop entry, icon, and
// the rule that the program ends when its last window is unloaded, not when
// its last window is hidden); start() then opens the windows. Whatever the
// program does between the two (reading its command line, for example) sees
// the application set up and no window yet.
class AppShell {
public:
    explicit AppShell(QApplication& app);
    ~AppShell();
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    // The start-up: the document window, and in front of it the input
    // window with the caret in txtName.
    void start();

    Forms& forms() { return forms_; }

private:
    platform::QtPrompts prompts_;
    platform::QtClipboard clipboard_;
    platform::ClockRandomSource random_;
    generator::Module1 module_{random_};
    Forms forms_{prompts_, clipboard_, module_};
};

} // namespace app_shell
