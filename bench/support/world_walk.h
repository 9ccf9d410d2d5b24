#pragma once
// What the engine's benchmarks share: a catalogue read from text, and a world
// walked line by line with nothing written, once per iteration.

#include "chronicle/catalogue_reader.h"
#include "engine/world_timeline.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace bench_support {

// The catalogue of `text`, or null when it is refused.
inline std::shared_ptr<const engine::Catalogue> ReadCatalogueText(const std::string& text)
{
    auto read = chronicle::ReadCatalogue(text, QStringLiteral("bench.toml"));
    if (std::holds_alternative<QString>(read))
        return nullptr;
    return std::make_shared<const engine::Catalogue>(std::get<engine::Catalogue>(std::move(read)));
}

// Walks the world of the realms "Realm 0" on once per iteration; the lines
// of all the iterations, or -1 (the benchmark skipped) without a catalogue.
inline std::int64_t WalkWorld(benchmark::State& state, const std::shared_ptr<const engine::Catalogue>& catalogue,
                              int realms, int from, int to, int increment, std::uint32_t seed)
{
    if (!catalogue) {
        state.SkipWithError("the catalogue was refused");
        return -1;
    }
    engine::WorldPlan plan;
    for (int realm = 0; realm < realms; ++realm)
        plan.realms.push_back(QStringLiteral("Realm %1").arg(realm));
    plan.from = static_cast<std::int16_t>(from);
    plan.to = static_cast<std::int16_t>(to);
    plan.increment = static_cast<std::int16_t>(increment);
    plan.seed = seed;
    plan.catalogue = catalogue;
    std::int64_t lines = 0;
    for (auto _ : state) {
        engine::WorldTimeline timeline(plan, engine::TextForm::Utf8);
        while (timeline.next())
            ++lines;
    }
    return lines;
}

} // namespace bench_support
