#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// Where a realm's name was put into a line's text for {realm}, {other} or
// {new}: `size` units of the text from `at` (UTF-16 code units, or bytes in
// the UTF-8 form).
struct NamePlace {
    std::uint32_t at = 0;
    std::uint32_t size = 0;
    int realm = 0;
};

// The realms a text's {realm}, {other} and {new} name (-1: none), and where
// to note the places of their names.
struct RealmNaming {
    std::vector<NamePlace>* places = nullptr;
    int realm = -1;
    int other = -1;
    int risen = -1;
};

// An event text with its placeholders: {realm} names the realm whose
// chronicle the line is in, {other} the other realm of an event between two
// realms, {new} the realm that the entry makes rise, {ruler} the ruler
// reigning in the chronicle the line is in, {house} that ruler's house; {{ and
// }} write a brace. A substituted name is never read again.
class EventText {
public:
    // The text as written, or the message that tells what is wrong with its
    // braces.
    static std::variant<EventText, QString> parse(const QString& source);

    // Appends the text with its placeholders filled in; with `naming`, notes
    // where each realm's name went.
    void appendTo(QString& out, QStringView realm, QStringView other, QStringView risen = {},
                  QStringView ruler = {}, QStringView house = {}, const RealmNaming* naming = nullptr) const
    {
        if (plain_)
            out += source_;  // no placeholder and no doubled brace
        else
            appendPieces(out, realm, other, risen, ruler, house, naming);
    }
    // The same in UTF-8, from names in UTF-8: the pieces were encoded once,
    // so a line is made without a QString.
    void appendTo(std::string& out, std::string_view realm, std::string_view other, std::string_view risen = {},
                  std::string_view ruler = {}, std::string_view house = {},
                  const RealmNaming* naming = nullptr) const
    {
        if (plain_)
            out += utf8_;
        else
            appendPieces(out, realm, other, risen, ruler, house, naming);
    }

    const QString& source() const { return source_; }
    // The text as written, in UTF-8.
    const std::string& utf8Source() const { return utf8_; }
    bool namesOther() const { return namesOther_; }
    bool namesNew() const { return namesNew_; }
    bool namesRuler() const { return namesRuler_; }
    bool namesHouse() const { return namesHouse_; }
    // Whether it has any placeholder.
    bool hasPlaceholders() const { return hasPlaceholders_; }
    // Whether it is written as it stands: no placeholder and no doubled brace.
    bool plain() const { return plain_; }

    friend bool operator==(const EventText& a, const EventText& b) { return a.source_ == b.source_; }

private:
    enum class Part : std::uint8_t { Literal, Realm, Other, New, Ruler, House };
    struct Piece {
        Part part;
        QString literal;
        std::string utf8;  // the literal in UTF-8
    };

    void appendPieces(QString& out, QStringView realm, QStringView other, QStringView risen, QStringView ruler,
                      QStringView house, const RealmNaming* naming) const;
    void appendPieces(std::string& out, std::string_view realm, std::string_view other, std::string_view risen,
                      std::string_view ruler, std::string_view house, const RealmNaming* naming) const;
    template <bool kNoting, typename Text, typename Name>
    void appendEach(Text& out, Name realm, Name other, Name risen, Name ruler, Name house,
                    const RealmNaming* naming) const;

    // What every draw reads comes first: the flags, then the UTF-8 text.
    bool namesOther_ = false;
    bool namesNew_ = false;
    bool namesRuler_ = false;
    bool namesHouse_ = false;
    bool hasPlaceholders_ = false;
    bool plain_ = false;
    std::string utf8_;  // source_ in UTF-8
    QString source_;
    std::vector<Piece> pieces_;
};

// A change of odds that a line makes: for the `years` years after the
// line's year, the weight of `category` is multiplied by `times` in the
// line's realm, and also in the partner's when `both`.
struct OddsChange {
    int category = 0;  // index into Catalogue::categories
    int times = 1;     // 0 or more
    int years = 1;     // 1 or more
    bool both = false;

    friend bool operator==(const OddsChange&, const OddsChange&) = default;
};

// What the end line of a lasting event does to the realms.
enum class Outcome : std::uint8_t {
    None,
    Annexes,  // the realm annexes {other}: {other}'s chronicle ends
    Annexed,  // {other} annexes the realm: the realm's chronicle ends
};

// When an entry can be drawn: what must hold for the realm that draws.
enum class Condition : std::uint8_t {
    None,
    AtWar,           // the realm is in a lasting event with another realm
    AtPeace,         // it is not
    AtWarWithOther,  // the same, and {other} is drawn among the realms at war with it
    Conquered,       // the reigning ruler's realm annexed a realm during the reign
    Lost,            // the realm lost a war during the reign
    ShortReign,      // the reign has lasted at most kShortReignYears years
    LongReign,       // the reign has lasted at least kLongReignYears years
};

inline constexpr int kShortReignYears = 3;
inline constexpr int kLongReignYears = 30;

// How a lasting event between two realms ended for the realm that began it.
enum class EventOutcome : std::uint8_t { None, Won, Lost, Even };

struct CatalogueEntry {
    // What the draw of every line reads comes first, in as few cache lines
    // as can hold it; the partner's and the risen realm's texts come last.
    EventText text;
    int weight = 1;
    int follow = -1;  // the follow-up table drawn after it (index into Catalogue::tables)
    // A lasting event: it ends lastsMin..lastsMax years after it starts, with
    // a line drawn from the table `ends`. 0: it does not last.
    int lastsMin = 0;
    int lastsMax = 0;
    int ends = -1;                   // index into Catalogue::tables
    int founds = -1;                 // a realm rises, named from this table
    Outcome result = Outcome::None;  // entries of a table named by `ends`
    bool endsReign = false;          // the line ends the reign of the realm's ruler
    Condition when = Condition::None;
    // An end line's outcome for the realm that began the event: given, or
    // implied by `result`.
    EventOutcome outcome = EventOutcome::None;
    // Drawn "at war with other": the line ends the lasting event between the
    // two realms, in both.
    bool endsLasting = false;
    std::vector<OddsChange> after;   // the odds it changes

    // Made by Catalogue::prepare, and no part of what the entry is: for a
    // plain text whose follow-up table holds only plain texts, the text in
    // UTF-8 followed by each of them in turn, so that a line of the two is
    // written without being put together.
    struct Joined {
        std::vector<std::string> texts;
        friend bool operator==(const Joined&, const Joined&) { return true; }
    };
    Joined joined;

    std::optional<EventText> mirror;  // the partner's line of an event between realms
    std::optional<EventText> rising; // the first line of the realm that rises
    // A lasting event between two realms: the line of the side left standing
    // when a third realm annexes the other side ({other}: the annexed realm,
    // {new}: the realm that annexed it). None: it ends without a line.
    std::optional<EventText> annexedElsewhere;

    bool lasts() const { return lastsMin > 0; }

    friend bool operator==(const CatalogueEntry&, const CatalogueEntry&) = default;
};

// A named list of entries in the order written: a category, or a follow-up
// table. A category has a weight of its own in the category draw.
struct EntryTable {
    QString name;
    int weight = 1;
    QString colour;  // a category's "#RRGGBB" on the html page; empty: the palette's
    std::vector<CatalogueEntry> entries;
    // The lowest value of the roll that draws an entry; a table of the
    // built-in catalogue rolls 2..8. Which entry a random value picks does
    // not depend on it, so two tables that differ only here are alike.
    int firstRoll = 1;

    friend bool operator==(const EntryTable& a, const EntryTable& b)
    {
        return a.name == b.name && a.weight == b.weight && a.entries == b.entries;
    }
};

// One weighted draw: a roll lowest()..highest() over the total weight picks
// the first choice whose running total of weights reaches the roll.
class WeightedDraw {
public:
    explicit WeightedDraw(int firstRoll = 1) : lowest_(firstRoll) {}
    void add(int choice, int weight);
    // Empties the draw, keeping its room.
    void reset(int firstRoll = 1)
    {
        reached_.clear();
        choices_.clear();
        total_ = 0;
        lowest_ = firstRoll;
        unitWeights_ = true;
        counts_ = true;
        sixteenBits_ = false;
    }
    int total() const { return total_; }
    bool empty() const { return total_ == 0; }
    // The bounds of the roll: `total()` values from the first roll on.
    int lowest() const { return lowest_; }
    int highest() const { return lowest_ + total_ - 1; }
    // The choice for a roll between lowest() and highest().
    int choiceFor(int roll) const { return choiceAt(roll - lowest_); }
    // The choice for the roll lowest() + offset.
    int choiceAt(int offset) const
    {
        // Weights of 1 (as all of the built-in catalogue's): the roll counts
        // the choices, which are most often 0, 1, 2... themselves.
        if (counts_)
            return offset;
        if (unitWeights_)
            return choices_[static_cast<std::size_t>(offset)];
        return searchFor(offset + 1);
    }
    // Whether the roll's bounds and width lie within 16 bits, where
    // Module1::RollRange always rolls (as every prepared draw's do).
    bool rollsInSixteenBits() const { return sixteenBits_; }

private:
    int searchFor(int reached) const;

    std::vector<std::int32_t> reached_;  // running totals
    std::vector<int> choices_;
    std::int32_t total_ = 0;
    int lowest_;
    bool unitWeights_ = true;
    bool counts_ = true;  // weights of 1, and the choices are 0, 1, 2... in order
    bool sixteenBits_ = false;
};

// The line of rulers of every realm: how a ruler is named, how long a reign
// lasts, and the tables of the lines that crown a ruler and end a reign.
struct RulerSection {
    QString title;      // written before the given name; may be empty
    int names = -1;     // the given names (index into Catalogue::tables)
    int reignMin = 1;   // the length of a reign in years, drawn at each crowning
    int reignMax = 1;
    int crowned = -1;   // the table of the crowning line
    int ends = -1;      // the table of the line that ends a reign
    int houses = -1;    // the house names; -1: rulers have no house
    int newHouse = 0;   // the chance in percent that a succession brings a new house
    int epithets = -1;  // drawn when a reign ends; -1: no epithets
    // The title of the rulers of a realm of a form, {form, title}, in the
    // order of the forms: what a realm of a map is made with (its state's
    // form, "Empire"), read by the companion into the plan's titles. The
    // engine reads the plan's.
    std::vector<std::pair<QString, QString>> titlesByForm;

    friend bool operator==(const RulerSection&, const RulerSection&) = default;
};

// The largest total weight a draw can have: RollRange draws 16-bit widths.
inline constexpr int kMostWeight = 32767;

// The longest a lasting event can last: the number of years a walk can span.
inline constexpr int kLongestLasting = 18242;

// What a realm's draw must leave out, as bits: the entries that name {other}
// when no other realm stands, those that last and name {other} when every
// standing realm is in a lasting event with it already, and those that found
// a realm when the world is full.
enum DrawMask : unsigned {
    kNoPartner = 1u,
    kNoLastingPartner = 2u,
    kNoFounding = 4u,
    kDrawMasks = 8u,
};

// What the conditions of entries read of the realm that draws, as bits above
// the DrawMask bits: a draw's mask may carry them.
enum ConditionState : unsigned {
    kAtWar = 8u,
    kConquered = 16u,
    kLostWar = 32u,
    kShortReign = 64u,
    kLongReign = 128u,
    kConditionStates = 256u,  // every mask with its state bits
};

// The state bit a condition reads; 0 for none.
constexpr unsigned ConditionBit(Condition when)
{
    switch (when) {
    case Condition::None: return 0;
    case Condition::AtWar:
    case Condition::AtPeace:
    case Condition::AtWarWithOther: return kAtWar;
    case Condition::Conquered: return kConquered;
    case Condition::Lost: return kLostWar;
    case Condition::ShortReign: return kShortReign;
    case Condition::LongReign: return kLongReign;
    }
    return 0;
}

// Whether the condition holds in a realm whose state is `state`.
constexpr bool ConditionHolds(Condition when, unsigned state)
{
    return when == Condition::AtPeace ? (state & kAtWar) == 0 : (state & ConditionBit(when)) == ConditionBit(when);
}

// The tables of events a chronicle draws from: the categories, each with its
// entries, and the follow-up tables. Filled in, then prepared; a prepared
// catalogue does not change and is shared by every realm.
class Catalogue {
public:
    std::vector<EntryTable> categories;
    std::vector<EntryTable> tables;  // follow-up tables
    std::optional<RulerSection> rulers;  // every realm's line of rulers; none: no rulers

    // Makes the draws. The weights are checked already: every total lies
    // within 1..kMostWeight.
    void prepare();

    // The category draw, with or without the entries that name {other}: a
    // realm alone in its world leaves those out, and a category with no
    // other entries drops out.
    const WeightedDraw& categoryDraw(bool betweenRealms) const { return categoryDraw(betweenRealms ? 0u : kNoPartner); }
    const WeightedDraw& entryDraw(int category, bool betweenRealms) const
    {
        return entryDraw(category, betweenRealms ? 0u : kNoPartner);
    }
    // The same draws leaving out what `mask` (DrawMask bits) says.
    // The mask may carry ConditionState bits (those of categoryStates()):
    // the entries whose condition fails are left out too.
    const WeightedDraw& categoryDraw(unsigned mask) const
    {
        return mask < kDrawMasks ? categoryDraws_[mask] : stated_[mask].categories;
    }
    const WeightedDraw& entryDraw(int category, unsigned mask) const
    {
        return mask < kDrawMasks ? entryDraws_[mask][static_cast<std::size_t>(category)]
                                 : stated_[mask].entries[static_cast<std::size_t>(category)];
    }
    const WeightedDraw& followDraw(int table) const { return followDraws_[static_cast<std::size_t>(table)]; }
    // The draw of a table for a realm in `state` (ConditionState bits).
    const WeightedDraw& followDraw(int table, unsigned state) const
    {
        const auto t = static_cast<std::size_t>(table);
        const unsigned used = tableStates_[t];
        return used == 0 ? followDraws_[t] : statedFollowDraws_[t][(state & used) / kAtWar];
    }

    // Whether any entry has a condition: without, draws read no state.
    bool hasConditions() const { return conditions_; }
    // The ConditionState bits the categories' entries read.
    unsigned categoryStates() const { return categoryStates_; }

    // Whether any entry names {other}.
    bool hasEventsBetweenRealms() const { return betweenRealms_; }
    // Whether any entry lasts, founds a realm or changes odds: without them
    // a world is the realms' walks side by side.
    bool hasHistory() const { return history_; }

    friend bool operator==(const Catalogue& a, const Catalogue& b)
    {
        return a.categories == b.categories && a.tables == b.tables && a.rulers == b.rulers;
    }

private:
    // Fills each entry's joined texts.
    void joinFollowUps();

    WeightedDraw categoryDraws_[kDrawMasks];
    std::vector<WeightedDraw> entryDraws_[kDrawMasks];
    std::vector<WeightedDraw> followDraws_;
    // The draws of masks with state bits, for a catalogue with conditions.
    struct StatedDraws {
        WeightedDraw categories;
        std::vector<WeightedDraw> entries;
    };
    std::vector<StatedDraws> stated_;  // by mask; empty without conditions in categories
    std::vector<unsigned> tableStates_;  // per table: the state bits its entries read
    std::vector<std::vector<WeightedDraw>> statedFollowDraws_;  // per table read by state / kAtWar
    unsigned categoryStates_ = 0;
    bool conditions_ = false;
    bool betweenRealms_ = false;
    bool history_ = false;
};

// The names the chronicle's own lines have in the category field.
bool IsReservedCategoryName(QStringView name);

} // namespace engine
