// The world's rules: events that bind two realms, lasting events and their
// ends, changes of odds, realms that rise and fall.
#include "engine/world_timeline_state.h"

#include "engine/name_rules.h"
#include "engine/realm_names.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace engine {

namespace {

// Removes the first copy of the realm from an unsorted list such as lastingWith, which keeps
// partners in the order they joined; a realm not in the list leaves it unchanged.
void EraseOne(std::vector<int>& realms, int realm)
{
    const auto at = std::find(realms.begin(), realms.end(), realm);
    if (at != realms.end())
        realms.erase(at);
}

// Keeps an ascending list ascending by inserting before the first element not less than the realm,
// so the binary searches over lastingSorted and neighbours stay valid.
void InsertSorted(std::vector<int>& realms, int realm)
{
    realms.insert(std::lower_bound(realms.begin(), realms.end(), realm), realm);
}

// Removes one copy of the realm from an ascending list, found by binary search; a realm not in the
// list leaves it unchanged.
void EraseSorted(std::vector<int>& realms, int realm)
{
    const auto at = std::lower_bound(realms.begin(), realms.end(), realm);
    if (at != realms.end() && *at == realm)
        realms.erase(at);
}

} // namespace

// Builds the bit set that condition checks test: kAtWar whenever the realm has any lasting
// partner, and the ruler bits only when the catalogue has rulers and this ruler has been crowned.
unsigned WorldTimeline::conditionState(const Realm& realm) const
{
    unsigned state = realm.lastingWith.empty() ? 0u : unsigned{kAtWar};
    const Realm::Ruler& ruler = realm.ruler;
    if (rulers_ && ruler.crowning > 0) {
        if (ruler.conquered)
            state |= kConquered;
        if (ruler.lost)
            state |= kLostWar;
        // The reign's length in whole years, e.g. from 1195 at year 1200 gives 5, then compared
        // with the short and long limits.
        const int years = year_ - ruler.from;
        if (years <= kShortReignYears)
            state |= kShortReign;
        if (years >= kLongReignYears)
            state |= kLongReign;
    }
    return state;
}

int WorldTimeline::lastingPartnerAmongStanding(const Realm& realm, int index, int roll) const
{
    // The roll-th (from 0) standing realm, in realm order, that is neither
    // the realm nor in a lasting event with it. Counted up to a standing
    // realm, those left out grow by 0 or 1 a realm: a binary search over the
    // standing realms finds the first whose count of realms kept passes the
    // roll, each step counting the left-out ones below it by a binary search
    // of the realm's sorted partners. Log S times log L a draw, where a list
    // of the eligible cost S times L.
    const std::vector<int>& partners = realm.lastingSorted;
    // Counts the eligible standing realms at positions 0..at: the positions so far, less the
    // partners up to that realm, less one more once the realm itself is passed. It never falls as
    // at grows, so the search below can bisect on it. With standing {0,1,2,3,4}, realm 1 and
    // partner {3}, the counts are 1,1,2,2,3.
    const auto keptUpTo = [&](std::size_t at) {
        const int other = standing_[at];
        const auto leftOut = static_cast<std::size_t>(std::upper_bound(partners.begin(), partners.end(), other)
                                                      - partners.begin())
                             + (index <= other ? 1 : 0);
        return at + 1 - leftOut;
    };
    std::size_t low = 0;
    // The caller draws the roll below the number of eligible realms, so standing_ holds at least
    // the realm and one other here.
    std::size_t high = standing_.size() - 1;
    // Finds the lowest position whose count passes the roll. In the example above, roll 2 first
    // passes at position 4, giving realm 4, the third of 0, 2 and 4.
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (keptUpTo(middle) > static_cast<std::size_t>(roll))
            high = middle;
        else
            low = middle + 1;
    }
    return standing_[low];
}

// Fills the shared eligible_ list with the realm's neighbours that still stand, in the order of
// its neighbour list, leaving out its lasting partners when lasting is set. Each call overwrites
// the list, so the previous result is gone once it is called again.
void WorldTimeline::standingNeighbours(const Realm& realm, bool lasting)
{
    eligible_.clear();
    for (const int other : realm.neighbours) {
        if (std::binary_search(standing_.begin(), standing_.end(), other)
            && !(lasting && std::binary_search(realm.lastingSorted.begin(), realm.lastingSorted.end(), other))) {
            eligible_.push_back(other);
        }
    }
}

// Returns the roll-th standing realm other than the given one, by skipping the realm's own place:
// with realm 3, roll 2 gives the realm at place 2 and roll 3 the one at place 4.
int WorldTimeline::partnerAmongStanding(int realm, int roll) const
{
    // When no realm has fallen, standing_ is every realm in order, so the place is the realm
    // number itself and no search is needed.
    if (standing_.size() == realms_.size())
        return roll < realm ? roll : roll + 1;
    // The realm's place in standing_; the realm must itself be standing.
    const auto at = std::lower_bound(standing_.begin(), standing_.end(), realm) - standing_.begin();
    return standing_[static_cast<std::size_t>(roll < at ? roll : roll + 1)];
}

// Draws the partner and any risen name or epithet from the realm's module, then writes the line
// and its mirror, sets up a lasting event, queues odds changes, and only then ends a lasting
// event, founds a realm or ends the reign. The draws come before the lines, so moving one shifts
// every later draw of the realm.
void WorldTimeline::writeEventWithConsequences(int index, int category, const CatalogueEntry& entry)
{
    Realm& realm = *realms_[static_cast<std::size_t>(index)];
    engine::Module1& module = realm.module;
    // The standing realms other than this one, which stands while it writes.
    const int others = static_cast<int>(standing_.size()) - 1;
    int partner = -1;
    if (entry.when == Condition::AtWarWithOther) {
        // 1..W over the realms at war with it, in realm order (it is at war,
        // or the entry would not have been drawn).
        module.RollRange(static_cast<std::int16_t>(realm.lastingSorted.size()), 1);
        partner = realm.lastingSorted[static_cast<std::size_t>(module.RollResult - 1)];
    } else if (entry.text.namesOther() && bordered_) {
        // 1..N over the standing neighbours in realm order (without those
        // in a lasting event with it, for an entry that lasts); the draw
        // is made only when there is one.
        standingNeighbours(realm, entry.lasts());
        module.RollRange(static_cast<std::int16_t>(eligible_.size()), 1);
        partner = eligible_[static_cast<std::size_t>(module.RollResult - 1)];
    } else if (entry.text.namesOther()) {
        if (entry.lasts()) {
            // 1..E over the standing realms, in realm order, without those
            // in a lasting event with it (all standing, each once).
            const int eligible = others - static_cast<int>(realm.lastingWith.size());
            module.RollRange(static_cast<std::int16_t>(eligible), 1);
            partner = lastingPartnerAmongStanding(realm, index, module.RollResult - 1);
        } else {
            // 1..R-1 over the other standing realms in realm order.
            module.RollRange(static_cast<std::int16_t>(others), 1);
            partner = partnerAmongStanding(index, module.RollResult - 1);
        }
    }
    QString risen;
    std::string risenUtf8;
    if (entry.founds >= 0)
        std::tie(risen, risenUtf8) = drawRisenName(entry, module);
    const bool endsReign = entry.endsReign && rulers_;
    if (endsReign)
        drawEpithet(realm);

    // The event's own line lands in this slot and the partner's mirror line in the next, which
    // endLastingWith and fall address by position.
    const std::size_t at = count_;
    push(index, LineKind::Event, category, partner);
    if (partner >= 0)
        push(partner, LineKind::Event, category, index);
    Slot& line = queue_[at];
    Slot* mirror = partner >= 0 ? &queue_[at + 1] : nullptr;
    appendText(line, entry.text, index, partner, risen, risenUtf8);
    if (mirror) {
        appendText(*mirror, *entry.mirror, partner, index, risen, risenUtf8);
        // The mirror line points at the realm's line as its cause, tying the two sides of the
        // event together.
        mirror->line.cause = line.line.id;
        mirror->line.flags |= kMirrorLine;
    }
    if (entry.follow >= 0)
        appendFollowUps(&entry, line, mirror, index, partner, module);
    // Set after the follow-ups, whatever they append; it is 0 unless the category's odds are
    // changed and in force.
    line.line.cause = causeOfChangedOdds(realm, category);

    if (entry.lasts()) {
        module.RollRange(static_cast<std::int16_t>(entry.lastsMax), static_cast<std::int16_t>(entry.lastsMin));
        // The event ends lastsMin to lastsMax years on, e.g. year 1300 with a roll of 5 ends in
        // 1305. The line shows an open end when that lies past the plan's last year, but the
        // Lasting keeps the real year.
        const int end = year_ + module.RollResult;
        line.line.lastsUntil = end <= plan_.to ? end : ChronicleLine::kOpenEnded;
        line.line.flags |= kStartLine;
        line.line.lasting = line.line.id;
        if (mirror) {
            mirror->line.lastsUntil = line.line.lastsUntil;
            mirror->line.flags |= kStartLine;
            mirror->line.lasting = line.line.id;
        }
        const Lasting lasting{end,   partner, entry.ends, category, line.line.id,
                              year_, entry.annexedElsewhere ? &*entry.annexedElsewhere : nullptr};
        // realm.lasting stays ordered by end year, a new event going after those ending the same
        // year, so endLasting always takes the front and equal ends come in the order they began.
        realm.lasting.insert(std::upper_bound(realm.lasting.begin(), realm.lasting.end(), end,
                                              [](int year, const Lasting& l) { return year < l.endYear; }),
                             lasting);
        // Both sides record the partnership: lastingWith in order of joining, lastingSorted
        // ascending for the binary searches of the draws.
        if (partner >= 0) {
            Realm& other = *realms_[static_cast<std::size_t>(partner)];
            realm.lastingWith.push_back(partner);
            InsertSorted(realm.lastingSorted, partner);
            other.lastingWith.push_back(index);
            InsertSorted(other.lastingSorted, index);
        }
    }
    // Each change waits until bringOddsTo puts it in force; it runs from this year for
    // change.years more, caused by this line, and is copied to the partner when it applies to
    // both.
    for (const OddsChange& change : entry.after) {
        const Realm::Change made{change.category, change.times, year_, year_ + change.years, line.line.id};
        realm.changes.waiting.push_back(made);
        if (change.both && partner >= 0)
            realms_[static_cast<std::size_t>(partner)]->changes.waiting.push_back(made);
    }
    // Ends an earlier lasting event between the two, turning this line and its mirror into its end
    // lines.
    if (entry.endsLasting && partner >= 0)
        endLastingWith(index, partner, at, entry.outcome);
    // The new realm's cause is this event's line.
    if (entry.founds >= 0)
        rise(index, entry, risen, queue_[at].line.id);
    // The reign ends on this line and a new ruler is crowned with it as cause.
    if (endsReign) {
        queue_[at].line.flags |= kReignEndLine;
        reignOver(index, ReignEnding::Event, at);
        crown(index, queue_[at].line.id);
    }
}

// Whether the realm still has a pinned line in the year or later; realms the plan keeps have
// lastPin raised to the plan's last year, so they count as held to the end.
bool WorldTimeline::hasPinFrom(const Realm& realm, int year) const
{
    return realm.lastPin >= year;
}

// Ends the realm's earliest lasting event, which its caller has found ends this year. The event is
// copied before it is erased, and the partner lists of both sides are cleared of each other first.
void WorldTimeline::endLasting(int index)
{
    Realm& realm = *realms_[static_cast<std::size_t>(index)];
    const Lasting lasting = realm.lasting.front();
    realm.lasting.erase(realm.lasting.begin());
    if (lasting.partner >= 0) {
        Realm& other = *realms_[static_cast<std::size_t>(lasting.partner)];
        EraseOne(realm.lastingWith, lasting.partner);
        EraseSorted(realm.lastingSorted, lasting.partner);
        EraseOne(other.lastingWith, index);
        EraseSorted(other.lastingSorted, index);
    }

    const EntryTable& table = catalogue_.tables[static_cast<std::size_t>(lasting.table)];
    // Once the world holds kMostRealms names no realm can rise, so outcomes that found one are
    // skipped.
    const bool full = names_.size() >= kMostRealms;
    const bool partnerHeld =
        lasting.partner >= 0 && hasPinFrom(*realms_[static_cast<std::size_t>(lasting.partner)], year_);
    const bool held = hasPinFrom(realm, year_);
    const unsigned state = conditioned_ ? conditionState(realm) : 0u;
    const WeightedDraw* draw = &catalogue_.followDraw(lasting.table, state);
    // Only when some outcome must be barred is a draw rebuilt into scratch_, with each allowed
    // entry at its own weight; otherwise the catalogue's draw for the state is used as is.
    if (full || partnerHeld || held) {
        // Outcomes that would end a realm with a pin still to come, and
        // realms that cannot rise, are left out.
        scratch_.reset(table.firstRoll);
        for (std::size_t e = 0; e < table.entries.size(); ++e) {
            const CatalogueEntry& entry = table.entries[e];
            if ((full && entry.founds >= 0) || (partnerHeld && entry.result == Outcome::Annexes)
                || (held && entry.result == Outcome::Annexed) || !ConditionHolds(entry.when, state)) {
                continue;
            }
            scratch_.add(static_cast<int>(e), entry.weight);
        }
        draw = &scratch_;
    }
    if (draw->empty()) {
        // It ends without end lines.
        if (listener_)
            tellLastingEnd(index, lasting, LastingEnding::DrawnEnd, -1, 0, count_);
        return;
    }

    engine::Module1& module = realm.module;
    const CatalogueEntry& entry = table.entries[static_cast<std::size_t>(RollChoice(module, *draw))];
    // Notes who lost and who conquered before the end lines, so the reign's record holds it when
    // the reign ends.
    if (rulers_ && lasting.partner >= 0)
        noteOutcome(index, lasting.partner, entry);
    QString risen;
    std::string risenUtf8;
    if (entry.founds >= 0)
        std::tie(risen, risenUtf8) = drawRisenName(entry, module);
    // An outcome that ends the realm ends its reign with it.
    const bool endsReign = entry.endsReign && rulers_ && entry.result != Outcome::Annexed;
    if (endsReign)
        drawEpithet(realm);
    const std::size_t at = count_;
    push(index, LineKind::Event, lasting.category, lasting.partner);
    if (lasting.partner >= 0)
        push(lasting.partner, LineKind::Event, lasting.category, index);
    Slot& line = queue_[at];
    Slot* mirror = lasting.partner >= 0 ? &queue_[at + 1] : nullptr;
    // End lines point at the line that began the event, both as cause and as the event they close.
    line.line.cause = lasting.start;
    line.line.flags |= kEndLine;
    line.line.lasting = lasting.start;
    appendText(line, entry.text, index, lasting.partner, risen, risenUtf8);
    if (mirror) {
        appendText(*mirror, *entry.mirror, lasting.partner, index, risen, risenUtf8);
        mirror->line.cause = line.line.id;
        mirror->line.flags |= kMirrorLine | kEndLine;
        mirror->line.lasting = lasting.start;
    }
    // Runs nothing when the drawn entry has no follow table.
    appendFollowUps(&entry, line, mirror, index, lasting.partner, module);

    const std::int64_t id = line.line.id;
    if (listener_)
        tellLastingEnd(index, lasting, LastingEnding::Outcome, -1, id, at,
                       lasting.partner >= 0 ? entry.outcome : EventOutcome::None);
    if (entry.founds >= 0)
        rise(index, entry, risen, id);
    // On Annexes the partner falls on its mirror line with this realm as conqueror; on Annexed
    // this realm falls to the partner, or to no realm when there is none.
    if (entry.result == Outcome::Annexes && mirror)
        fall(lasting.partner, at + 1, index);
    else if (entry.result == Outcome::Annexed)
        fall(index, at, lasting.partner);
    // Excluding Annexed keeps a fallen realm from being crowned anew.
    if (endsReign) {
        queue_[at].line.flags |= kReignEndLine;
        reignOver(index, ReignEnding::Event, at);
        crown(index, id);
    }
}

// Draws a name from the founding table; a name already taken is replaced by a made one. The UTF-8
// copy is made only when lines are written as UTF-8.
std::pair<QString, std::string> WorldTimeline::drawRisenName(const CatalogueEntry& entry,
                                                             engine::Module1& module)
{
    const EntryTable& table = catalogue_.tables[static_cast<std::size_t>(entry.founds)];
    const QString& drawn =
        table.entries[static_cast<std::size_t>(RollChoice(module, catalogue_.followDraw(entry.founds)))].text.source();
    QString risen = taken_.contains(drawn) ? madeName(entry.founds, module) : drawn;
    std::string utf8 = utf8_ ? risen.toStdString() : std::string();
    return {std::move(risen), std::move(utf8)};
}

// Builds one name maker per table the first time it is needed, from every name in the table, and
// keeps it in nameMakers_ for later calls.
QString WorldTimeline::madeName(int table, engine::Module1& module)
{
    if (nameMakers_.size() <= static_cast<std::size_t>(table))
        nameMakers_.resize(static_cast<std::size_t>(table) + 1);
    std::unique_ptr<RealmNameMaker>& maker = nameMakers_[static_cast<std::size_t>(table)];
    if (!maker) {
        std::vector<QString> names;
        for (const CatalogueEntry& entry : catalogue_.tables[static_cast<std::size_t>(table)].entries)
            names.push_back(entry.text.source());
        maker = std::make_unique<RealmNameMaker>(std::move(names));
    }
    // A made name is accepted only when no realm has it and it passes the name check; an empty
    // result means the maker found none.
    QString name = maker->make(module, [this](const QString& made) {
        return !taken_.contains(made) && !DrawnRealmNameFault(made);
    });
    if (!name.isEmpty())
        return name;
    // A table too small to make names from (a name or two of a few
    // letters): the first name numbered.
    const QString& first = catalogue_.tables[static_cast<std::size_t>(table)].entries.front().text.source();
    // Tries the first name with II, III and so on after a space until one is free, e.g. a taken
    // name and its II give its III.
    for (int n = 2;; ++n) {
        name = first + u' ' + Roman(n);
        if (!taken_.contains(name))
            return name;
    }
}

// Adds a realm founded by another this year: it takes the next index, its name is marked taken at
// once, and its own random sequence is seeded on its own.
void WorldTimeline::rise(int founder, const CatalogueEntry& entry, const QString& name, std::int64_t cause)
{
    const int index = static_cast<int>(names_.size());
    names_.push_back(name);
    taken_.insert(name);
    // The new realm's pins start at the current year and its walk begins in it.
    auto realm = std::make_unique<Realm>(plan_, index, RealmPins(pins_, name, year_), static_cast<std::int16_t>(year_));
    SeededRandom* const sequence = &realm->random;
    SeededRandom::SeedEach({&sequence, 1});
    realm->lastPin = pins_.lastYearOf(name);
    realm->risingCause = cause;
    // The new realm has no ruler yet.
    const RealmNaming noted{&realm->risingNames, index, founder, index};
    const RealmNaming* naming = noteNames_ ? &noted : nullptr;
    if (utf8_) {
        namesUtf8_.push_back(name.toStdString());
        const std::string& utf8 = namesUtf8_.back();
        entry.rising->appendTo(realm->risingUtf8, utf8, namesUtf8_[static_cast<std::size_t>(founder)], utf8, {}, {},
                               naming);
    } else {
        entry.rising->appendTo(realm->risingText, name, names_[founder], name, {}, {}, naming);
    }
    if (bordered_) {
        // It holds its founder's lands: their neighbours and the founder
        // become its neighbours, and it theirs.
        std::vector<int>& neighbours = realm->neighbours;
        // The founder's neighbours are copied, the founder is added, and each of them gets the new
        // index; being the largest index, it goes to the end of each ascending list.
        neighbours = realms_[static_cast<std::size_t>(founder)]->neighbours;
        InsertSorted(neighbours, founder);
        for (const int other : neighbours)
            InsertSorted(realms_[static_cast<std::size_t>(other)]->neighbours, index);
    }
    realms_.push_back(std::move(realm));
    now_.push_back(index);  // it begins this year, after the realms before it
    if (listener_)
        tell(RealmRising{index, founder, year_, cause}, count_ - 1);
}

// Ends a realm on the given line, conquered by by or by none when it is -1. Its conqueror is
// marked, every lasting event naming it ends on both sides, its reign ends, and it leaves
// standing_; its lists and odds are then cleared so nothing is scheduled for it again.
void WorldTimeline::fall(int index, std::size_t line, int by)
{
    Realm& realm = *realms_[static_cast<std::size_t>(index)];
    queue_[line].line.flags |= kFallLine;
    const std::int64_t id = queue_[line].line.id;
    if (rulers_ && by >= 0)
        realms_[static_cast<std::size_t>(by)]->ruler.conquered = true;
    // Its lasting events end now, without end lines: its own, then those
    // others began with it.
    if (listener_) {
        for (const Lasting& lasting : realm.lasting)
            tellLastingEnd(index, lasting, LastingEnding::Fall, index, id, line);
    }
    // The other sides of its wars get a line that ends them, where the
    // catalogue has one, right after the lines of the fall.
    for (const Lasting& lasting : realm.lasting) {
        // The conqueror gets no such line, as its war with the fallen realm ends with the fall
        // itself.
        if (lasting.annexedElsewhere && lasting.partner >= 0 && lasting.partner != by)
            writeAnnexedElsewhere(lasting.partner, index, by, lasting, id);
    }
    for (const int other : realm.lastingWith) {
        Realm& partner = *realms_[static_cast<std::size_t>(other)];
        EraseOne(partner.lastingWith, index);
        EraseSorted(partner.lastingSorted, index);
        // Lasting events the partner began with the fallen realm are told, given an end line where
        // the catalogue has one, and dropped from the partner's list.
        std::erase_if(partner.lasting, [&](const Lasting& lasting) {
            if (lasting.partner != index)
                return false;
            if (listener_)
                tellLastingEnd(other, lasting, LastingEnding::Fall, index, id, line);
            if (lasting.annexedElsewhere && other != by)
                writeAnnexedElsewhere(other, index, by, lasting, id);
            return true;
        });
    }
    if (rulers_)
        reignOver(index, ReignEnding::Fall, line);
    if (listener_)
        tell(RealmFall{index, by, year_, id}, line);
    realm.stop = Realm::Stop::Fallen;
    // The realm must be standing here, or the erase would remove the wrong entry.
    standing_.erase(std::lower_bound(standing_.begin(), standing_.end(), index));
    realm.lasting = {};
    realm.lastingWith = {};
    realm.lastingSorted = {};
    realm.changes = {};
}

// Records the outcome from the first realm's side: Lost marks its ruler as having lost, Won marks
// the partner's; Annexes marks its ruler as conqueror, Annexed the partner's.
void WorldTimeline::noteOutcome(int index, int partner, const CatalogueEntry& end)
{
    const EventOutcome outcome = end.outcome;
    if (outcome == EventOutcome::Lost)
        realms_[static_cast<std::size_t>(index)]->ruler.lost = true;
    else if (outcome == EventOutcome::Won)
        realms_[static_cast<std::size_t>(partner)]->ruler.lost = true;
    if (end.result == Outcome::Annexes)
        realms_[static_cast<std::size_t>(index)]->ruler.conquered = true;
    else if (end.result == Outcome::Annexed)
        realms_[static_cast<std::size_t>(partner)]->ruler.conquered = true;
}

// Ends the lasting event between two realms on the lines at and at+1, held by whichever of them
// began it; when neither holds one, nothing changes. The caller's outcome is for index and is
// turned to the holder's side, e.g. index won but the partner holds it, so it is told as Lost.
void WorldTimeline::endLastingWith(int index, int partner, std::size_t at, EventOutcome outcome)
{
    // The event is held by the realm that began it: this one or the partner.
    int holder = index;
    int other = partner;
    auto held = [this](int by, int with) {
        std::vector<Lasting>& list = realms_[static_cast<std::size_t>(by)]->lasting;
        return std::find_if(list.begin(), list.end(), [with](const Lasting& l) { return l.partner == with; });
    };
    auto found = held(index, partner);
    if (found == realms_[static_cast<std::size_t>(index)]->lasting.end()) {
        holder = partner;
        other = index;
        found = held(partner, index);
        if (found == realms_[static_cast<std::size_t>(partner)]->lasting.end())
            return;
        // The outcome is told for the realm that began it.
        if (outcome == EventOutcome::Won)
            outcome = EventOutcome::Lost;
        else if (outcome == EventOutcome::Lost)
            outcome = EventOutcome::Won;
    }
    Realm& realm = *realms_[static_cast<std::size_t>(holder)];
    const Lasting lasting = *found;
    realm.lasting.erase(found);
    Realm& second = *realms_[static_cast<std::size_t>(other)];
    EraseOne(realm.lastingWith, other);
    EraseSorted(realm.lastingSorted, other);
    EraseOne(second.lastingWith, holder);
    EraseSorted(second.lastingSorted, holder);
    // Both the line and its mirror become end lines; the caller only calls this with a partner, so
    // the mirror slot exists.
    for (const std::size_t slot : {at, at + 1}) {
        queue_[slot].line.flags |= kEndLine;
        queue_[slot].line.lasting = lasting.start;
    }
    // Only the realm's line takes the start as cause; its mirror already points at it.
    queue_[at].line.cause = lasting.start;
    if (rulers_) {
        if (outcome == EventOutcome::Lost)
            realm.ruler.lost = true;
        else if (outcome == EventOutcome::Won)
            second.ruler.lost = true;
    }
    if (listener_)
        tellLastingEnd(holder, lasting, LastingEnding::Outcome, -1, queue_[at].line.id, at, outcome);
}

// Writes, for a realm still standing, the line that ends its lasting event with a realm that fell
// to another, caused by the fall's line. The annexer's name is empty when the fall had no
// conqueror.
void WorldTimeline::writeAnnexedElsewhere(int standing, int fallen, int by, const Lasting& lasting,
                                          std::int64_t cause)
{
    Slot& line = push(standing, LineKind::Event, lasting.category, fallen);
    line.line.cause = cause;
    line.line.flags |= kEndLine;
    line.line.lasting = lasting.start;
    const QString& annexer = by >= 0 ? names_[by] : QString();
    if (utf8_) {
        const std::string annexerUtf8 = by >= 0 ? namesUtf8_[static_cast<std::size_t>(by)] : std::string();
        appendText(line, *lasting.annexedElsewhere, standing, fallen, annexer, annexerUtf8, by);
    } else {
        appendText(line, *lasting.annexedElsewhere, standing, fallen, annexer, {}, by);
    }
}

} // namespace engine
