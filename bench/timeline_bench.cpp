// Panning the timeline of the largest world: 1,000 realms over 18,242 years,
// a line in every year of every realm (about 18 million), lasting events
// every few decades (a quarter of them wars between two realms) and reigns
// of 25 years. Each frame pans the view, so the visible part is laid out
// from the source's answers and painted afresh into a 1280 x 800 image, at
// several zooms. The goal is a frame within 16 ms; the baseline is the same
// frame of an empty world of as many realms (names, axis and lanes only),
// so that the ratio tells what drawing the lines adds.
//
// The source is made up as it is asked, at the cost of what it answers, so
// that the figures are those of the view; a real world's source adds its own
// look-ups.

#include "timeline_view/timeline_view.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdint>

namespace {

constexpr int kRealms = 1000;
constexpr int kFirst = -8241;
constexpr int kLast = 10000;
constexpr int kSpanEvery = 37;
constexpr int kLongestSpan = 40;
constexpr int kReignYears = 25;

std::uint32_t Hash(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return h;
}

class SyntheticSource final : public timeline::TimelineSource {
public:
    explicit SyntheticSource(bool withLines) : withLines_(withLines)
    {
        for (int i = 0; i < int(names_.size()); ++i)
            names_[std::size_t(i)] = QStringLiteral("Ruler %1 the Bold").arg(i);
    }

    int realmCount() const override { return kRealms; }
    QString realmName(int realm) const override { return QStringLiteral("Realm %1").arg(realm); }
    int firstYear() const override { return kFirst; }
    int lastYear() const override { return kLast; }
    int categoryCount() const override { return 12; }

    timeline::YearRange realmYears(int realm) const override
    {
        // One realm in four rises late; one in four falls early.
        const std::uint32_t h = Hash(std::uint32_t(realm), 1);
        const int from = h % 4 == 0 ? kFirst + int(h % 9000) : kFirst;
        const int to = (h >> 8) % 4 == 0 ? std::min(kLast, from + 2000 + int((h >> 10) % 8000)) : kLast;
        return {from, to};
    }

    void marks(int realm, int from, int to, int bucket, std::vector<timeline::Mark>& out) const override
    {
        if (!withLines_)
            return;
        const timeline::YearRange years = realmYears(realm);
        for (long long start = from; start <= to; start += bucket) {
            const int year = int(std::max<long long>(start, years.from));
            if (year > years.to || year > to || year >= start + bucket)
                continue;
            const bool falls = year == years.to && years.to < kLast;
            const std::uint32_t h = Hash(std::uint32_t(realm), std::uint32_t(year));
            const auto kind = year == years.from ? (years.from > kFirst ? engine::LineKind::Rising
                                                                         : engine::LineKind::Beginning)
                                                 : engine::LineKind::Event;
            out.push_back({year, kind, kind == engine::LineKind::Event ? int(h % 20) : -1,
                           std::int64_t(realm) * 20000 + (year - kFirst), falls});
        }
    }

    void spans(int from, int to, std::vector<timeline::Span>& out) const override
    {
        spansInLanes(0, kRealms - 1, from, to, out);
    }

    void spansInLanes(int firstRealm, int lastRealm, int from, int to,
                      std::vector<timeline::Span>& out) const override
    {
        if (!withLines_)
            return;
        // A war's partner is at most five realms below it.
        for (int realm = std::max(0, firstRealm - 5); realm <= lastRealm; ++realm) {
            const timeline::YearRange years = realmYears(realm);
            const int firstSlot = (std::max(from, years.from) - kLongestSpan - kFirst) / kSpanEvery;
            const int lastSlot = (std::min(to, years.to) - kFirst) / kSpanEvery;
            for (int slot = std::max(0, firstSlot); slot <= lastSlot; ++slot) {
                const std::uint32_t h = Hash(std::uint32_t(realm) + 7919u, std::uint32_t(slot));
                const int start = kFirst + slot * kSpanEvery + int(h % 10);
                const int end = std::min(years.to, start + 5 + int((h >> 4) % (kLongestSpan - 5)));
                if (start > to || end < from || start < years.from)
                    continue;
                const int partner = (h >> 12) % 4 == 0 ? std::min(kRealms - 1, realm + 1 + int((h >> 14) % 5)) : -1;
                if (partner == realm)
                    continue;
                if (realm < firstRealm && partner < firstRealm)
                    continue;
                out.push_back({realm, partner, start, end, int((h >> 20) % 20),
                               std::int64_t(realm) * 20000 + (start - kFirst)});
            }
        }
    }

    void reigns(int realm, int from, int to, std::vector<timeline::Reign>& out) const override
    {
        if (!withLines_)
            return;
        const timeline::YearRange years = realmYears(realm);
        const int firstSlot = (std::max(from, years.from) - kFirst) / kReignYears;
        const int lastSlot = (std::min(to, years.to) - kFirst) / kReignYears;
        for (int slot = firstSlot; slot <= lastSlot; ++slot) {
            const int start = std::max(years.from, kFirst + slot * kReignYears);
            const int end = std::min(years.to, start + kReignYears - 1);
            const std::uint32_t h = Hash(std::uint32_t(realm) + 104729u, std::uint32_t(slot));
            out.push_back({start, end, names_[h % names_.size()], int((h >> 8) % 7),
                           std::int64_t(realm) * 20000 + (start - kFirst)});
        }
    }

    std::vector<timeline::AgeMark> ages() const override
    {
        return {{kFirst, "First Age"}, {-3000, "Second Age"}, {3441, "Third Age"}, {6462, "Fourth Age"}};
    }

    QString details(std::int64_t line) const override { return QString::number(line); }

private:
    bool withLines_;
    std::array<QString, 64> names_;
};

// 0: the whole range in view; otherwise pixels per year.
constexpr std::array<double, 5> kZooms = {0, 0.5, 2, 10, 40};

void PanFrames(benchmark::State& state, bool withLines)
{
    const SyntheticSource source(withLines);
    timeline::TimelineView view;
    view.resize(1280, 800);
    view.setSource(&source);
    view.show();
    QApplication::processEvents();
    const double zoom = kZooms[std::size_t(state.range(0))];
    if (zoom > 0)
        view.setPixelsPerYear(zoom, view.laneArea().left());
    view.setLeftYear(kFirst + (kLast - kFirst) / 3.0);
    view.verticalScrollBar()->setValue(400 * timeline::lane::kHeight);

    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        // Pan right and down, turning back now and then, as a drag would.
        const int direction = (step++ / 60) % 2 == 0 ? 1 : -1;
        view.setLeftYear(view.leftYear() + direction * 23.0 / view.pixelsPerYear());
        QScrollBar* lanes = view.verticalScrollBar();
        lanes->setValue(lanes->value() + direction * 7);
        view.viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["bucket"] = view.bucketYears();
}

void BM_PanFrame(benchmark::State& state)
{
    PanFrames(state, true);
}

void BM_PanFrameEmptyWorld(benchmark::State& state)
{
    PanFrames(state, false);
}

BENCHMARK(BM_PanFrame)->DenseRange(0, int(kZooms.size()) - 1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PanFrameEmptyWorld)->DenseRange(0, int(kZooms.size()) - 1)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("zoom arguments: 0 = the whole range; 1..4 = 0.5, 2, 10, 40 pixels per year\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
