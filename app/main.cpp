#include "app_shell/app_shell.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app_shell::AppShell shell(app);
    shell.start();
    return app.exec();
}
