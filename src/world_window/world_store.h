#pragma once

#include "chronicle/chronicle_request.h"
#include "engine/realm_walker.h"
#include "engine/world_timeline.h"
#include "world_window/huge_page_allocator.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace world_window {

// A made world, held compactly for the window: each line once, in output
// order, as 20 bytes (year, realm, partner, category, kind, whether the realm
// falls there, its ruler as an index into its realm's rulers, its text as an
// index into the world's distinct texts, and its cause as a distance back),
// plus 4 bytes in its realm's list. The reigns are kept by realm. A
// chronicle repeats its texts (the catalogue's entries, the opening and
// closing lines, the pins), so the distinct texts are few beside the lines.
class WorldStore {
public:
    static constexpr std::uint16_t kNone = 0xFFFF;

    struct Line {
        std::int16_t year = 0;
        std::uint16_t realm = 0;
        std::uint16_t partner = kNone;
        std::uint16_t category = kNone;
        std::uint8_t kind = 0;   // chronicle::LineKind
        std::uint8_t falls = 0;  // the realm's last line: it falls here
        std::uint16_t ruler = kNone;  // index into the realm's rulers(); kNone: none
        std::uint32_t text = 0;  // index into texts()
        std::uint32_t back = 0;  // the cause: this many lines before; 0: none
    };
    static_assert(sizeof(Line) == 20);

    // A lasting event, from its start line.
    struct Lasting {
        std::int64_t line = 0;  // the start line's index
        int realm = 0;
        int partner = -1;
        int from = 0;
        int to = 0;  // its end year, or the current year when it does not end
        int category = -1;
    };

    // One reign of a realm.
    struct Reign {
        int from = 0;
        int to = 0;
        QString name;
        int house = -1;         // index into houses(); -1: none
        std::int64_t line = 0;  // the crowning line's index
    };

    explicit WorldStore(chronicle::ChronicleRequest request);

    // Adds the next line of the world, from a timeline that gives its texts
    // in UTF-8 (chronicle::TextForm::Utf8).
    void append(const engine::ChronicleLine& line);
    // Adds a reign as the world tells it, when it is over.
    void addReign(const engine::Reign& reign);
    // Ends a lasting event as the world tells it.
    void endLasting(const engine::LastingEnd& ended);
    // Once the last line is in: the realms' names (the risen ones too) and
    // the lists of each realm's lines.
    void finish(const QStringList& realmNames);
    // A finished store of the lines so far (the realms named so far), for
    // showing while the rest is made.
    std::unique_ptr<WorldStore> linesSoFar(const QStringList& realmNames) const;

    const chronicle::ChronicleRequest& request() const { return request_; }
    std::int64_t size() const { return static_cast<std::int64_t>(lines_.size()); }
    const Line& line(std::int64_t index) const { return lines_[static_cast<std::size_t>(index)]; }
    const QString& text(std::int64_t index) const { return texts_[line(index).text]; }
    // The index of the line that caused the line, or -1.
    std::int64_t cause(std::int64_t index) const
    {
        const std::uint32_t back = line(index).back;
        return back ? index - back : -1;
    }
    const QStringList& realmNames() const { return realmNames_; }
    // The style of the ruler reigning in a line's chronicle; empty when none.
    const QString& ruler(std::int64_t index) const;
    // A realm's reigns, in order; the houses they name.
    const std::vector<Reign>& reigns(int realm) const;
    const QStringList& houses() const { return houses_; }
    // The lasting events of a realm (its own and those it takes part in), as
    // indexes into lasting(), in order of their start.
    const std::vector<std::uint32_t>& realmLasting(int realm) const
    {
        return lastingByRealm_[static_cast<std::size_t>(realm)];
    }
    // The lasting events between realms whose realms reach across `realm`
    // (the lower one at or before it, the higher one at or after it), as
    // indexes into lasting(). Calls `take` with lists, each in order of start.
    template <typename Take>
    void lastingAcross(int realm, Take take) const
    {
        const std::size_t n = realmNames_.size();
        if (realm < 0 || static_cast<std::size_t>(realm) >= n)
            return;
        for (std::size_t node = n + static_cast<std::size_t>(realm); node > 0; node >>= 1)
            take(across_[node]);
    }
    // The category field of a line: the catalogue's category, or the name of
    // the kind ("beginning", "pinned", ...).
    QString categoryName(std::int64_t index) const;
    const QStringList& eventCategories() const { return categories_; }
    // The lines of one realm (its own and the mirrors in it), in order.
    std::span<const std::uint32_t> realmLines(int realm) const
    {
        const auto at = static_cast<std::size_t>(realm);
        return {realmLines_.data() + realmStart_[at], realmStart_[at + 1] - realmStart_[at]};
    }
    const std::vector<Lasting>& lasting() const { return lasting_; }
    std::size_t distinctTexts() const { return texts_.size(); }

    // What the store takes in memory, roughly.
    std::size_t memoryBytes() const;
    // The room taken for the lines to come, where they will lie.
    std::pair<void*, std::size_t> roomForLines()
    {
        return {lines_.data() + lines_.size(), (lines_.capacity() - lines_.size()) * sizeof(Line)};
    }

private:
    std::uint32_t textOf(std::string_view text);
    std::uint32_t keptTextOf(std::string_view text);

    chronicle::ChronicleRequest request_;
    std::vector<Line, HugePageAllocator<Line>> lines_;
    std::vector<QString> texts_;
    // The distinct texts while the world is made, as an open-addressed table
    // of (hash, index into texts_ + 1): a line's text is looked up without a
    // copy, and most lookups read one slot and one text.
    struct TextSlot {
        std::uint32_t hash = 0;
        std::uint32_t text = 0;  // 0: empty
    };
    std::vector<TextSlot> textTable_;
    std::vector<std::string> textKeys_;  // the distinct texts in UTF-8, as the timeline gives them
    // The texts the timeline keeps (ChronicleLine::utf8Kept), by where they
    // lie, one for each bucket of places.
    struct KeptText {
        const char* data = nullptr;
        std::size_t size = 0;
        std::uint32_t text = 0;  // index into texts_
    };
    std::array<KeptText, 1024> keptTexts_{};
    QStringList realmNames_;
    QStringList categories_;
    // Each realm's rulers, as its lines name them: a ruler follows another
    // in a realm's lines, so the last few are looked at, no hashing.
    std::vector<std::vector<QString>> rulers_;
    std::vector<std::vector<Reign>> reigns_;
    QStringList houses_;
    QHash<QString, int> houseIndex_;
    std::vector<std::vector<std::uint32_t>> lastingByRealm_;
    // The lasting events between realms over the realms they join, as a tree
    // of realm ranges (node i covers the ranges of 2i and 2i+1; the leaves
    // are at realm count + realm): each event is held by the few nodes whose
    // ranges make up its own.
    std::vector<std::vector<std::uint32_t>> across_;
    // Each realm's lines, one realm after another: realm r's are
    // realmLines_[realmStart_[r], realmStart_[r + 1]).
    std::vector<std::uint32_t, HugePageAllocator<std::uint32_t>> realmLines_;
    std::vector<std::size_t> realmStart_{0};
    std::vector<std::uint32_t> realmCounts_;  // while the world is made
    std::vector<Lasting> lasting_;
};

// How far a making has come, the wish to stop it, and the world's first
// lines once they are made, shared between the window's thread and the
// thread that makes the world.
class MakingProgress {
public:
    std::atomic<int> percent{0};
    std::atomic<bool> cancelled{false};

    // Called by the making.
    void offerFirstLines(std::shared_ptr<const WorldStore> lines)
    {
        const std::lock_guard lock(mutex_);
        firstLines_ = std::move(lines);
    }
    // The first lines offered and not yet taken, or null.
    std::shared_ptr<const WorldStore> takeFirstLines()
    {
        const std::lock_guard lock(mutex_);
        return std::move(firstLines_);
    }

private:
    std::mutex mutex_;
    std::shared_ptr<const WorldStore> firstLines_;
};

// How many lines a making offers first, in a store of their own, when the
// world has more: a few screens of the table, made in milliseconds.
inline constexpr std::uint32_t kFirstLines = 1u << 16;

// Makes the world of a checked request (its seed chosen) into a store; null
// when cancelled. Looks at the wish to stop every few thousand lines, and
// offers the first kFirstLines lines as a store of their own when the world
// has more.
std::unique_ptr<WorldStore> MakeWorld(const chronicle::ChronicleRequest& request, MakingProgress& progress);

} // namespace world_window
