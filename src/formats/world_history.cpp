#include "formats/world_history.h"

#include "formats/format_writer.h"
#include "engine/builtin_catalogue.h"
#include "engine/world_timeline.h"

#include <algorithm>
#include <unordered_map>

namespace chronicle {

namespace {

// Notes a meeting; the list is put in order once the walk is over.
void Meet(RealmHistory& realm, int other)
{
    if (realm.met.empty() || realm.met.back() != other)
        realm.met.push_back(other);
}

} // namespace

namespace {

// Keeps the facts the world tells: the reigns, how each war ended, the
// realms that rose and fell.
class HistoryKeeper final : public HistoryListener {
public:
    HistoryKeeper(WorldHistory& history, const WorldTimeline& timeline) : history_(history), timeline_(timeline) {}

    RealmHistory& realm(int index)
    {
        while (history_.realms.size() <= static_cast<std::size_t>(index)) {
            RealmHistory realm;
            realm.name = timeline_.realmNames()[static_cast<qsizetype>(history_.realms.size())];
            realm.nameUtf8 = realm.name.toStdString();
            history_.realms.push_back(std::move(realm));
        }
        return history_.realms[static_cast<std::size_t>(index)];
    }

    // The war a line belongs to, begun by its start line; -1: none.
    int warOf(const ChronicleLine& line)
    {
        if (line.lasting == 0 || line.partner < 0)
            return -1;
        if ((line.flags & (kStartLine | kMirrorLine)) == kStartLine) {
            const int number = static_cast<int>(history_.wars.size());
            WarHistory begun;
            begun.realm = line.realm;
            begun.partner = line.partner;
            begun.category = line.category;
            begun.start = line.year;
            begun.startId = line.id;
            begun.lastsUntil = line.lastsUntil;
            history_.wars.push_back(std::move(begun));
            wars_.emplace(line.lasting, number);
            realm(line.realm).wars.push_back(number);
            realm(line.partner).wars.push_back(number);
            return number;
        }
        const auto found = wars_.find(line.lasting);
        return found != wars_.end() ? found->second : -1;
    }

    void lastingEnded(const LastingEnd& ended) override
    {
        const auto found = wars_.find(ended.lasting);
        if (found == wars_.end())
            return;  // a realm's own lasting event
        WarHistory& war = history_.wars[static_cast<std::size_t>(found->second)];
        war.end = static_cast<std::int16_t>(ended.to);
        switch (ended.ending) {
        case LastingEnding::Outcome: war.ending = WarHistory::Ending::Lines; break;
        case LastingEnding::DrawnEnd: war.ending = WarHistory::Ending::Quietly; break;
        case LastingEnding::Fall:
            war.ending = WarHistory::Ending::Fall;
            war.fallen = ended.fallen;
            break;
        case LastingEnding::Ongoing: war.ending = WarHistory::Ending::Open; break;
        }
    }

    void realmRose(const RealmRising& rising) override { realm(rising.realm).risenFrom = rising.founder; }
    void realmFell(const RealmFall& fall) override { realm(fall.realm).fell = static_cast<std::int16_t>(fall.year); }

    void reignEnded(const Reign& reign) override
    {
        ReignHistory kept;
        kept.realm = reign.realm;
        kept.from = static_cast<std::int16_t>(reign.from);
        kept.to = static_cast<std::int16_t>(reign.to);
        AppendUtf8(kept.name, reign.name);
        AppendUtf8(kept.house, reign.house);
        kept.ending = reign.ending;
        kept.crowning = reign.crowning;
        AppendUtf8(kept.endText, reign.endText);
        history_.reigns.push_back(std::move(kept));
    }

private:
    WorldHistory& history_;
    const WorldTimeline& timeline_;
    std::unordered_map<std::int64_t, int> wars_;  // by the lasting event's id
};

} // namespace

WorldHistory GatherHistory(const ChronicleRequest& request)
{
    WorldHistory history;
    const Catalogue& catalogue = request.catalogue ? *request.catalogue : BuiltInCatalogue();
    for (const EntryTable& category : catalogue.categories)
        history.categories.push_back(category.name.toStdString());

    WorldTimeline timeline(request);
    HistoryKeeper keeper(history, timeline);
    timeline.setListener(&keeper);
    while (const ChronicleLine* line = timeline.next()) {
        RealmHistory& realm = keeper.realm(line->realm);
        if (realm.lines.empty())
            realm.founded = line->year;

        HistoryLine kept;
        kept.year = line->year;
        kept.kind = line->kind;
        kept.partner = line->partner;
        kept.id = line->id;
        kept.textStart = static_cast<std::uint32_t>(realm.texts.size());
        AppendUtf8(realm.texts, line->text);
        kept.textSize = static_cast<std::uint32_t>(realm.texts.size() - kept.textStart);
        if (line->partner >= 0) {
            Meet(realm, line->partner);
            Meet(keeper.realm(line->partner), line->realm);  // (it has lines: no realm is added)
        }
        kept.war = keeper.warOf(*line);
        if (kept.war >= 0) {
            WarHistory& war = history.wars[static_cast<std::size_t>(kept.war)];
            const bool mirror = line->is(kMirrorLine);
            std::string& text = line->is(kStartLine) ? (mirror ? war.partnerStartText : war.startText)
                                                     : (mirror ? war.partnerEndText : war.endText);
            text = keeper.realm(line->realm).textOf(kept);
        }
        keeper.realm(line->realm).lines.push_back(std::move(kept));
    }

    // A realm's reigns in the order they began (a last reign is told at its
    // realm's closing line, after reigns of other realms ended).
    std::stable_sort(history.reigns.begin(), history.reigns.end(),
                     [](const ReignHistory& a, const ReignHistory& b) { return a.crowning < b.crowning; });
    for (std::size_t i = 0; i < history.reigns.size(); ++i) {
        const auto realm = static_cast<std::size_t>(history.reigns[i].realm);
        if (realm < history.realms.size())
            history.realms[realm].reigns.push_back(static_cast<int>(i));
    }
    for (RealmHistory& realm : history.realms) {
        std::sort(realm.met.begin(), realm.met.end());
        realm.met.erase(std::unique(realm.met.begin(), realm.met.end()), realm.met.end());
    }
    return history;
}

} // namespace chronicle
