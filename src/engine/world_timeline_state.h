#pragma once
// The state of a world timeline that its parts share (the schedule of
// stops, the world's rules, the dynasties, the texts and the history told):
// for the timeline's own sources only.

#include "engine/world_timeline.h"
#include "engine/realm_names.h"

#include <QString>

#include <climits>
#include <utility>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A lasting event, held by the realm that started it.
struct WorldTimeline::Lasting {
    int endYear;
    int partner;  // -1: the realm's own
    int table;    // its end table
    int category;
    std::int64_t start;  // the id of its start line
    int from;            // the year it began
    const EventText* annexedElsewhere;  // the entry's line for a side annexed by a third realm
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

    // A change of odds.
    struct Change {
        int category;
        int times;
        int from;   // the year of the line that made it: in force after it
        int until;  // the last year in force
        std::int64_t cause;
    };
    // Its changes of odds: those not yet in force, and those in force
    // counted per category (how many of each factor, and their causes), with
    // a queue ordered by the year each expires. A draw costs the categories
    // and their distinct factors, and each change is counted in and out once
    // (a binary heap: n log n in all), however long the changes last.
    struct Odds {
        struct Category {
            std::vector<std::pair<int, int>> factors;        // times, how many in force
            std::vector<std::pair<std::int64_t, int>> causes; // a max-heap of cause, last year in force
        };
        std::vector<Change> waiting;   // by the year made: in force after it
        std::vector<Change> expiring;  // a min-heap by the last year in force
        std::vector<Category> categories;  // sized at the first change in force
        bool empty() const { return waiting.empty() && expiring.empty(); }
    };

    // What every stop reads comes first, together, after the engine's state.
    SeededRandom random;  // before the module, which draws from it
    engine::Module1 module;
    RealmPins pins;
    Stop stop = Stop::Opening;
    int lastPin = INT_MIN;  // the year of the last pin it meets
    std::vector<Lasting> lasting;  // by end year; of one year, in the order started
    std::vector<int> lastingWith;  // the realms in a lasting event with it
    std::vector<int> lastingSorted;  // the same in realm order
    std::vector<int> neighbours;     // with a map: in realm order, standing or not
    Odds changes;

    // The reigning ruler.
    struct Ruler {
        int reignEnd = INT_MAX;  // the year the reign ends
        int from = 0;            // the year of the crowning
        std::int64_t crowning = 0;
        int house = -1;  // index into the houses table
        bool conquered = false;  // the realm annexed a realm during the reign
        bool lost = false;       // the realm lost a war during the reign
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
    std::vector<NamePlace> risingNames;  // where it names realms
    std::vector<int> givenNames;  // per given name: how many of the realm's rulers bore it
};

// What a line of each kind is.
inline constexpr std::uint16_t kKindFlags[] = {
    kEventLine,                   // Event
    kOpeningLine,                 // Beginning
    kClosingLine,                 // Current
    kPinLine,                     // Pinned
    kRisingLine | kOpeningLine,   // Rising
    kCrowningLine,                // Crowning
    kReignEndLine,                // ReignEnd
};
static_assert(std::size(kKindFlags) == static_cast<std::size_t>(LineKind::ReignEnd) + 1);

// Makes room for a line of the realm in the year being written; inlined:
// every line is pushed.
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
    slot.named = false;
    if (rulers_)
        slot.line.ruler = realms_[static_cast<std::size_t>(realm)]->ruler.name;
    return slot;
}

// A number in Roman numerals (a regnal number, the number of a realm's name
// drawn again).
QString Roman(int number);
// The opening and closing texts in UTF-8, made once.
const std::string& BeginningUtf8();
const std::string& CurrentUtf8();

// Tells a listener one fact.
inline void TellTo(HistoryListener& listener, const LastingEnd& fact) { listener.lastingEnded(fact); }
inline void TellTo(HistoryListener& listener, const RealmRising& fact) { listener.realmRose(fact); }
inline void TellTo(HistoryListener& listener, const RealmFall& fact) { listener.realmFell(fact); }
inline void TellTo(HistoryListener& listener, const Reign& fact) { listener.reignEnded(fact); }

template <class Fact>
inline void WorldTimeline::tell(const Fact& fact, std::size_t slot)
{
    if (holding_)
        held_.push_back({slot, fact});
    else
        TellTo(*listener_, fact);
}

} // namespace engine
