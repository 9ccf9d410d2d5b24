// The world's rules: events that bind two realms, lasting events and their
// ends, changes of odds, realms that rise and fall.
#include "engine/world_timeline_state.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace engine {

namespace {

void EraseOne(std::vector<int>& realms, int realm)
{
    const auto at = std::find(realms.begin(), realms.end(), realm);
    if (at != realms.end())
        realms.erase(at);
}

void InsertSorted(std::vector<int>& realms, int realm)
{
    realms.insert(std::lower_bound(realms.begin(), realms.end(), realm), realm);
}

void EraseSorted(std::vector<int>& realms, int realm)
{
    const auto at = std::lower_bound(realms.begin(), realms.end(), realm);
    if (at != realms.end() && *at == realm)
        realms.erase(at);
}

} // namespace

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
    const auto keptUpTo = [&](std::size_t at) {
        const int other = standing_[at];
        const auto leftOut = static_cast<std::size_t>(std::upper_bound(partners.begin(), partners.end(), other)
                                                      - partners.begin())
                             + (index <= other ? 1 : 0);
        return at + 1 - leftOut;
    };
    std::size_t low = 0;
    std::size_t high = standing_.size() - 1;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (keptUpTo(middle) > static_cast<std::size_t>(roll))
            high = middle;
        else
            low = middle + 1;
    }
    return standing_[low];
}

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

int WorldTimeline::partnerAmongStanding(int realm, int roll) const
{
    if (standing_.size() == realms_.size())
        return roll < realm ? roll : roll + 1;
    const auto at = std::lower_bound(standing_.begin(), standing_.end(), realm) - standing_.begin();
    return standing_[static_cast<std::size_t>(roll < at ? roll : roll + 1)];
}

void WorldTimeline::writeEventWithConsequences(int index, int category, const CatalogueEntry& entry)
{
    Realm& realm = *realms_[static_cast<std::size_t>(index)];
    engine::Module1& module = realm.module;
    const int others = static_cast<int>(standing_.size()) - 1;
    int partner = -1;
    if (entry.text.namesOther() && bordered_) {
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

    const std::size_t at = count_;
    push(index, LineKind::Event, category, partner);
    if (partner >= 0)
        push(partner, LineKind::Event, category, index);
    Slot& line = queue_[at];
    Slot* mirror = partner >= 0 ? &queue_[at + 1] : nullptr;
    appendText(line, entry.text, index, partner, risen, risenUtf8);
    if (mirror) {
        appendText(*mirror, *entry.mirror, partner, index, risen, risenUtf8);
        mirror->line.cause = line.line.id;
        mirror->line.flags |= kMirrorLine;
    }
    if (entry.follow >= 0)
        appendFollowUps(&entry, line, mirror, index, partner, module);
    line.line.cause = causeOfChangedOdds(realm, category);

    if (entry.lasts()) {
        module.RollRange(static_cast<std::int16_t>(entry.lastsMax), static_cast<std::int16_t>(entry.lastsMin));
        const int end = year_ + module.RollResult;
        line.line.lastsUntil = end <= plan_.to ? end : ChronicleLine::kOpenEnded;
        line.line.flags |= kStartLine;
        line.line.lasting = line.line.id;
        if (mirror) {
            mirror->line.lastsUntil = line.line.lastsUntil;
            mirror->line.flags |= kStartLine;
            mirror->line.lasting = line.line.id;
        }
        const Lasting lasting{end, partner, entry.ends, category, line.line.id, year_};
        realm.lasting.insert(std::upper_bound(realm.lasting.begin(), realm.lasting.end(), end,
                                              [](int year, const Lasting& l) { return year < l.endYear; }),
                             lasting);
        if (partner >= 0) {
            Realm& other = *realms_[static_cast<std::size_t>(partner)];
            realm.lastingWith.push_back(partner);
            InsertSorted(realm.lastingSorted, partner);
            other.lastingWith.push_back(index);
            InsertSorted(other.lastingSorted, index);
        }
    }
    for (const OddsChange& change : entry.after) {
        const Realm::Change made{change.category, change.times, year_, year_ + change.years, line.line.id};
        realm.changes.waiting.push_back(made);
        if (change.both && partner >= 0)
            realms_[static_cast<std::size_t>(partner)]->changes.waiting.push_back(made);
    }
    if (entry.founds >= 0)
        rise(index, entry, risen, line.line.id);
    if (endsReign) {
        queue_[at].line.flags |= kReignEndLine;
        reignOver(index, ReignEnding::Event, at);
        crown(index, queue_[at].line.id);
    }
}

bool WorldTimeline::hasPinFrom(const Realm& realm, int year) const
{
    return realm.lastPin >= year;
}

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
    const bool full = names_.size() >= kMostRealms;
    const bool partnerHeld =
        lasting.partner >= 0 && hasPinFrom(*realms_[static_cast<std::size_t>(lasting.partner)], year_);
    const bool held = hasPinFrom(realm, year_);
    const WeightedDraw* draw = &catalogue_.followDraw(lasting.table);
    if (full || partnerHeld || held) {
        // Outcomes that would end a realm with a pin still to come, and
        // realms that cannot rise, are left out.
        scratch_.reset(table.firstRoll);
        for (std::size_t e = 0; e < table.entries.size(); ++e) {
            const CatalogueEntry& entry = table.entries[e];
            if ((full && entry.founds >= 0) || (partnerHeld && entry.result == Outcome::Annexes)
                || (held && entry.result == Outcome::Annexed)) {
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
    appendFollowUps(&entry, line, mirror, index, lasting.partner, module);

    const std::int64_t id = line.line.id;
    if (listener_)
        tellLastingEnd(index, lasting, LastingEnding::Outcome, -1, id, at);
    if (entry.founds >= 0)
        rise(index, entry, risen, id);
    if (entry.result == Outcome::Annexes && mirror)
        fall(lasting.partner, at + 1, index);
    else if (entry.result == Outcome::Annexed)
        fall(index, at, lasting.partner);
    if (endsReign) {
        queue_[at].line.flags |= kReignEndLine;
        reignOver(index, ReignEnding::Event, at);
        crown(index, id);
    }
}

std::pair<QString, std::string> WorldTimeline::drawRisenName(const CatalogueEntry& entry,
                                                             engine::Module1& module)
{
    QString risen = uniqueName(catalogue_.tables[static_cast<std::size_t>(entry.founds)]
                                   .entries[static_cast<std::size_t>(RollChoice(module, catalogue_.followDraw(entry.founds)))]
                                   .text.source());
    std::string utf8 = utf8_ ? risen.toStdString() : std::string();
    return {std::move(risen), std::move(utf8)};
}

QString WorldTimeline::uniqueName(const QString& drawn)
{
    if (!taken_.contains(drawn))
        return drawn;
    for (int n = 2;; ++n) {
        QString name = drawn + u' ' + Roman(n);
        if (!taken_.contains(name))
            return name;
    }
}

void WorldTimeline::rise(int founder, const CatalogueEntry& entry, const QString& name, std::int64_t cause)
{
    const int index = static_cast<int>(names_.size());
    names_.push_back(name);
    taken_.insert(name);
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

void WorldTimeline::fall(int index, std::size_t line, int by)
{
    Realm& realm = *realms_[static_cast<std::size_t>(index)];
    Slot& last = queue_[line];
    last.line.flags |= kFallLine;
    const std::int64_t id = last.line.id;
    // Its lasting events end now, without end lines: its own, then those
    // others began with it.
    if (listener_) {
        for (const Lasting& lasting : realm.lasting)
            tellLastingEnd(index, lasting, LastingEnding::Fall, index, id, line);
    }
    for (const int other : realm.lastingWith) {
        Realm& partner = *realms_[static_cast<std::size_t>(other)];
        EraseOne(partner.lastingWith, index);
        EraseSorted(partner.lastingSorted, index);
        std::erase_if(partner.lasting, [&](const Lasting& lasting) {
            if (lasting.partner != index)
                return false;
            if (listener_)
                tellLastingEnd(other, lasting, LastingEnding::Fall, index, id, line);
            return true;
        });
    }
    if (rulers_)
        reignOver(index, ReignEnding::Fall, line);
    if (listener_)
        tell(RealmFall{index, by, year_, id}, line);
    realm.stop = Realm::Stop::Fallen;
    standing_.erase(std::lower_bound(standing_.begin(), standing_.end(), index));
    realm.lasting = {};
    realm.lastingWith = {};
    realm.lastingSorted = {};
    realm.changes = {};
}

} // namespace engine
