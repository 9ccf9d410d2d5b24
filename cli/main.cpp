// yearsmith-chronicle: the chronicle generator of Yearsmith on the command
// line, for whole worlds of realms, reproducible from a seed, with fixed
// events, era names and output for spreadsheets and wikis.
#include "engine/builtin_catalogue.h"
#include "chronicle/catalogue_printer.h"
#include "formats/chronicle_writer.h"
#include "chronicle/input_files.h"
#include "formats/output_sink.h"
#include "chronicle/request_builder.h"
#include "chronicle/shipped_files.h"
#include "chronicle/world_file.h"
#include "formats/vault_writer.h"
#include "platform/random_source.h"
#include "platform/standard_descriptors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <variant>

namespace {

// Both statuses are listed in the exit status paragraph of kEpilog, so a change here must be made
// there too; success is 0.
constexpr int kExitTrouble = 1;  // the output could not be written
constexpr int kExitUsage = 2;    // an input was refused; nothing was written

// Prefixes every message on standard error and names the program in the help and version output,
// whatever path the program was started by.
const char kProgram[] = "yearsmith-chronicle";

// Shown by --help ahead of the option list. It is converted as Latin-1, so only Latin-1 characters
// print as written.
const char kDescription[] =
    "Writes a random chronicle of a world: for every realm, a line for the beginning\n"
    "of recorded history, one event line for every year reached by random steps of\n"
    "1 to INCREMENT years from the founding year towards the current year, and a line\n"
    "for the current year. The realms walk side by side, each with its own draws, and\n"
    "their lines come out in year order (lines of one year in the order the realms\n"
    "were named).";

// Printed only by --help, after the parser's own text and converted as Latin-1. It documents the
// statuses returned by main, 0, kExitTrouble and kExitUsage, so it must change with them.
const char kEpilog[] =
    "\n"
    "Years: a whole number (-300, 0, 1200), or a year of the calendar, its number\n"
    "and its abbreviation in either order, as the chronicle prints it (\"300 BC\",\n"
    "\"BC 300\", \"00300 BC\"). Anything else is refused. The founding year must not\n"
    "be greater than the current year, nor below -10000; the current year must not\n"
    "be greater than 8241.\n"
    "\n"
    "Pins: --pin \"YEAR:TEXT\" puts TEXT at YEAR in every realm; --pin\n"
    "\"REALM@YEAR:TEXT\" in the named realm only. A pinned year always appears, and\n"
    "must lie between the founding year and the current year.\n"
    "\n"
    "Calendars and catalogues: --calendar and --catalogue take the name of a\n"
    "shipped one, or a file of your own (a value with a '/' or ending in .toml).\n"
    "--era, --calendar and --age exclude one another. --print-catalogue writes a\n"
    "catalogue file to start from.\n"
    "\n"
    "Worlds: --world FILE makes the world a world file keeps (yearsmith-world saves\n"
    "them): its realms, years, step, seed, catalogue, calendar and pins. Add the\n"
    "options of the output; an option the file also sets is refused.\n"
    "\n"
    "Maps: --map FILE reads a map of Azgaar's Fantasy Map Generator (its .map file\n"
    "or its full JSON export): its states are the realms, its year the current\n"
    "year, 1,000 years before it the founding year, its era abbreviation labels the\n"
    "years from 0 on (BC before 0). --from, --to, --era and --calendar replace\n"
    "them; --realm is refused. A world file names its map with map = \"FILE\".\n"
    "\n"
    "Output: a regular file (or a new one) is replaced whole once the chronicle is\n"
    "complete, and left as it was when anything fails. Standard output and error,\n"
    "by any name that leads to them, /dev/fd/N (a descriptor the program was given),\n"
    "character devices and pipes are written as a stream where they stand: \">> log\"\n"
    "appends. Standard input is refused.\n"
    "\n"
    "Vault: --format vault -o FOLDER writes the world as a folder of linked\n"
    "Markdown notes (World.md, Ages.md, Realms/, Wars/) that a note tool opens as a\n"
    "vault. FOLDER must be new, empty, or a vault written before (its marker file\n"
    ".yearsmith-vault lists the files written); such a vault is replaced whole, its\n"
    ".obsidian folder kept. Any other folder is refused.\n"
    "\n"
    "Exit status: 0 when the chronicle was written, 1 when the output could not be\n"
    "written, 2 when an input was refused (nothing is written).\n"
    "\n"
    "Examples:\n"
    "  yearsmith-chronicle --realm Gondor --from -150 --to 120 --seed 42\n"
    "  yearsmith-chronicle --from \"300 BC\" --to 1200 --realm Gondor --realm Rohan \\\n"
    "      --pin \"Rohan@120:Founding of Edoras.\" --format csv -o world.csv\n"
    "  yearsmith-chronicle --calendar three-ages --from \"ED 200\" --to \"AE 100\" \\\n"
    "      --catalogue world --realm Gondor --realm Rohan --format html -o world.html\n"
    "\n"
    "The manual page, yearsmith-chronicle(1), tells the rest: the checks, the file\n"
    "formats, and how a seed makes the same chronicle again.\n";

// What a bare command line gets, on standard error.
const char kShortUsage[] =
    "Usage: yearsmith-chronicle --from YEAR --to YEAR [--realm NAME]... [options]\n"
    "Writes a random chronicle of a world, from the founding year to the current year.\n";

void PrintError(const QString& message)
{
    // Uses the local 8-bit encoding to match the terminal's locale; each message is one line, e.g.
    // "yearsmith-chronicle: the output file name is empty".
    std::fprintf(stderr, "%s: %s\n", kProgram, message.toLocal8Bit().constData());
}

// Refuses the command line: the message, optionally the pointer to --help,
// and the usage status.
int Refuse(const QString& message, bool suggestHelp = false)
{
    // Always returns kExitUsage, so callers can write return Refuse(...). The hint is asked for on
    // parse errors, unexpected arguments, world file conflicts and where the request builder wants
    // it.
    PrintError(message);
    if (suggestHelp)
        std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
    return kExitUsage;
}

// The shipped catalogues and calendars lie beside the program: the same
// relative folder from the executable in the installed tree and in the build
// tree.
QString ShippedFolder(const char* relative)
{
    // cleanPath folds the ".." segments a relative folder may hold: with the program in
    // /opt/y/bin, "../share/cat" becomes /opt/y/share/cat.
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(relative)));
}

// The target of -o, or standard output; null with its status when the
// target is refused or could not be made.
std::unique_ptr<chronicle::ByteSink> OpenSink(const chronicle::OptionValues& options, int& status)
{
    // A missing -o becomes "-", the name for standard output. An -o given as an empty string stays
    // empty and is refused next.
    const QString target = options.value(chronicle::Option::Output).value_or(QStringLiteral("-"));
    if (target.isEmpty()) {
        status = Refuse(QStringLiteral("the output file name is empty"));
        return nullptr;
    }
    // Checked before the sink is opened, so a refused target is never created or truncated; false
    // marks it as a file rather than a vault folder.
    if (const std::optional<QString> clash = chronicle::OutputOnAnInput(target, false, options)) {
        status = Refuse(*clash);
        return nullptr;
    }
    chronicle::SinkFault fault;
    std::unique_ptr<chronicle::ByteSink> sink = chronicle::OpenOutputSink(target, fault);
    if (!sink) {
        PrintError(fault.message);
        // A failure to open is a usage error unless the fault says a write failed, matching
        // statuses 2 and 1.
        status = fault.failedWrite ? kExitTrouble : kExitUsage;
    }
    return sink;
}

// Tells the seed drawn from the clock, when none was given.
void ChooseSeed(const chronicle::OptionValues& options, chronicle::ChronicleRequest& request)
{
    // An explicit seed leaves the request as the builder made it.
    if (options.given(chronicle::Option::Seed))
        return;
    request.seed = platform::ClockSeed();
    // Written to standard error, so standard output carries only the chronicle; the same number
    // given to --seed repeats the run.
    std::fprintf(stderr, "%s: seed %u (--seed %u makes this chronicle again)\n", kProgram,
                 static_cast<unsigned>(request.seed), static_cast<unsigned>(request.seed));
}

// --format vault: the folder of -o, checked before anything is written, then
// written whole.
int WriteVault(const chronicle::OptionValues& options, chronicle::ChronicleRequest& request)
{
    const QString target = *options.value(chronicle::Option::Output);
    if (target.isEmpty())
        return Refuse(QStringLiteral("the output folder name is empty"));
    // true marks the target as a vault folder rather than a single file.
    if (const std::optional<QString> clash = chronicle::OutputOnAnInput(target, true, options))
        return Refuse(*clash);
    chronicle::SinkFault fault;
    // Whether --replace-edited was given is passed through to the folder check.
    const std::unique_ptr<platform::AtomicFolderWriter> folder = chronicle::OpenVaultFolder(target, fault, options.given(chronicle::Option::ReplaceEdited));
    if (!folder) {
        PrintError(fault.message);
        return fault.failedWrite ? kExitTrouble : kExitUsage;
    }
    // The seed is drawn only after the folder is accepted, so a refused folder prints no seed
    // line.
    ChooseSeed(options, request);
    const platform::FileResult written = chronicle::WriteVault(request, options, *folder);
    if (!written.ok) {
        PrintError(QStringLiteral("cannot write the vault: %1").arg(written.reason));
        // Every input was accepted by now, so any failure to write is status 1.
        return kExitTrouble;
    }
    return 0;
}

// --print-catalogue: the selected catalogue, or the built-in one.
int PrintCatalogue(const chronicle::OptionValues& options)
{
    std::shared_ptr<const engine::Catalogue> selected;
    // Without --catalogue, selected stays null and the built-in catalogue is printed. The
    // catalogue is read before the sink opens, so a bad name writes nothing.
    if (const std::optional<QString> name = options.value(chronicle::Option::Catalogue)) {
        std::variant<std::shared_ptr<const engine::Catalogue>, QString> read =
            chronicle::SelectCatalogue(*name, options.catalogueFolder);
        if (const QString* message = std::get_if<QString>(&read))
            return Refuse(*message);
        selected = std::get<std::shared_ptr<const engine::Catalogue>>(read);
    }
    int status = 0;
    const std::unique_ptr<chronicle::ByteSink> sink = OpenSink(options, status);
    if (!sink)
        return status;
    const std::string text = chronicle::PrintCatalogue(selected ? *selected : engine::BuiltInCatalogue());
    // finish runs only if write succeeded; either failure reports the sink's error text with
    // status 1.
    if (!sink->write(text) || !sink->finish()) {
        PrintError(QStringLiteral("cannot write the catalogue: %1").arg(sink->errorText()));
        return kExitTrouble;
    }
    return 0;
}

// The order of steps matters. Help and version answer before positional arguments are checked, a
// world file is applied before --print-catalogue so its options reach it, and the sink opens
// before the seed is drawn so a refused target prints no seed.
int Run()
{
    // Taken once: each call converts every argument again.
    const QStringList arguments = QCoreApplication::arguments();
    // Only the program's own name: the short usage goes to standard error with status 2 instead of
    // the full help.
    if (arguments.size() <= 1) {
        std::fputs(kShortUsage, stderr);
        std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
        return kExitUsage;
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    // Single-dash words such as -seed are read as long options, not as a run of one-letter flags.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    chronicle::AddOptions(parser);

    // parse, not process, so a bad command line is reported here with status 2 instead of Qt
    // exiting on its own.
    if (!parser.parse(arguments))
        return Refuse(parser.errorText(), true);
    chronicle::OptionValues options = chronicle::ReadOptionValues(parser);
    if (options.given(chronicle::Option::Help)) {
        // The usage line names the program, not the path it was started by.
        QString usage = parser.helpText();
        // Replaces everything before " [options]": "Usage: ./build/yearsmith-chronicle [options]"
        // becomes "Usage: yearsmith-chronicle [options]".
        usage.replace(0, usage.indexOf(u" [options]"), QStringLiteral("Usage: ") + QString::fromLatin1(kProgram));
        const QByteArray text = (usage + QString::fromLatin1(kEpilog)).toLocal8Bit();
        std::fputs(text.constData(), stdout);
        return 0;
    }
    if (options.given(chronicle::Option::Version)) {
        // YEARSMITH_VERSION comes from the build, as a string literal.
        std::printf("%s (Yearsmith) %s\n", kProgram, YEARSMITH_VERSION);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return Refuse(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst()), true);

    // Set before the world file is applied and before --print-catalogue, which resolves shipped
    // names through catalogueFolder.
    options.calendarFolder = ShippedFolder(YEARSMITH_CALENDARS_FOLDER);
    options.catalogueFolder = ShippedFolder(YEARSMITH_CATALOGUES_FOLDER);
    if (const std::optional<QString> world = options.value(chronicle::Option::World)) {
        std::variant<chronicle::WorldInputs, QString> read = chronicle::LoadWorldFile(*world);
        if (const QString* message = std::get_if<QString>(&read))
            return Refuse(*message);
        // ApplyWorld merges the file into the parsed options; a conflict, such as an option the
        // file also sets, is refused with the help hint.
        if (const std::optional<QString> conflict =
                chronicle::ApplyWorld(std::get<chronicle::WorldInputs>(read), chronicle::WorldFileFolder(*world), options))
            return Refuse(*conflict, true);
    }
    if (options.given(chronicle::Option::PrintCatalogue))
        return PrintCatalogue(options);

    // A refusal here has written nothing, since no sink or folder is open yet.
    std::variant<chronicle::ChronicleRequest, chronicle::UsageError> built = chronicle::BuildRequest(options);
    if (const chronicle::UsageError* refusal = std::get_if<chronicle::UsageError>(&built))
        return Refuse(refusal->message, refusal->suggestHelp);
    chronicle::ChronicleRequest& request = std::get<chronicle::ChronicleRequest>(built);
    // Warnings do not stop the run; all are printed before any output is opened.
    for (const QString& warning : request.warnings)
        PrintError(QStringLiteral("warning: ") + warning);

    // Vault output takes its own path: WriteVault checks and writes the folder itself, never
    // through a byte sink.
    if (request.format == chronicle::Format::Vault)
        return WriteVault(options, request);

    // The target is checked before anything is written.
    int status = 0;
    const std::unique_ptr<chronicle::ByteSink> sink = OpenSink(options, status);
    if (!sink)
        return status;

    ChooseSeed(options, request);

    // Every input was accepted, so a failure here is status 1, reported with the sink's error
    // text.
    if (!chronicle::WriteChronicle(request, *sink)) {
        PrintError(QStringLiteral("cannot write the chronicle: %1").arg(sink->errorText()));
        return kExitTrouble;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Before anything opens a file: the output file must never become
    // descriptor 1 or 2.
    platform::OpenClosedStandardDescriptors();
    // Built after the descriptors are opened, so nothing Qt opens at start-up can take descriptor
    // 1 or 2.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgram));
    QCoreApplication::setApplicationVersion(QStringLiteral(YEARSMITH_VERSION));
    try {
        // Only std::bad_alloc is caught, turning lack of memory into a message and status 1
        // instead of an abort.
        return Run();
    } catch (const std::bad_alloc&) {
        // Unwound: a file or folder being replaced is left as it was.
        PrintError(QStringLiteral("out of memory: the chronicle could not be written"));
        return kExitTrouble;
    }
}
