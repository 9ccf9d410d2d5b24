#pragma once

#include "engine/year_labels.h"
#include "timeline_view/timeline_source.h"
#include "world_window/world_store.h"

#include <memory>

namespace world_window {

// The timeline's view of a made world: it reads the store as the timeline
// draws, a realm's marks by searching its list of lines for the visible
// years, so that drawing costs what is on screen.
class StoreTimelineSource final : public timeline::TimelineSource {
public:
    explicit StoreTimelineSource(std::shared_ptr<const WorldStore> store);

    int realmCount() const override;
    QString realmName(int realm) const override;
    int firstYear() const override;
    int lastYear() const override;
    int categoryCount() const override;
    QString categoryColour(int category) const override;
    QString realmColour(int realm) const override;
    void marks(int realm, int from, int to, int bucket, std::vector<timeline::Mark>& out) const override;
    void spans(int from, int to, std::vector<timeline::Span>& out) const override;
    void reigns(int realm, int from, int to, std::vector<timeline::Reign>& out) const override;
    std::vector<timeline::AgeMark> ages() const override;
    QString details(std::int64_t line) const override;
    QString yearLabel(int year) const override;
    long long yearNumber(int year) const override;
    void spansInLanes(int firstRealm, int lastRealm, int from, int to, std::vector<timeline::Span>& out) const override;
    timeline::YearRange realmYears(int realm) const override;
    std::optional<timeline::LinePlace> place(std::int64_t line) const override;

    // A line's label without its trailing blanks ("00150 BC").
    QString label(std::int16_t year) const;

private:
    timeline::Mark markOf(std::int64_t index) const;
    void addSpan(std::uint32_t lasting, int from, int to, std::vector<timeline::Span>& out) const;

    std::shared_ptr<const WorldStore> store_;
    engine::YearLabels labels_;
    QStringList realmColours_;  // the map's realms'; none without a map
};

} // namespace world_window
