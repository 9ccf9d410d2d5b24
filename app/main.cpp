#include "generator/module1.h"
#include "input_window/forms.h"
#include "platform/qt_clipboard.h"
#include "platform/qt_prompts.h"
#include "platform/random_source.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Yearsmith"));
    // Task bars find the program's icon and name through its desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.yearsmith.Yearsmith"));
    // The program ends when no window is loaded any more, which Forms
    // tells; a hidden window that is still loaded keeps it running.
    QApplication::setQuitOnLastWindowClosed(false);
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/yearsmith-64.png"));
    icon.addFile(QStringLiteral(":/icons/yearsmith-256.png"));
    QApplication::setWindowIcon(icon);

    platform::QtPrompts prompts;
    platform::QtClipboard clipboard;
    platform::ClockRandomSource random;
    generator::Module1 module(random);

    input_window::Forms forms(prompts, clipboard, module);
    QObject::connect(&forms, &input_window::Forms::allUnloaded, &app, &QApplication::quit);
    forms.startUp();
    return app.exec();
}
