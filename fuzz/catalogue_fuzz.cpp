// Arbitrary bytes as a catalogue file. Reading must neither crash nor hang;
// a refusal names its place as "fuzz:LINE:COLUMN: TEXT"; an accepted
// catalogue prints as a file that reads back as the same catalogue, draws
// events for one realm and for three without fault, and makes a small world
// whose lines are numbered in order and name only earlier lines as causes,
// whatever its lasting events, falls, risings and changes of odds, and whose
// realms' reigns, with [rulers], follow each other without gap from their
// crowning lines on.
// scripts/test.sh runs it on inputs of up to 128 KB, long enough to nest
// tables and keys deep enough to overflow a parser's stack.
#include "chronicle/catalogue_printer.h"
#include "chronicle/catalogue_reader.h"
#include "engine/event_draw.h"
#include "engine/seeded_random.h"
#include "engine/module1.h"
#include "engine/world_timeline.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void Draw(const engine::Catalogue& catalogue, const QStringList& realms)
{
    if (engine::CatalogueFitsWorld(catalogue, realms.size()))
        return;
    for (int realm = 0; realm < realms.size(); ++realm) {
        const engine::EventDraw draw(catalogue, realms, realm);
        engine::SeededRandom random(1, static_cast<std::uint32_t>(realm));
        engine::Module1 module(random);
        QString mirror;
        for (int i = 0; i < 50; ++i) {
            module.EntryText.resize(0);
            const engine::DrawnEvent drawn = draw.draw(module, module.EntryText, mirror);
            Require(drawn.category >= 0 && drawn.category < static_cast<int>(catalogue.categories.size()));
            Require(drawn.partner != realm && drawn.partner < realms.size());
            Require(realms.size() > 1 || drawn.partner < 0);
        }
    }
}

void MakeWorld(const engine::Catalogue& catalogue, const QStringList& realms)
{
    if (engine::CatalogueFitsWorld(catalogue, realms.size()))
        return;
    engine::WorldPlan plan;
    plan.realms = realms;
    plan.from = -40;
    plan.to = 80;
    plan.increment = 3;
    plan.seed = 5;
    plan.pins = {{QString(), 20, QStringLiteral("Pinned.")}, {realms.front(), 60, QStringLiteral("Own.")}};
    plan.catalogue = std::make_shared<const engine::Catalogue>(catalogue);
    engine::WorldTimeline timeline(plan);
    // Per realm: the year its last reign ended (INT_MIN: none yet).
    std::vector<int> reignEnded;
    std::int64_t id = 0;
    struct Listener final : engine::HistoryListener {
        std::function<void(const engine::Reign&)> reign;
        void reignEnded(const engine::Reign& ended) override { reign(ended); }
    } listener;
    listener.reign = [&](const engine::Reign& reign) {
        Require(catalogue.rulers.has_value());
        const auto realm = static_cast<std::size_t>(reign.realm);
        if (reignEnded.size() <= realm)
            reignEnded.resize(realm + 1, INT_MIN);
        Require(reignEnded[realm] == INT_MIN || reignEnded[realm] == reign.from);
        Require(reign.from <= reign.to && reign.to <= plan.to);
        Require(reign.crowning > 0 && reign.crowning <= id + 64);
        Require(!reign.name.isEmpty());
        Require((reign.ending == engine::ReignEnding::Reigning) == (reign.ended == 0));
        reignEnded[realm] = reign.to;
    };
    timeline.setListener(&listener);
    // The realms whose closing line or fall has come: no line of theirs follows.
    std::vector<bool> ended;
    int year = plan.from;
    while (const engine::ChronicleLine* line = timeline.next()) {
        Require(line->id == ++id);
        Require(line->cause >= 0 && line->cause < line->id);
        Require(line->year >= year && line->year <= plan.to);
        year = line->year;
        Require(line->realm >= 0 && line->realm < timeline.realmNames().size());
        const auto realm = static_cast<std::size_t>(line->realm);
        if (ended.size() <= realm)
            ended.resize(realm + 1, false);
        Require(!ended[realm]);
        ended[realm] = line->is(engine::kClosingLine) || line->falls();
        Require(line->partner != line->realm && line->partner < timeline.realmNames().size());
        Require(timeline.realmNames().size() <= std::max<qsizetype>(realms.size(), engine::WorldTimeline::kMostRealms));
        // A line has a ruler from its realm's first crowning on.
        const bool opening = line->kind == engine::LineKind::Beginning || line->kind == engine::LineKind::Rising;
        Require(line->ruler.isEmpty() == (opening || !catalogue.rulers));
        Require(catalogue.rulers || (line->kind != engine::LineKind::Crowning
                                     && line->kind != engine::LineKind::ReignEnd));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    std::variant<engine::Catalogue, QString> read = chronicle::ReadCatalogue(text, QStringLiteral("fuzz"));
    if (const QString* fault = std::get_if<QString>(&read)) {
        static const QRegularExpression kPlace(QStringLiteral("^fuzz:[1-9][0-9]*:[1-9][0-9]*: ."));
        Require(kPlace.match(*fault).hasMatch());
        return 0;
    }
    const engine::Catalogue& catalogue = std::get<engine::Catalogue>(read);
    const std::string printed = chronicle::PrintCatalogue(catalogue);
    std::variant<engine::Catalogue, QString> again = chronicle::ReadCatalogue(printed, QStringLiteral("fuzz"));
    Require(std::holds_alternative<engine::Catalogue>(again));
    Require(std::get<engine::Catalogue>(again) == catalogue);
    Require(chronicle::PrintCatalogue(std::get<engine::Catalogue>(again)) == printed);

    Draw(catalogue, {QStringLiteral("A")});
    Draw(catalogue, {QStringLiteral("A"), QStringLiteral("{other}"), QStringLiteral("C")});
    MakeWorld(catalogue, {QStringLiteral("A")});
    MakeWorld(catalogue, {QStringLiteral("A"), QStringLiteral("{new}"), QStringLiteral("C")});
    return 0;
}
