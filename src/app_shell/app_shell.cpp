#include "app_shell/app_shell.h"

#include <QApplication>
#include <QIcon>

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
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/org.yearsmith.Yearsmith-64.png"));
    icon.addFile(QStringLiteral(":/icons/org.yearsmith.Yearsmith-256.png"));
    QApplication::setWindowIcon(icon);
}

} // namespace

AppShell::AppShell(QApplication& app)
{
    SetUpApplication();
    QObject::connect(&forms_, &Forms::allUnloaded, &app, &QApplication::quit);
}

AppShell::~AppShell() = default;

void AppShell::start()
{
    forms_.startUp();
}

} // namespace app_shell
