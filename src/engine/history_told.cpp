// The history told: the current year written whole, so that each realm's
// closing line comes last, and the facts of the world told with the lines
// they come with.
#include "engine/world_timeline_state.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace engine {

void WorldTimeline::orderLastYear(std::int64_t firstId)
{
    // Each realm's last line of the year.
    std::vector<std::size_t> last(realms_.size(), 0);
    for (std::size_t s = 0; s < count_; ++s)
        last[static_cast<std::size_t>(queue_[s].line.realm)] = s + 1;
    const std::size_t lines = count_;
    const std::size_t early = held_.size();  // the facts held before the closing lines
    // Where each slot goes: before which of the lines as they were made,
    // and whether it is a closing line (its number + 1) or that line (0).
    std::vector<std::pair<std::size_t, std::size_t>> place;
    place.reserve(count_ + closings_.size());
    for (std::size_t s = 0; s < count_; ++s)
        place.emplace_back(s, 0);
    for (std::size_t c = 0; c < closings_.size(); ++c) {
        const Closing& closing = closings_[c];
        if (realms_[static_cast<std::size_t>(closing.realm)]->stop == Realm::Stop::Fallen)
            continue;  // a realm that fell this year has no closing line
        place.emplace_back(std::max(closing.at, last[static_cast<std::size_t>(closing.realm)]), c + 1);
        setFixedText(push(closing.realm, LineKind::Current), kCurrentText, &CurrentUtf8());
        // What goes on at the current year is told at the closing line.
        if (listener_) {
            for (const Lasting& lasting : realms_[static_cast<std::size_t>(closing.realm)]->lasting)
                tellLastingEnd(closing.realm, lasting, LastingEnding::Ongoing, -1, 0, count_ - 1);
        }
        if (rulers_)
            reignOver(closing.realm, ReignEnding::Reigning, count_ - 1);
    }
    closings_.clear();
    // Closing slots follow the lines, in the order they came.
    std::vector<std::size_t> order(count_);
    for (std::size_t s = 0; s < count_; ++s)
        order[s] = s;
    std::stable_sort(order.begin(), order.end(), [&place](std::size_t a, std::size_t b) {
        const auto& pa = place[a];
        const auto& pb = place[b];
        // A closing comes before the line that had its slot.
        return pa.first != pb.first ? pa.first < pb.first : (pa.second != 0) > (pb.second != 0);
    });
    std::vector<std::size_t> slotOf(count_);
    std::vector<std::int64_t> idOf(count_);
    for (std::size_t k = 0; k < count_; ++k) {
        slotOf[order[k]] = k;
        idOf[static_cast<std::size_t>(queue_[order[k]].line.id - firstId)] = firstId + static_cast<std::int64_t>(k);
    }
    const auto finalId = [&idOf, firstId](std::int64_t id) {
        return id >= firstId ? idOf[static_cast<std::size_t>(id - firstId)] : id;
    };
    std::vector<Slot> ordered;
    ordered.reserve(count_);
    for (const std::size_t s : order) {
        ordered.push_back(std::move(queue_[s]));
        Slot& slot = ordered.back();
        slot.line.id = finalId(slot.line.id);
        slot.line.cause = finalId(slot.line.cause);
        slot.line.lasting = finalId(slot.line.lasting);
    }
    std::move(ordered.begin(), ordered.end(), queue_.begin());
    // A fact settled after the last line made (with no line of its own: a
    // lasting event that ends without end lines) comes right after that line.
    for (std::size_t f = 0; f < held_.size(); ++f) {
        HeldFact& held = held_[f];
        if (f >= early || held.slot < lines)
            held.slot = slotOf[held.slot];
        else
            held.slot = held.slot == 0 ? 0 : slotOf[held.slot - 1] + 1;
        std::visit(
            [&finalId](auto& fact) {
                using Fact = std::decay_t<decltype(fact)>;
                if constexpr (std::is_same_v<Fact, LastingEnd>) {
                    fact.lasting = finalId(fact.lasting);
                    fact.ended = finalId(fact.ended);
                } else if constexpr (std::is_same_v<Fact, RealmRising>) {
                    fact.cause = finalId(fact.cause);
                } else if constexpr (std::is_same_v<Fact, RealmFall>) {
                    fact.line = finalId(fact.line);
                } else {
                    fact.crowning = finalId(fact.crowning);
                    fact.ended = finalId(fact.ended);
                }
            },
            held.fact);
    }
    std::stable_sort(held_.begin(), held_.end(), [](const HeldFact& a, const HeldFact& b) { return a.slot < b.slot; });
    nextHeld_ = 0;
    heldCount_ = count_;
    count_ = 0;  // handOutHeld() hands them out
    head_ = 0;
}

void WorldTimeline::tellLastingEnd(int realm, const Lasting& lasting, LastingEnding ending, int fallen,
                                   std::int64_t ended, std::size_t slot)
{
    LastingEnd fact;
    fact.lasting = lasting.start;
    fact.realm = realm;
    fact.partner = lasting.partner;
    fact.category = lasting.category;
    fact.from = lasting.from;
    fact.to = ending == LastingEnding::Ongoing ? int{plan_.to} : year_;
    fact.ending = ending;
    fact.fallen = fallen;
    fact.ended = ended;
    tell(fact, slot);
}

bool WorldTimeline::handOutHeld()
{
    if (head_ == heldCount_ && nextHeld_ == held_.size())
        return false;
    // The facts that come with the next line (or after the last), then the
    // lines up to the next fact's.
    while (nextHeld_ < held_.size() && held_[nextHeld_].slot == head_) {
        std::visit([this](const auto& fact) { TellTo(*listener_, fact); }, held_[nextHeld_++].fact);
    }
    count_ = nextHeld_ < held_.size() ? held_[nextHeld_].slot : heldCount_;
    return true;
}

} // namespace engine
