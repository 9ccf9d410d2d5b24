#include "generator/module1.h"
#include "input_window/forms.h"
#include "platform/qt_clipboard.h"
#include "platform/qt_prompts.h"
#include "platform/random_source.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Yearsmith"));
    QApplication::setQuitOnLastWindowClosed(false);

    platform::QtPrompts prompts;
    platform::QtClipboard clipboard;
    platform::ClockRandomSource random;
    generator::Module1 module(random);

    input_window::Forms forms(prompts, clipboard, module);
    QObject::connect(&forms, &input_window::Forms::allUnloaded, &app, &QApplication::quit);
    forms.startUp();
    return app.exec();
}
