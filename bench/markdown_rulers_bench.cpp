// Markdown of a world with one-year reigns, whose ruler rows are several
// times the bound kept in memory: the rows past the bound go through the
// scratch file, against the same world with every row kept in memory, in
// the same run. One walk either way: the ratio is the cost of the scratch
// file, which should stay near 1.
#include "support/bench_support.h"

#include "chronicle/request_builder.h"
#include "engine/world_timeline.h"
#include "formats/chronicle_writer.h"
#include "formats/format_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <limits>
#include <memory>

namespace {

// Builds a markdown request for 200 realms from -2000 to 2000 in steps of one year, then sets the
// history catalogue's shortest and longest reign both to 1, so each realm's ruler rows pile up
// year after year.
chronicle::ChronicleRequest OneYearReigns()
{
    chronicle::OptionValues options;
    options.catalogueFolder = QStringLiteral(YEARSMITH_SOURCE_DIR "/data/catalogues");
    QStringList realms;
    for (int r = 0; r < 200; ++r)
        realms.push_back(QStringLiteral("Realm %1").arg(r + 1));
    options.set(chronicle::Option::Realm, realms);
    options.set(chronicle::Option::From, QStringLiteral("-2000"));
    options.set(chronicle::Option::To, QStringLiteral("2000"));
    options.set(chronicle::Option::Seed, QStringLiteral("1"));
    options.set(chronicle::Option::Increment, QStringLiteral("1"));
    options.set(chronicle::Option::Catalogue, QStringLiteral("history"));
    options.set(chronicle::Option::Format, QStringLiteral("markdown"));
    // std::get throws std::bad_variant_access if BuildRequest returns anything other than a
    // ChronicleRequest, which ends the run before any timing.
    chronicle::ChronicleRequest request = std::get<chronicle::ChronicleRequest>(chronicle::BuildRequest(options));
    // The catalogue is copied into a new shared object before its reign bounds change, and the
    // request is then pointed at that copy.
    auto catalogue = std::make_shared<engine::Catalogue>(*request.catalogue);
    catalogue->rulers->reignMin = catalogue->rulers->reignMax = 1;
    request.catalogue = std::move(catalogue);
    return request;
}

// A mostRowBytes of 0 takes the markdown writer's default bound; any other value is passed as the
// bound. Returns the byte count the sink recorded.
std::size_t Write(const chronicle::ChronicleRequest& request, std::size_t mostRowBytes)
{
    chronicle::NullSink sink;
    chronicle::WriteChronicleWith(request, sink, [mostRowBytes](const chronicle::FormatContext& context) {
        return mostRowBytes ? chronicle::MakeMarkdownWriter(context, mostRowBytes)
                            : chronicle::MakeMarkdownWriter(context);
    });
    return sink.written;
}

// Set by Spilled on each iteration, so it holds the size of the last output for the printed line.
std::size_t gWritten = 0;

void Spilled(benchmark::State& state)
{
    // The request is built once, outside the loop, so only the writing is timed.
    const chronicle::ChronicleRequest request = OneYearReigns();
    for (auto _ : state)
        gWritten = Write(request, 0);
}

void Kept(benchmark::State& state)
{
    const chronicle::ChronicleRequest request = OneYearReigns();
    // A bound of the largest size_t is never reached, so every row stays in memory; DoNotOptimize
    // keeps the call from being dropped.
    for (auto _ : state)
        benchmark::DoNotOptimize(Write(request, std::numeric_limits<std::size_t>::max()));
}

} // namespace

int main(int argc, char** argv)
{
    for (const auto& [name, function] : {std::pair{"Spilled", &Spilled}, std::pair{"Kept", &Kept}})
        benchmark::RegisterBenchmark(name, function)->Repetitions(3)->Iterations(1)->Unit(benchmark::kMillisecond);
    bench_support::KeepingReporter reporter;
    bench_support::RunTakingTurns(argc, argv, reporter);
    // The ratio uses the processor-time medians; the wall medians are only printed beside them.
    const double spilled = bench_support::Median(reporter.cpuSeconds["Spilled"]);
    const double kept = bench_support::Median(reporter.cpuSeconds["Kept"]);
    const double spilledWall = bench_support::Median(reporter.seconds["Spilled"]);
    const double keptWall = bench_support::Median(reporter.seconds["Kept"]);
    // Nothing is printed if any divisor or timing is zero, which avoids dividing by zero.
    if (spilled > 0 && kept > 0 && keptWall > 0) {
        std::printf("markdown of %.1f MB, rows past 32 MB through the scratch file: %.2f s processor time (%.2f s "
                    "wall), every row kept in memory: %.2f s (%.2f s wall), ratio %.2f (wall %.2f)\n",
                    static_cast<double>(gWritten) / 1e6, spilled, spilledWall, kept, keptWall, spilled / kept,
                    spilledWall / keptWall);
    }
    return 0;
}
