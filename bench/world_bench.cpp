// Yearsmith World making and showing the largest world: 1,000 realms over
// -10000..8241 with increment 1 (about 18 million lines) made into the
// window's store, with the table's first screen of rows read from it, against
// the companion writing the same world's csv to a sink that drops the bytes,
// in the same run (goal: at most 1.3 times). The median of three repetitions
// each, taking turns. The engine alone walking the same world (no store, no
// csv) tells what each side adds to it. Processor time is the whole
// process's: the store has the system clear its pages on a second thread.
// Memory: the store's bytes per line, and the store against the size of the
// csv (goal: at most 1.5 times).
#include "support/bench_support.h"
#include "support/largest_world.h"

#include "chronicle/chronicle_request.h"
#include "formats/chronicle_writer.h"
#include "formats/output_sink.h"
#include "engine/world_timeline.h"
#include "world_window/chronicle_table_model.h"
#include "world_window/world_store.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

chronicle::ChronicleRequest LargestWorld()
{
    chronicle::ChronicleRequest request;
    request.realms = largest_world::Realms();
    request.from = largest_world::kFrom;
    request.to = largest_world::kTo;
    request.increment = 1;
    request.seed = largest_world::kSeed;
    request.format = chronicle::Format::Csv;
    return request;
}

std::size_t csvBytes = 0;
std::size_t storeBytes = 0;
std::int64_t storeLines = 0;
std::size_t storeTexts = 0;

void CompanionCsv(benchmark::State& state)
{
    for (auto _ : state) {
        chronicle::NullSink sink;
        chronicle::WriteChronicle(LargestWorld(), sink);
        csvBytes = sink.written;
    }
}

void EngineAlone(benchmark::State& state)
{
    for (auto _ : state) {
        const chronicle::ChronicleRequest request = LargestWorld();
        engine::WorldTimeline timeline(request, engine::TextForm::Utf8);
        std::int64_t lines = 0;
        while (const engine::ChronicleLine* line = timeline.next())
            lines += line->year != 0;
        benchmark::DoNotOptimize(lines);
    }
}

void WindowMakesAndShows(benchmark::State& state)
{
    for (auto _ : state) {
        world_window::MakingProgress progress;
        std::shared_ptr<const world_window::WorldStore> store = world_window::MakeWorld(LargestWorld(), progress);
        world_window::ChronicleTableModel model;
        model.setStore(store);
        // What the table's first screen asks for.
        for (int row = 0; row < 50; ++row) {
            for (int column = 0; column < world_window::ChronicleTableModel::ColumnCount; ++column)
                benchmark::DoNotOptimize(model.index(row, column).data());
        }
        storeBytes = store->memoryBytes();
        storeLines = store->size();
        storeTexts = store->distinctTexts();
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("CompanionCsv", CompanionCsv)
        ->Iterations(1)->Repetitions(3)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WindowMakesAndShows", WindowMakesAndShows)
        ->Iterations(1)->Repetitions(3)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("EngineAlone", EngineAlone)
        ->Iterations(1)->Repetitions(3)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
    bench_support::KeepingReporter reporter;
    bench_support::RunTakingTurns(argc, argv, reporter);

    const auto time = bench_support::RatioOf(reporter, "WindowMakesAndShows", "CompanionCsv");
    if (time.valid()) {
        std::printf("time: the window making and showing 1,000 realms %.0f ms, the companion's csv %.0f ms, "
                    "ratio %.3f (goal at most 1.0)\n",
                    time.measured * 1e3, time.baseline * 1e3, time.ratio());
        const auto cpu = bench_support::RatioOf(reporter, "WindowMakesAndShows", "CompanionCsv", true);
        std::printf("processor time: the window %.0f ms, the companion's csv %.0f ms, ratio %.3f\n",
                    cpu.measured * 1e3, cpu.baseline * 1e3, cpu.ratio());
        const double engineCpu = bench_support::RatioOf(reporter, "EngineAlone", "CompanionCsv", true).measured;
        std::printf("processor time of the engine alone: %.0f ms; the store adds %.0f ms to it, the csv %.0f ms\n",
                    engineCpu * 1e3, (cpu.measured - engineCpu) * 1e3, (cpu.baseline - engineCpu) * 1e3);
    }
    if (storeLines > 0 && csvBytes > 0) {
        std::printf("memory: %lld lines (%zu distinct texts) in %.1f MB, %.1f bytes per line; the csv %.1f MB, "
                    "ratio %.3f (goal at most 1.5)\n",
                    static_cast<long long>(storeLines), storeTexts, storeBytes / 1e6,
                    static_cast<double>(storeBytes) / static_cast<double>(storeLines), csvBytes / 1e6,
                    static_cast<double>(storeBytes) / static_cast<double>(csvBytes));
    }
    return 0;
}
