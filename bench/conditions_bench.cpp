// The cost of conditions per line written: the shipped history catalogue as
// it is, against the same catalogue with every `when`, `ends_lasting`,
// `outcome` and `ends_when_annexed` taken out (its draws then read no state
// of the realm). The worlds differ, so compare the time per line
// (items_per_second), not per world. A catalogue without conditions takes
// the path of before: compare it against the parent commit built aside.
#include "support/world_walk.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <variant>

namespace {

std::string ShippedHistory()
{
    QFile file(QStringLiteral(YEARSMITH_SOURCE_DIR "/data/catalogues/history.toml"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// The catalogue without the keys of conditions and outcomes.
std::string WithoutConditions(const std::string& text)
{
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("when = ") || line.starts_with("ends_lasting = ") || line.starts_with("outcome = ")
            || line.starts_with("ends_when_annexed = "))
            continue;
        out += line;
        out += '\n';
    }
    return out;
}

std::shared_ptr<const engine::Catalogue> Read(const std::string& text)
{
    return bench_support::ReadCatalogueText(text);
}

// Arguments: the realms; 600 years at step 5.
void Walk(benchmark::State& state, const std::shared_ptr<const engine::Catalogue>& catalogue)
{
    const std::int64_t lines = bench_support::WalkWorld(state, catalogue, static_cast<int>(state.range(0)), -300, 300, 5, 5);
    if (lines >= 0)
        state.SetItemsProcessed(lines);
}

void BM_HistoryWithConditions(benchmark::State& state)
{
    static const auto catalogue = Read(ShippedHistory());
    Walk(state, catalogue);
}
void BM_HistoryWithoutConditions(benchmark::State& state)
{
    static const auto catalogue = Read(WithoutConditions(ShippedHistory()));
    Walk(state, catalogue);
}
BENCHMARK(BM_HistoryWithConditions)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryWithoutConditions)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
