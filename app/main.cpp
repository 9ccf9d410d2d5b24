#include "app_shell/app_shell.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // --help and --version need no display, so they come before the
    // application object, which does.
    if (const std::optional<int> answered = app_shell::AppShell::answerWithoutWindows(argc, argv))
        return *answered;
    QApplication app(argc, argv);
    app_shell::AppShell shell(app);
    if (!shell.start(QApplication::arguments()))
        return 2;
    return app.exec();
}
