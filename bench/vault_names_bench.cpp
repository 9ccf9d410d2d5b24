// The names of a vault's notes: 4,000 notes of one long name (the reigns of
// one ruler's title, each numbered) against 4,000 notes of as many names of
// the same length, in the same run. Numbering must keep the folder linear:
// the ratio stays near 1 however many notes share a name.
#include "support/bench_support.h"

#include "formats/vault_names.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kNotes = 4000;

QString LongName(int n)
{
    return QStringLiteral("King %1 ").arg(n) + QString(200, u'x');
}

void SameName(benchmark::State& state)
{
    const QString name = LongName(0);
    for (auto _ : state) {
        chronicle::NoteFolder folder(QStringLiteral("Rulers"));
        for (int i = 0; i < kNotes; ++i)
            benchmark::DoNotOptimize(folder.add(name));
    }
}

void DistinctNames(benchmark::State& state)
{
    QStringList names;
    for (int i = 0; i < kNotes; ++i)
        names.push_back(LongName(i));
    for (auto _ : state) {
        chronicle::NoteFolder folder(QStringLiteral("Rulers"));
        for (const QString& name : names)
            benchmark::DoNotOptimize(folder.add(name));
    }
}

} // namespace

int main(int argc, char** argv)
{
    for (const auto& [name, function] : {std::pair{"SameName", &SameName}, std::pair{"DistinctNames", &DistinctNames}})
        benchmark::RegisterBenchmark(name, function)->Repetitions(5)->Unit(benchmark::kMillisecond);
    bench_support::KeepingReporter reporter;
    bench_support::RunTakingTurns(argc, argv, reporter);
    if (const auto same = bench_support::RatioOf(reporter, "SameName", "DistinctNames"); same.valid()) {
        std::printf("%d notes of one 200-character name %.1f ms, of as many names %.1f ms, ratio %.2f (goal at "
                    "most 3)\n",
                    kNotes, same.measured * 1e3, same.baseline * 1e3, same.ratio());
    }
    return 0;
}
