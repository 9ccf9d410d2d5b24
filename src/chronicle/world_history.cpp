/*
 * Walks the merged world timeline once and gathers a history of each realm from its lines and from
 * the reigns its walkers report. Each realm keeps its lines, with their texts packed into one
 * UTF-8 buffer, and its founding, fall, origin, the realms it met and its wars. Wars are tied
 * together by cause ids: a start line, the partner's mirror of it, the starting realm's end line,
 * and the partner's mirror of that. After the walk, reigns are put in crowning order, and wars
 * without end lines take their ending from a fall or from their drawn end.
 */
#include "chronicle/world_history.h"

#include "chronicle/format_writer.h"
#include "engine/builtin_catalogue.h"
#include "engine/world_timeline.h"

#include <algorithm>
#include <unordered_map>

namespace chronicle {

namespace {

// Notes a meeting; the list is put in order once the walk is over.
void Meet(RealmHistory& realm, int other)
{
    // Only the last entry is compared, so a run of meetings with one partner adds one entry;
    // repeats further apart are removed by the sort and unique after the walk.
    if (realm.met.empty() || realm.met.back() != other)
        realm.met.push_back(other);
}

} // namespace

WorldHistory GatherHistory(const ChronicleRequest& request)
{
    WorldHistory history;
    // A request without a catalogue falls back to the built-in one; only its category names are
    // kept, in catalogue order.
    const Catalogue& catalogue = request.catalogue ? *request.catalogue : BuiltInCatalogue();
    for (const EntryTable& category : catalogue.categories)
        history.categories.push_back(category.name.toStdString());

    WorldTimeline timeline(request);
    // Reigns arrive through this listener while next() runs, not in crowning order, so they are
    // sorted after the walk.
    timeline.setReignListener([&history](const Reign& reign) {
        ReignHistory kept;
        kept.realm = reign.realm;
        kept.from = static_cast<std::int16_t>(reign.from);
        kept.to = static_cast<std::int16_t>(reign.to);
        AppendUtf8(kept.name, reign.name);
        AppendUtf8(kept.house, reign.house);
        kept.ending = reign.ending;
        kept.crowning = reign.crowning;
        AppendUtf8(kept.endText, reign.endText);
        history.reigns.push_back(std::move(kept));
    });
    // Entry 0 is -1 and each line appends its realm, so entry n is the realm of the nth line
    // handed out; a cause is looked up here as if ids count lines from 1 in that order.
    std::vector<int> realmOfLine{-1};  // by id
    std::unordered_map<std::int64_t, int> warStartedBy;  // the id of a start line: its war
    std::unordered_map<std::int64_t, int> warEndedBy;    // the id of an end line: its war
    while (const ChronicleLine* line = timeline.next()) {
        const auto index = static_cast<std::size_t>(line->realm);
        // A realm gets its entry when first seen, together with any lower-numbered realms not yet
        // seen, named by index from the timeline's list.
        while (history.realms.size() <= index) {
            RealmHistory realm;
            realm.name = timeline.realmNames()[static_cast<qsizetype>(history.realms.size())];
            realm.nameUtf8 = realm.name.toStdString();
            history.realms.push_back(std::move(realm));
        }
        realmOfLine.push_back(line->realm);
        RealmHistory& realm = history.realms[index];
        // A realm's first line fixes its founding year; a Rising line with a cause records the
        // realm of the causing line.
        if (realm.lines.empty()) {
            realm.founded = line->year;
            if (line->kind == LineKind::Rising && line->cause > 0)
                realm.risenFrom = realmOfLine[static_cast<std::size_t>(line->cause)];
        }
        if (line->falls)
            realm.fell = line->year;

        HistoryLine kept;
        kept.year = line->year;
        kept.kind = line->kind;
        kept.partner = line->partner;
        kept.id = line->id;
        // The text goes into the realm's shared buffer, and the line keeps only its offset and
        // length.
        kept.textStart = static_cast<std::uint32_t>(realm.texts.size());
        AppendUtf8(realm.texts, line->text);
        kept.textSize = static_cast<std::uint32_t>(realm.texts.size() - kept.textStart);
        const std::string_view text = realm.textOf(kept);

        if (line->partner >= 0) {
            Meet(realm, line->partner);
            if (static_cast<std::size_t>(line->partner) < history.realms.size())
                Meet(history.realms[static_cast<std::size_t>(line->partner)], line->realm);
            const auto started = warStartedBy.find(line->cause);
            const auto ended = warEndedBy.find(line->cause);
            // A lasting line starts a war unless it is the partner's mirror: caused by a war start
            // with the two realms swapped and the same year. The mirror only adds the partner's
            // text.
            if (line->lastsUntil != ChronicleLine::kNotLasting) {
                WarHistory* war = started != warStartedBy.end() ? &history.wars[static_cast<std::size_t>(started->second)]
                                                                : nullptr;
                if (war && war->realm == line->partner && war->partner == line->realm && war->start == line->year) {
                    // The partner's mirror of the start.
                    war->partnerStartText = text;
                    kept.war = started->second;
                } else {
                    // A war's number is its index in history.wars; the start line's id is recorded
                    // so that the mirror and the end line, whose cause it is, find the war.
                    const int number = static_cast<int>(history.wars.size());
                    WarHistory begun;
                    begun.realm = line->realm;
                    begun.partner = line->partner;
                    begun.category = line->category;
                    begun.start = line->year;
                    begun.startText = text;
                    begun.startId = line->id;
                    begun.lastsUntil = line->lastsUntil;
                    history.wars.push_back(std::move(begun));
                    warStartedBy.emplace(line->id, number);
                    realm.wars.push_back(number);
                    history.realms[static_cast<std::size_t>(line->partner)].wars.push_back(number);
                    kept.war = number;
                }
            } else if (started != warStartedBy.end()) {
                // The end line: the realm that began it, in the year drawn.
                WarHistory& war = history.wars[static_cast<std::size_t>(started->second)];
                // Only the starting realm's line in the drawn last year ends a still-open war by
                // lines.
                if (war.realm == line->realm && war.lastsUntil == line->year && war.ending == WarHistory::Ending::Open) {
                    war.ending = WarHistory::Ending::Lines;
                    war.end = line->year;
                    war.endText = text;
                    warEndedBy.emplace(line->id, started->second);
                    kept.war = started->second;
                }
            } else if (ended != warEndedBy.end()) {
                WarHistory& war = history.wars[static_cast<std::size_t>(ended->second)];
                if (war.partner == line->realm && war.partnerEndText.empty()) {
                    war.partnerEndText = text;
                    kept.war = ended->second;
                }
            }
        }
        realm.lines.push_back(std::move(kept));
    }

    // A realm's reigns in the order they began (a last reign is told at its
    // realm's closing line, after reigns of other realms ended).
    std::stable_sort(history.reigns.begin(), history.reigns.end(),
                     [](const ReignHistory& a, const ReignHistory& b) { return a.crowning < b.crowning; });
    // Reign indices are taken after the sort, so each realm lists its reigns in crowning order.
    for (std::size_t i = 0; i < history.reigns.size(); ++i) {
        const auto realm = static_cast<std::size_t>(history.reigns[i].realm);
        if (realm < history.realms.size())
            history.realms[realm].reigns.push_back(static_cast<int>(i));
    }
    for (RealmHistory& realm : history.realms) {
        std::sort(realm.met.begin(), realm.met.end());
        realm.met.erase(std::unique(realm.met.begin(), realm.met.end()), realm.met.end());
    }

    // The wars that ended without end lines.
    for (WarHistory& war : history.wars) {
        if (war.ending == WarHistory::Ending::Lines)
            continue;
        // A war ends at the first fall of either realm between its start and the earlier of its
        // drawn end and the chronicle's last year; on a tie the starting realm counts as fallen.
        // For example, a war starts in 100 and lasts until 150, the realm falls in 160 and the
        // partner in 120: it ends by a fall in 120, with the partner fallen.
        const std::optional<std::int16_t> first = history.realms[static_cast<std::size_t>(war.realm)].fell;
        const std::optional<std::int16_t> second = history.realms[static_cast<std::size_t>(war.partner)].fell;
        const int limit = std::min(war.lastsUntil, static_cast<int>(request.to));
        std::optional<std::int16_t> fall;
        for (const auto& [fell, realm] : {std::pair{first, war.realm}, std::pair{second, war.partner}}) {
            if (fell && *fell >= war.start && *fell <= limit && (!fall || *fell < *fall)) {
                fall = fell;
                war.fallen = realm;
            }
        }
        if (fall) {
            war.ending = WarHistory::Ending::Fall;
            war.end = *fall;
        } else if (war.lastsUntil == ChronicleLine::kOpenEnded) {
            war.ending = WarHistory::Ending::Open;
            war.end = request.to;
        } else {
            war.ending = WarHistory::Ending::Quietly;
            war.end = static_cast<std::int16_t>(war.lastsUntil);
        }
    }
    return history;
}

} // namespace chronicle
