#pragma once

#include "engine/pin_schedule.h"
#include "engine/realm_walker.h"
#include "engine/world_plan.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace chronicle {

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
// The years are few (at most 18,242), so the merge keeps a list of waiting
// realms per year instead of a heap.
class WorldTimeline {
public:
    // The plan must outlive the timeline.
    explicit WorldTimeline(const WorldPlan& plan);
    ~WorldTimeline();
    WorldTimeline(const WorldTimeline&) = delete;
    WorldTimeline& operator=(const WorldTimeline&) = delete;

    // The next line of the world, or nullptr at the end. The line stays valid
    // until the next call.
    const ChronicleLine* next();

    // The names of the realms so far: the named ones, then the risen ones in
    // the order they rose. The list grows as realms rise.
    const QStringList& realmNames() const { return names_; }

    // The most realms a world holds, the named ones included: no realm
    // rises in a world that holds as many.
    static constexpr int kMostRealms = 1000;

private:
    struct Realm;
    struct Slot {
        ChronicleLine line;
        QString text;
        bool ownText = false;  // the line's text is `text`
    };

    Slot& push(int realm, LineKind kind, int category = -1, int partner = -1);
    void produce(int realm);
    void moveOn(int realm);
    void planStop(Realm& realm);
    void drawEvent(int realm);
    void endLasting(int realm);
    const WeightedDraw* categoryDraw(Realm& realm, unsigned mask, int year);
    int partnerAmongStanding(int realm, int roll) const;
    QString uniqueName(const QString& drawn);
    void rise(int founder, const CatalogueEntry& entry, const QString& name, std::int64_t cause);
    void fall(int realm);
    void appendFollowUps(const CatalogueEntry* entry, Slot& line, Slot* mirror, int realm, int partner,
                         generator::Module1& module);
    bool hasPinFrom(const Realm& realm, int year) const;
    void wait(int realm, int year);
    bool reachNextYear();

    const WorldPlan& plan_;
    const Catalogue& catalogue_;
    PinSchedule pins_;  // before the realms, which read it
    std::vector<std::unique_ptr<Realm>> realms_;
    QStringList names_;
    QSet<QString> taken_;       // every realm's name, for the names of risen realms
    std::vector<int> standing_;  // the standing realms, in realm order
    int from_;
    int year_;  // the year being written
    // The realms waiting for each year (index year - from), as linked lists.
    std::vector<int> first_;
    std::vector<int> last_;
    std::vector<int> following_;  // per realm: the next realm in its list
    std::vector<int> now_;        // the realms of the year being written, in order
    std::size_t position_ = 0;
    int current_ = -1;  // the realm whose lines are being handed out
    // The lines of the current realm's stop, handed out in order; the slots
    // keep their room from stop to stop.
    std::vector<Slot> queue_;
    std::size_t count_ = 0;
    std::size_t head_ = 0;
    std::int64_t lastId_ = 0;
    bool lastingBetweenRealms_ = false;  // some entry lasts and names {other}
    WeightedDraw scratch_;               // a draw made for one roll
    std::vector<int> eligible_;          // partners for a lasting event
    std::vector<std::int64_t> weights_;  // the categories' weights with their changes
};

} // namespace chronicle
