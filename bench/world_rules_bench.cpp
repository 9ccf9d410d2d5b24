// The world's rules where their state piles up, each beside a normal twin of
// the same size that keeps little state:
// - changes of odds that last the whole chronicle (every event adds one that
//   never expires), against changes that last a year;
// - wars that never end while realms keep rising (each realm is at war with
//   more and more of the others), against wars of a few years.
// With the state kept in order, the ratios stay near 1 as the worlds grow;
// kept as lists scanned at every draw, they grew with the years (10 realms
// over 18,242 years: 28 s against 0.06 s).
#include "support/world_walk.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace {

std::shared_ptr<const engine::Catalogue> Read(const std::string& text)
{
    return bench_support::ReadCatalogueText(text);
}

// Two categories; each omen changes the odds of both for `years` years.
std::string OddsCatalogue(int years)
{
    const std::string after = "after = [ { category = \"omen\", times = 1, years = " + std::to_string(years)
                              + " }, { category = \"harvest\", times = 1, years = " + std::to_string(years)
                              + ", both = true } ]\n";
    return "[[category]]\nname = \"omen\"\n[[category.entry]]\ntext = \"An Omen.\"\n" + after
           + "[[category]]\nname = \"harvest\"\n[[category.entry]]\ntext = \"A Harvest.\"\n";
}

// Realms rise; wars between two realms last `lasts` years.
std::string WarCatalogue(int lasts)
{
    const std::string span = std::to_string(lasts);
    return "[[category]]\nname = \"war\"\n[[category.entry]]\ntext = \"War on {other}.\"\n"
           "mirror = \"War by {other}.\"\nlasts = ["
           + span + ", " + span
           + "]\nends = \"peace\"\n"
             "[[category]]\nname = \"colony\"\nweight = 2\n[[category.entry]]\ntext = \"{new} Founded.\"\n"
             "founds = \"names\"\nrising = \"Founded from {other}.\"\n"
             "[[table]]\nname = \"peace\"\n[[table.entry]]\ntext = \"Peace with {other}.\"\n"
             "mirror = \"Peace with {other}.\"\n"
             "[[table]]\nname = \"names\"\n[[table.entry]]\ntext = \"Arnor\"\n";
}

void Walk(benchmark::State& state, const std::shared_ptr<const engine::Catalogue>& catalogue, int realms,
          int years, int increment)
{
    const std::int64_t lines = bench_support::WalkWorld(state, catalogue, realms, 0, years - 1, increment, 11);
    if (lines >= 0)
        state.counters["lines"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
}

// Arguments: the years; 10 realms at step 1.
void BM_OddsChangedForAYear(benchmark::State& state)
{
    Walk(state, Read(OddsCatalogue(1)), 10, static_cast<int>(state.range(0)), 1);
}
void BM_OddsChangedForever(benchmark::State& state)
{
    Walk(state, Read(OddsCatalogue(engine::kLongestLasting)), 10, static_cast<int>(state.range(0)), 1);
}
BENCHMARK(BM_OddsChangedForAYear)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OddsChangedForever)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// Arguments: the years; one realm at first, at step 1; the world fills up
// to its thousand realms.
void BM_WarsOfAFewYears(benchmark::State& state)
{
    Walk(state, Read(WarCatalogue(3)), 1, static_cast<int>(state.range(0)), 1);
}
void BM_WarsNeverEnding(benchmark::State& state)
{
    Walk(state, Read(WarCatalogue(engine::kLongestLasting)), 1, static_cast<int>(state.range(0)), 1);
}
BENCHMARK(BM_WarsOfAFewYears)->Arg(125)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarsNeverEnding)->Arg(125)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
