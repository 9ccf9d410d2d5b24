// yearsmith-chronicle: the chronicle generator of Yearsmith on the command
// line, for whole worlds of realms, reproducible from a seed, with fixed
// events, era names and output for spreadsheets and wikis.
#include "chronicle/chronicle_request.h"
#include "chronicle/chronicle_writer.h"
#include "chronicle/input_checks.h"
#include "chronicle/output_sink.h"
#include "chronicle/pin_parse.h"
#include "platform/random_source.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <memory>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#include <optional>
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
    "at a time.\n"
    "\n"
    "Pins: --pin \"YEAR:TEXT\" puts TEXT at YEAR in every realm; --pin\n"
    "\"REALM@YEAR:TEXT\" in the named realm only. A step that would pass a pinned year\n"
    "stops at it, so a pinned year always appears; the walk goes on from there. A\n"
    "pinned year must lie between the founding year and the current year.\n"
    "\n"
    "Seeds: realm number K (0 for the first realm named) draws from std::mt19937\n"
    "seeded with std::seed_seq{SEED, K}; each draw takes one 32-bit output X and uses\n"
    "the number (X >> 8) / 2^24 in [0, 1). Without --seed the seed comes from the\n"
    "clock and is printed on standard error.\n"
    "\n"
    "Formats: text (Yearsmith's own lines, CR LF between lines and none after the\n"
    "last; with several realms each line names its realm after the year label),\n"
    "markdown, csv (RFC 4180; header realm,year,era,category,event) and json (one\n"
    "array of objects with those fields). In csv and json the year is counted in its\n"
    "era (150 with era BC).\n"
    "\n"
    "Exit status: 0 when the chronicle was written, 1 when the output could not be\n"
    "written, 2 when an input was refused (the message is on standard error and\n"
    "nothing is written).\n";

void PrintError(const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, message.toLocal8Bit().constData());
}

int UsageError(const QString& message)
{
    PrintError(message);
    return kExitUsage;
}

int UsageErrorWithHint(const QString& message)
{
    PrintError(message);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
    return kExitUsage;
}

std::optional<chronicle::Format> ParseFormat(const QString& name)
{
    if (name == u"text")
        return chronicle::Format::Text;
    if (name == u"markdown")
        return chronicle::Format::Markdown;
    if (name == u"csv")
        return chronicle::Format::Csv;
    if (name == u"json")
        return chronicle::Format::Json;
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgram));
    QCoreApplication::setApplicationVersion(QStringLiteral(YEARSMITH_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("The year recorded history begins (the founding year), "
                                                 "-10000 or later."),
                                  QStringLiteral("YEAR"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("The current year of the world, 8241 or earlier."),
                                QStringLiteral("YEAR"));
    const QCommandLineOption increment(QStringLiteral("increment"),
                                       QStringLiteral("The largest step in years between two events "
                                                      "(default 100)."),
                                       QStringLiteral("N"), QStringLiteral("100"));
    const QCommandLineOption realm(QStringLiteral("realm"),
                                   QStringLiteral("A realm of the world, kingdom or race; repeat for "
                                                  "several (default: one realm named \"Realm\")."),
                                   QStringLiteral("NAME"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Draw from the sequence of seed N, 0 to 4294967295: "
                                                 "the same inputs and seed give the same chronicle."),
                                  QStringLiteral("N"));
    const QCommandLineOption pin(QStringLiteral("pin"),
                                 QStringLiteral("Fix an event at a year, \"YEAR:TEXT\" for every realm "
                                                "or \"REALM@YEAR:TEXT\" for one; repeatable."),
                                 QStringLiteral("PIN"));
    const QCommandLineOption era(QStringLiteral("era"),
                                 QStringLiteral("Name the eras of years from 0 on and before 0 (default "
                                                "AC,BC); 1 to 6 letters or digits each."),
                                 QStringLiteral("AFTER,BEFORE"));
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("Output format: text (default), markdown, csv or json."),
                                    QStringLiteral("FORMAT"), QStringLiteral("text"));
    const QCommandLineOption lf(QStringLiteral("lf"),
                                QStringLiteral("End text and csv lines with LF instead of CR LF."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write to FILE, replacing it whole once the chronicle "
                                                   "is complete (default: standard output)."),
                                    QStringLiteral("FILE"));
    parser.addOptions({from, to, increment, realm, seed, pin, era, format, lf, output, help, version});

    if (!parser.parse(QCoreApplication::arguments()))
        return UsageErrorWithHint(parser.errorText());
    if (parser.isSet(help)) {
        // The usage line names the program, not the path it was started by.
        QString usage = parser.helpText();
        usage.replace(0, usage.indexOf(u" [options]"), QStringLiteral("Usage: ") + QString::fromLatin1(kProgram));
        const QByteArray text = (usage + QString::fromLatin1(kEpilog)).toLocal8Bit();
        std::fputs(text.constData(), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s (Yearsmith) %s\n", kProgram, YEARSMITH_VERSION);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return UsageErrorWithHint(
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst()));
    }

    // The input window's checks, first and in its order.
    chronicle::WindowTexts texts;
    texts.realmNames = parser.isSet(realm) ? parser.values(realm) : QStringList{QStringLiteral("Realm")};
    texts.yearEstablished = parser.value(from);
    texts.currentYear = parser.value(to);
    texts.increment = parser.value(increment);
    const std::variant<chronicle::CheckedYears, QString> checked = chronicle::CheckWindowInputs(texts);
    if (const QString* message = std::get_if<QString>(&checked))
        return UsageError(*message);
    const chronicle::CheckedYears& years = std::get<chronicle::CheckedYears>(checked);

    chronicle::ChronicleRequest request;
    request.realms = texts.realmNames;
    request.from = years.from;
    request.to = years.to;
    request.increment = years.increment;

    if (parser.isSet(era)) {
        const std::variant<chronicle::Eras, QString> eras = chronicle::ParseEras(parser.value(era));
        if (const QString* message = std::get_if<QString>(&eras))
            return UsageError(*message);
        request.eras = std::get<chronicle::Eras>(eras);
    }
    for (const QString& pinText : parser.values(pin)) {
        std::variant<chronicle::Pin, QString> parsed =
            chronicle::ParsePin(pinText, request.realms, request.from, request.to);
        if (const QString* message = std::get_if<QString>(&parsed))
            return UsageError(*message);
        request.pins.push_back(std::move(std::get<chronicle::Pin>(parsed)));
    }
    const std::optional<chronicle::Format> chosenFormat = ParseFormat(parser.value(format));
    if (!chosenFormat) {
        return UsageErrorWithHint(
            QStringLiteral("unknown format '%1' (text, markdown, csv or json)").arg(parser.value(format)));
    }
    request.format = *chosenFormat;
    request.lineEnd = parser.isSet(lf) ? chronicle::LineEnd::Lf : chronicle::LineEnd::CrLf;

    if (parser.isSet(seed)) {
        const std::optional<std::uint32_t> value = chronicle::ParseSeed(parser.value(seed));
        if (!value) {
            return UsageError(
                QStringLiteral("the seed '%1' is not a whole number from 0 to 4294967295").arg(parser.value(seed)));
        }
        request.seed = *value;
    }

    // The target is checked before anything is written.
    std::unique_ptr<chronicle::ByteSink> sink;
    const QString path = parser.value(output);
    if (parser.isSet(output) && path != u"-") {
        QString error;
        sink = chronicle::SaveFileSink::open(path, error);
        if (!sink)
            return UsageError(error);
    } else {
#ifdef _WIN32
        // The line ends are the chronicle's own: no translation of LF.
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        sink = std::make_unique<chronicle::StreamSink>(stdout);
    }

    if (!parser.isSet(seed)) {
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
