#pragma once

#include "engine/history_facts.h"
#include "engine/pin_schedule.h"
#include "engine/realm_walker.h"
#include "engine/world_plan.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <span>
#include <vector>

namespace engine {

class RealmNameMaker;

// The chronicles of all realms merged into one world timeline, with the world
// they make together: lines in year order, lines of the same year in realm
// order (a realm's own lines keep their order), each numbered by its place in
// the output and naming the line that made it.
//
// Each realm walks with its own sequence. It rolls its step when its previous
// line is written, and draws what it finds there when the output reaches that
// year and realm, so that it sees every fall, rising, lasting event and change
// of odds written before. A realm's scheduled years, the years it may not step
// over, are its pins and the ends of the lasting events it started.
//
// The world state lives here: which realms stand, fell or rose, the lasting
// events in progress (held by the realm that started them, by end year, with
// the pairs of realms they bind), and each realm's changes of odds until
// they expire. It grows with the realms and with what is in progress, never
// with the lines written: the timeline holds the lines of one realm's stop at
// a time.
//
// Draws of a realm's event: the category (a roll over the weights of the
// categories that have something to draw, each multiplied by its changes in
// force), the entry, for an entry that names {other} the partner (a roll over
// the standing realms in realm order, without the realm itself and, for an
// entry that lasts, without the realms in a lasting event with it), for an
// entry that founds a realm the name, then each follow-up, and for an entry
// that lasts its length. When the multiplied weights add up to more than
// kMostWeight, each is scaled down in proportion, rounded down (a category
// scaled to 0 is not drawn that year). A year with nothing to draw has no
// event. An end line: the entry of the end table (leaving out the outcomes
// that would end a realm with a pin in or after that year, and realms that
// rise when the world is full), the name of a realm that rises, the
// follow-ups.
//
// With a catalogue's [rulers], every realm has a line of rulers from its first
// line to the current year. A ruler is crowned right after the realm's first
// line (draws: the given name, the house, the crowning line and its
// follow-ups, the length of the reign). The year a reign ends is a scheduled
// year: after its lasting events' ends and its pins, the end line (draws: the
// epithet, the end line and its follow-ups), then the next crowning. An
// event with ends_reign ends the reign in its year (its epithet drawn after
// the entry, its partner and the name of a realm it founds); the next ruler is
// crowned right after its lines. A realm that falls ends its reign without an
// end line and without an epithet. Regnal numbers count the rulers of each
// given name per realm.
//
// A realm's next stop lies at most a step ahead, so the merge keeps a list of
// waiting realms for each year of the step ahead instead of a heap: a bucket
// queue whose buckets are reused in a ring, also known as a timing wheel
// (stop_schedule.cpp). A realm waits in O(1), and each year's list is taken
// whole.
//
// The timeline's sources, by concern: world_timeline.cpp, the per-line path
// (next, the stops, the drawn events; inlined into next()); stop_schedule.cpp,
// the schedule of stops; world_rules.cpp, the world's rules (events between
// realms, lasting events, changes of odds, rising and falling);
// dynasties.cpp; line_texts.cpp, the making of texts; history_told.cpp, the
// current year put in order and the facts told.
//
// The lines' texts are made in one form: as QStrings (ChronicleLine::text),
// or in UTF-8 (ChronicleLine::utf8) for an output in UTF-8, which then needs
// no conversion. A reign's texts are the same in both forms, but for its
// endText, which is left empty in UTF-8.
enum class TextForm : std::uint8_t { Utf16, Utf8 };

class WorldTimeline {
public:
    // The plan must outlive the timeline.
    explicit WorldTimeline(const WorldPlan& plan, TextForm form = TextForm::Utf16);
    ~WorldTimeline();
    WorldTimeline(const WorldTimeline&) = delete;
    WorldTimeline& operator=(const WorldTimeline&) = delete;

    // The next line of the world, or nullptr at the end. The line stays valid
    // until the next call.
    const ChronicleLine* next();

    // The names of the realms so far: the named ones, then the risen ones in
    // the order they rose. The list grows as realms rise.
    // Notes, from the next line on, where the texts name realms for {realm},
    // {other} and {new} (lineNames); off at first.
    void setNoteNames(bool on) { noteNames_ = on; }
    // Where the text of the line next() gave last names realms, in the order
    // written and in the units of the text's form; valid as long as that text.
    // Empty unless the names are noted.
    std::span<const NamePlace> lineNames() const
    {
        const Slot& slot = queue_[head_ - 1];
        return slot.named ? std::span<const NamePlace>(slotNames_[slot.names - 1]) : std::span<const NamePlace>();
    }
    const QStringList& realmNames() const { return names_; }
    // The random values each realm has drawn so far, by realm: what a walk
    // that only draws would draw (for measuring the engine against that).
    std::vector<std::uint64_t> drawsByRealm() const;

    // The most realms a world holds, the named ones included: no realm
    // rises in a world that holds as many.
    static constexpr int kMostRealms = 1000;

    // Told each fact of the world's history as it is settled (a lasting
    // event ended, a realm rose or fell, a reign ended), before the line it
    // comes with is handed out; none: nullptr. It must outlive the timeline.
    void setListener(HistoryListener* listener) { listener_ = listener; }

private:
    struct Realm;
    struct Lasting;
    struct Slot {
        ChronicleLine line;
        QString text;
        std::string utf8;  // the text in the UTF-8 form
        // In the UTF-8 form, a text that is one plain catalogue text is
        // viewed where it lies instead of copied into `utf8`.
        const std::string* whole = nullptr;
        bool ownText = false;  // the line's text is `text` (or `utf8`, or `whole`)
        // Where its text names realms: its list in slotNames_ (from 1; 0:
        // none yet), which holds this line's when `named` (else a line's before).
        bool named = false;
        std::uint32_t names = 0;
    };
    // A slot's list of the places of names, made when it first names a realm.
    std::vector<NamePlace>& namesOf(Slot& slot)
    {
        if (slot.names == 0) {
            slotNames_.emplace_back();
            slot.names = static_cast<std::uint32_t>(slotNames_.size());
        }
        return slotNames_[slot.names - 1];
    }

    // push, produce, moveOn, planStop, drawEvent and wait run for every
    // line: they are inlined into next().
    Slot& push(int realm, LineKind kind, int category = -1, int partner = -1);
    void prefetchAhead() const;
    void produce(int realm);
    void moveOn(int realm);
    void planStop(Realm& realm);
    void drawEvent(int realm);
    // The lines of an event that names another realm, founds a realm, ends
    // a reign, lasts or changes odds, with what it does to the world.
    void writeEventWithConsequences(int realm, int category, const CatalogueEntry& entry);
    // The cause of an event drawn from `category`: the latest change of its
    // odds in force for the realm, or 0.
    std::int64_t causeOfChangedOdds(Realm& realm, int category) const;
    void endLasting(int realm);
    // The ConditionState bits of the realm as of the year being written.
    unsigned conditionState(const Realm& realm) const;
    // The draw of a table for the realm, its conditions read.
    const WeightedDraw& tableDraw(int table, const Realm& realm) const
    {
        return conditioned_ ? catalogue_.followDraw(table, conditionState(realm)) : catalogue_.followDraw(table);
    }
    // An entry drawn at war with `partner` ends their lasting event, whose
    // end line is the line at `at` (and its partner's copy after it).
    void endLastingWith(int realm, int partner, std::size_t at, EventOutcome outcome);
    // Who lost and who conquered by a lasting event's end.
    void noteOutcome(int realm, int partner, const CatalogueEntry& end);
    // The line of the side left standing when a third realm annexed the
    // other side of their lasting event.
    void writeAnnexedElsewhere(int standing, int fallen, int by, const Lasting& lasting, std::int64_t cause);
    const WeightedDraw* categoryDraw(Realm& realm, unsigned mask, int year);
    // Brings the realm's changes of odds in force and out of it as of `year`.
    void bringOddsTo(Realm& realm, int year) const;
    int partnerAmongStanding(int realm, int roll) const;
    int lastingPartnerAmongStanding(const Realm& realm, int index, int roll) const;
    // With a map: the realm's standing neighbours into eligible_, without
    // those in a lasting event with it when `lasting`.
    void standingNeighbours(const Realm& realm, bool lasting);
    // A name made in the style of the table's names, none of them being free.
    QString madeName(int table, engine::Module1& module);
    // The name of the realm `entry` founds (it founds one), drawn from its
    // table and made unique, and the same in UTF-8 in that form.
    std::pair<QString, std::string> drawRisenName(const CatalogueEntry& entry, engine::Module1& module);
    void rise(int founder, const CatalogueEntry& entry, const QString& name, std::int64_t cause);
    void fall(int realm, std::size_t line, int by);
    void crown(int realm, std::int64_t cause);
    void endReign(int realm);
    void drawEpithet(Realm& realm);
    void reignOver(int realm, ReignEnding ending, std::size_t line);
    void appendFollowUps(const CatalogueEntry* entry, Slot& line, Slot* mirror, int realm, int partner,
                         engine::Module1& module);
    void appendRulerLine(int table, Slot& line, int realm);
    // Appends `text` to the line in the timeline's form: {realm} and the
    // ruler and house are `realm`'s, {other} is `other`'s (-1: none), {new}
    // is `risen`, which is also given in UTF-8 in that form: the realm that
    // rises from the line, or the realm `newRealm` when given.
    void appendText(Slot& line, const EventText& text, int realm, int other, QStringView risen = {},
                    std::string_view risenUtf8 = {}, int newRealm = -1)
    {
        if (!utf8_ || text.hasPlaceholders()) {
            appendNamed(line, text, realm, other, risen, risenUtf8, newRealm);
        } else if (text.plain() && line.utf8.empty() && !line.whole) {
            line.whole = &text.utf8Source();  // most lines: one text, no name to look up
        } else {
            keepWhole(line);
            text.appendTo(line.utf8, {}, {});
        }
    }
    // Copies a text viewed whole into the line's own, before more is added.
    static void keepWhole(Slot& line)
    {
        if (line.whole)
            line.utf8.assign(*std::exchange(line.whole, nullptr));
    }
    void appendNamed(Slot& line, const EventText& text, int realm, int other, QStringView risen,
                     std::string_view risenUtf8, int newRealm);
    // Gives the line a text that is not drawn: the opening and closing
    // texts (with the same in UTF-8, which outlives the timeline), a pin's.
    void setFixedText(Slot& line, QStringView text, const std::string* utf8 = nullptr);
    QStringView rulerOf(int realm) const;
    QStringView houseOf(int realm) const;
    bool hasPinFrom(const Realm& realm, int year) const;
    void wait(int realm, int year);
    bool reachNextYear();
    void sortNow();  // puts the realms of the year in realm order
    // The current year is written whole before its lines are handed out:
    // each realm's closing line then follows its last line of the year, a
    // partner's copy of another realm's event included, and a realm that
    // falls in it gets none.
    void writeLastYear();
    // Puts the held lines in the order they are handed out: each closing
    // line after its realm's last line, the ids numbered again to match.
    void orderLastYear(std::int64_t firstId);
    // Tells the facts held for the line about to be handed out, and lets the
    // lines up to the next such line be handed out; false when the current
    // year is all handed out.
    bool handOutHeld();
    // Tells a fact now, or holds it for the slot of the current year it
    // comes with.
    template <class Fact>
    void tell(const Fact& fact, std::size_t slot);
    void tellLastingEnd(int realm, const Lasting& lasting, LastingEnding ending, int fallen, std::int64_t ended,
                        std::size_t slot, EventOutcome outcome = EventOutcome::None);

    const WorldPlan& plan_;
    const Catalogue& catalogue_;
    PinSchedule pins_;  // before the realms, which read it
    std::vector<std::unique_ptr<Realm>> realms_;
    QStringList names_;
    const bool utf8_;                     // the texts are made in UTF-8
    std::vector<std::string> namesUtf8_;  // names_ in UTF-8, in that form
    QSet<QString> taken_;       // every realm's name, for the names of risen realms
    std::vector<int> standing_;  // the standing realms, in realm order
    int from_;
    int year_;  // the year being written
    const int years_;  // how many years, the founding and the current year included
    // The realms waiting for each year after the one being written, in the
    // order they came: the list of year Y is waiting_[(Y - from) & mask].
    std::vector<std::vector<int>> waiting_;
    const std::size_t waitingMask_;
    std::vector<int> now_;  // the realms of the year being written, in order
    std::vector<std::uint64_t> marks_;  // a bit per realm, to put a year's realms in order
    // The realms of a word of marks read without a branch. A year's list is
    // out of order when realms of different steps meet in it, as in the
    // floor benchmark's world of 1,000 realms at step 100: about 20 realms a
    // year (1,000 over a mean step of 50.5) in 16 words, 1.27 a word; four
    // cover all of a word in 99 words of 100 (a Poisson count of mean 1.27
    // exceeds 4 with odds of 1%), and the rest are read with a branch a
    // realm.
    static constexpr std::size_t kMarksReadAtOnce = 4;
    std::size_t position_ = 0;
    int current_ = -1;  // the realm whose lines are being handed out
    // The lines of the current realm's stop, handed out in order; the slots
    // keep their room from stop to stop.
    std::vector<Slot> queue_;
    std::size_t count_ = 0;
    std::size_t head_ = 0;
    // The slots' lists of the places of names: each slot keeps its own, so
    // that a line that names no realm costs nothing.
    std::vector<std::vector<NamePlace>> slotNames_;
    bool noteNames_ = false;
    RealmNaming noting_;  // the names of the text being made, when noted
    std::int64_t lastId_ = 0;
    // The current year being written whole (writeLastYear).
    bool holding_ = false;
    // A realm whose closing line waits for the rest of the current year,
    // with the slot it would have had.
    struct Closing {
        int realm;
        std::size_t at;
    };
    std::vector<Closing> closings_;
    // The facts settled in the current year, each told right before the
    // line it comes with is handed out.
    struct HeldFact {
        std::size_t slot;
        std::variant<LastingEnd, RealmRising, RealmFall, Reign> fact;
    };
    std::vector<HeldFact> held_;
    std::size_t nextHeld_ = 0;
    std::size_t heldCount_ = 0;  // the lines of the current year
    bool lastingBetweenRealms_ = false;  // some entry lasts and names {other}
    bool conditioned_ = false;  // some entry has a condition
    bool bordered_ = false;  // a map's borders: partners are neighbours
    std::vector<int> eligible_;  // with a map: the partners a draw is made among
    WeightedDraw scratch_;               // a draw made for one roll
    std::vector<std::int64_t> weights_;  // the categories' weights with their changes
    const RulerSection* rulers_ = nullptr;
    std::vector<std::unique_ptr<RealmNameMaker>> nameMakers_;  // by table, made when first needed
    HistoryListener* listener_ = nullptr;
};

} // namespace engine
