/*
 * A scripted TimelineSource for tests. A test adds realms, marks, lasting events and reigns, each
 * given the next line id from one shared counter, and the fake answers the source's queries from
 * those lists. Each realm keeps its marks sorted by year, so marks() can binary-search and bucket
 * them. places_ maps each line id to its realm and year for details() and place(). The mark, reign
 * and lane-span queries are logged in mutable vectors, so even const calls record what they were
 * asked, and forgetQuestions() clears the logs between steps.
 */
#pragma once

#include "timeline_view/timeline_source.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace test_support {

// A world told line by line to the timeline: realms with their marks, lasting
// events and reigns, and the ages. It answers as a TimelineSource would and
// keeps every question it was asked. Each line added gets the next id.
class FakeTimelineSource final : public timeline::TimelineSource {
public:
    struct Asked {
        int realm = 0;   // for spans: the first realm
        int from = 0;
        int to = 0;
        int bucket = 0;  // for spans: the last realm; reigns: 0
    };

    int first = 0;
    int last = 0;
    std::vector<timeline::AgeMark> ageList;
    // These logs are mutable because the queries that fill them are const overrides.
    mutable std::vector<Asked> marksAsked;
    mutable std::vector<Asked> reignsAsked;
    mutable std::vector<Asked> spansAsked;
    // A category with no entry here gets an empty colour.
    std::map<int, QString> colours;  // the catalogue's own colours, by category
    // How the world names and numbers its years; none: the signed years.
    std::function<QString(int)> labelOf;
    std::function<long long(int)> numberOf;

    FakeTimelineSource(int firstYear, int lastYear) : first(firstYear), last(lastYear) {}

    // Without a range of its own, the realm spans the whole world.
    int addRealm(const QString& name) { return addRealm(name, first, last); }
    int addRealm(const QString& name, int from, int to)
    {
        realms_.push_back({name, {}, {}, {from, to}});
        return static_cast<int>(realms_.size()) - 1;
    }

    std::int64_t addMark(int realm, int year, engine::LineKind kind = engine::LineKind::Event,
                         int category = 0, bool falls = false)
    {
        // Marks and reigns draw from the same counter, so no two added lines share an id.
        const std::int64_t line = nextLine_++;
        std::vector<timeline::Mark>& marks = realms_[std::size_t(realm)].marks;
        const timeline::Mark mark{year, kind, category, line, falls};
        // upper_bound places the new mark after any marks of the same year, so marks of one year
        // keep the order they were added in.
        marks.insert(std::upper_bound(marks.begin(), marks.end(), year,
                                      [](int y, const timeline::Mark& m) { return y < m.year; }),
                     mark);
        places_[line] = {realm, mark};
        return line;
    }

    // A lasting event and the mark of its start line.
    std::int64_t addSpan(int realm, int partner, int from, int to, int category)
    {
        // A span's start is also an ordinary event mark, so marks() shows it, and the span points
        // to that mark's line.
        const std::int64_t line = addMark(realm, from, engine::LineKind::Event, category);
        spans_.push_back({realm, partner, from, to, category, line});
        return line;
    }

    std::int64_t addReign(int realm, int from, int to, const QString& name, int house = -1)
    {
        const std::int64_t line = nextLine_++;
        realms_[std::size_t(realm)].reigns.push_back({from, to, name, house, line});
        // A reign line gets a place, with category -1, but no entry in the realm's marks. So
        // details() and place() find it, while marks() never returns it.
        places_[line] = {realm, {from, engine::LineKind::Event, -1, line, false}};
        return line;
    }

    void forgetQuestions()
    {
        marksAsked.clear();
        reignsAsked.clear();
        spansAsked.clear();
    }

    int realmCount() const override { return static_cast<int>(realms_.size()); }
    QString realmName(int realm) const override { return realms_[std::size_t(realm)].name; }
    int firstYear() const override { return first; }
    int lastYear() const override { return last; }
    // The category count is fixed at 12 whatever categories the marks use.
    int categoryCount() const override { return 12; }
    QString categoryColour(int category) const override
    {
        const auto it = colours.find(category);
        return it == colours.end() ? QString() : it->second;
    }

    // One mark per bucket counted from `from`: the first, unless a fall,
    // rising or pin follows in the same bucket.
    void marks(int realm, int from, int to, int bucket, std::vector<timeline::Mark>& out) const override
    {
        marksAsked.push_back({realm, from, to, bucket});
        const std::vector<timeline::Mark>& marks = realms_[std::size_t(realm)].marks;
        // This finds the first mark in or after `from`.
        auto it = std::lower_bound(marks.begin(), marks.end(), from,
                                   [](const timeline::Mark& m, int y) { return m.year < y; });
        // `out` may already hold marks from earlier calls, so only marks added by this call start
        // or replace a bucket.
        const std::size_t before = out.size();
        long long bucketEnd = 0;
        for (; it != marks.end() && it->year <= to; ++it) {
            if (out.size() == before || it->year > bucketEnd) {
                // The bucket end is measured from `from`. For example, with from -500 and bucket
                // 100, year -450 gives -500 + 0 + 99 = -401, so -401 shares that bucket and -400
                // starts the next. long long keeps the sums from overflowing int.
                bucketEnd = from + (static_cast<long long>(it->year) - from) / bucket * bucket + bucket - 1;
                out.push_back(*it);
            } else if (Preferred(*it) && !Preferred(out.back())) {
                out.back() = *it;
            }
        }
    }

    void spans(int from, int to, std::vector<timeline::Span>& out) const override
    {
        for (const timeline::Span& span : spans_) {
            // The overlap test is inclusive at both ends.
            if (span.from <= to && span.to >= from)
                out.push_back(span);
        }
    }

    void spansInLanes(int firstRealm, int lastRealm, int from, int to,
                      std::vector<timeline::Span>& out) const override
    {
        spansAsked.push_back({firstRealm, from, to, lastRealm});
        // The question is logged, with the last realm in `bucket`, and then passed to
        // TimelineSource's own spansInLanes.
        TimelineSource::spansInLanes(firstRealm, lastRealm, from, to, out);
    }

    void reigns(int realm, int from, int to, std::vector<timeline::Reign>& out) const override
    {
        // Reign questions have no bucket, so 0 is logged in its place.
        reignsAsked.push_back({realm, from, to, 0});
        for (const timeline::Reign& reign : realms_[std::size_t(realm)].reigns) {
            if (reign.from <= to && reign.to >= from)
                out.push_back(reign);
        }
    }

    std::vector<timeline::AgeMark> ages() const override { return ageList; }

    // "Realm, year: line N".
    QString details(std::int64_t line) const override
    {
        const auto it = places_.find(line);
        if (it == places_.end())
            return {};
        return QStringLiteral("%1, %2: line %3")
            .arg(realmName(it->second.realm))
            .arg(it->second.mark.year)
            .arg(line);
    }

    // Without labelOf, the base class's label is used; without numberOf, the number is the year
    // itself.
    QString yearLabel(int year) const override { return labelOf ? labelOf(year) : TimelineSource::yearLabel(year); }
    long long yearNumber(int year) const override { return numberOf ? numberOf(year) : year; }

    timeline::YearRange realmYears(int realm) const override { return realms_[std::size_t(realm)].years; }

    std::optional<timeline::LinePlace> place(std::int64_t line) const override
    {
        const auto it = places_.find(line);
        if (it == places_.end())
            return std::nullopt;
        return it->second;
    }

private:
    struct Realm {
        QString name;
        std::vector<timeline::Mark> marks;
        std::vector<timeline::Reign> reigns;
        timeline::YearRange years;
    };

    static bool Preferred(const timeline::Mark& mark)
    {
        // A fall, a rising or a pin outranks other marks in the same bucket.
        return mark.falls || mark.kind == engine::LineKind::Rising || mark.kind == engine::LineKind::Pinned;
    }

    std::vector<Realm> realms_;
    std::vector<timeline::Span> spans_;
    std::map<std::int64_t, timeline::LinePlace> places_;
    std::int64_t nextLine_ = 0;
};

} // namespace test_support
