// yearsmith-world: Yearsmith's worlds of many realms in a window, for those
// who would rather not type commands: the inputs in a form, the timeline,
// the chronicle as a table, world files and exports.
#include "app_shell/program_icon.h"
#include "platform/qt_prompts.h"
#include "platform/random_source.h"
#include "world_window/world_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

const char kProgram[] = "yearsmith-world";

struct CommandLine {
    std::optional<int> answered;  // --help, --version or a refusal: the exit status
    QString file;                 // the world file to open, if any
};

void Describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Builds worlds of many realms and their histories in a window: realms, years,\n"
        "seed, catalogue, calendar and pins in a form; the chronicle as a timeline and\n"
        "a table; world files to keep the inputs; exports as text, markdown, csv, json\n"
        "and web pages. yearsmith-chronicle --world FILE writes the same chronicle."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A world file to open."), QStringLiteral("[FILE]"));
}

// Reads the command line without a display: --help and --version answer
// here, before the window's application object, which needs one.
CommandLine Read(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgram));
    QCoreApplication::setApplicationVersion(QStringLiteral(YEARSMITH_VERSION));
    QCommandLineParser parser;
    Describe(parser);
    CommandLine line;
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram,
                     parser.errorText().toLocal8Bit().constData(), kProgram);
        line.answered = 2;
        return line;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        QString usage = parser.helpText();
        usage.replace(0, usage.indexOf(u" [options]"), QStringLiteral("Usage: ") + QString::fromLatin1(kProgram));
        std::fputs(usage.toLocal8Bit().constData(), stdout);
        line.answered = 0;
        return line;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("%s (Yearsmith) %s\n", kProgram, YEARSMITH_VERSION);
        line.answered = 0;
        return line;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "%s: one world file at a time\nTry '%s --help' for more information.\n", kProgram,
                     kProgram);
        line.answered = 2;
        return line;
    }
    if (!files.isEmpty())
        line.file = files.constFirst();
    return line;
}

// The shipped catalogues and calendars lie beside the program, as they do
// for the companion.
QString ShippedFolder(const char* relative)
{
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(relative)));
}

// The desktop program: beside this one when installed, in its own folder of
// the build tree, or on the search path.
QString YearsmithProgram()
{
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {here.filePath(QStringLiteral("yearsmith")),
                                     here.filePath(QStringLiteral("../app/yearsmith"))}) {
        if (QFileInfo(candidate).isExecutable())
            return QDir::cleanPath(candidate);
    }
    return QStandardPaths::findExecutable(QStringLiteral("yearsmith"));
}

} // namespace

int main(int argc, char* argv[])
{
    const CommandLine line = Read(argc, argv);
    if (line.answered)
        return *line.answered;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kProgram));
    QApplication::setApplicationDisplayName(QStringLiteral("Yearsmith World"));
    QApplication::setApplicationVersion(QStringLiteral(YEARSMITH_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Yearsmith"));
    QApplication::setDesktopFileName(QStringLiteral("org.yearsmith.YearsmithWorld"));
    app_shell::SetProgramIconAfterFirstPaint();

    platform::QtPrompts prompts;
    QSettings settings;
    world_window::WorldServices services;
    services.prompts = &prompts;
    services.drawSeed = [] { return platform::ClockSeed(); };
    services.openInYearsmith = [](const QString& file) {
        const QString program = YearsmithProgram();
        return !program.isEmpty() && QProcess::startDetached(program, {file});
    };
    services.catalogueFolder = ShippedFolder(YEARSMITH_CATALOGUES_FOLDER);
    services.calendarFolder = ShippedFolder(YEARSMITH_CALENDARS_FOLDER);
    services.settings = &settings;

    world_window::WorldWindow window(std::move(services));
    window.show();
    if (!line.file.isEmpty())
        window.openWorld(line.file);
    return app.exec();
}
