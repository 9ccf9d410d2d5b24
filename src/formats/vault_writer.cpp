/*
 * Renders a whole vault as markdown notes with YAML front matter: World.md, Ages.md, each realm's
 * note followed by the notes of its rulers, then each war's note. VaultRenderer gathers the
 * history once, and its constructor settles every note's file name and wiki link before any note
 * is written, so any note can link any other by index. render() fills one reusable buffer per note
 * and passes it with its path to a sink, stopping as soon as the sink returns false. When the
 * history could not keep every realm's chronicle lines, render() gathers and drops them for a
 * group of realms at a time, within a byte limit. RenderVault offers this streamed through a sink
 * or collected into a vector of files.
 */
#include "formats/vault_writer.h"

#include "formats/format_writer.h"
#include "chronicle/text_escaping.h"
#include "formats/vault_map.h"
#include "formats/vault_names.h"
#include "formats/vault_note_text.h"
#include "formats/world_history.h"
#include "engine/year_labels.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace chronicle {

namespace {

// A QString as a new UTF-8 std::string, for the helpers that take bytes.
std::string Utf8(const QString& text)
{
    std::string out;
    AppendUtf8(out, text);
    return out;
}

// The longest run of backticks in a text, for a code fence longer than it.
std::size_t LongestBacktickRun(std::string_view text)
{
    // For example, "a``b```" has runs of 2 and 3, so the result is 3 and world() fences the
    // command with 4 backticks.
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const char c : text) {
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// One entry of the timeline block: its precedence (lower first when the
// block is full), its year, and its line.
struct TimelineEntry {
    int precedence = 0;
    int year = 0;
    std::string line;
};

// The order of the enumerators is the order in which entries survive a full timeline: ages are
// kept first, then falls and risings, pinned events, wars, and reigns last.
enum Precedence { kAge, kFallOrRising, kPinned, kWar, kReign };


class VaultRenderer {
public:
    // The note names are made in history order, so realmNotes_, realmLinks_, warNotes_ and the
    // others share the index of their realm, war or reign. Each folder has its own NoteFolder, so
    // names that clash get " 2", " 3" only within that folder.
    VaultRenderer(const ChronicleRequest& request, const OptionValues& options, std::size_t mostLineBytes)
        : request_(request), options_(options), labels_(request.calendar), mostLineBytes_(mostLineBytes),
          history_(GatherHistory(request, mostLineBytes))
    {
        // Each note's link is made once.
        NoteFolder realms(QStringLiteral("Realms"));
        for (const RealmHistory& realm : history_.realms) {
            // add() gives "Realms/Stem"; the link shows the realm's name, whatever its stem
            // became.
            realmNotes_.push_back(realms.add(realm.name));
            AppendWikiLink(realmLinks_.emplace_back(), realmNotes_.back(), realm.nameUtf8);
        }
        // The map's realms are taken to be the first realms of the history, in the same order;
        // mapRealm() relies on the same rule.
        if (request.map) {
            mapTies_ = TiesOf(*request.map);
            for (std::size_t i = 0; i < request.map->realms.size(); ++i)
                mapNames_.push_back(history_.realms[i].nameUtf8);
        }
        NoteFolder wars(QStringLiteral("Wars"));
        for (const WarHistory& war : history_.wars) {
            // The title is made before the file name: the file is named from the two sides and the
            // starting year's label, while the link shows the full title.
            warTitles_.push_back(WarTitle(war));
            std::string year;
            labels_.appendShortLabel(year, war.start);
            warNotes_.push_back(wars.add(WarNoteName(realmOf(war.realm).name, realmOf(war.partner).name,
                                                     QString::fromStdString(year))));
            AppendWikiLink(warLinks_.emplace_back(), warNotes_.back(), warTitles_.back());
        }
        NoteFolder rulers(QStringLiteral("Rulers"));
        for (std::size_t i = 0; i < history_.reigns.size(); ++i) {
            const ReignHistory& reign = history_.reigns[i];
            // The realm's name is part of the file name, so rulers of one name in different realms
            // get separate files; two of one name in the same realm get numbered.
            std::string title = reign.name + " of " + realmOf(reign.realm).nameUtf8;
            rulerNotes_.push_back(rulers.add(QString::fromStdString(title)));
            AppendWikiLink(rulerLinks_.emplace_back(), rulerNotes_.back(), reign.name);
            rulerTitles_.push_back(std::move(title));
        }
        // reignPlace_ maps each reign index to its position in its realm's list of reigns, so
        // ruler() finds the rulers before and after without searching.
        reignPlace_.resize(history_.reigns.size());
        for (const RealmHistory& realm : history_.realms) {
            for (std::size_t at = 0; at < realm.reigns.size(); ++at)
                reignPlace_[static_cast<std::size_t>(realm.reigns[at])] = static_cast<std::ptrdiff_t>(at);
        }
    }

    // Renders each note in turn into one buffer and hands it on, until
    // `put` says no.
    bool render(const NoteSink& put)
    {
        // One buffer serves every note; NoteText empties it at the start of each note, keeping its
        // capacity, and the sink must take or copy the bytes before the next note is rendered.
        std::string note;
        world(note);
        if (!put(QStringLiteral("World.md"), note))
            return false;
        ages(note);
        if (!put(QStringLiteral("Ages.md"), note))
            return false;
        const QString md = QStringLiteral(".md");
        // The realms' lines, when the first walk could not keep them all, are
        // gathered again for a group of realms at a time.
        for (std::size_t first = 0; first < history_.realms.size();) {
            // With the lines kept, one group holds every realm and nothing is gathered again.
            // Otherwise the group grows while its lines fit mostLineBytes_, and always holds at
            // least one realm even when that realm alone is larger; for example, a limit of 100
            // with line bytes 60, 30, 50 gives the groups [0, 2) and [2, 3).
            std::size_t end = first + 1;
            if (history_.linesKept) {
                end = history_.realms.size();
            } else {
                std::size_t bytes = history_.realms[first].lineBytes;
                while (end < history_.realms.size() && bytes + history_.realms[end].lineBytes <= mostLineBytes_)
                    bytes += history_.realms[end++].lineBytes;
                GatherLines(request_, history_, first, end);
            }
            // A ruler's note lists the lines of the reign: it is written
            // while its realm's lines are at hand.
            for (std::size_t i = first; i < end; ++i) {
                realm(i, note);
                if (!put(realmNotes_[i] + md, note))
                    return false;
                for (const int reign : history_.realms[i].reigns) {
                    ruler(static_cast<std::size_t>(reign), note);
                    if (!put(rulerNotes_[static_cast<std::size_t>(reign)] + md, note))
                        return false;
                }
            }
            // The group's lines are freed once its realm and ruler notes are written, keeping at
            // most one group's lines in memory.
            DropLines(history_, first, end);
            first = end;
        }
        // War notes come last: they use only the war's own texts and the prebuilt links, not the
        // realms' lines.
        for (std::size_t i = 0; i < history_.wars.size(); ++i) {
            war(i, note);
            if (!put(warNotes_[i] + md, note))
                return false;
        }
        return true;
    }

private:
    // The index must be a valid, non-negative realm index; it is cast without a check.
    const RealmHistory& realmOf(int index) const { return history_.realms[static_cast<std::size_t>(index)]; }

    // The links were escaped when they were made, so they are appended raw and never escaped a
    // second time.
    NoteText& realmLink(NoteText& note, int index) const
    {
        return note.raw(realmLinks_[static_cast<std::size_t>(index)]);
    }
    NoteText& warLink(NoteText& note, int index) const
    {
        return note.raw(warLinks_[static_cast<std::size_t>(index)]);
    }
    NoteText& rulerLink(NoteText& note, int index) const
    {
        return note.raw(rulerLinks_[static_cast<std::size_t>(index)]);
    }
    // "War of Gondor and Rohan (00120 AC)": the category, the two realms and
    // the year it began.
    std::string WarTitle(const WarHistory& war) const
    {
        // A negative category means none, and "war" stands in for it; the first letter is raised,
        // so "rebellion" gives "Rebellion of A and B (00120 AC)".
        QString category = war.category >= 0
                               ? QString::fromStdString(history_.categories[static_cast<std::size_t>(war.category)])
                               : QStringLiteral("war");
        if (!category.isEmpty())
            category[0] = category[0].toUpper();
        std::string title = Utf8(category);
        title += " of ";
        title += realmOf(war.realm).nameUtf8;
        title += " and ";
        title += realmOf(war.partner).nameUtf8;
        title += " (";
        labels_.appendShortLabel(title, war.start);
        title += ')';
        return title;
    }

    // The span of a war or a realm in words: "00120 AC to 00130 AC".
    void span(NoteText& note, std::int16_t from, std::optional<std::int16_t> to) const
    {
        // Without an end the span runs "to the current year", as for an open war or a reign still
        // going on.
        note.label(from);
        if (to)
            note.raw(" to ").label(*to);
        else
            note.raw(" to the current year");
    }

    void world(std::string& out)
    {
        NoteText note(labels_, out);
        note.raw("---\ntype: world\n");
        std::vector<std::string> given;
        std::vector<std::string> risen;
        for (const RealmHistory& realm : history_.realms)
            (realm.risenFrom >= 0 ? risen : given).push_back(realm.nameUtf8);
        note.list("realms", given);
        note.list("risen", risen);
        note.year("from", request_.from);
        note.year("to", request_.to);
        note.number("step", request_.increment);
        note.number("seed", request_.seed);
        // Without a catalogue option the front matter says "built-in".
        note.key("catalogue", Utf8(options_.value(Option::Catalogue).value_or(QStringLiteral("built-in"))));
        std::vector<std::string> ages;
        for (const engine::Age& age : request_.calendar.ages())
            ages.push_back(Utf8(age.abbreviation));
        note.list("calendar", ages);
        note.raw("tags: [world]\n---\n# World\n\n");

        note.raw("Recorded history from ").label(request_.from).raw(" to ").label(request_.to);
        note.raw(", in steps of at most ").raw(std::to_string(request_.increment)).raw(" years, of ");
        note.raw(std::to_string(history_.realms.size())).raw(history_.realms.size() == 1 ? " realm" : " realms");
        if (!risen.empty())
            note.raw(" (").raw(std::to_string(risen.size())).raw(" of them risen in its course)");
        if (!history_.reigns.empty())
            note.raw(", with ").raw(std::to_string(history_.reigns.size())).raw(" reigns");
        note.raw(". The calendar's ages are in ").link(QStringLiteral("Ages"), "Ages").raw(".\n\n");

        note.raw("## Made with\n\nThis command makes the same world again, into the folder FOLDER:\n\n");
        std::string command = "yearsmith-chronicle";
        OptionValues again = options_;
        // The seed actually used replaces the option, so the command makes the same world even
        // when the seed was not given; the format and the output are fixed to a vault in the
        // placeholder FOLDER.
        again.set(Option::Seed, QString::number(request_.seed));
        again.set(Option::Format, QStringLiteral("vault"));
        again.set(Option::Output, QStringLiteral("FOLDER"));
        for (const QString& word : CommandLineOf(again)) {
            command += ' ';
            // Each word is quoted for the shell, so the command can be pasted as it stands.
            AppendShellWord(command, Utf8(word));
        }
        // The fence is at least three backticks and longer than any run in the command, so nothing
        // inside can close the block.
        const std::string fence(std::max<std::size_t>(3, LongestBacktickRun(command) + 1), '`');
        note.raw(fence).raw("sh\n").raw(command).raw("\n").raw(fence).raw("\n\n");

        note.raw("## Realms\n\n");
        for (std::size_t i = 0; i < history_.realms.size(); ++i) {
            const RealmHistory& realm = history_.realms[i];
            note.raw("- ");
            realmLink(note, static_cast<int>(i)).raw(": ");
            if (realm.risenFrom >= 0) {
                note.raw("rose from ");
                realmLink(note, realm.risenFrom).raw(" in ").label(realm.founded);
            } else {
                note.raw("from ").label(realm.founded);
            }
            if (realm.fell)
                note.raw(", fell in ").label(*realm.fell);
            note.raw("\n");
        }
        if (!history_.wars.empty()) {
            note.raw("\n## Wars\n\n");
            for (std::size_t i = 0; i < history_.wars.size(); ++i) {
                const WarHistory& war = history_.wars[i];
                note.raw("- ");
                warLink(note, static_cast<int>(i)).raw(": ");
                // An open war is shown with no end year.
                span(note, war.start, war.ending == WarHistory::Ending::Open ? std::nullopt
                                                                            : std::optional(war.end));
                note.raw("\n");
            }
        }

        if (request_.map)
            AppendMapRelations(note.out(), mapTies_, realmLinks_);

        // timeline() returns its entries sorted by year.
        std::vector<TimelineEntry> entries = timeline();
        note.raw("\n## Timeline\n\nThe block below is for the chronos timeline plugin: the ages, wars, reigns, "
                 "falls, risings and pinned events");
        note.raw(", at most ").raw(std::to_string(kMostTimelineEntries)).raw(" entries");
        if (entries.size() > static_cast<std::size_t>(kMostTimelineEntries)) {
            note.raw(" (this world has ").raw(std::to_string(entries.size())).raw("; the pinned events, wars and "
                                                                               "reigns that came last in order are "
                                                                               "left out)");
            // The stable sort by precedence keeps year order within each kind, so cutting the tail
            // drops the highest precedence first, latest years first. For example, with a limit of
            // 3 and an age at 0, a war at 10, a reign at 5 and a pin at 20: by precedence the
            // order is age, pin, war, reign; the reign is dropped; sorting by year then gives 0,
            // 10, 20.
            std::stable_sort(entries.begin(), entries.end(), [](const TimelineEntry& a, const TimelineEntry& b) {
                return a.precedence < b.precedence;
            });
            entries.resize(kMostTimelineEntries);
        }
        note.raw(". Each realm's note holds every line of its chronicle.\n\n```chronos\n");
        // Sorted by year again, stably, so entries of one year keep their precedence order.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const TimelineEntry& a, const TimelineEntry& b) { return a.year < b.year; });
        for (const TimelineEntry& entry : entries)
            note.raw(entry.line).raw("\n");
        note.raw("```\n");
    }

    // The entries of the timeline block, in year order within each kind.
    std::vector<TimelineEntry> timeline() const
    {
        std::vector<TimelineEntry> entries;
        // Prefixes an entry with its realm's name between braces, escaped for the timeline.
        const auto group = [](std::string& line, std::string_view realm) {
            line += '{';
            AppendEscaped(line, realm, Escaping::Timeline);
            line += "} ";
        };
        const std::vector<engine::Age>& ages = request_.calendar.ages();
        for (std::size_t i = 0; i < ages.size(); ++i) {
            // Each age is clipped to the requested years; an age without a start opens at `from`.
            // It ends the year before the next age starts, or at `to` for the last age, so every
            // age after the first must have a start, since that start is read directly. For
            // example, from -500 to 200 with ages starting open and at 1 gives [-500~0] and
            // [1~200]; an age entirely outside the range is skipped.
            const long long start = std::max<long long>(ages[i].start.value_or(request_.from), request_.from);
            const long long end = i + 1 < ages.size() ? std::min<long long>(*ages[i + 1].start - 1, request_.to)
                                                      : request_.to;
            if (start > end)
                continue;
            std::string line = "@ [" + std::to_string(start) + '~' + std::to_string(end) + "] ";
            AppendEscaped(line, Utf8(ages[i].name), Escaping::Timeline);
            entries.push_back({kAge, static_cast<int>(start), std::move(line)});
        }
        // Pins for every realm stand once, without a realm.
        std::vector<std::pair<std::int16_t, std::string>> everyRealm;
        // A pin without a realm applies to every realm; it is listed once here, without braces.
        for (const engine::Pin& pin : request_.pins) {
            if (pin.realm.isEmpty())
                everyRealm.emplace_back(pin.year, Utf8(pin.text));
        }
        for (const auto& [year, text] : everyRealm) {
            std::string line = "- [" + std::to_string(year) + "] ";
            AppendEscaped(line, text, Escaping::Timeline);
            entries.push_back({kPinned, year, std::move(line)});
        }
        for (const RealmHistory& realm : history_.realms) {
            for (const MarkedLine& line : realm.marked) {
                // Falls and risings are always entries. A pinned line is one only when it does not
                // repeat an every-realm pin of the same year and text, which would otherwise
                // appear once for each realm.
                const bool fallOrRising = line.kind == engine::LineKind::Rising || line.fall;
                const bool pinned = line.kind == engine::LineKind::Pinned
                                    && std::find(everyRealm.begin(), everyRealm.end(), std::pair(line.year, line.text))
                                           == everyRealm.end();
                if (!fallOrRising && !pinned)
                    continue;
                std::string entry = "- [" + std::to_string(line.year) + "] ";
                group(entry, realm.nameUtf8);
                AppendEscaped(entry, line.text, Escaping::Timeline);
                entries.push_back({fallOrRising ? kFallOrRising : kPinned, line.year, std::move(entry)});
            }
        }
        for (std::size_t i = 0; i < history_.wars.size(); ++i) {
            const WarHistory& war = history_.wars[i];
            // A war spans from its start to war.end, under the braces of the realm that began it.
            std::string line = "@ [" + std::to_string(war.start) + '~' + std::to_string(war.end) + "] ";
            group(line, realmOf(war.realm).nameUtf8);
            AppendEscaped(line, warTitles_[i], Escaping::Timeline);
            entries.push_back({kWar, war.start, std::move(line)});
        }
        for (const ReignHistory& reign : history_.reigns) {
            std::string line = "@ [" + std::to_string(reign.from) + '~' + std::to_string(reign.to) + "] ";
            group(line, realmOf(reign.realm).nameUtf8);
            AppendEscaped(line, reign.name, Escaping::Timeline);
            entries.push_back({kReign, reign.from, std::move(line)});
        }
        // Stable, so within one year the entries keep the order they were added: ages, every-realm
        // pins, realm lines, wars, reigns.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const TimelineEntry& a, const TimelineEntry& b) { return a.year < b.year; });
        return entries;
    }

    void ages(std::string& out) const
    {
        NoteText note(labels_, out);
        note.raw("---\ntype: ages\nages:\n");
        const std::vector<engine::Age>& ages = request_.calendar.ages();
        for (std::size_t i = 0; i < ages.size(); ++i) {
            note.raw("  - name: ");
            note.quoted(Utf8(ages[i].name));
            note.raw("\n    abbreviation: ");
            note.quoted(Utf8(ages[i].abbreviation));
            // An age without a start is written as YAML null; each age ends the year before the
            // next one starts, and the last ends with null.
            note.raw("\n    start: ").raw(ages[i].start ? std::to_string(*ages[i].start) : "null");
            note.raw("\n    end: ").raw(i + 1 < ages.size() ? std::to_string(*ages[i + 1].start - 1) : "null");
            note.raw("\n    counting: ").raw(ages[i].counting == engine::Counting::Forward ? "forward" : "backward");
            note.raw("\n    first: ").raw(std::to_string(ages[i].first)).raw("\n");
        }
        note.raw("tags: [calendar]\n---\n# Ages\n\nThe ages of the calendar, from the earliest; years are "
                 "written as signed numbers, 0 and before it negative. Back to ")
            .link(QStringLiteral("World"), "World")
            .raw(".\n\n");
        // Each item starts with its years, never with a name, which could
        // read as markup at the start of a line.
        for (std::size_t i = 0; i < ages.size(); ++i) {
            const engine::Age& age = ages[i];
            // Only an age without a start reads "the open past"; only the last age runs " on".
            note.raw("- From ").raw(age.start ? std::to_string(*age.start) : std::string("the open past"));
            if (i + 1 < ages.size())
                note.raw(" to ").raw(std::to_string(*ages[i + 1].start - 1));
            else
                note.raw(" on");
            // An age named by its abbreviation ("BC") is named once.
            note.raw(": ").text(Utf8(age.name));
            // The abbreviation is repeated only when it differs from the name.
            if (age.name != age.abbreviation)
                note.raw(" (").text(Utf8(age.abbreviation)).raw(")");
            note.raw("; its years are counted ")
                .raw(age.counting == engine::Counting::Forward ? "forward from " : "backward, the latest being ")
                .raw(std::to_string(age.first))
                .raw(".\n");
        }
    }

    void realm(std::size_t index, std::string& out) const
    {
        const RealmHistory& realm = history_.realms[index];
        NoteText note(labels_, out);
        // A guess at the note's size: the realm's text bytes, about 24 bytes per line for the
        // bullet and label, and 512 for the rest, so the buffer rarely has to grow.
        note.out().reserve(realm.texts.size() + realm.lines.size() * 24 + 512);
        note.raw("---\ntype: realm\n");
        note.key("name", realm.nameUtf8);
        note.year("founded", realm.founded);
        if (realm.fell)
            note.year("fell", *realm.fell);
        if (realm.risenFrom >= 0)
            note.key("risen_from", realmOf(realm.risenFrom).nameUtf8);
        // The map's facts join the front matter only for the map's own realms, before the tags
        // line closes it.
        if (mapRealm(index))
            AppendMapRealmKeys(note.out(), *request_.map, mapTies_, index, mapNames_);
        note.raw("tags: [realm]\n---\n# ").text(realm.nameUtf8).raw("\n\n");

        if (realm.risenFrom >= 0) {
            note.raw("Rose from ");
            realmLink(note, realm.risenFrom).raw(" in ").label(realm.founded);
        } else {
            note.raw("Recorded history begins in ").label(realm.founded);
        }
        if (realm.fell)
            note.raw("; fell in ").label(*realm.fell);
        else
            note.raw("; stands in ").label(request_.to);
        note.raw(". Part of ").link(QStringLiteral("World"), "World").raw(".\n\n## Chronicle\n\n");
        // The realm's reigns and its lines are both in the order of their
        // crowning lines: a crowning line links the next reign when it began it.
        auto nextReign = realm.reigns.begin();
        for (const HistoryLine& line : realm.lines) {
            note.raw("- ").label(line.year).raw(": ");
            lineText(note, realm, line, static_cast<int>(index));
            if (line.war >= 0)
                warLink(note.raw(" ("), line.war).raw(")");
            if (line.kind == engine::LineKind::Crowning) {
                while (nextReign != realm.reigns.end() && history_.reigns[std::size_t(*nextReign)].crowning < line.id)
                    ++nextReign;
                if (nextReign != realm.reigns.end() && history_.reigns[std::size_t(*nextReign)].crowning == line.id)
                    rulerLink(note.raw(" ("), *nextReign).raw(")");
            }
            note.raw("\n");
        }
        if (!realm.met.empty()) {
            note.raw("\n## Realms met\n\n");
            // Each realm met gets its own link, one per line.
            for (const int other : realm.met)
                realmLink(note.raw("- "), other).raw("\n");
        }
        if (!realm.wars.empty()) {
            note.raw("\n## Wars\n\n");
            for (const int war : realm.wars) {
                const WarHistory& w = history_.wars[static_cast<std::size_t>(war)];
                warLink(note.raw("- "), war).raw(": ");
                // Open wars are shown without an end, as on World.md.
                span(note, w.start, w.ending == WarHistory::Ending::Open ? std::nullopt : std::optional(w.end));
                note.raw("\n");
            }
        }
        if (!realm.reigns.empty()) {
            note.raw("\n## Rulers\n\n");
            for (const int reign : realm.reigns) {
                const ReignHistory& r = history_.reigns[static_cast<std::size_t>(reign)];
                rulerLink(note.raw("- "), reign).raw(": ");
                // A reign still going on is shown without an end.
                span(note, r.from, r.ending == engine::ReignEnding::Reigning ? std::nullopt : std::optional(r.to));
                note.raw("\n");
            }
        }
        if (mapRealm(index))
            AppendMapRealmSection(note.out(), *request_.map, mapTies_, index, realmLinks_);
    }
    // Whether a realm is one of the map's states (the realms given with a map).
    bool mapRealm(std::size_t index) const { return request_.map && index < request_.map->realms.size(); }

    // A line of a realm's chronicle, each other realm it names linked
    // where its name was put in (never found by searching the text).
    void lineText(NoteText& note, const RealmHistory& realm, const HistoryLine& line, int own) const
    {
        // Names are linked by their recorded places and must come in text order. A name is left as
        // plain text when it is the line's own realm, has no valid index, overlaps an earlier name
        // or runs past the text. For example, "Peace with Rohan" with a name at 11, size 5 writes
        // "Peace with " and then Rohan's link, whose shown text is the realm's name.
        const std::string_view text = realm.textOf(line);
        std::size_t done = 0;
        for (const engine::NamePlace& name : realm.namesOf(line)) {
            if (name.realm == own || name.realm < 0 || static_cast<std::size_t>(name.realm) >= realmLinks_.size()
                || name.at < done || name.at + name.size > text.size())
                continue;
            note.text(text.substr(done, name.at - done));
            realmLink(note, name.realm);
            done = name.at + name.size;
        }
        note.text(text.substr(done));
    }

    // How a reign ended, in words: the line that ended it, or what happened.
    static std::string ReignOutcome(const ReignHistory& reign)
    {
        // A line or an event that ended the reign is told by its own text; only reigning and a
        // fall have fixed words.
        switch (reign.ending) {
        case engine::ReignEnding::Reigning: return "Reigning at the current year.";
        case engine::ReignEnding::Fall: return "The realm fell.";
        case engine::ReignEnding::EndLine:
        case engine::ReignEnding::Event: break;
        }
        return reign.endText;
    }

    // The realm's lines after the crowning and before the line that ended
    // the reign (its fall included; to the realm's last line while it goes
    // on), as the realm's note has them, without links.
    void reignLines(NoteText& note, const ReignHistory& reign, const RealmHistory& realm) const
    {
        auto line = std::upper_bound(realm.lines.begin(), realm.lines.end(), reign.crowning,
                                     [](std::int64_t id, const HistoryLine& l) { return id < l.id; });
        const std::int64_t end = reign.ending == engine::ReignEnding::Fall ? reign.ended + 1 : reign.ended;
        for (; line != realm.lines.end() && (reign.ended == 0 || line->id < end); ++line) {
            if (line->kind == engine::LineKind::Crowning)
                break;  // the next reign's, when the reign ended without a line
            // Lines of kind Current are left out of the reign.
            if (line->kind != engine::LineKind::Current)
                note.raw("- ").label(line->year).raw(": ").text(realm.textOf(*line)).raw("\n");
        }
    }

    void ruler(std::size_t index, std::string& out) const
    {
        const ReignHistory& reign = history_.reigns[index];
        const RealmHistory& realm = realmOf(reign.realm);
        NoteText note(labels_, out);
        note.raw("---\ntype: ruler\n");
        note.key("name", reign.name);
        note.key("realm", realm.nameUtf8);
        if (!reign.house.empty())
            note.key("house", reign.house);
        note.year("start", reign.from);
        // A reign still going on has no end year in its front matter.
        if (reign.ending != engine::ReignEnding::Reigning)
            note.year("end", reign.to);
        // The words of `ended` for each way a reign stops, "reigning" while it goes on.
        const char* ended = "reigning";
        switch (reign.ending) {
        case engine::ReignEnding::Reigning: break;
        case engine::ReignEnding::EndLine: ended = "end of reign"; break;
        case engine::ReignEnding::Event: ended = "event"; break;
        case engine::ReignEnding::Fall: ended = "fall"; break;
        }
        note.key("ended", ended);
        note.key("outcome", ReignOutcome(reign));
        note.raw("tags: [ruler]\n---\n# ").text(rulerTitles_[index]).raw("\n\nRuler of ");
        realmLink(note, reign.realm).raw(" from ");
        span(note, reign.from, reign.ending == engine::ReignEnding::Reigning ? std::nullopt : std::optional(reign.to));
        if (!reign.house.empty())
            note.raw(", of House ").text(reign.house);
        note.raw(". Part of ").link(QStringLiteral("World"), "World").raw(".\n\n## Reign\n\n");
        // The crowning is listed only when a crowning line began the reign.
        if (reign.crowned)
            note.raw("- Crowned in ").label(reign.from).raw(": ").text(reign.crowningText).raw("\n");
        reignLines(note, reign, realm);
        if (reign.ending == engine::ReignEnding::Reigning)
            note.raw("- Reigning in ").label(reign.to).raw(".\n");
        else
            note.raw("- Ended in ").label(reign.to).raw(": ").text(ReignOutcome(reign)).raw("\n");
        // The rulers before and after, in the realm's line.
        const auto at = realm.reigns.begin() + reignPlace_[index];
        // The Succession section appears only when the realm has a ruler before or after this one;
        // a realm's only ruler gets none.
        if (at != realm.reigns.end() && (at != realm.reigns.begin() || at + 1 != realm.reigns.end())) {
            note.raw("\n## Succession\n\n");
            if (at != realm.reigns.begin())
                rulerLink(note.raw("- Before: "), *(at - 1)).raw("\n");
            if (at + 1 != realm.reigns.end())
                rulerLink(note.raw("- After: "), *(at + 1)).raw("\n");
        }
    }

    void war(std::size_t index, std::string& out) const
    {
        const WarHistory& war = history_.wars[index];
        NoteText note(labels_, out);
        note.raw("---\ntype: war\n");
        note.key("name", warTitles_[index]);
        // Without a category the key is still written, as an empty string, though the title says
        // "War".
        note.key("category", war.category >= 0 ? history_.categories[static_cast<std::size_t>(war.category)] : "");
        note.list("realms", {realmOf(war.realm).nameUtf8, realmOf(war.partner).nameUtf8});
        note.key("begun_by", realmOf(war.realm).nameUtf8);
        note.year("start", war.start);
        if (war.ending != WarHistory::Ending::Open)
            note.year("end", war.end);
        std::string outcome;
        switch (war.ending) {
        case WarHistory::Ending::Lines: outcome = war.endText; break;
        case WarHistory::Ending::Fall: outcome = realmOf(war.fallen).nameUtf8 + " fell."; break;
        case WarHistory::Ending::Quietly: outcome = "It ended without terms."; break;
        case WarHistory::Ending::Open: outcome = "It goes on at the current year."; break;
        }
        note.key("outcome", outcome);
        // won_by names the winner, says "neither" for an even end, and is left out otherwise.
        if (war.winner >= 0)
            note.key("won_by", realmOf(war.winner).nameUtf8);
        else if (war.evenEnd)
            note.key("won_by", "neither");
        note.raw("tags: [war]\n---\n# ").text(warTitles_[index]).raw("\n\nBetween ");
        realmLink(note, war.realm).raw(" and ");
        realmLink(note, war.partner).raw(", from ");
        span(note, war.start, war.ending == WarHistory::Ending::Open ? std::nullopt : std::optional(war.end));
        note.raw(". Part of ").link(QStringLiteral("World"), "World").raw(".\n\n## Course\n\n");
        // One line of the war's course: the year, the realm's link and its line's text.
        const auto entry = [&](std::int16_t year, int realm, const std::string& text) {
            note.raw("- ").label(year).raw(", ");
            realmLink(note, realm).raw(": ").text(text).raw("\n");
        };
        entry(war.start, war.realm, war.startText);
        // The partner's line is shown only when it has one.
        if (!war.partnerStartText.empty())
            entry(war.start, war.partner, war.partnerStartText);
        // Only a war ended by lines has lines for its end; falls, quiet ends and open wars are
        // told under Outcome alone.
        if (war.ending == WarHistory::Ending::Lines) {
            entry(war.end, war.realm, war.endText);
            if (!war.partnerEndText.empty())
                entry(war.end, war.partner, war.partnerEndText);
        }
        note.raw("\n## Outcome\n\n");
        switch (war.ending) {
        case WarHistory::Ending::Lines:
            note.raw("It ended in ").label(war.end).raw(": ").text(war.endText);
            if (war.winner >= 0)
                realmLink(note.raw(" "), war.winner).raw(" won.");
            else if (war.evenEnd)
                note.raw(" Neither side won.");
            break;
        case WarHistory::Ending::Fall:
            realmLink(note, war.fallen).raw(" fell in ").label(war.end).raw(", which ended it.");
            break;
        case WarHistory::Ending::Quietly: note.raw("It ended in ").label(war.end).raw(" without terms."); break;
        // An open war's end year is the year the war is shown at.
        case WarHistory::Ending::Open: note.raw("It goes on at the current year, ").label(war.end).raw("."); break;
        }
        note.raw("\n");
    }

    const ChronicleRequest& request_;
    const OptionValues& options_;
    engine::YearLabels labels_;
    std::size_t mostLineBytes_;
    WorldHistory history_;
    std::vector<QString> realmNotes_;
    MapTies mapTies_;                    // with a map
    std::vector<std::string> mapNames_;  // the map realms' names in UTF-8
    std::vector<QString> warNotes_;
    std::vector<std::string> warTitles_;
    std::vector<std::string> realmLinks_;
    std::vector<std::string> warLinks_;
    std::vector<QString> rulerNotes_;
    std::vector<std::string> rulerTitles_;
    std::vector<std::string> rulerLinks_;
    std::vector<std::ptrdiff_t> reignPlace_;  // each reign's place in its realm's line
};

} // namespace

bool RenderVault(const ChronicleRequest& request, const OptionValues& options, const NoteSink& put,
                 std::size_t mostLineBytes)
{
    // Returns false when the sink stopped the rendering, true when every note was passed on.
    return VaultRenderer(request, options, mostLineBytes).render(put);
}

std::vector<VaultFile> RenderVault(const ChronicleRequest& request, const OptionValues& options,
                                   std::size_t mostLineBytes)
{
    std::vector<VaultFile> files;
    // Each note's bytes are copied, since the renderer reuses one buffer; the sink always accepts,
    // so every note is kept and the result of the call can be ignored.
    RenderVault(
        request, options,
        [&files](const QString& path, std::string_view bytes) {
            files.push_back({path, std::string(bytes)});
            return true;
        },
        mostLineBytes);
    return files;
}

} // namespace chronicle
