// yearsmith-chronicle: the chronicle generator of Yearsmith on the command
// line, for whole worlds of realms, reproducible from a seed, with fixed
// events, era names and output for spreadsheets and wikis.
#include "engine/builtin_catalogue.h"
#include "chronicle/catalogue_printer.h"
#include "chronicle/catalogue_selection.h"
#include "chronicle/chronicle_writer.h"
#include "chronicle/output_sink.h"
#include "chronicle/request_builder.h"
#include "platform/random_source.h"
#include "platform/standard_descriptors.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <memory>
#include <variant>

namespace {

constexpr int kExitTrouble = 1;  // the output could not be written
constexpr int kExitUsage = 2;    // an input was refused; nothing was written

const char kProgram[] = "yearsmith-chronicle";

const char kDescription[] =
    "Writes a random chronicle of a world: for every realm, a line for the beginning\n"
    "of recorded history, one event line for every year reached by random steps of\n"
    "1 to INCREMENT years from the founding year towards the current year, and a line\n"
    "for the current year. The realms walk side by side, each with its own draws, and\n"
    "their lines come out in year order (lines of one year in the order the realms\n"
    "were named).";

const char kEpilog[] =
    "\n"
    "Checks (in this order, as in Yearsmith's input window): every realm name must\n"
    "be non-empty; --to and --from must be given; --increment must not be empty; the\n"
    "founding year must not be greater than the current year, nor below -10000; the\n"
    "current year must not be greater than 8241. Years are rounded to whole years\n"
    "(a half to the even year). When the years differ, an increment below 0 or above\n"
    "32767 is refused; an increment of 0, or one that is not a number, steps one year\n"
    "at a time. Then every realm name must be one line without control characters.\n"
    "\n"
    "Pins: --pin \"YEAR:TEXT\" puts TEXT at YEAR in every realm; --pin\n"
    "\"REALM@YEAR:TEXT\" in the named realm only. The leftmost \"@\" that follows the\n"
    "name of a realm given and is followed by YEAR: makes a realm's pin, so names\n"
    "may hold \":\" and \"@\"; any other pin is for every realm. A step that would\n"
    "pass a pinned year stops at it, so a pinned year always appears; the walk goes\n"
    "on from there. A pinned year must lie between the founding year and the current\n"
    "year.\n"
    "\n"
    "Calendars: --calendar NAME labels the years in a shipped calendar (three-ages,\n"
    "no-year-zero); a value with a '/' or ending in .toml is a calendar file of your\n"
    "own (TOML; see the manual page). --age \"ABBR,START,FIRST,forward|backward,NAME\"\n"
    "gives one age on the command line, repeated for each age in order; START is\n"
    "empty for a first age open towards the past. --era AFTER,BEFORE is the calendar\n"
    "of two ages. Each age counts its own years from its first number (0 or 1),\n"
    "forward, or backward down to the next age. --from, --to and pin years may be\n"
    "written in the calendar's terms, as \"AK 1200\". --era, --calendar and --age\n"
    "exclude one another.\n"
    "\n"
    "Seeds: realm number K (0 for the first realm named) draws from std::mt19937\n"
    "seeded with std::seed_seq{SEED, K}; each draw takes one 32-bit output X and uses\n"
    "the number (X >> 8) / 2^24 in [0, 1). Without --seed the seed comes from the\n"
    "clock and is printed on standard error.\n"
    "\n"
    "Formats: text (Yearsmith's own lines, CR LF between lines and none after the\n"
    "last; with several realms each line names its realm after the year label),\n"
    "markdown, csv (RFC 4180; header realm,year,label,era,category,event,partner,\n"
    "id,cause),\n"
    "json (one array of objects with those fields) and html (one self-contained\n"
    "page: a timeline with a lane per realm, and the whole chronicle as a table).\n"
    "In csv and json the year is the signed year, so that it sorts: -150 is\n"
    "150 years before year 0, shown as the label \"00150 BC\". (Before this, the\n"
    "year was counted in its era: 150 with era BC.) The partner is the other realm\n"
    "of an event between realms, on both of its lines; empty (null in json) on\n"
    "every other line. The id is the line's place in the output, from 1; the\n"
    "cause is the id of the line that made it (empty or null when none did).\n"
    "\n"
    "Catalogues: --catalogue NAME uses a shipped catalogue (classic, the built-in\n"
    "one; world, with weights, follow-ups and events between realms; history, the\n"
    "world's events with wars that last and end, realms that fall and rise, and\n"
    "consequences); a value with\n"
    "a '/' or ending in .toml is a catalogue file of your own (TOML; see the manual\n"
    "page). --print-catalogue writes the selected catalogue, or the built-in one,\n"
    "as such a file to start from. A faulty file is refused as FILE:LINE:COLUMN:\n"
    "TEXT. An entry that names {other} is an event between two realms: its line\n"
    "names a partner drawn from the realm's own sequence, and the partner's\n"
    "chronicle gets the entry's mirror line in the same year.\n"
    "\n"
    "Output: a regular file (or a new one) is replaced whole once the chronicle is\n"
    "complete, and left as it was when anything fails. Standard output, -o -,\n"
    "-o /dev/stdout, -o /dev/fd/N (a descriptor the program was given, such as a\n"
    "shell's >(...)), character devices and pipes are written as a stream where\n"
    "they stand, never replaced: \">> log\" appends. A streamed chronicle whose\n"
    "writing fails may be left partly written.\n"
    "\n"
    "Exit status: 0 when the chronicle was written, 1 when the output could not be\n"
    "written, 2 when an input was refused (the message is on standard error and\n"
    "nothing is written).\n";

void PrintError(const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, message.toLocal8Bit().constData());
}

// Refuses the command line: the message, optionally the pointer to --help,
// and the usage status.
int Refuse(const QString& message, bool suggestHelp = false)
{
    PrintError(message);
    if (suggestHelp)
        std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
    return kExitUsage;
}

// The options as the parser knows them, with their help texts.
struct CommandLineOptions {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Show the version and exit.")};
    QCommandLineOption from{QStringLiteral("from"),
                            QStringLiteral("The year recorded history begins (the founding year), "
                                           "-10000 or later."),
                            QStringLiteral("YEAR")};
    QCommandLineOption to{QStringLiteral("to"), QStringLiteral("The current year of the world, 8241 or earlier."),
                          QStringLiteral("YEAR")};
    QCommandLineOption increment{QStringLiteral("increment"),
                                 QStringLiteral("The largest step in years between two events "
                                                "(default 100)."),
                                 QStringLiteral("N"), QStringLiteral("100")};
    QCommandLineOption realm{QStringLiteral("realm"),
                             QStringLiteral("A realm of the world, kingdom or race; repeat for "
                                            "several (default: one realm named \"Realm\")."),
                             QStringLiteral("NAME")};
    QCommandLineOption seed{QStringLiteral("seed"),
                            QStringLiteral("Draw from the sequence of seed N, 0 to 4294967295: "
                                           "the same inputs and seed give the same chronicle."),
                            QStringLiteral("N")};
    QCommandLineOption pin{QStringLiteral("pin"),
                           QStringLiteral("Fix an event at a year, \"YEAR:TEXT\" for every realm "
                                          "or \"REALM@YEAR:TEXT\" for one; repeatable."),
                           QStringLiteral("PIN")};
    QCommandLineOption era{QStringLiteral("era"),
                           QStringLiteral("Name the eras of years from 0 on and before 0 (default "
                                          "AC,BC); 1 to 6 letters or digits each."),
                           QStringLiteral("AFTER,BEFORE")};
    QCommandLineOption calendar{QStringLiteral("calendar"),
                                QStringLiteral("Label the years in a shipped calendar (three-ages, "
                                               "no-year-zero) or a calendar file."),
                                QStringLiteral("NAME|FILE")};
    QCommandLineOption age{QStringLiteral("age"),
                           QStringLiteral("An age of the calendar, in order; repeat for each age. "
                                          "START empty: open towards the past."),
                           QStringLiteral("ABBR,START,FIRST,forward|backward,NAME")};
    QCommandLineOption format{QStringLiteral("format"),
                              QStringLiteral("Output format: text (default), markdown, csv, json or html."),
                              QStringLiteral("FORMAT"), QStringLiteral("text")};
    QCommandLineOption lf{QStringLiteral("lf"), QStringLiteral("End text and csv lines with LF instead of CR LF.")};
    QCommandLineOption catalogue{QStringLiteral("catalogue"),
                                 QStringLiteral("Draw the events from a shipped catalogue (classic, "
                                                "world, history) or from a catalogue file."),
                                 QStringLiteral("NAME|FILE")};
    QCommandLineOption printCatalogue{QStringLiteral("print-catalogue"),
                                      QStringLiteral("Write the selected catalogue (default: the "
                                                     "built-in one) as a catalogue file and exit.")};
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("Write to FILE, replacing it whole once the chronicle "
                                             "is complete (default: standard output). -, /dev/stdout, "
                                             "/dev/fd/N, devices and pipes are written as a stream."),
                              QStringLiteral("FILE")};

    void addTo(QCommandLineParser& parser) const
    {
        parser.addOptions({from, to, increment, realm, seed, pin, era, calendar, age, format, lf, catalogue,
                           printCatalogue, output, help, version});
    }

    chronicle::OptionValues valuesFrom(const QCommandLineParser& parser) const
    {
        chronicle::OptionValues values;
        values.realms = parser.values(realm);
        values.from = parser.value(from);
        values.to = parser.value(to);
        values.increment = parser.value(increment);
        if (parser.isSet(seed))
            values.seed = parser.value(seed);
        values.pins = parser.values(pin);
        if (parser.isSet(era))
            values.eras = parser.value(era);
        if (parser.isSet(calendar))
            values.calendar = parser.value(calendar);
        values.ages = parser.values(age);
        values.calendarFolder = ShippedFolder(YEARSMITH_CALENDARS_FOLDER);
        values.format = parser.value(format);
        values.lf = parser.isSet(lf);
        if (parser.isSet(catalogue))
            values.catalogue = parser.value(catalogue);
        values.catalogueFolder = ShippedFolder(YEARSMITH_CATALOGUES_FOLDER);
        return values;
    }

    // The shipped catalogues and calendars lie beside the program: the same
    // relative folder from the executable in the installed tree and in the
    // build tree.
    static QString ShippedFolder(const char* relative)
    {
        return QDir::cleanPath(
            QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(relative)));
    }
};

// The target of -o, or standard output; null with the message when the
// target is refused.
std::unique_ptr<chronicle::ByteSink> OpenSink(const QCommandLineParser& parser, const CommandLineOptions& known,
                                              QString& error)
{
    if (!parser.isSet(known.output))
        return chronicle::OpenOutputSink(QStringLiteral("-"), error);
    const QString path = parser.value(known.output);
    if (path.isEmpty()) {
        error = QStringLiteral("the output file name is empty");
        return nullptr;
    }
    return chronicle::OpenOutputSink(path, error);
}

// --print-catalogue: the selected catalogue, or the built-in one.
int PrintCatalogue(const QCommandLineParser& parser, const CommandLineOptions& known)
{
    std::shared_ptr<const chronicle::Catalogue> selected;
    if (parser.isSet(known.catalogue)) {
        std::variant<std::shared_ptr<const chronicle::Catalogue>, QString> read =
            chronicle::SelectCatalogue(parser.value(known.catalogue), CommandLineOptions::ShippedFolder(YEARSMITH_CATALOGUES_FOLDER));
        if (const QString* message = std::get_if<QString>(&read))
            return Refuse(*message);
        selected = std::get<std::shared_ptr<const chronicle::Catalogue>>(read);
    }
    QString error;
    const std::unique_ptr<chronicle::ByteSink> sink = OpenSink(parser, known, error);
    if (!sink)
        return Refuse(error);
    const std::string text = chronicle::PrintCatalogue(selected ? *selected : chronicle::BuiltInCatalogue());
    if (!sink->write(text) || !sink->finish()) {
        PrintError(QStringLiteral("cannot write the catalogue: %1").arg(sink->errorText()));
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
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgram));
    QCoreApplication::setApplicationVersion(QStringLiteral(YEARSMITH_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const CommandLineOptions known;
    known.addTo(parser);

    if (!parser.parse(QCoreApplication::arguments()))
        return Refuse(parser.errorText(), true);
    if (parser.isSet(known.help)) {
        // The usage line names the program, not the path it was started by.
        QString usage = parser.helpText();
        usage.replace(0, usage.indexOf(u" [options]"), QStringLiteral("Usage: ") + QString::fromLatin1(kProgram));
        const QByteArray text = (usage + QString::fromLatin1(kEpilog)).toLocal8Bit();
        std::fputs(text.constData(), stdout);
        return 0;
    }
    if (parser.isSet(known.version)) {
        std::printf("%s (Yearsmith) %s\n", kProgram, YEARSMITH_VERSION);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return Refuse(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst()), true);

    if (parser.isSet(known.printCatalogue))
        return PrintCatalogue(parser, known);

    const chronicle::OptionValues options = known.valuesFrom(parser);
    std::variant<chronicle::ChronicleRequest, chronicle::UsageError> built = chronicle::BuildRequest(options);
    if (const chronicle::UsageError* refusal = std::get_if<chronicle::UsageError>(&built))
        return Refuse(refusal->message, refusal->suggestHelp);
    chronicle::ChronicleRequest& request = std::get<chronicle::ChronicleRequest>(built);

    // The target is checked before anything is written.
    QString error;
    const std::unique_ptr<chronicle::ByteSink> sink = OpenSink(parser, known, error);
    if (!sink)
        return Refuse(error);

    if (!options.seed) {
        request.seed = platform::ClockSeed();
        std::fprintf(stderr, "%s: seed %u (--seed %u makes this chronicle again)\n", kProgram,
                     static_cast<unsigned>(request.seed), static_cast<unsigned>(request.seed));
    }

    if (!chronicle::WriteChronicle(request, *sink)) {
        PrintError(QStringLiteral("cannot write the chronicle: %1").arg(sink->errorText()));
        return kExitTrouble;
    }
    return 0;
}
