#include "engine/world_timeline.h"

#include "engine/builtin_catalogue.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <tuple>
#include <type_traits>
#include <utility>

namespace chronicle {

namespace {

// A weight with its changes is counted up to this much, so that the sum of
// a draw's weights stays well within 64 bits.
constexpr std::int64_t kMostCountedWeight = std::int64_t{1} << 40;

QString Roman(int number)
{
    static constexpr std::pair<int, const char*> kNumerals[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    QString out;
    for (const auto& [value, numeral] : kNumerals) {
        for (; number >= value; number -= value)
            out += QLatin1StringView(numeral);
    }
    return out;
}

// The opening and closing texts in UTF-8, made once.
const std::string& BeginningUtf8()
{
    static const std::string text = kBeginningText.toString().toStdString();
    return text;
}

const std::string& CurrentUtf8()
{
    static const std::string text = kCurrentText.toString().toStdString();
    return text;
}

// What a line of each kind is.
constexpr std::uint16_t kKindFlags[] = {
    kEventLine,                   // Event
    kOpeningLine,                 // Beginning
    kClosingLine,                 // Current
    kPinLine,                     // Pinned
    kRisingLine | kOpeningLine,   // Rising
    kCrowningLine,                // Crowning
    kReignEndLine,                // ReignEnd
};
static_assert(std::size(kKindFlags) == static_cast<std::size_t>(LineKind::ReignEnd) + 1);

void EraseOne(std::vector<int>& realms, int realm)
{
    const auto at = std::find(realms.begin(), realms.end(), realm);
    if (at != realms.end())
        realms.erase(at);
}

} // namespace

// A lasting event, held by the realm that started it.
struct WorldTimeline::Lasting {
    int endYear;
    int partner;  // -1: the realm's own
    int table;    // its end table
    int category;
    std::int64_t start;  // the id of its start line
    int from;            // the year it began
};

struct WorldTimeline::Realm {
    // Its sequence is seeded by SeededRandom::SeedEach, the named realms'
    // together.
    Realm(const WorldPlan& plan, int index, RealmPins pins, std::int16_t from)
        : random(plan.seed, static_cast<std::uint32_t>(index), SeededRandom::SeedLater()), module(random), pins(pins)
    {
        module.WalkYear = from;
        module.EndYear = plan.to;
    }

    // What waits at the realm's year.
    enum class Stop : std::uint8_t { Opening, Event, Scheduled, Closing, Done, Fallen };

    // A change of odds in force.
    struct Change {
        int category;
        int times;
        int from;   // the year of the line that made it: in force after it
        int until;  // the last year in force
        std::int64_t cause;
    };

    // What every stop reads comes first, together, after the engine's state.
    SeededRandom random;  // before the module, which draws from it
    generator::Module1 module;
    RealmPins pins;
    Stop stop = Stop::Opening;
    int lastPin = INT_MIN;  // the year of the last pin it meets
    std::vector<Lasting> lasting;  // by end year; of one year, in the order started
    std::vector<int> lastingWith;  // the realms in a lasting event with it
    std::vector<Change> changes;

    // The reigning ruler.
    struct Ruler {
        int reignEnd = INT_MAX;  // the year the reign ends
        int from = 0;            // the year of the crowning
        std::int64_t crowning = 0;
        int house = -1;  // index into the houses table
        // Names are never changed in place: a new name is a new string, and
        // the names it replaced stay here until the realm's next stop, so
        // that the lines of this stop keep viewing theirs.
        std::vector<QString> retired;
        QString style;   // the title, the given name and the regnal number
        QString name;    // the full name: the style and, once drawn, the epithet
        std::string nameUtf8;  // the same in the UTF-8 form
    };
    Ruler ruler;
    std::int64_t risingCause = 0;  // a risen realm: the line that founded it
    QString risingText;
    std::string risingUtf8;  // the same in the UTF-8 form
    std::vector<int> givenNames;  // per given name: how many of the realm's rulers bore it
};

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
}

WorldTimeline::~WorldTimeline() = default;

const ChronicleLine* WorldTimeline::next()
{
    for (;;) {
        if (head_ < count_) {
            if (Q_UNLIKELY(head_ == heldAt_))
                tellHeldFacts();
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
            do {
                if (!reachNextYear()) {
                    if (heldAt_ != SIZE_MAX)
                        tellHeldFacts();  // those after the last line
                    return nullptr;
                }
            } while (position_ == now_.size() && head_ == count_);
            if (head_ < count_)
                continue;  // the current year, written whole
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
    // the ones to come are fetched a few turns ahead, the start of the state
    // (with the engine's place) first, as the words the engine draws next
    // are found from it.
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

Q_ALWAYS_INLINE WorldTimeline::Slot& WorldTimeline::push(int realm, LineKind kind, int category, int partner)
{
    if (count_ == queue_.size())
        queue_.emplace_back();
    Slot& slot = queue_[count_++];
    slot.line = ChronicleLine{};
    slot.line.realm = realm;
    slot.line.year = static_cast<std::int16_t>(year_);
    slot.line.kind = kind;
    slot.line.category = category;
    slot.line.partner = partner;
    slot.line.id = ++lastId_;
    slot.line.flags = kKindFlags[static_cast<std::size_t>(kind)];
    if (utf8_) {
        slot.utf8.clear();  // keeps its room
        slot.whole = nullptr;
    } else
        slot.text.resize(0);  // keeps its room
    slot.ownText = true;
    if (rulers_)
        slot.line.ruler = realms_[static_cast<std::size_t>(realm)]->ruler.name;
    return slot;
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
    generator::Module1& module = realm.module;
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

const WeightedDraw* WorldTimeline::categoryDraw(Realm& realm, unsigned mask, int year)
{
    std::erase_if(realm.changes, [year](const Realm::Change& change) { return change.until < year; });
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
        for (const Realm::Change& change : realm.changes) {
            if (change.category == static_cast<int>(c) && change.from < year)
                weight = std::min(weight * change.times, kMostCountedWeight);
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

int WorldTimeline::partnerAmongStanding(int realm, int roll) const
{
    if (standing_.size() == realms_.size())
        return roll < realm ? roll : roll + 1;
    const auto at = std::lower_bound(standing_.begin(), standing_.end(), realm) - standing_.begin();
    return standing_[static_cast<std::size_t>(roll < at ? roll : roll + 1)];
}

void WorldTimeline::appendFollowUps(const CatalogueEntry* entry, Slot& line, Slot* mirror, int realm, int partner,
                                    generator::Module1& module)
{
    for (int table = entry->follow; table >= 0; table = entry->follow) {
        const auto choice = static_cast<std::size_t>(RollChoice(module, catalogue_.followDraw(table)));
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

void WorldTimeline::appendNamed(Slot& line, const EventText& text, int realm, int other, QStringView risen,
                                std::string_view risenUtf8)
{
    // Without rulers, a realm's ruler and house are empty.
    if (utf8_) {
        keepWhole(line);
        const std::string_view otherName = other >= 0 ? std::string_view(namesUtf8_[static_cast<std::size_t>(other)])
                                                      : std::string_view();
        if (!rulers_) {
            text.appendTo(line.utf8, namesUtf8_[static_cast<std::size_t>(realm)], otherName, risenUtf8);
            return;
        }
        const Realm& ruling = *realms_[static_cast<std::size_t>(realm)];
        const int house = ruling.ruler.house;
        text.appendTo(line.utf8, namesUtf8_[static_cast<std::size_t>(realm)], otherName, risenUtf8,
                      ruling.ruler.nameUtf8,
                      house < 0 || rulers_->houses < 0
                          ? std::string_view()
                          : std::string_view(catalogue_.tables[static_cast<std::size_t>(rulers_->houses)]
                                                 .entries[static_cast<std::size_t>(house)]
                                                 .text.utf8Source()));
        return;
    }
    const QStringView otherName = other >= 0 ? QStringView(names_[other]) : QStringView();
    if (!rulers_)
        text.appendTo(line.text, names_[realm], otherName, risen);
    else
        text.appendTo(line.text, names_[realm], otherName, risen, rulerOf(realm), houseOf(realm));
}

void WorldTimeline::setFixedText(Slot& line, QStringView text, const std::string* utf8)
{
    if (utf8_ && utf8) {
        line.whole = utf8;
    } else if (utf8_) {
        line.utf8 = text.toString().toStdString();
    } else {
        line.ownText = false;
        line.line.text = text;
    }
}

QStringView WorldTimeline::rulerOf(int realm) const
{
    return realms_[static_cast<std::size_t>(realm)]->ruler.name;
}

QStringView WorldTimeline::houseOf(int realm) const
{
    if (!rulers_)
        return {};
    const int house = realms_[static_cast<std::size_t>(realm)]->ruler.house;
    if (house < 0)
        return {};
    return catalogue_.tables[static_cast<std::size_t>(rulers_->houses)].entries[static_cast<std::size_t>(house)].text.source();
}

Q_ALWAYS_INLINE void WorldTimeline::drawEvent(int index)
{
    Realm& realm = *realms_[static_cast<std::size_t>(index)];
    generator::Module1& module = realm.module;
    const int others = static_cast<int>(standing_.size()) - 1;
    unsigned mask = 0;
    if (others == 0)
        mask = kNoPartner | kNoLastingPartner;
    else if (lastingBetweenRealms_ && others == static_cast<int>(realm.lastingWith.size()))
        mask = kNoLastingPartner;
    if (names_.size() >= kMostRealms)
        mask |= kNoFounding;
    const WeightedDraw* categories =
        realm.changes.empty() ? &catalogue_.categoryDraw(mask) : categoryDraw(realm, mask, year_);
    if (categories->empty())
        return;  // nothing can be drawn this year

    const int category = RollChoice(module, *categories);
    const CatalogueEntry& entry =
        catalogue_.categories[static_cast<std::size_t>(category)]
            .entries[static_cast<std::size_t>(RollChoice(module, catalogue_.entryDraw(category, mask)))];
    if (entry.text.namesOther() || entry.founds >= 0 || (entry.endsReign && rulers_) || entry.lasts()
        || !entry.after.empty()) {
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

std::int64_t WorldTimeline::causeOfChangedOdds(const Realm& realm, int category) const
{
    // Drawn from a category whose odds were changed: the latest change.
    std::int64_t cause = 0;
    for (const Realm::Change& change : realm.changes) {
        if (change.category == category && change.from < year_)
            cause = std::max(cause, change.cause);
    }
    return cause;
}

void WorldTimeline::writeEventWithConsequences(int index, int category, const CatalogueEntry& entry)
{
    Realm& realm = *realms_[static_cast<std::size_t>(index)];
    generator::Module1& module = realm.module;
    const int others = static_cast<int>(standing_.size()) - 1;
    int partner = -1;
    if (entry.text.namesOther()) {
        if (entry.lasts()) {
            eligible_.clear();
            for (const int other : standing_) {
                if (other != index && std::find(realm.lastingWith.begin(), realm.lastingWith.end(), other)
                                          == realm.lastingWith.end()) {
                    eligible_.push_back(other);
                }
            }
            module.RollRange(static_cast<std::int16_t>(eligible_.size()), 1);
            partner = eligible_[static_cast<std::size_t>(module.RollResult - 1)];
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
            realm.lastingWith.push_back(partner);
            realms_[static_cast<std::size_t>(partner)]->lastingWith.push_back(index);
        }
    }
    for (const OddsChange& change : entry.after) {
        const Realm::Change made{change.category, change.times, year_, year_ + change.years, line.line.id};
        realm.changes.push_back(made);
        if (change.both && partner >= 0)
            realms_[static_cast<std::size_t>(partner)]->changes.push_back(made);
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
        EraseOne(realm.lastingWith, lasting.partner);
        EraseOne(realms_[static_cast<std::size_t>(lasting.partner)]->lastingWith, index);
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

    generator::Module1& module = realm.module;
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
                                                             generator::Module1& module)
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
    if (utf8_) {
        namesUtf8_.push_back(name.toStdString());
        const std::string& utf8 = namesUtf8_.back();
        entry.rising->appendTo(realm->risingUtf8, utf8, namesUtf8_[static_cast<std::size_t>(founder)], utf8);
    } else {
        entry.rising->appendTo(realm->risingText, name, names_[founder], name);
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
    realm.changes = {};
}

void WorldTimeline::appendRulerLine(int table, Slot& line, int realm)
{
    Realm& ruling = *realms_[static_cast<std::size_t>(realm)];
    const CatalogueEntry& entry = catalogue_.tables[static_cast<std::size_t>(table)]
                                      .entries[static_cast<std::size_t>(RollChoice(ruling.module, catalogue_.followDraw(table)))];
    appendText(line, entry.text, realm, -1);
    appendFollowUps(&entry, line, nullptr, realm, -1, ruling.module);
}

void WorldTimeline::crown(int index, std::int64_t cause)
{
    Realm& realm = *realms_[static_cast<std::size_t>(index)];
    generator::Module1& module = realm.module;
    Realm::Ruler& ruler = realm.ruler;
    const RulerSection& rulers = *rulers_;

    const EntryTable& names = catalogue_.tables[static_cast<std::size_t>(rulers.names)];
    const int given = RollChoice(module, catalogue_.followDraw(rulers.names));
    if (realm.givenNames.empty())
        realm.givenNames.assign(names.entries.size(), 0);
    const int number = ++realm.givenNames[static_cast<std::size_t>(given)];
    QString style;
    if (!rulers.title.isEmpty()) {
        style += rulers.title;
        style += u' ';
    }
    style += names.entries[static_cast<std::size_t>(given)].text.source();
    if (number > 1) {
        style += u' ';
        style += Roman(number);
    }
    if (!ruler.name.isNull())
        ruler.retired.push_back(std::move(ruler.name));
    ruler.style = std::move(style);
    ruler.name = ruler.style;
    if (utf8_)
        ruler.nameUtf8 = ruler.name.toStdString();

    if (rulers.houses >= 0) {
        const EntryTable& houses = catalogue_.tables[static_cast<std::size_t>(rulers.houses)];
        bool drawHouse = ruler.house < 0;  // the first ruler founds a house
        if (!drawHouse && houses.entries.size() > 1 && rulers.newHouse > 0) {
            if (rulers.newHouse >= 100) {
                drawHouse = true;
            } else {
                module.RollRange(100, 1);
                drawHouse = module.RollResult <= rulers.newHouse;
            }
        }
        if (drawHouse && ruler.house < 0) {
            ruler.house = RollChoice(module, catalogue_.followDraw(rulers.houses));
        } else if (drawHouse) {
            // A new house: any but the reigning one.
            scratch_.reset(houses.firstRoll);
            for (std::size_t h = 0; h < houses.entries.size(); ++h) {
                if (static_cast<int>(h) != ruler.house)
                    scratch_.add(static_cast<int>(h), houses.entries[h].weight);
            }
            ruler.house = RollChoice(module, scratch_);
        }
    }

    const std::size_t at = count_;
    push(index, LineKind::Crowning);
    Slot& line = queue_[at];
    line.line.cause = cause;
    appendRulerLine(rulers.crowned, line, index);

    module.RollRange(static_cast<std::int16_t>(rulers.reignMax), static_cast<std::int16_t>(rulers.reignMin));
    ruler.from = year_;
    ruler.reignEnd = year_ + module.RollResult;
    ruler.crowning = line.line.id;
}

void WorldTimeline::drawEpithet(Realm& realm)
{
    if (!rulers_ || rulers_->epithets < 0)
        return;
    const CatalogueEntry& epithet =
        catalogue_.tables[static_cast<std::size_t>(rulers_->epithets)]
            .entries[static_cast<std::size_t>(RollChoice(realm.module, catalogue_.followDraw(rulers_->epithets)))];
    Realm::Ruler& ruler = realm.ruler;
    ruler.retired.push_back(std::exchange(ruler.name, ruler.style + u' ' + epithet.text.source()));
    if (utf8_)
        ruler.nameUtf8 = ruler.name.toStdString();
}

void WorldTimeline::endReign(int index)
{
    Realm& realm = *realms_[static_cast<std::size_t>(index)];
    drawEpithet(realm);
    const std::size_t at = count_;
    push(index, LineKind::ReignEnd);
    appendRulerLine(rulers_->ends, queue_[at], index);
    reignOver(index, ReignEnding::EndLine, at);
    crown(index, queue_[at].line.id);
}

void WorldTimeline::reignOver(int index, ReignEnding ending, std::size_t line)
{
    Realm& realm = *realms_[static_cast<std::size_t>(index)];
    Realm::Ruler& ruler = realm.ruler;
    if (listener_ && ruler.crowning > 0) {
        const Slot& slot = queue_[line];
        Reign reign;
        reign.realm = index;
        reign.from = ruler.from;
        reign.to = year_;
        reign.name = ruler.name;
        reign.house = houseOf(index);
        reign.ending = ending;
        reign.crowning = ruler.crowning;
        if (ending != ReignEnding::Reigning) {
            reign.ended = slot.line.id;
            reign.endText = slot.ownText ? QStringView(slot.text) : slot.line.text;
        }
        tell(reign, line);
    }
    // Told once: a realm annexed in the current year after its closing line
    // ends no reign of its own.
    ruler.crowning = 0;
    ruler.reignEnd = INT_MAX;
}

Q_ALWAYS_INLINE void WorldTimeline::wait(int realm, int year)
{
    waiting_[static_cast<std::size_t>(year - from_) & waitingMask_].push_back(realm);
}

bool WorldTimeline::reachNextYear()
{
    now_.clear();
    std::vector<int>* waiting = nullptr;
    do {
        ++year_;
        if (year_ - from_ >= years_)
            return false;
        waiting = &waiting_[static_cast<std::size_t>(year_ - from_) & waitingMask_];
    } while (waiting->empty());
    now_.swap(*waiting);  // the list left empty keeps its room
    if (year_ == int{plan_.to}) {
        sortNow();
        writeLastYear();
        return true;
    }
    sortNow();
    position_ = 0;
    return true;
}

void WorldTimeline::sortNow()
{
    // Realms join a year's list in the order they left earlier years; most
    // often that is already realm order. Where it is not, the realms are
    // marked in a bit set and read back in order: no comparisons to guess.
    if (!std::is_sorted(now_.begin(), now_.end())) {
        marks_.resize((realms_.size() + 63) / 64);
        for (const int realm : now_)
            marks_[static_cast<std::size_t>(realm) / 64] |= std::uint64_t{1} << (realm % 64);
        const std::size_t count = now_.size();
        now_.resize(count + kMarksReadAtOnce);  // room for the places written past the last realm
        std::size_t placed = 0;
        for (std::size_t word = 0; word < marks_.size(); ++word) {
            std::uint64_t bits = std::exchange(marks_[word], 0);
            const int first = static_cast<int>(word * 64);
            // The first few realms of a word are read without a branch to
            // guess: a place is written for each, and counted only where
            // there was a realm.
            for (std::size_t k = 0; k < kMarksReadAtOnce; ++k) {
                now_[placed] = first + std::countr_zero(bits);
                placed += static_cast<std::size_t>(bits != 0);
                bits &= bits - 1;
            }
            for (; bits != 0; bits &= bits - 1)
                now_[placed++] = first + std::countr_zero(bits);
        }
        now_.resize(count);
    }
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

void WorldTimeline::orderLastYear(std::int64_t firstId)
{
    // Each realm's last line of the year.
    std::vector<std::size_t> last(realms_.size(), 0);
    for (std::size_t s = 0; s < count_; ++s)
        last[static_cast<std::size_t>(queue_[s].line.realm)] = s + 1;
    const std::size_t lines = count_;
    const std::size_t early = held_.size();  // the facts held before the closing lines
    // (slot it comes before, which closing + 1 or 0 for a line) for each slot
    std::vector<std::pair<std::size_t, std::size_t>> place;
    place.reserve(count_ + closings_.size());
    for (std::size_t s = 0; s < count_; ++s)
        place.emplace_back(s, 0);
    for (std::size_t c = 0; c < closings_.size(); ++c) {
        const Closing& closing = closings_[c];
        if (realms_[static_cast<std::size_t>(closing.realm)]->stop == Realm::Stop::Fallen)
            continue;  // a realm that fell this year has no closing line
        place.emplace_back(std::max(closing.at, last[static_cast<std::size_t>(closing.realm)]), c + 1);
        setFixedText(push(closing.realm, LineKind::Current), kCurrentText, &CurrentUtf8());
        // What goes on at the current year is told at the closing line.
        if (listener_) {
            for (const Lasting& lasting : realms_[static_cast<std::size_t>(closing.realm)]->lasting)
                tellLastingEnd(closing.realm, lasting, LastingEnding::Ongoing, -1, 0, count_ - 1);
        }
        if (rulers_)
            reignOver(closing.realm, ReignEnding::Reigning, count_ - 1);
    }
    closings_.clear();
    // Closing slots follow the lines, in the order they came.
    std::vector<std::size_t> order(count_);
    for (std::size_t s = 0; s < count_; ++s)
        order[s] = s;
    std::stable_sort(order.begin(), order.end(), [&place](std::size_t a, std::size_t b) {
        const auto& pa = place[a];
        const auto& pb = place[b];
        // A closing comes before the line that had its slot.
        return pa.first != pb.first ? pa.first < pb.first : (pa.second != 0) > (pb.second != 0);
    });
    std::vector<std::size_t> slotOf(count_);
    std::vector<std::int64_t> idOf(count_);
    for (std::size_t k = 0; k < count_; ++k) {
        slotOf[order[k]] = k;
        idOf[static_cast<std::size_t>(queue_[order[k]].line.id - firstId)] = firstId + static_cast<std::int64_t>(k);
    }
    const auto finalId = [&idOf, firstId](std::int64_t id) {
        return id >= firstId ? idOf[static_cast<std::size_t>(id - firstId)] : id;
    };
    std::vector<Slot> ordered;
    ordered.reserve(count_);
    for (const std::size_t s : order) {
        ordered.push_back(std::move(queue_[s]));
        Slot& slot = ordered.back();
        slot.line.id = finalId(slot.line.id);
        slot.line.cause = finalId(slot.line.cause);
        slot.line.lasting = finalId(slot.line.lasting);
    }
    std::move(ordered.begin(), ordered.end(), queue_.begin());
    // A fact held for a slot past the lines of the year (one told after
    // its realm's last line) comes right after that line.
    for (std::size_t f = 0; f < held_.size(); ++f) {
        HeldFact& held = held_[f];
        if (f >= early || held.slot < lines)
            held.slot = slotOf[held.slot];
        else
            held.slot = held.slot == 0 ? 0 : slotOf[held.slot - 1] + 1;
        std::visit(
            [&finalId](auto& fact) {
                using Fact = std::decay_t<decltype(fact)>;
                if constexpr (std::is_same_v<Fact, LastingEnd>) {
                    fact.lasting = finalId(fact.lasting);
                    fact.ended = finalId(fact.ended);
                } else if constexpr (std::is_same_v<Fact, RealmRising>) {
                    fact.cause = finalId(fact.cause);
                } else if constexpr (std::is_same_v<Fact, RealmFall>) {
                    fact.line = finalId(fact.line);
                } else {
                    fact.crowning = finalId(fact.crowning);
                    fact.ended = finalId(fact.ended);
                }
            },
            held.fact);
    }
    std::stable_sort(held_.begin(), held_.end(), [](const HeldFact& a, const HeldFact& b) { return a.slot < b.slot; });
    nextHeld_ = 0;
    heldAt_ = held_.empty() ? SIZE_MAX : held_.front().slot;
    head_ = 0;
}

template <class Fact>
void WorldTimeline::tell(const Fact& fact, std::size_t slot)
{
    if (holding_) {
        held_.push_back({slot, fact});
    } else if constexpr (std::is_same_v<Fact, LastingEnd>) {
        listener_->lastingEnded(fact);
    } else if constexpr (std::is_same_v<Fact, RealmRising>) {
        listener_->realmRose(fact);
    } else if constexpr (std::is_same_v<Fact, RealmFall>) {
        listener_->realmFell(fact);
    } else {
        listener_->reignEnded(fact);
    }
}

void WorldTimeline::tellLastingEnd(int realm, const Lasting& lasting, LastingEnding ending, int fallen,
                                   std::int64_t ended, std::size_t slot)
{
    LastingEnd fact;
    fact.lasting = lasting.start;
    fact.realm = realm;
    fact.partner = lasting.partner;
    fact.category = lasting.category;
    fact.from = lasting.from;
    fact.to = ending == LastingEnding::Ongoing ? int{plan_.to} : year_;
    fact.ending = ending;
    fact.fallen = fallen;
    fact.ended = ended;
    tell(fact, slot);
}

void WorldTimeline::tellHeldFacts()
{
    while (nextHeld_ < held_.size() && held_[nextHeld_].slot == head_) {
        std::visit(
            [this](const auto& fact) {
                using Fact = std::decay_t<decltype(fact)>;
                if constexpr (std::is_same_v<Fact, LastingEnd>)
                    listener_->lastingEnded(fact);
                else if constexpr (std::is_same_v<Fact, RealmRising>)
                    listener_->realmRose(fact);
                else if constexpr (std::is_same_v<Fact, RealmFall>)
                    listener_->realmFell(fact);
                else
                    listener_->reignEnded(fact);
            },
            held_[nextHeld_++].fact);
    }
    heldAt_ = nextHeld_ < held_.size() ? held_[nextHeld_].slot : SIZE_MAX;
}

} // namespace chronicle
