#include "world_window/world_store.h"

#include "engine/builtin_catalogue.h"
#include "engine/catalogue_model.h"
#include "engine/world_timeline.h"

#include <algorithm>

namespace world_window {

using chronicle::ChronicleLine;
using chronicle::LineKind;

WorldStore::WorldStore(chronicle::ChronicleRequest request) : request_(std::move(request))
{
    const chronicle::Catalogue& catalogue =
        request_.catalogue ? *request_.catalogue : chronicle::BuiltInCatalogue();
    for (const chronicle::EntryTable& category : catalogue.categories)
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
    stored.falls = line.falls ? 1 : 0;
    const auto index = static_cast<std::int64_t>(lines_.size());
    if (line.cause > 0)
        stored.back = static_cast<std::uint32_t>(index + 1 - line.cause);

    // Most texts were seen before: looked up without making a string.
    const std::u16string_view text(reinterpret_cast<const char16_t*>(line.text.utf16()),
                                   static_cast<std::size_t>(line.text.size()));
    const auto found = textIndex_.find(text);
    if (found != textIndex_.end()) {
        stored.text = found->second;
    } else {
        stored.text = static_cast<std::uint32_t>(texts_.size());
        texts_.push_back(line.text.toString());
        const QString& kept = texts_.back();
        textIndex_.emplace(std::u16string_view(reinterpret_cast<const char16_t*>(kept.utf16()),
                                               static_cast<std::size_t>(kept.size())),
                           stored.text);
    }

    // A lasting event: its start line, not the mirror that follows it in the
    // partner's chronicle.
    if (line.lasts()) {
        const bool mirror = !lasting_.empty() && lasting_.back().line == index - 1 && line.cause == index &&
                            lasting_.back().partner == line.realm;
        if (!mirror) {
            const int to = line.lastsUntil == ChronicleLine::kOpenEnded ? request_.to : line.lastsUntil;
            lasting_.push_back({index, line.realm, line.partner, line.year, to, line.category});
        }
    }
    lines_.push_back(stored);
}

void WorldStore::finish(const QStringList& realmNames)
{
    realmNames_ = realmNames;
    textIndex_ = {};
    texts_.shrink_to_fit();
    // Room left over (realms that fell early) is given back; a close guess
    // is kept, for giving it back would copy every line.
    if (lines_.capacity() > lines_.size() + lines_.size() / 4)
        lines_.shrink_to_fit();
    byRealm_.assign(static_cast<std::size_t>(realmNames_.size()), {});
    std::vector<std::uint32_t> counts(byRealm_.size(), 0);
    for (const Line& line : lines_)
        ++counts[line.realm];
    for (std::size_t realm = 0; realm < byRealm_.size(); ++realm)
        byRealm_[realm].reserve(counts[realm]);
    for (std::size_t i = 0; i < lines_.size(); ++i)
        byRealm_[lines_[i].realm].push_back(static_cast<std::uint32_t>(i));
}

QString WorldStore::categoryName(std::int64_t index) const
{
    const Line& stored = line(index);
    if (stored.kind == static_cast<std::uint8_t>(LineKind::Event) && stored.category != kNone)
        return categories_.value(stored.category);
    return chronicle::KindName(static_cast<LineKind>(stored.kind)).toString();
}

std::size_t WorldStore::memoryBytes() const
{
    std::size_t bytes = lines_.capacity() * sizeof(Line) + lasting_.capacity() * sizeof(Lasting);
    for (const auto& list : byRealm_)
        bytes += list.capacity() * sizeof(std::uint32_t);
    for (const QString& text : texts_)
        bytes += sizeof(QString) + static_cast<std::size_t>(text.capacity()) * 2 + 24;
    return bytes;
}

std::unique_ptr<WorldStore> MakeWorld(const chronicle::ChronicleRequest& request, MakingProgress& progress)
{
    auto store = std::make_unique<WorldStore>(request);
    const chronicle::ChronicleRequest& plan = store->request();
    chronicle::WorldTimeline timeline(plan);
    const int years = plan.to - plan.from + 1;
    std::uint32_t count = 0;
    while (const ChronicleLine* line = timeline.next()) {
        store->append(*line);
        if ((++count & 0xFFF) == 0) {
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
