// The world chronicle at its largest: 1,000 realms over -10000..8241 with
// increment 1 (about 18 million lines) streamed to a sink that drops the
// bytes, against 1,000 runs of one realm over the same years, in the same run.
// Time: the median of three repetitions each. Memory: the peak resident size
// (VmHWM) of a child process streaming 1,000 realms against one streaming one
// realm; both are this program, started again with --memory-child. Pins for
// every realm: the peak size of 10,000 realms with 10,000 pins each against
// the same realms without pins (--memory-child-pins). The html page of the
// largest one-realm chronicle (18,243 lines) against its csv, in the same run.
//
// Catalogues: the same 1,000 realms with the classic catalogue read from its
// file against the built-in catalogue (time); with the world catalogue, whose
// events between realms add mirror lines, against one realm with the same
// catalogue (peak memory); and reading a catalogue file of 10,000 entries
// against toml++ parsing the same text alone.
//
// Calendars: the same 1,000 realms labelled in the shipped calendar of three
// ages against the two eras of the default (time); and reading a calendar
// of 100,000 ages against toml++ parsing the same text alone, which shows
// whether the checks of the ages grow faster than the file.
//
// Rulers: the same 1,000 realms with the history catalogue and its lines of
// rulers against the same catalogue with [rulers] taken out after reading
// (its {ruler} texts left empty), processor time, the median of five, in
// text (the same kind of line on both sides) and in csv (whose ruler field
// the lines without rulers leave empty).
//
// History: the same 1,000 realms with the history catalogue (lasting events,
// falls, risings, changes of odds, rulers) against the world catalogue (time), over
// the largest range and over the first 20 years, where most realms stand; its
// peak memory over the largest range against 11 years (the lines written do
// not count, only realms and what is in progress), and, when
// YEARSMITH_BASELINE_CHRONICLE names the parent commit's yearsmith-chronicle,
// the processor time of this build's program against it for 1,000 realms with
// the classic catalogue in text (the same bytes from both), alternating runs,
// the median of five each.
#include "support/bench_support.h"

#include "chronicle/calendar_reader.h"
#include "chronicle/shipped_files.h"
#include "chronicle/chronicle_request.h"
#include "formats/chronicle_writer.h"
#include "formats/output_sink.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <toml++/toml.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr int kRealms = 1000;

// The realms are named "Realm 1000" to "Realm 1999" (from `first` on), so
// that every line carries a name of the same length.
chronicle::ChronicleRequest LargestRequest(int realms, std::uint32_t seed, int first = 0)
{
    chronicle::ChronicleRequest request;
    for (int i = 0; i < realms; ++i)
        request.realms.push_back(QStringLiteral("Realm %1").arg(kRealms + first + i));
    request.from = -10000;
    request.to = 8241;
    request.increment = 1;
    request.seed = seed;
    // csv names the realm on every line whatever their number, so both sides
    // write the same kind of line.
    request.format = chronicle::Format::Csv;
    return request;
}

void OneRealmThousandTimes(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int run = 0; run < kRealms; ++run) {
            chronicle::NullSink sink;
            chronicle::WriteChronicle(LargestRequest(1, static_cast<std::uint32_t>(run), run), sink);
            bytes += sink.written;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

void ThousandRealms(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        chronicle::NullSink sink;
        chronicle::WriteChronicle(LargestRequest(kRealms, 0), sink);
        bytes += sink.written;
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

// The largest one-realm chronicle in one format.
void LargestOneRealm(benchmark::State& state, chronicle::Format format)
{
    chronicle::ChronicleRequest request = LargestRequest(1, 2026);
    request.format = format;
    std::size_t bytes = 0;
    for (auto _ : state) {
        chronicle::NullSink sink;
        chronicle::WriteChronicle(request, sink);
        bytes = sink.written;
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

const QString kShipped = QStringLiteral(YEARSMITH_SOURCE_DIR "/data/catalogues/");

std::shared_ptr<const engine::Catalogue> Load(const QString& path)
{
    auto selected = chronicle::SelectCatalogue(path, kShipped);
    if (const QString* fault = std::get_if<QString>(&selected)) {
        std::fprintf(stderr, "%s\n", fault->toLocal8Bit().constData());
        std::exit(1);
    }
    return std::get<std::shared_ptr<const engine::Catalogue>>(selected);
}

void ThousandRealmsClassicFromFile(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        chronicle::NullSink sink;
        chronicle::ChronicleRequest request = LargestRequest(kRealms, 0);
        request.catalogue = Load(kShipped + QStringLiteral("classic.toml"));
        chronicle::WriteChronicle(request, sink);
        bytes += sink.written;
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

void ThousandRealmsThreeAges(benchmark::State& state)
{
    auto read = chronicle::SelectCalendar(QStringLiteral(YEARSMITH_SOURCE_DIR "/data/calendars/three-ages.toml"), {});
    if (const QString* fault = std::get_if<QString>(&read)) {
        state.SkipWithError(fault->toStdString().c_str());
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        chronicle::NullSink sink;
        chronicle::ChronicleRequest request = LargestRequest(kRealms, 0);
        request.calendar = std::get<engine::Calendar>(read);
        chronicle::WriteChronicle(request, sink);
        bytes += sink.written;
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

// A catalogue of 10,000 entries: 99 categories of 100 entries with mixed
// weights, every tenth an event between realms, every seventh with a
// follow-up from one of 10 tables of 10 entries.
std::string LargeCatalogueText()
{
    std::string text;
    for (int c = 0; c < 99; ++c) {
        text += "[[category]]\nname = \"category " + std::to_string(c) + "\"\nweight = " +
                std::to_string(1 + c % 5) + "\n";
        for (int e = 0; e < 100; ++e) {
            text += "\n[[category.entry]]\n";
            if (e % 10 == 0) {
                text += "text = \"Event " + std::to_string(e) + " of {realm} with {other}.\"\n";
                text += "mirror = \"Event " + std::to_string(e) + " with {other}.\"\n";
            } else {
                text += "text = \"Event " + std::to_string(e) + " of category " + std::to_string(c) + ".\"\n";
            }
            text += "weight = " + std::to_string(1 + e % 3) + "\n";
            if (e % 7 == 0)
                text += "follow = \"table " + std::to_string(e % 10) + "\"\n";
        }
        text += "\n";
    }
    for (int t = 0; t < 10; ++t) {
        text += "[[table]]\nname = \"table " + std::to_string(t) + "\"\n";
        for (int e = 0; e < 10; ++e)
            text += "\n[[table.entry]]\ntext = \" and then " + std::to_string(e) + ".\"\nweight = 2\n";
        text += "\n";
    }
    return text;
}

// A calendar of `count` ages, each of its own abbreviation.
std::string LargeCalendarText(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string abbreviation;
        for (int n = i; n > 0 || abbreviation.empty(); n /= 26)
            abbreviation += static_cast<char>('A' + n % 26);
        text += "[[age]]\nname = \"Age " + std::to_string(i) + "\"\nabbreviation = \"" + abbreviation +
                "\"\nstart = " + std::to_string(i * 10) + "\nfirst = 1\ndirection = \"forward\"\n\n";
    }
    return text;
}

constexpr int kAges = 100000;

const std::string& LargeCalendar()
{
    static const std::string text = LargeCalendarText(kAges);
    return text;
}

void ReadLargeCalendar(benchmark::State& state)
{
    const std::string& text = LargeCalendar();
    for (auto _ : state) {
        const auto read = chronicle::ReadCalendar(text, QStringLiteral("large.toml"));
        if (!std::holds_alternative<engine::Calendar>(read))
            state.SkipWithError(qPrintable(std::get<QString>(read)));
    }
}

void ParseLargeCalendar(benchmark::State& state)
{
    const std::string& text = LargeCalendar();
    for (auto _ : state)
        benchmark::DoNotOptimize(toml::parse(text));
}

// Reads the large catalogue `runs` times; the median time in seconds.
template <typename Read>
double MedianSeconds(int runs, Read read)
{
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        read();
        seconds.push_back(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
    }
    return bench_support::Median(seconds);
}

// Writes the world of `request` with `catalogue` to nowhere, once per
// iteration.
void WriteWorld(benchmark::State& state, chronicle::ChronicleRequest request,
                std::shared_ptr<const engine::Catalogue> catalogue)
{
    request.catalogue = std::move(catalogue);
    std::size_t bytes = 0;
    for (auto _ : state) {
        chronicle::NullSink sink;
        chronicle::WriteChronicle(request, sink);
        bytes += sink.written;
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

void ThousandRealmsWith(benchmark::State& state, const char* file)
{
    WriteWorld(state, LargestRequest(kRealms, 1), Load(kShipped + QString::fromLatin1(file)));
}

// The history catalogue with or without its [rulers] (taken out after
// reading), 1,000 realms in one format.
void ThousandRealmsHistoryRulers(benchmark::State& state, bool rulers, chronicle::Format format)
{
    auto catalogue = std::make_shared<engine::Catalogue>(*Load(kShipped + QStringLiteral("history.toml")));
    if (!rulers)
        catalogue->rulers.reset();
    chronicle::ChronicleRequest request = LargestRequest(kRealms, 1);
    request.format = format;
    WriteWorld(state, std::move(request), std::move(catalogue));
}

// The same realms over their first 20 years only, where most of them stand
// to the end with the history catalogue (over the largest range they annex
// each other within a few centuries and the world is left with a handful, so
// that figure says little of the history's cost): its lasting events,
// changes of odds and partners drawn among the standing realms at work in a
// world of about as many lines as with the world catalogue.
constexpr int kStandingYears = 20;

void StandingRealmsWith(benchmark::State& state, const char* file)
{
    chronicle::ChronicleRequest request = LargestRequest(kRealms, 1);
    request.to = static_cast<std::int16_t>(request.from + kStandingYears - 1);
    WriteWorld(state, std::move(request), Load(kShipped + QString::fromLatin1(file)));
}

// 1,000 realms with the classic catalogue, this build's program against the
// parent commit's, alternating runs.
void CompareWithBaseline()
{
    const char* baseline = std::getenv("YEARSMITH_BASELINE_CHRONICLE");
    if (!baseline || !*baseline) {
        std::printf("processor time against the parent commit: set YEARSMITH_BASELINE_CHRONICLE to its "
                    "yearsmith-chronicle\n");
        return;
    }
    std::vector<std::string> arguments{"--catalogue", "classic", "--from", "-10000", "--to", "8241", "--increment",
                                       "1", "--seed", "1", "--format", "text", "-o", "/dev/null"};
    for (int i = 0; i < kRealms; ++i) {
        arguments.push_back("--realm");
        arguments.push_back("Realm " + std::to_string(kRealms + i));
    }
    std::vector<double> old;
    std::vector<double> now;
    for (int run = 0; run < 5; ++run) {
        old.push_back(bench_support::ChildProcessorSeconds(baseline, arguments));
        now.push_back(bench_support::ChildProcessorSeconds(YEARSMITH_CHRONICLE_PROGRAM, arguments));
    }
    const double before = bench_support::Median(old);
    const double after = bench_support::Median(now);
    if (before <= 0 || after <= 0 || *std::min_element(old.begin(), old.end()) < 0
        || *std::min_element(now.begin(), now.end()) < 0) {
        std::printf("processor time against the parent commit: a run failed\n");
        return;
    }
    std::printf("processor time: 1,000 realms, classic catalogue, this build %.0f ms, parent commit %.0f ms, "
                "ratio %.3f (goal at most 1.02)\n",
                after * 1e3, before * 1e3, after / before);
}

using bench_support::KeepingReporter;
using bench_support::Median;
using bench_support::PeakResidentKilobytes;

// Streams the largest chronicle of `realms` realms (or a short one, of 11
// years) and prints the peak size.
int MemoryChild(int realms, bool shortRange, const char* catalogue)
{
    chronicle::NullSink sink;
    chronicle::ChronicleRequest request = LargestRequest(realms, 0);
    if (catalogue)
        request.catalogue = Load(QString::fromLocal8Bit(catalogue));
    if (shortRange) {
        request.from = 0;
        request.to = 10;
    }
    chronicle::WriteChronicle(request, sink);
    std::printf("%ld %zu\n", PeakResidentKilobytes(), sink.written);
    return 0;
}

constexpr int kPinRealms = 10000;
constexpr int kPins = 10000;

// Streams a chronicle of `realms` realms over the years 0 to 10 with `pins`
// pins for every realm ("YEAR:TEXT", spread over the years) and prints the
// peak size.
int PinsMemoryChild(int realms, int pins)
{
    chronicle::NullSink sink;
    chronicle::ChronicleRequest request = LargestRequest(realms, 0);
    request.from = 0;
    request.to = 10;
    request.increment = 3;
    for (int i = 0; i < pins; ++i)
        request.pins.push_back({QString(), static_cast<std::int16_t>(i % 11), QStringLiteral("Pinned event %1.").arg(i)});
    chronicle::WriteChronicle(request, sink);
    std::printf("%ld %zu\n", PeakResidentKilobytes(), sink.written);
    return 0;
}

long MeasureChild(const char* self, const QStringList& arguments)
{
    QProcess child;
    child.start(QString::fromLocal8Bit(self), arguments);
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return -1;
    return QString::fromLatin1(child.readAllStandardOutput()).split(u' ').value(0).toLong();
}

long MeasureChild(const char* self, int realms, bool shortRange = false, const QString& catalogue = {})
{
    QStringList arguments{shortRange ? QStringLiteral("--memory-child-short") : QStringLiteral("--memory-child"),
                          QString::number(realms)};
    if (!catalogue.isEmpty())
        arguments.push_back(catalogue);
    return MeasureChild(self, arguments);
}

} // namespace

// Prints "KIND: WHAT A ms, BASELINE B ms, ratio R (GOAL)" for the processor
// time of two benchmarks, and for their wall time too when `wall`, when both
// ran.
void PrintRatio(KeepingReporter& reporter, const std::string& measured, const std::string& baseline,
                const std::string& what, const std::string& baselineWhat, const std::string& goal, bool wall)
{
    const auto print = [&](const char* kind, std::map<std::string, std::vector<double>>& times) {
        const double a = Median(times[measured]);
        const double b = Median(times[baseline]);
        if (a > 0 && b > 0) {
            std::printf("%s: %s %.1f ms, %s %.1f ms, ratio %.3f%s\n", kind, what.c_str(), a * 1e3,
                        baselineWhat.c_str(), b * 1e3, a / b, goal.empty() ? "" : (" (" + goal + ")").c_str());
        }
    };
    if (wall)
        print("time", reporter.seconds);
    print("processor time", reporter.cpuSeconds);
    std::fflush(stdout);
}

int main(int argc, char** argv)
{
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--memory-child") == 0)
        return MemoryChild(std::atoi(argv[2]), false, argc == 4 ? argv[3] : nullptr);
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--memory-child-short") == 0)
        return MemoryChild(std::atoi(argv[2]), true, argc == 4 ? argv[3] : nullptr);
    if (argc == 4 && std::strcmp(argv[1], "--memory-child-pins") == 0)
        return PinsMemoryChild(std::atoi(argv[2]), std::atoi(argv[3]));

    benchmark::RegisterBenchmark("OneRealmThousandTimes", OneRealmThousandTimes)
        ->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ThousandRealms", ThousandRealms)
        ->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OneRealmCsv", LargestOneRealm, chronicle::Format::Csv)
        ->Repetitions(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OneRealmHtml", LargestOneRealm, chronicle::Format::Html)
        ->Repetitions(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ThousandRealmsClassicFromFile", ThousandRealmsClassicFromFile)
        ->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ThousandRealmsThreeAges", ThousandRealmsThreeAges)
        ->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadLargeCalendar", ReadLargeCalendar)
        ->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ParseLargeCalendar", ParseLargeCalendar)
        ->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ThousandRealmsWorld", ThousandRealmsWith, "world.toml")
        ->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ThousandRealmsHistory", ThousandRealmsWith, "history.toml")
        ->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ThousandRealmsHistoryWithoutRulers", ThousandRealmsHistoryRulers, false,
                                 chronicle::Format::Csv)
        ->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ThousandRealmsHistoryText", ThousandRealmsHistoryRulers, true,
                                 chronicle::Format::Text)
        ->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ThousandRealmsHistoryTextWithoutRulers", ThousandRealmsHistoryRulers, false,
                                 chronicle::Format::Text)
        ->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StandingRealmsWorld", StandingRealmsWith, "world.toml")
        ->Iterations(10)->Repetitions(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("StandingRealmsHistory", StandingRealmsWith, "history.toml")
        ->Iterations(10)->Repetitions(5)->Unit(benchmark::kMillisecond);
    KeepingReporter reporter;
    bench_support::RunTakingTurns(argc, argv, reporter);

    const double calendarReading = Median(reporter.seconds["ReadLargeCalendar"]);
    const double calendarParsing = Median(reporter.seconds["ParseLargeCalendar"]);
    if (calendarReading > 0 && calendarParsing > 0) {
        std::printf("reading a calendar of %d ages (%zu bytes): %.1f ms, toml++ parsing it alone %.1f ms, "
                    "ratio %.2f\n",
                    kAges, LargeCalendar().size(), calendarReading * 1e3, calendarParsing * 1e3,
                    calendarReading / calendarParsing);
        const double readingCpu = Median(reporter.cpuSeconds["ReadLargeCalendar"]);
        const double parsingCpu = Median(reporter.cpuSeconds["ParseLargeCalendar"]);
        std::printf("processor time: reading the calendar %.1f ms, toml++ parsing it alone %.1f ms, ratio %.2f\n",
                    readingCpu * 1e3, parsingCpu * 1e3, readingCpu / parsingCpu);
        std::fflush(stdout);
    }

    PrintRatio(reporter, "ThousandRealms", "OneRealmThousandTimes", "1,000 realms", "1,000 runs of one realm",
               "goal at most 1.2", true);
    PrintRatio(reporter, "OneRealmHtml", "OneRealmCsv", "html page of 18,243 lines", "its csv", "goal at most 3", true);
    PrintRatio(reporter, "ThousandRealmsClassicFromFile", "ThousandRealms",
               "1,000 realms, classic catalogue from its file", "built-in catalogue", "goal at most 1.1", true);
    PrintRatio(reporter, "ThousandRealmsThreeAges", "ThousandRealms", "1,000 realms, calendar of three ages",
               "two eras", "goal at most 1.05", true);

    const long one = MeasureChild(argv[0], 1);
    const long thousand = MeasureChild(argv[0], kRealms);
    if (one > 0 && thousand > 0) {
        std::printf("peak memory: 1,000 realms %ld kB, one realm %ld kB, ratio %.3f (goal at most 1.5)\n",
                    thousand, one, static_cast<double>(thousand) / static_cast<double>(one));
    } else {
        std::printf("peak memory: could not be measured (needs /proc)\n");
    }
    // The number of lines does not count: one realm over 11 years against
    // the same over 18,242 years.
    const long few = MeasureChild(argv[0], 1, true);
    if (one > 0 && few > 0) {
        std::printf("peak memory: one realm, 18,243 lines %ld kB, 12 lines %ld kB, ratio %.3f\n", one, few,
                    static_cast<double>(one) / static_cast<double>(few));
    }
    // Pins for every realm are shared: memory grows with realms + pins, not
    // with realms x pins.
    const long unpinned = MeasureChild(argv[0], {QStringLiteral("--memory-child-pins"),
                                                 QString::number(kPinRealms), QStringLiteral("0")});
    const long pinned = MeasureChild(argv[0], {QStringLiteral("--memory-child-pins"), QString::number(kPinRealms),
                                               QString::number(kPins)});
    if (unpinned > 0 && pinned > 0) {
        std::printf("peak memory: 10,000 realms with 10,000 pins for every realm %ld kB, without pins %ld kB, "
                    "ratio %.3f\n",
                    pinned, unpinned, static_cast<double>(pinned) / static_cast<double>(unpinned));
    }

    const QString worldCatalogue = kShipped + QStringLiteral("world.toml");
    const long worldOne = MeasureChild(argv[0], 1, false, worldCatalogue);
    const long worldThousand = MeasureChild(argv[0], kRealms, false, worldCatalogue);
    if (worldOne > 0 && worldThousand > 0) {
        std::printf("peak memory, world catalogue: 1,000 realms %ld kB, one realm %ld kB, ratio %.3f "
                    "(goal at most 1.5)\n",
                    worldThousand, worldOne, static_cast<double>(worldThousand) / static_cast<double>(worldOne));
    }

    PrintRatio(reporter, "ThousandRealmsHistory", "ThousandRealmsWorld", "1,000 realms, history catalogue",
               "world catalogue", "goal at most 1.5", false);
    // Text writes the same kind of line on both sides; csv adds the ruler
    // field to every line with rulers.
    PrintRatio(reporter, "ThousandRealmsHistoryText", "ThousandRealmsHistoryTextWithoutRulers",
               "1,000 realms, history catalogue in text, with rulers", "without [rulers]", "goal at most 1.2", false);
    PrintRatio(reporter, "ThousandRealmsHistory", "ThousandRealmsHistoryWithoutRulers",
               "1,000 realms, history catalogue in csv, with rulers (its ruler field on every line)",
               "without [rulers]", "", false);
    PrintRatio(reporter, "StandingRealmsHistory", "StandingRealmsWorld",
               "1,000 realms over " + std::to_string(kStandingYears) + " years (most of them standing), history "
               "catalogue", "world catalogue", "goal at most 1.5", false);
    const QString historyCatalogue = kShipped + QStringLiteral("history.toml");
    const long historyThousand = MeasureChild(argv[0], kRealms, false, historyCatalogue);
    const long historyShort = MeasureChild(argv[0], {QStringLiteral("--memory-child-short"), QString::number(kRealms),
                                                     historyCatalogue});
    if (historyThousand > 0 && historyShort > 0 && worldThousand > 0) {
        std::printf("peak memory, history catalogue (with rulers): 1,000 realms over 18,242 years %ld kB, "
                    "over 11 years %ld kB, ratio %.3f; the world catalogue's %ld kB\n",
                    historyThousand, historyShort,
                    static_cast<double>(historyThousand) / static_cast<double>(historyShort), worldThousand);
    }
    CompareWithBaseline();

    QTemporaryDir folder;
    const std::string large = LargeCatalogueText();
    const QString path = folder.filePath(QStringLiteral("large.toml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(large.data(), static_cast<qint64>(large.size())) < 0)
        return 1;
    file.close();
    std::size_t entries = 0;
    const double reading = MedianSeconds(9, [&] {
        const auto catalogue = Load(path);
        entries = 0;
        for (const engine::EntryTable& category : catalogue->categories)
            entries += category.entries.size();
        for (const engine::EntryTable& table : catalogue->tables)
            entries += table.entries.size();
    });
    const double parsing = MedianSeconds(9, [&] { benchmark::DoNotOptimize(toml::parse(large)); });
    std::printf("reading a catalogue of %zu entries (%zu bytes): %.1f ms, toml++ parsing it alone %.1f ms, "
                "ratio %.2f (goal under 50 ms)\n",
                entries, large.size(), reading * 1e3, parsing * 1e3, reading / parsing);
    return 0;
}
