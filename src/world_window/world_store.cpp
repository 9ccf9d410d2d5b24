#include "world_window/world_store.h"

#include "engine/builtin_catalogue.h"
#include "engine/catalogue_model.h"
#include "engine/world_timeline.h"
#include "world_window/pages_ahead.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace world_window {

using engine::ChronicleLine;
using engine::LineKind;

namespace {

// Both halves of the 128-bit product, folded.
std::uint64_t Fold(std::uint64_t a, std::uint64_t b)
{
    __extension__ using Wide = unsigned __int128;
    const Wide product = static_cast<Wide>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

std::uint64_t Word(const unsigned char* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

// A quick hash of a text's bytes, sixteen at a time: wyhash's way (Wang Yi's,
// public domain), with its constants: each step folds the 128-bit product of
// two words mixed with odd constants of balanced bits, which spreads every
// bit of both over the result. Enough for a table of a world's distinct
// texts; not meant to stand against chosen inputs.
std::uint64_t HashOf(std::string_view text)
{
    constexpr std::uint64_t kSeeds[] = {0xa0761d6478bd642full, 0xe7037ed1a0b428dbull, 0x8ebc6af09c88c6e3ull};
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::uint64_t hash = size ^ kSeeds[0];
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16)
        hash = Fold(Word(bytes + at) ^ kSeeds[1], Word(bytes + at + 8) ^ hash);
    // The last bytes: the last sixteen again when there were as many, else
    // what is left, padded with zeros.
    std::uint64_t last[2] = {0, 0};
    if (size >= 16)
        std::memcpy(last, bytes + size - 16, 16);
    else
        std::memcpy(last, bytes, size);
    return Fold(last[0] ^ kSeeds[2], last[1] ^ hash);
}

} // namespace

WorldStore::WorldStore(chronicle::ChronicleRequest request) : request_(std::move(request))
{
    const engine::Catalogue& catalogue =
        request_.catalogue ? *request_.catalogue : engine::BuiltInCatalogue();
    for (const engine::EntryTable& category : catalogue.categories)
        categories_.push_back(category.name);
    // Room for the lines a walk of this step is likely to make, taken at
    // once rather than copied as it grows; what stays untouched costs no
    // memory.
    const double step = request_.increment <= 1 ? 1.0 : (request_.increment + 1) / 2.0;
    const double lines = static_cast<double>(request_.realms.size()) * ((request_.to - request_.from) / step + 2);
    lines_.reserve(static_cast<std::size_t>(std::min(lines, 20'000'000.0)));
}

void WorldStore::append(const ChronicleLine& line)
{
    Line stored;
    stored.year = line.year;
    stored.realm = static_cast<std::uint16_t>(line.realm);
    stored.partner = line.partner >= 0 ? static_cast<std::uint16_t>(line.partner) : kNone;
    stored.category = line.category >= 0 ? static_cast<std::uint16_t>(line.category) : kNone;
    stored.kind = static_cast<std::uint8_t>(line.kind);
    stored.falls = line.falls() ? 1 : 0;
    if (!line.ruler.isEmpty()) {
        if (rulers_.size() <= stored.realm)
            rulers_.resize(stored.realm + 1u);
        std::vector<QString>& known = rulers_[stored.realm];
        // The ruler is the last one named in this realm's lines, or one of
        // the few before (a reign's epithet comes with its end).
        std::size_t found = known.size();
        for (std::size_t look = known.size(); look > 0 && known.size() - look < 4; --look) {
            if (known[look - 1] == line.ruler) {
                found = look - 1;
                break;
            }
        }
        if (found == known.size() && known.size() < kNone)
            known.push_back(line.ruler.toString());
        if (found < known.size())
            stored.ruler = static_cast<std::uint16_t>(found);
    }
    const auto index = static_cast<std::int64_t>(lines_.size());
    if (line.cause > 0)
        stored.back = static_cast<std::uint32_t>(index + 1 - line.cause);

    stored.text = line.utf8Kept ? keptTextOf(line.utf8) : textOf(line.utf8);
    if (realmCounts_.size() <= stored.realm)
        realmCounts_.resize(stored.realm + 1u, 0);
    ++realmCounts_[stored.realm];

    // A lasting event: its start line, not the partner's copy. It lasts to
    // the year drawn until the world tells how it ended.
    if ((line.flags & (engine::kStartLine | engine::kMirrorLine)) == engine::kStartLine) {
        const int to = line.lastsUntil == ChronicleLine::kOpenEnded ? request_.to : line.lastsUntil;
        lasting_.push_back({index, line.realm, line.partner, line.year, to, line.category});
    }
    lines_.push_back(stored);
}

void WorldStore::endLasting(const engine::LastingEnd& ended)
{
    // In order of their start lines, which come before the end is told.
    const std::int64_t start = ended.lasting - 1;
    const auto found = std::lower_bound(lasting_.begin(), lasting_.end(), start,
                                        [](const Lasting& lasting, std::int64_t line) { return lasting.line < line; });
    if (found != lasting_.end() && found->line == start)
        found->to = ended.to;
}

std::uint32_t WorldStore::keptTextOf(std::string_view text)
{
    // Most lines view one of the catalogue's texts: found by where it lies.
    // The texts lie in strings of the heap, at addresses of 8-byte alignment
    // or more: the low three bits say nothing and are dropped; the bits from
    // 13 up (which page of 8 KiB) are folded onto those below, so that texts
    // allocated far apart do not take turns in one bucket. A text seen
    // again after its bucket was taken is looked up by its bytes: a miss
    // costs a lookup, never a wrong text.
    const auto at = reinterpret_cast<std::uintptr_t>(text.data());
    KeptText& kept = keptTexts_[((at >> 3) ^ (at >> 13)) % keptTexts_.size()];
    if (kept.data != text.data() || kept.size != text.size())
        kept = {text.data(), text.size(), textOf(text)};
    return kept.text;
}

std::uint32_t WorldStore::textOf(std::string_view text)
{
    if (texts_.size() * 2 >= textTable_.size()) {
        // Twice the room, the texts placed again.
        std::vector<TextSlot> grown(std::max<std::size_t>(textTable_.size() * 2, 1024));
        const std::size_t mask = grown.size() - 1;
        for (const TextSlot& slot : textTable_) {
            if (slot.text == 0)
                continue;
            std::size_t at = HashOf(textKeys_[slot.text - 1]) & mask;
            while (grown[at].text != 0)
                at = (at + 1) & mask;
            grown[at] = slot;
        }
        textTable_ = std::move(grown);
    }
    const std::uint64_t hash = HashOf(text);
    const auto check = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = textTable_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        TextSlot& slot = textTable_[at];
        if (slot.text == 0) {
            texts_.push_back(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
            textKeys_.emplace_back(text);
            slot = {check, static_cast<std::uint32_t>(texts_.size())};
            return slot.text - 1;
        }
        if (slot.hash == check && textKeys_[slot.text - 1] == text)
            return slot.text - 1;
    }
}

void WorldStore::addReign(const engine::Reign& reign)
{
    if (reign.realm < 0)
        return;
    Reign kept;
    kept.from = reign.from;
    kept.to = reign.to;
    kept.name = reign.name.toString();
    if (!reign.house.isEmpty()) {
        const QString house = reign.house.toString();
        auto found = houseIndex_.constFind(house);
        if (found == houseIndex_.cend()) {
            found = houseIndex_.insert(house, static_cast<int>(houses_.size()));
            houses_.push_back(house);
        }
        kept.house = found.value();
    }
    kept.line = reign.crowning - 1;
    if (reigns_.size() <= static_cast<std::size_t>(reign.realm))
        reigns_.resize(static_cast<std::size_t>(reign.realm) + 1);
    reigns_[static_cast<std::size_t>(reign.realm)].push_back(std::move(kept));
}

const QString& WorldStore::ruler(std::int64_t index) const
{
    static const QString none;
    const Line& stored = line(index);
    if (stored.ruler == kNone || stored.realm >= rulers_.size())
        return none;
    return rulers_[stored.realm][stored.ruler];
}

const std::vector<WorldStore::Reign>& WorldStore::reigns(int realm) const
{
    static const std::vector<Reign> none;
    if (realm < 0 || static_cast<std::size_t>(realm) >= reigns_.size())
        return none;
    return reigns_[static_cast<std::size_t>(realm)];
}

void WorldStore::finish(const QStringList& realmNames)
{
    realmNames_ = realmNames;
    // The lasting events by realm, and those between realms over the range
    // of realms they join.
    const std::size_t realms = static_cast<std::size_t>(realmNames_.size());
    lastingByRealm_.assign(realms, {});
    across_.assign(2 * realms, {});
    for (std::size_t i = 0; i < lasting_.size(); ++i) {
        const Lasting& event = lasting_[i];
        const auto index = static_cast<std::uint32_t>(i);
        lastingByRealm_[static_cast<std::size_t>(event.realm)].push_back(index);
        if (event.partner < 0)
            continue;
        lastingByRealm_[static_cast<std::size_t>(event.partner)].push_back(index);
        std::size_t low = realms + static_cast<std::size_t>(std::min(event.realm, event.partner));
        std::size_t high = realms + static_cast<std::size_t>(std::max(event.realm, event.partner)) + 1;
        for (; low < high; low >>= 1, high >>= 1) {
            if (low & 1)
                across_[low++].push_back(index);
            if (high & 1)
                across_[--high].push_back(index);
        }
    }
    textTable_ = {};
    textKeys_ = {};
    keptTexts_ = {};
    houseIndex_ = {};
    texts_.shrink_to_fit();
    // Room left over (realms that fell early) is given back; a close guess
    // is kept, for giving it back would copy every line.
    if (lines_.capacity() > lines_.size() + lines_.size() / 4)
        lines_.shrink_to_fit();
    // Each realm's lines, counted as they came.
    realmCounts_.resize(std::max<std::size_t>(realmCounts_.size(), realms), 0);
    realmStart_.assign(realmCounts_.size() + 1, 0);
    for (std::size_t realm = 0; realm < realmCounts_.size(); ++realm)
        realmStart_[realm + 1] = realmStart_[realm] + realmCounts_[realm];
    realmLines_.resize(lines_.size());
    std::vector<std::size_t> next(realmStart_.begin(), realmStart_.end() - 1);
    for (std::size_t i = 0; i < lines_.size(); ++i)
        realmLines_[next[lines_[i].realm]++] = static_cast<std::uint32_t>(i);
    realmCounts_ = {};
}

std::unique_ptr<WorldStore> WorldStore::linesSoFar(const QStringList& realmNames) const
{
    auto copy = std::make_unique<WorldStore>(*this);
    copy->finish(realmNames);
    return copy;
}

QString WorldStore::categoryName(std::int64_t index) const
{
    const Line& stored = line(index);
    if (stored.kind == static_cast<std::uint8_t>(LineKind::Event) && stored.category != kNone)
        return categories_.value(stored.category);
    return engine::KindName(static_cast<LineKind>(stored.kind)).toString();
}

std::size_t WorldStore::memoryBytes() const
{
    std::size_t bytes = lines_.capacity() * sizeof(Line) + lasting_.capacity() * sizeof(Lasting);
    bytes += realmLines_.capacity() * sizeof(std::uint32_t) + realmStart_.capacity() * sizeof(std::size_t);
    for (const QString& text : texts_)
        bytes += sizeof(QString) + static_cast<std::size_t>(text.capacity()) * 2 + 24;
    for (const auto& realm : rulers_) {
        for (const QString& name : realm)
            bytes += sizeof(QString) + static_cast<std::size_t>(name.capacity()) * 2 + 24;
    }
    for (const auto& realm : reigns_)
        bytes += realm.capacity() * (sizeof(Reign) + 64);
    for (const auto& list : lastingByRealm_)
        bytes += list.capacity() * sizeof(std::uint32_t);
    for (const auto& list : across_)
        bytes += list.capacity() * sizeof(std::uint32_t);
    return bytes;
}

std::unique_ptr<WorldStore> MakeWorld(const chronicle::ChronicleRequest& request, MakingProgress& progress)
{
    auto store = std::make_unique<WorldStore>(request);
    const chronicle::ChronicleRequest& plan = store->request();
    // The texts in UTF-8: most lines then view their catalogue text where it
    // lies, and the store keeps each distinct text once.
    engine::WorldTimeline timeline(plan, engine::TextForm::Utf8);
    WorldStore* kept = store.get();
    const auto [room, roomBytes] = store->roomForLines();
    const PagesAhead pages(room, roomBytes);
    // The reigns and the ends of lasting events, as the world tells them.
    class Listener final : public engine::HistoryListener {
    public:
        explicit Listener(WorldStore& store) : store_(store) {}
        void reignEnded(const engine::Reign& reign) override { store_.addReign(reign); }
        void lastingEnded(const engine::LastingEnd& ended) override { store_.endLasting(ended); }

    private:
        WorldStore& store_;
    } listener(*kept);
    timeline.setListener(&listener);
    const int years = plan.to - plan.from + 1;
    std::uint32_t count = 0;
    while (const ChronicleLine* line = timeline.next()) {
        store->append(*line);
        if (++count == kFirstLines)
            progress.offerFirstLines(store->linesSoFar(timeline.realmNames()));
        if ((count & 0xFFF) == 0) {
            if (progress.cancelled.load(std::memory_order_relaxed))
                return nullptr;
            progress.percent.store(static_cast<int>((line->year - plan.from) * 100LL / years),
                                   std::memory_order_relaxed);
        }
    }
    store->finish(timeline.realmNames());
    progress.percent.store(100);
    return store;
}

} // namespace world_window
