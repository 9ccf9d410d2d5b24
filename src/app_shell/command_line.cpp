#include "app_shell/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace app_shell {
namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("app_shell::CommandLine", text);
}

} // namespace

CommandLine ReadCommandLine(const QStringList& arguments)
{
    const QString program =
        arguments.isEmpty() ? QStringLiteral("yearsmith") : QFileInfo(arguments.first()).fileName();
    QCommandLineParser parser;
    parser.setApplicationDescription(tr("Writes random chronicles for the kingdoms and races of your world."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, tr("Displays this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     tr("Displays version information."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("file"), tr("A text file to open."), QStringLiteral("[FILE]"));
    const bool parsed = parser.parse(arguments);

    CommandLine line;
    if (parser.isSet(help)) {
        line.request = CommandLine::Request::Help;
        // Without an application object the parser cannot know the
        // program's name.
        line.output = parser.helpText().replace(QStringLiteral("<executable_name>"), program);
        return line;
    }
    if (parser.isSet(version)) {
        line.request = CommandLine::Request::Version;
        line.output = QStringLiteral("Yearsmith %1\n").arg(QStringLiteral(YEARSMITH_VERSION));
        return line;
    }
    const QStringList files = parser.positionalArguments();
    if (!parsed || files.size() > 1) {
        line.request = CommandLine::Request::Refused;
        const QString why = !parsed ? parser.errorText() : tr("Only one file can be opened.");
        line.output = QStringLiteral("%1: %2\n").arg(program, why)
                      + tr("Try '%1 --help' for more information.\n").arg(program);
        return line;
    }
    // A file named from the current folder is known by its full path, as
    // File > Open knows it: in the caption, and to a recovery journal read
    // by a later run started elsewhere.
    if (!files.isEmpty())
        line.file = QFileInfo(files.first()).absoluteFilePath();
    return line;
}

} // namespace app_shell
