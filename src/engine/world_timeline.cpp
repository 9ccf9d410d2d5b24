#include "engine/world_timeline.h"

#include "engine/world_timeline_state.h"

#include "engine/builtin_catalogue.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <utility>

namespace engine {

namespace {

// A weight with its changes is counted up to this much, so that the sum of
// a draw's weights stays well within 64 bits.
constexpr std::int64_t kMostCountedWeight = std::int64_t{1} << 40;

} // namespace

WorldTimeline::WorldTimeline(const WorldPlan& plan, TextForm form)
    : plan_(plan),
      catalogue_(plan.catalogue ? *plan.catalogue : BuiltInCatalogue()),
      pins_(plan),
      names_(plan.realms),
      utf8_(form == TextForm::Utf8),
      from_(plan.from),
      year_(plan.from - 1),
      years_(plan.to - plan.from + 1),
      // A realm's next stop lies at most a step ahead of the year being
      // written, so a step's years and one more need a list each.
      waiting_(std::bit_ceil(static_cast<std::size_t>(std::min(std::max(int{plan.increment}, 1), years_)) + 1)),
      waitingMask_(waiting_.size() - 1)
{
    const int realms = static_cast<int>(plan.realms.size());
    realms_.reserve(static_cast<std::size_t>(realms));
    standing_.reserve(static_cast<std::size_t>(realms));
    if (utf8_) {
        namesUtf8_.reserve(static_cast<std::size_t>(realms));
        for (const QString& name : plan.realms)
            namesUtf8_.push_back(name.toStdString());
    }
    now_.reserve(static_cast<std::size_t>(realms));
    std::vector<SeededRandom*> sequences;
    sequences.reserve(static_cast<std::size_t>(realms));
    for (int realm = 0; realm < realms; ++realm) {
        const QString& name = plan.realms[realm];
        realms_.push_back(std::make_unique<Realm>(plan, realm, RealmPins(pins_, name), plan.from));
        realms_.back()->lastPin = pins_.lastYearOf(name);
        sequences.push_back(&realms_.back()->random);
        standing_.push_back(realm);
        wait(realm, plan.from);
    }
    SeededRandom::SeedEach(sequences);
    if (!plan.neighbours.empty()) {
        bordered_ = true;
        for (std::size_t realm = 0; realm < realms_.size() && realm < plan.neighbours.size(); ++realm)
            realms_[realm]->neighbours = plan.neighbours[realm];
    }
    for (const int realm : plan.kept) {
        if (realm >= 0 && realm < realms)
            realms_[static_cast<std::size_t>(realm)]->lastPin =
                std::max(realms_[static_cast<std::size_t>(realm)]->lastPin, int{plan.to});
    }
    for (const EntryTable& category : catalogue_.categories) {
        for (const CatalogueEntry& entry : category.entries)
            lastingBetweenRealms_ = lastingBetweenRealms_ || (entry.lasts() && entry.text.namesOther());
    }
    if (catalogue_.hasHistory()) {
        for (const QString& name : names_)
            taken_.insert(name);
    }
    if (catalogue_.rulers)
        rulers_ = &*catalogue_.rulers;
    conditioned_ = catalogue_.hasConditions();
}

WorldTimeline::~WorldTimeline() = default;

const ChronicleLine* WorldTimeline::next()
{
    for (;;) {
        if (head_ < count_) {
            Slot& slot = queue_[head_++];
            if (slot.ownText) {
                if (utf8_) {
                    slot.line.utf8 = slot.whole ? std::string_view(*slot.whole) : std::string_view(slot.utf8);
                    slot.line.utf8Kept = slot.whole != nullptr;
                } else
                    slot.line.text = slot.text;
            }
            return &slot.line;
        }
        if (current_ >= 0) {
            // The realm's lines are written: it moves on. Its stop of this
            // year comes now; a later one waits for its year.
            moveOn(std::exchange(current_, -1));
            if (current_ >= 0)
                continue;
        }
        if (position_ == now_.size()) {
            // The current year, written whole, is handed out in runs, with
            // the facts told between them.
            if (Q_UNLIKELY(holding_) && handOutHeld())
                continue;
            do {
                if (!reachNextYear())
                    return nullptr;
            } while (position_ == now_.size() && !holding_);
            if (holding_)
                continue;
        }
        const int realm = now_[position_++];
        prefetchAhead();
        if (realms_[static_cast<std::size_t>(realm)]->stop == Realm::Stop::Fallen)
            continue;
        current_ = realm;
        count_ = head_ = 0;
        produce(realm);
    }
}

void WorldTimeline::prefetchAhead() const
{
    // With many realms, a realm's state has left the cache by its next turn:
    // the ones to come are fetched a few turns ahead. What is fetched is a
    // chain, each link found from the one before: the realm's state (three
    // turns ahead), then what it points to (its module, pins, changes and
    // ruler: two turns ahead, once the state is in), then the engine's words
    // at its place (one turn ahead, found from the module). Each link gets a
    // turn of the loop, a few hundred cycles, about a fetch from memory, to
    // arrive before the next one is asked for.
    const auto ahead = [this](std::size_t turns) -> const Realm* {
        const std::size_t at = position_ + turns - 1;
        return at < now_.size() ? realms_[static_cast<std::size_t>(now_[at])].get() : nullptr;
    };
#if defined(__GNUC__) || defined(__clang__)
    if (const Realm* third = ahead(3))
        __builtin_prefetch(third);
    if (const Realm* second = ahead(2)) {
        __builtin_prefetch(&second->module);
        __builtin_prefetch(&second->pins);
        __builtin_prefetch(&second->changes);
        __builtin_prefetch(&second->ruler);
    }
#endif
    if (const Realm* next = ahead(1))
        next->random.prefetch();
}

Q_ALWAYS_INLINE void WorldTimeline::produce(int index)
{
    Realm& realm = *realms_[static_cast<std::size_t>(index)];
    if (!realm.ruler.retired.empty() && !holding_)
        realm.ruler.retired.clear();  // no line views them any more
    switch (realm.stop) {
    case Realm::Stop::Opening:
        if (realm.risingCause > 0) {
            Slot& slot = push(index, LineKind::Rising);
            if (utf8_)
                slot.utf8 = std::exchange(realm.risingUtf8, std::string());
            else
                slot.text = std::exchange(realm.risingText, QString());
            if (noteNames_) {
                namesOf(slot).swap(realm.risingNames);
                slot.named = true;
            }
            slot.line.cause = realm.risingCause;
            // It stands from its first line on.
            standing_.insert(std::upper_bound(standing_.begin(), standing_.end(), index), index);
        } else {
            setFixedText(push(index, LineKind::Beginning), kBeginningText, &BeginningUtf8());
        }
        if (rulers_)
            crown(index, 0);
        return;
    case Realm::Stop::Event:
        drawEvent(index);
        return;
    case Realm::Stop::Scheduled:
        // The ends of lasting events, then the pins.
        while (realm.stop != Realm::Stop::Fallen && !realm.lasting.empty()
               && realm.lasting.front().endYear == year_) {
            endLasting(index);
        }
        while (realm.stop != Realm::Stop::Fallen) {
            const Pin* pin = realm.pins.next();
            if (!pin || pin->year != year_)
                break;
            realm.pins.take();
            setFixedText(push(index, LineKind::Pinned), pin->text);
        }
        if (realm.stop != Realm::Stop::Fallen && realm.ruler.reignEnd == year_)
            endReign(index);
        return;
    case Realm::Stop::Closing: {
        realm.stop = Realm::Stop::Done;
        if (holding_) {
            closings_.push_back({index, count_});
            return;
        }
        setFixedText(push(index, LineKind::Current), kCurrentText, &CurrentUtf8());
        if (rulers_)
            reignOver(index, ReignEnding::Reigning, count_ - 1);
        return;
    }
    case Realm::Stop::Done:
    case Realm::Stop::Fallen:
        return;
    }
}

Q_ALWAYS_INLINE void WorldTimeline::moveOn(int index)
{
    Realm& realm = *realms_[static_cast<std::size_t>(index)];
    if (realm.stop == Realm::Stop::Done || realm.stop == Realm::Stop::Fallen)
        return;
    planStop(realm);
    const int year = realm.stop == Realm::Stop::Closing ? int{plan_.to} : int{realm.module.WalkYear};
    if (year == year_) {
        current_ = index;
        count_ = head_ = 0;
        produce(index);
    } else {
        wait(index, year);
    }
}

Q_ALWAYS_INLINE void WorldTimeline::planStop(Realm& realm)
{
    engine::Module1& module = realm.module;
    for (;;) {
        const Pin* pin = realm.pins.next();
        int scheduled = pin ? int{pin->year} : INT_MAX;
        if (!realm.lasting.empty() && realm.lasting.front().endYear <= module.EndYear)
            scheduled = std::min(scheduled, realm.lasting.front().endYear);
        if (realm.ruler.reignEnd <= module.EndYear)
            scheduled = std::min(scheduled, realm.ruler.reignEnd);
        if (scheduled == module.WalkYear) {
            realm.stop = Realm::Stop::Scheduled;
            return;
        }
        if (module.WalkYear >= module.EndYear) {
            realm.stop = Realm::Stop::Closing;
            return;
        }
        const StepEnd end = Step(module, plan_.increment, scheduled);
        if (end == StepEnd::Scheduled)
            continue;
        realm.stop = end == StepEnd::Event ? Realm::Stop::Event : Realm::Stop::Closing;
        return;
    }
}

void WorldTimeline::appendFollowUps(const CatalogueEntry* entry, Slot& line, Slot* mirror, int realm, int partner,
                                    engine::Module1& module)
{
    for (int table = entry->follow; table >= 0; table = entry->follow) {
        const auto choice = static_cast<std::size_t>(RollChoice(
            module, conditioned_ ? tableDraw(table, *realms_[static_cast<std::size_t>(realm)])
                                 : catalogue_.followDraw(table)));
        const CatalogueEntry* next = &catalogue_.tables[static_cast<std::size_t>(table)].entries[choice];
        if (line.whole && line.whole == &entry->text.utf8Source() && !entry->joined.texts.empty())
            line.whole = &entry->joined.texts[choice];  // the line so far is the entry's text alone
        else
            appendText(line, next->text, realm, -1);
        if (mirror)
            appendText(*mirror, next->text, partner, -1);
        entry = next;
    }
}

Q_ALWAYS_INLINE void WorldTimeline::drawEvent(int index)
{
    Realm& realm = *realms_[static_cast<std::size_t>(index)];
    engine::Module1& module = realm.module;
    const int others = static_cast<int>(standing_.size()) - 1;
    unsigned mask = 0;
    if (bordered_) {
        // Only the standing neighbours can be drawn.
        standingNeighbours(realm, false);
        if (eligible_.empty())
            mask = kNoPartner | kNoLastingPartner;
        else if (lastingBetweenRealms_) {
            standingNeighbours(realm, true);
            if (eligible_.empty())
                mask = kNoLastingPartner;
        }
    } else if (others == 0)
        mask = kNoPartner | kNoLastingPartner;
    else if (lastingBetweenRealms_ && others == static_cast<int>(realm.lastingWith.size()))
        mask = kNoLastingPartner;
    if (names_.size() >= kMostRealms)
        mask |= kNoFounding;
    if (conditioned_)
        mask |= conditionState(realm) & catalogue_.categoryStates();
    const WeightedDraw* categories =
        realm.changes.empty() ? &catalogue_.categoryDraw(mask) : categoryDraw(realm, mask, year_);
    if (categories->empty())
        return;  // nothing can be drawn this year

    const int category = RollChoice(module, *categories);
    const CatalogueEntry& entry =
        catalogue_.categories[static_cast<std::size_t>(category)]
            .entries[static_cast<std::size_t>(RollChoice(module, catalogue_.entryDraw(category, mask)))];
    if (entry.text.namesOther() || entry.founds >= 0 || (entry.endsReign && rulers_) || entry.lasts()
        || !entry.after.empty()) {  // an entry that ends a war names {other}
        writeEventWithConsequences(index, category, entry);
        return;
    }
    // Most events: a line of the realm's own with its follow-ups, and
    // nothing that changes the world.
    Slot& line = push(index, LineKind::Event, category);
    appendText(line, entry.text, index, -1);
    if (entry.follow >= 0)
        appendFollowUps(&entry, line, nullptr, index, -1, module);
    if (!realm.changes.empty())
        line.line.cause = causeOfChangedOdds(realm, category);
}

std::int64_t WorldTimeline::causeOfChangedOdds(Realm& realm, int category) const
{
    // Drawn from a category whose odds were changed: the latest change in
    // force. Causes grow with the lines, so the latest is the greatest; those
    // expired are dropped as they reach the top.
    if (realm.changes.categories.empty())
        return 0;
    auto& causes = realm.changes.categories[static_cast<std::size_t>(category)].causes;
    while (!causes.empty() && causes.front().second < year_) {
        std::pop_heap(causes.begin(), causes.end());
        causes.pop_back();
    }
    return causes.empty() ? 0 : causes.front().first;
}

void WorldTimeline::bringOddsTo(Realm& realm, int year) const
{
    Realm::Odds& odds = realm.changes;
    // The changes made before the year come in force, then those whose last
    // year is past go.
    const auto ExpiresLater = [](const Realm::Change& a, const Realm::Change& b) { return a.until > b.until; };
    const auto made = std::find_if(odds.waiting.begin(), odds.waiting.end(),
                                   [year](const Realm::Change& change) { return change.from >= year; });
    if (made != odds.waiting.begin() && odds.categories.empty())
        odds.categories.resize(catalogue_.categories.size());
    for (auto change = odds.waiting.begin(); change != made; ++change) {
        Realm::Odds::Category& category = odds.categories[static_cast<std::size_t>(change->category)];
        const auto factor = std::find_if(category.factors.begin(), category.factors.end(),
                                         [&](const auto& counted) { return counted.first == change->times; });
        if (factor == category.factors.end())
            category.factors.emplace_back(change->times, 1);
        else
            ++factor->second;
        category.causes.emplace_back(change->cause, change->until);
        std::push_heap(category.causes.begin(), category.causes.end());
        odds.expiring.push_back(*change);
        std::push_heap(odds.expiring.begin(), odds.expiring.end(), ExpiresLater);
    }
    odds.waiting.erase(odds.waiting.begin(), made);
    while (!odds.expiring.empty() && odds.expiring.front().until < year) {
        std::pop_heap(odds.expiring.begin(), odds.expiring.end(), ExpiresLater);
        const Realm::Change change = odds.expiring.back();
        odds.expiring.pop_back();
        auto& factors = odds.categories[static_cast<std::size_t>(change.category)].factors;
        const auto factor = std::find_if(factors.begin(), factors.end(),
                                         [&](const auto& counted) { return counted.first == change.times; });
        if (--factor->second == 0)
            factors.erase(factor);
    }
}

const WeightedDraw* WorldTimeline::categoryDraw(Realm& realm, unsigned mask, int year)
{
    bringOddsTo(realm, year);
    const WeightedDraw& plain = catalogue_.categoryDraw(mask);
    if (realm.changes.empty())
        return &plain;
    const std::size_t categories = catalogue_.categories.size();
    std::vector<std::int64_t>& weights = weights_;
    weights.assign(categories, 0);
    std::int64_t total = 0;
    for (std::size_t c = 0; c < categories; ++c) {
        if (catalogue_.entryDraw(static_cast<int>(c), mask).empty())
            continue;
        std::int64_t weight = catalogue_.categories[c].weight;
        if (!realm.changes.categories.empty()) {
            // Each change multiplies the weight, which is counted up to
            // kMostCountedWeight: a factor of 0 makes it 0 whatever else is
            // in force, and factors of 1 or more only raise it, so the order
            // they come in does not matter.
            const auto& factors = realm.changes.categories[c].factors;
            if (std::any_of(factors.begin(), factors.end(), [](const auto& counted) { return counted.first == 0; }))
                weight = 0;
            for (const auto& [times, count] : factors) {
                for (int n = 0; n < count && weight > 0 && weight < kMostCountedWeight && times > 1; ++n)
                    weight = std::min(weight * times, kMostCountedWeight);
            }
        }
        weights[c] = weight;
        total += weight;
    }
    scratch_.reset();
    for (std::size_t c = 0; c < categories; ++c) {
        const std::int64_t weight = total > kMostWeight ? weights[c] * kMostWeight / total : weights[c];
        if (weight > 0)
            scratch_.add(static_cast<int>(c), static_cast<int>(weight));
    }
    return &scratch_;
}

Q_ALWAYS_INLINE void WorldTimeline::wait(int realm, int year)
{
    waiting_[static_cast<std::size_t>(year - from_) & waitingMask_].push_back(realm);
}

void WorldTimeline::writeLastYear()
{
    holding_ = true;
    count_ = head_ = 0;
    const std::int64_t firstId = lastId_ + 1;
    // now_ grows with the realms that rise this year.
    for (position_ = 0; position_ < now_.size();) {
        const int index = now_[position_++];
        Realm& realm = *realms_[static_cast<std::size_t>(index)];
        for (;;) {
            produce(index);
            if (realm.stop == Realm::Stop::Done || realm.stop == Realm::Stop::Fallen)
                break;
            planStop(realm);
            if (realm.stop != Realm::Stop::Closing && realm.module.WalkYear != year_)
                break;  // a step past the current year: not taken (planStop ends at it)
        }
    }
    orderLastYear(firstId);
}

std::vector<std::uint64_t> WorldTimeline::drawsByRealm() const
{
    std::vector<std::uint64_t> draws;
    draws.reserve(realms_.size());
    for (const auto& realm : realms_)
        draws.push_back(realm->random.drawn());
    return draws;
}

} // namespace engine
