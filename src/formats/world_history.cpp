/*
 * Gathers a world's history for its notes by walking its timeline: GatherHistory records realms,
 * wars, reigns, meetings and timeline marks through a HistoryKeeper that listens to the walk, and
 * keeps each realm's lines while their bytes stay within a limit. Past that limit every kept line
 * is dropped and linesKept turns false, after which GatherLines walks the request again to fill
 * the lines of a range of realms and DropLines frees them, so a caller can take the realms a group
 * at a time. Both walks number wars by the order their unmirrored start lines come, so a war's
 * number means the same in each.
 */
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
    // Only a repeat of the latest entry is skipped here, so the list can hold duplicates and comes
    // out of order until GatherHistory sorts it and removes them after the walk.
    if (realm.met.empty() || realm.met.back() != other)
        realm.met.push_back(other);
}

} // namespace

namespace {

// Keeps the facts the world tells: the reigns, how each war ended, the
// realms that rose and fell.
class HistoryKeeper final : public engine::HistoryListener {
public:
    HistoryKeeper(WorldHistory& history, const engine::WorldTimeline& timeline) : history_(history), timeline_(timeline) {}

    // Grows the realms up to the index, naming each new one from the timeline's realm names by its
    // position, so every realm below a seen index exists even if it has no lines yet; the index
    // must be within those names.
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
    int warOf(const engine::ChronicleLine& line)
    {
        // Only a lasting event with a partner realm is a war; a realm's own lasting event gets no
        // number.
        if (line.lasting == 0 || line.partner < 0)
            return -1;
        // An unmirrored start line begins the war and takes the next number, the count of wars so
        // far; the mirrored start and every later line find that number by the lasting event's id.
        if ((line.flags & (engine::kStartLine | engine::kMirrorLine)) == engine::kStartLine) {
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

    void lastingEnded(const engine::LastingEnd& ended) override
    {
        const auto found = wars_.find(ended.lasting);
        // Unknown ids are lasting events that warOf never numbered because they had no partner.
        if (found == wars_.end())
            return;  // a realm's own lasting event
        WarHistory& war = history_.wars[static_cast<std::size_t>(found->second)];
        war.end = static_cast<std::int16_t>(ended.to);
        switch (ended.ending) {
        case engine::LastingEnding::Outcome:
            war.ending = WarHistory::Ending::Lines;
            // Won gives the line's realm as winner and Lost its partner; any other outcome leaves
            // the winner as it was.
            if (ended.outcome == engine::EventOutcome::Won || ended.outcome == engine::EventOutcome::Lost)
                war.winner = ended.outcome == engine::EventOutcome::Won ? ended.realm : ended.partner;
            war.evenEnd = ended.outcome == engine::EventOutcome::Even;
            break;
        case engine::LastingEnding::DrawnEnd: war.ending = WarHistory::Ending::Quietly; break;
        case engine::LastingEnding::Fall:
            war.ending = WarHistory::Ending::Fall;
            war.fallen = ended.fallen;
            break;
        case engine::LastingEnding::Ongoing: war.ending = WarHistory::Ending::Open; break;
        }
    }

    void realmRose(const engine::RealmRising& rising) override { realm(rising.realm).risenFrom = rising.founder; }
    void realmFell(const engine::RealmFall& fall) override { realm(fall.realm).fell = static_cast<std::int16_t>(fall.year); }

    // A reign and its crowning line can come in either order, so whichever arrives first waits in
    // a map for the other: the crowning text in crownings_ by line id, or the reign's index in
    // uncrowned_ by its crowning id.
    void reignEnded(const engine::Reign& reign) override
    {
        ReignHistory kept;
        kept.realm = reign.realm;
        kept.from = static_cast<std::int16_t>(reign.from);
        kept.to = static_cast<std::int16_t>(reign.to);
        AppendUtf8(kept.name, reign.name);
        AppendUtf8(kept.house, reign.house);
        kept.ending = reign.ending;
        kept.crowning = reign.crowning;
        kept.ended = reign.ended;
        AppendUtf8(kept.endText, reign.endText);
        const auto crowned = crownings_.find(reign.crowning);
        if (crowned != crownings_.end()) {
            kept.crowningText = std::move(crowned->second);
            kept.crowned = true;
            crownings_.erase(crowned);
        } else {
            // The index is the reign's place before it is pushed; it stays valid while the walk
            // runs, since reigns are only reordered after it.
            uncrowned_.emplace(reign.crowning, history_.reigns.size());
        }
        history_.reigns.push_back(std::move(kept));
    }

    // Keeps a crowning line's text for its reign's note.
    void crowned(const engine::ChronicleLine& line, std::string_view text)
    {
        const auto waiting = uncrowned_.find(line.id);
        if (waiting == uncrowned_.end()) {
            crownings_.emplace(line.id, std::string(text));
            return;
        }
        ReignHistory& reign = history_.reigns[waiting->second];
        reign.crowningText = text;
        reign.crowned = true;
        uncrowned_.erase(waiting);
    }

    // Keeps a realm's line for the world's timeline when it shows there: a
    // rising, a pinned event, or (known at the end) a fallen realm's last.
    void mark(const engine::ChronicleLine& line, const std::string& text)
    {
        // Each realm's latest line overwrites its slot, so after the walk the slot says whether
        // the realm's last line was already marked.
        const auto index = static_cast<std::size_t>(line.realm);
        if (last_.size() <= index)
            last_.resize(index + 1);
        Last& last = last_[index];
        last.marked = line.kind == engine::LineKind::Rising || line.kind == engine::LineKind::Pinned;
        if (last.marked) {
            realm(line.realm).marked.push_back({line.year, line.kind, false, text});
        } else {
            last.line.year = line.year;
            last.line.kind = line.kind;
            last.line.text = text;
        }
    }
    void markFalls()
    {
        for (std::size_t i = 0; i < last_.size(); ++i) {
            RealmHistory& fallen = history_.realms[i];
            if (!fallen.fell)
                continue;
            if (!last_[i].marked)
                fallen.marked.push_back(std::move(last_[i].line));
            // When the last line was marked it is already the back of the list, as marked lines
            // are appended in walk order; otherwise the saved last line is appended first, so the
            // back is always the realm's final line.
            fallen.marked.back().fall = true;
        }
    }

private:
    WorldHistory& history_;
    const engine::WorldTimeline& timeline_;
    std::unordered_map<std::int64_t, int> wars_;  // by the lasting event's id
    std::unordered_map<std::int64_t, std::string> crownings_;  // texts of the reigns going on, by line id
    std::unordered_map<std::int64_t, std::size_t> uncrowned_;  // reigns told before their crowning line
    struct Last {
        MarkedLine line;  // the realm's last line, when not marked
        bool marked = false;
    };
    std::vector<Last> last_;  // per realm
};

// Keeps a line of a realm's chronicle, with the places of the names in its
// text (in bytes).
HistoryLine& KeepLine(RealmHistory& realm, const engine::ChronicleLine& line, std::string_view text,
                      std::span<const engine::NamePlace> names)
{
    // Every line keeps its text and name places in the realm's shared buffers, recorded as an
    // offset and a count, rather than owning strings of its own.
    if (realm.lines.empty())
        realm.lines.reserve(64);
    HistoryLine& kept = realm.lines.emplace_back();
    kept.year = line.year;
    kept.kind = line.kind;
    kept.partner = line.partner;
    kept.id = line.id;
    kept.textStart = static_cast<std::uint32_t>(realm.texts.size());
    realm.texts.append(text);
    kept.textSize = static_cast<std::uint32_t>(text.size());
    kept.firstName = static_cast<std::uint32_t>(realm.names.size());
    kept.nameCount = static_cast<std::uint32_t>(names.size());
    realm.names.insert(realm.names.end(), names.begin(), names.end());
    return kept;
}

// An estimate of the memory one kept line takes: its record, its text bytes and its name places;
// it is summed per realm and for the whole world.
std::size_t LineBytes(std::string_view text, std::size_t names)
{
    return sizeof(HistoryLine) + text.size() + names * sizeof(engine::NamePlace);
}

// A line's text in UTF-8, with the places of the names it holds in bytes of
// that text.
void Utf8WithNames(std::string& out, std::vector<engine::NamePlace>& names, const engine::ChronicleLine& line,
                   std::span<const engine::NamePlace> places)
{
    // The name places count UTF-16 units of the line's text and are taken in order; each stretch
    // between them is converted separately so each name's start can be read as a byte offset. For
    // example, in "Ærin met Bo" the name at unit 9 starts at byte 10, since Æ takes two bytes.
    qsizetype done = 0;
    for (const engine::NamePlace& place : places) {
        AppendUtf8(out, line.text.mid(done, place.at - done));
        const std::size_t at = out.size();
        AppendUtf8(out, line.text.mid(place.at, place.size));
        names.push_back({static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(out.size() - at), place.realm});
        done = qsizetype{place.at} + place.size;
    }
    AppendUtf8(out, line.text.mid(done));
}

} // namespace

WorldHistory GatherHistory(const ChronicleRequest& request, std::size_t mostLineBytes)
{
    WorldHistory history;
    // Without a catalogue in the request, the built-in one gives the category names.
    const engine::Catalogue& catalogue = request.catalogue ? *request.catalogue : engine::BuiltInCatalogue();
    for (const engine::EntryTable& category : catalogue.categories)
        history.categories.push_back(category.name.toStdString());

    engine::WorldTimeline timeline(request);
    timeline.setNoteNames(true);
    HistoryKeeper keeper(history, timeline);
    timeline.setListener(&keeper);
    std::size_t lineBytes = 0;
    std::string text;
    std::vector<engine::NamePlace> names;
    while (const engine::ChronicleLine* line = timeline.next()) {
        RealmHistory& realm = keeper.realm(line->realm);
        // A realm's line bytes are zero only before its first line, as every line adds at least
        // the size of its record, so this takes the year of the realm's first line.
        if (realm.lineBytes == 0)
            realm.founded = line->year;
        text.clear();
        names.clear();
        Utf8WithNames(text, names, *line, timeline.lineNames());
        // Bytes are counted even after lines stop being kept, so GatherLines can reserve each
        // realm's text buffer from them later.
        realm.lineBytes += LineBytes(text, names.size());
        lineBytes += LineBytes(text, names.size());

        keeper.mark(*line, text);
        if (line->kind == engine::LineKind::Crowning)
            keeper.crowned(*line, text);

        if (line->partner >= 0) {
            Meet(realm, line->partner);
            Meet(keeper.realm(line->partner), line->realm);  // (it has lines: no realm is added)
        }
        const int war = keeper.warOf(*line);
        if (war >= 0) {
            WarHistory& begun = history.wars[static_cast<std::size_t>(war)];
            const bool mirror = line->is(engine::kMirrorLine);
            std::string& kept = line->is(engine::kStartLine) ? (mirror ? begun.partnerStartText : begun.startText)
                                                     : (mirror ? begun.partnerEndText : begun.endText);
            kept = text;
        }
        // Once the total passes the limit, every line kept so far is dropped and no more are kept,
        // so the memory stays bounded and the lines must then come from GatherLines.
        if (history.linesKept && lineBytes > mostLineBytes) {
            // Too many to keep: the lines are gathered again, a group of
            // realms at a time.
            history.linesKept = false;
            DropLines(history, 0, history.realms.size());
        }
        if (history.linesKept)
            KeepLine(keeper.realm(line->realm), *line, text, names).war = war;
    }

    // Falls are marked only after the walk, since only then is each fallen realm's last line
    // known.
    keeper.markFalls();
    // A realm's reigns in the order they began (a last reign is told at its
    // realm's closing line, after reigns of other realms ended).
    std::stable_sort(history.reigns.begin(), history.reigns.end(),
                     [](const ReignHistory& a, const ReignHistory& b) { return a.crowning < b.crowning; });
    // Each realm lists its reigns by their index after the sort, so these indexes follow crowning
    // order.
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

void GatherLines(const ChronicleRequest& request, WorldHistory& history, std::size_t first, std::size_t end)
{
    // The lines come in UTF-8 as they are; the wars are numbered again in
    // the order they began, as the first walk numbered them.
    engine::WorldTimeline timeline(request, engine::TextForm::Utf8);
    timeline.setNoteNames(true);
    std::unordered_map<std::int64_t, int> wars;
    // Wars are counted for every realm before the range check below, so the numbers match those of
    // the first walk even when a war's realms lie outside the range.
    int begun = 0;
    while (const engine::ChronicleLine* line = timeline.next()) {
        int war = -1;
        if (line->lasting != 0 && line->partner >= 0) {
            if ((line->flags & (engine::kStartLine | engine::kMirrorLine)) == engine::kStartLine) {
                war = begun++;
                wars.emplace(line->lasting, war);
            } else if (const auto found = wars.find(line->lasting); found != wars.end()) {
                war = found->second;
            }
        }
        const auto realm = static_cast<std::size_t>(line->realm);
        if (realm < first || realm >= end || realm >= history.realms.size())
            continue;
        RealmHistory& kept = history.realms[realm];
        // The line bytes counted in the first walk exceed the text bytes, so one reservation holds
        // all of a realm's text.
        if (kept.lines.empty())
            kept.texts.reserve(kept.lineBytes);
        KeepLine(kept, *line, line->utf8, timeline.lineNames()).war = war;
    }
}

void DropLines(WorldHistory& history, std::size_t first, std::size_t end)
{
    for (std::size_t i = first; i < end && i < history.realms.size(); ++i) {
        RealmHistory& realm = history.realms[i];
        // Swapping with empty containers gives their memory back, where clearing them would keep
        // the capacity.
        std::vector<HistoryLine>().swap(realm.lines);
        std::string().swap(realm.texts);
        std::vector<engine::NamePlace>().swap(realm.names);
    }
}

} // namespace chronicle
