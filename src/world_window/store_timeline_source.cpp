/*
 * Answers the timeline's questions by reading a shared, read-only WorldStore only when asked, so
 * nothing is copied out ahead of drawing. Marks come from a realm's year-ordered line indices: a
 * binary search finds the first visible year, then the lines are thinned to one per bucket of
 * years. Spans come from the store's lasting events, kept when their years overlap the view; for a
 * range of lanes, each one is given once. Year labels go through a YearLabels built once from the
 * request's calendar. Realm colours are worked out once from the map, when the request has one.
 */
#include "world_window/store_timeline_source.h"

#include "chronicle/map_facts.h"

#include <algorithm>

namespace world_window {

using engine::LineKind;

// labels_ reads through store_, which works only because store_ is declared, and so set, before
// labels_. Without a map realmColours_ stays empty, and every realm gets an empty colour.
StoreTimelineSource::StoreTimelineSource(std::shared_ptr<const WorldStore> store)
    : store_(std::move(store)), labels_(store_->request().calendar)
{
    if (const chronicle::MapWorld* map = store_->request().map.get()) {
        for (std::size_t realm = 0; realm < map->realms.size(); ++realm)
            realmColours_.push_back(QString::fromStdString(chronicle::MapRealmColour(map, static_cast<int>(realm))));
    }
}

int StoreTimelineSource::realmCount() const
{
    return static_cast<int>(store_->realmNames().size());
}

QString StoreTimelineSource::realmName(int realm) const
{
    return store_->realmNames().value(realm);
}

int StoreTimelineSource::firstYear() const
{
    return store_->request().from;
}

int StoreTimelineSource::lastYear() const
{
    return store_->request().to;
}

int StoreTimelineSource::categoryCount() const
{
    return static_cast<int>(store_->eventCategories().size());
}

QString StoreTimelineSource::categoryColour(int category) const
{
    const std::shared_ptr<const engine::Catalogue>& catalogue = store_->request().catalogue;
    // The count comes from the store's event categories but the colour from the catalogue; with no
    // catalogue, or a category past its list, the colour is empty.
    if (!catalogue || category < 0 || static_cast<std::size_t>(category) >= catalogue->categories.size())
        return {};
    return catalogue->categories[static_cast<std::size_t>(category)].colour;
}

QString StoreTimelineSource::realmColour(int realm) const
{
    return realm >= 0 && realm < realmColours_.size() ? realmColours_[realm] : QString();
}

void StoreTimelineSource::marks(int realm, int from, int to, int bucket, std::vector<timeline::Mark>& out) const
{
    if (realm < 0 || realm >= realmCount() || from > to)
        return;
    // A bucket below 1 counts as 1, so the division below never divides by zero; with 1 the scan
    // is skipped and each year's first line is its mark.
    bucket = std::max(bucket, 1);
    const std::span<const std::uint32_t> lines = store_->realmLines(realm);
    const auto yearOf = [&](std::uint32_t index) { return int{store_->line(index).year}; };
    // The realm's line indices are in year order, which this search and the one for the bucket's
    // end rely on.
    auto it = std::lower_bound(lines.begin(), lines.end(), from,
                               [&](std::uint32_t index, int year) { return yearOf(index) < year; });
    while (it != lines.end() && yearOf(*it) <= to) {
        // One mark per bucket: the first line of the bucket, or a fall,
        // rising or pin in it, which say more than an event.
        const int bucketEnd = from + ((yearOf(*it) - from) / bucket + 1) * bucket;
        // end is the first line in bucketEnd or later; it is always past `it`, because *it's year
        // is below bucketEnd, so the loop always moves on.
        const auto end = std::lower_bound(it, lines.end(), bucketEnd,
                                          [&](std::uint32_t index, int year) { return yearOf(index) < year; });
        auto chosen = it;
        for (auto look = it; look != end && bucket > 1; ++look) {
            const WorldStore::Line& line = store_->line(*look);
            // The last bucket can reach past `to`; lines beyond it are not looked at, and the
            // first line stays chosen.
            if (yearOf(*look) > to)
                break;
            if (line.falls || line.kind == static_cast<std::uint8_t>(LineKind::Rising) ||
                line.kind == static_cast<std::uint8_t>(LineKind::Pinned)) {
                chosen = look;
                break;
            }
            // A dense bucket is not read through: a few lines decide.
            if (look - it > 16)
                break;
        }
        out.push_back(markOf(*chosen));
        it = end;
    }
}

void StoreTimelineSource::spans(int from, int to, std::vector<timeline::Span>& out) const
{
    // The lasting events are in order of their start. The overlap test is inclusive at both ends:
    // one that ends in `from` or starts in `to` is kept.
    for (const WorldStore::Lasting& lasting : store_->lasting()) {
        if (lasting.from > to)
            break;  // in order of their start
        if (lasting.to < from)
            continue;
        out.push_back({lasting.realm, lasting.partner, lasting.from, lasting.to, lasting.category, lasting.line});
    }
}

timeline::Mark StoreTimelineSource::markOf(std::int64_t index) const
{
    const WorldStore::Line& line = store_->line(index);
    timeline::Mark mark;
    mark.year = line.year;
    mark.kind = static_cast<LineKind>(line.kind);
    // kNone becomes -1, the mark's "no category".
    mark.category = line.category == WorldStore::kNone ? -1 : line.category;
    mark.line = index;
    mark.falls = line.falls != 0;
    return mark;
}

void StoreTimelineSource::addSpan(std::uint32_t index, int from, int to, std::vector<timeline::Span>& out) const
{
    const WorldStore::Lasting& lasting = store_->lasting()[index];
    // The same inclusive overlap test as in spans().
    if (lasting.from <= to && lasting.to >= from)
        out.push_back({lasting.realm, lasting.partner, lasting.from, lasting.to, lasting.category, lasting.line});
}

void StoreTimelineSource::spansInLanes(int firstRealm, int lastRealm, int from, int to,
                                       std::vector<timeline::Span>& out) const
{
    // The lanes are clamped to the realms there are; an empty or reversed range gives nothing.
    firstRealm = std::max(firstRealm, 0);
    lastRealm = std::min(lastRealm, realmCount() - 1);
    if (firstRealm > lastRealm || from > to)
        return;
    const std::vector<WorldStore::Lasting>& all = store_->lasting();
    // Each event once: from the first of its realms in the lanes.
    for (int realm = firstRealm; realm <= lastRealm; ++realm) {
        for (const std::uint32_t index : store_->realmLasting(realm)) {
            const WorldStore::Lasting& lasting = all[index];
            if (lasting.from > to)
                break;  // in order of their start
            // With no partner (negative), low and high are both the realm itself.
            const int low = lasting.partner < 0 ? lasting.realm : std::min(lasting.realm, lasting.partner);
            const int high = std::max(lasting.realm, lasting.partner);
            // An event is given from its lower realm when that lies in the lanes, else from its
            // higher one. With lanes 3 to 6: realms 4 and 5 give it at 4; realms 1 and 5 give it
            // at 5; realms 1 and 8 give it at neither, and the loop below adds it.
            if (realm == (low >= firstRealm ? low : high))
                addSpan(index, from, to, out);
        }
    }
    // Events whose realms are both outside the lanes, one above and one
    // below: they reach across the first lane.
    store_->lastingAcross(firstRealm, [&](const std::vector<std::uint32_t>& list) {
        for (const std::uint32_t index : list) {
            const WorldStore::Lasting& lasting = all[index];
            if (lasting.from > to)
                break;
            if (std::min(lasting.realm, lasting.partner) < firstRealm &&
                std::max(lasting.realm, lasting.partner) > lastRealm)
                addSpan(index, from, to, out);
        }
    });
}

// A realm with no lines, or one out of range, spans the whole world.
timeline::YearRange StoreTimelineSource::realmYears(int realm) const
{
    if (realm < 0 || realm >= realmCount() || store_->realmLines(realm).empty())
        return {firstYear(), lastYear()};
    const std::span<const std::uint32_t> lines = store_->realmLines(realm);
    const WorldStore::Line& last = store_->line(lines.back());
    // A realm starts at its first line. It ends at its last line only when that line is a fall;
    // otherwise it lasts to the world's last year.
    return {store_->line(lines.front()).year, last.falls ? int{last.year} : lastYear()};
}

std::optional<timeline::LinePlace> StoreTimelineSource::place(std::int64_t index) const
{
    // Indices outside the store have no place.
    if (index < 0 || index >= store_->size())
        return std::nullopt;
    return timeline::LinePlace{store_->line(index).realm, markOf(index)};
}

void StoreTimelineSource::reigns(int realm, int from, int to, std::vector<timeline::Reign>& out) const
{
    const std::vector<WorldStore::Reign>& reigns = store_->reigns(realm);
    // In order, each ending where or before the next begins.
    auto it = std::lower_bound(reigns.begin(), reigns.end(), from,
                               [](const WorldStore::Reign& reign, int year) { return reign.to < year; });
    for (; it != reigns.end() && it->from <= to; ++it) {
        if (it->to >= from)
            out.push_back({it->from, it->to, it->name, it->house, it->line});
    }
}

std::vector<timeline::AgeMark> StoreTimelineSource::ages() const
{
    std::vector<timeline::AgeMark> marks;
    for (const engine::Age& age : store_->request().calendar.ages()) {
        // Ages with no start year get no mark.
        if (age.start)
            marks.push_back({static_cast<int>(*age.start), age.name});
    }
    return marks;
}

QString StoreTimelineSource::label(std::int16_t year) const
{
    std::string text;
    labels_.appendShortLabel(text, year);
    return QString::fromStdString(text);
}

QString StoreTimelineSource::yearLabel(int year) const
{
    // The year is narrowed to the int16_t that label() takes.
    return label(static_cast<std::int16_t>(year));
}

long long StoreTimelineSource::yearNumber(int year) const
{
    const engine::Calendar& calendar = store_->request().calendar;
    const int age = calendar.ageOf(year);
    // The year's number within its age, or the plain year when the calendar puts it in no age
    // (ageOf below 0).
    return age >= 0 ? calendar.numberIn(age, year) : year;
}

QString StoreTimelineSource::details(std::int64_t index) const
{
    if (index < 0 || index >= store_->size())
        return {};
    const WorldStore::Line& line = store_->line(index);
    // The first line reads "label realm: text". A ruler line follows when the store names one, and
    // an "after:" line follows when the line has a cause (index 0 or more).
    QString text = QStringLiteral("%1 %2: %3").arg(label(line.year), realmName(line.realm), store_->text(index));
    if (const QString& ruler = store_->ruler(index); !ruler.isEmpty())
        text += QStringLiteral("\nruler: %1").arg(ruler);
    if (const std::int64_t cause = store_->cause(index); cause >= 0) {
        const WorldStore::Line& made = store_->line(cause);
        text += QStringLiteral("\nafter: %1 %2: %3").arg(label(made.year), realmName(made.realm), store_->text(cause));
    }
    return text;
}

} // namespace world_window
