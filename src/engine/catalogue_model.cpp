/*
 * Implements event texts, weighted draws and the preparation of a catalogue. EventText::parse
 * splits a template into literal and placeholder pieces, and appendTo fills them in for QString or
 * UTF-8 output, optionally noting where realm names went. WeightedDraw keeps running totals of
 * weights so that a roll maps to a choice. Catalogue::prepare must run after the categories and
 * tables are final and before any draw is read. It builds a draw for every DrawMask value and for
 * the needed condition states, then joinFollowUps precomputes UTF-8 text pairs.
 */
#include "engine/catalogue_model.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace engine {

std::variant<EventText, QString> EventText::parse(const QString& source)
{
    EventText text;
    text.source_ = source;
    text.utf8_ = source.toStdString();
    // Plain means no brace at all, so a text with {{ or }} goes through the pieces, which collapse
    // the doubled braces.
    text.plain_ = !source.contains(u'{') && !source.contains(u'}');
    if (text.plain_)
        return text;  // appended whole: no pieces
    QString literal;
    // Gathers consecutive literal characters into one piece and encodes it to UTF-8 once, here
    // rather than at each draw.
    const auto flush = [&] {
        if (!literal.isEmpty()) {
            std::string utf8 = literal.toStdString();
            text.pieces_.push_back({Part::Literal, std::exchange(literal, QString()), std::move(utf8)});
        }
    };
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        // Example: "{realm} signs}}" yields a Realm piece, then a literal " signs}". A lone "}"
        // outside a placeholder is an error.
        if (c == u'}') {
            if (i + 1 < source.size() && source[i + 1] == u'}') {
                literal += c;
                ++i;
                continue;
            }
            return QStringLiteral("a \"}\" that closes no placeholder (write }} for a brace)");
        }
        if (c != u'{') {
            literal += c;
            continue;
        }
        if (i + 1 < source.size() && source[i + 1] == u'{') {
            literal += c;
            ++i;
            continue;
        }
        // A placeholder ends at the first "}" after it, so "{a{b}" reads the name "a{b" and fails
        // as unknown.
        const qsizetype close = source.indexOf(u'}', i + 1);
        if (close < 0)
            return QStringLiteral("a \"{\" that opens no placeholder (write {{ for a brace)");
        const QStringView name = QStringView(source).sliced(i + 1, close - i - 1);
        Part part;
        if (name == u"realm") {
            part = Part::Realm;
        } else if (name == u"other") {
            part = Part::Other;
            text.namesOther_ = true;
        } else if (name == u"new") {
            part = Part::New;
            text.namesNew_ = true;
        } else if (name == u"ruler") {
            part = Part::Ruler;
            text.namesRuler_ = true;
        } else if (name == u"house") {
            part = Part::House;
            text.namesHouse_ = true;
        } else {
            return QStringLiteral("unknown placeholder \"{%1}\" (the placeholders are {realm}, {other}, {new}, "
                                  "{ruler} and {house}; {{ and }} write braces)")
                .arg(name);
        }
        text.hasPlaceholders_ = true;
        // Flushing first keeps any pending literal ahead of the placeholder.
        flush();
        text.pieces_.push_back({part, QString(), std::string()});
        // The loop's ++i then resumes just past the closing brace.
        i = close;
    }
    flush();
    return text;
}

// With kNoting false, the noting code is compiled out. A place's offset is out.size() before the
// name is appended, so it counts UTF-16 units or bytes, matching the output. Names for {ruler} and
// {house} are never noted.
template <bool kNoting, typename Text, typename Name>
void EventText::appendEach(Text& out, Name realm, Name other, Name risen, Name ruler, Name house,
                           const RealmNaming* naming) const
{
    // A realm's name, with its place noted when the naming names the realm.
    const auto name = [&](Name text, [[maybe_unused]] int named) {
        if constexpr (kNoting) {
            // An empty name, or a naming index below zero, leaves no place.
            if (named >= 0 && !text.empty()) {
                naming->places->push_back(
                    {static_cast<std::uint32_t>(out.size()), static_cast<std::uint32_t>(text.size()), named});
            }
        }
        out += text;
    };
    for (const Piece& piece : pieces_) {
        switch (piece.part) {
        case Part::Literal:
            if constexpr (std::is_same_v<Text, QString>)
                out += piece.literal;
            else
                out += piece.utf8;
            break;
        case Part::Realm: name(realm, kNoting ? naming->realm : -1); break;
        case Part::Other: name(other, kNoting ? naming->other : -1); break;
        case Part::New: name(risen, kNoting ? naming->risen : -1); break;
        case Part::Ruler: out += ruler; break;
        case Part::House: out += house; break;
        }
    }
}

// Chooses the noting or non-noting instance once per call, rather than testing naming at each
// piece.
void EventText::appendPieces(QString& out, QStringView realm, QStringView other, QStringView risen,
                             QStringView ruler, QStringView house, const RealmNaming* naming) const
{
    if (naming)
        appendEach<true>(out, realm, other, risen, ruler, house, naming);
    else
        appendEach<false>(out, realm, other, risen, ruler, house, naming);
}

void EventText::appendPieces(std::string& out, std::string_view realm, std::string_view other,
                             std::string_view risen, std::string_view ruler, std::string_view house,
                             const RealmNaming* naming) const
{
    if (naming)
        appendEach<true>(out, realm, other, risen, ruler, house, naming);
    else
        appendEach<false>(out, realm, other, risen, ruler, house, naming);
}

// The flags only ever go from true to false. Adding (0,1), (1,1) keeps counts_. Adding (0,1) and
// then (2,1) breaks counts_, since choice 2 sits at position 1, but keeps unitWeights_.
// sixteenBits_ is recomputed on every add.
void WeightedDraw::add(int choice, int weight)
{
    unitWeights_ = unitWeights_ && weight == 1;
    counts_ = counts_ && weight == 1 && choice == static_cast<int>(choices_.size());
    total_ += weight;
    reached_.push_back(total_);
    choices_.push_back(choice);
    sixteenBits_ = total_ >= 1 && total_ <= 32767 && lowest_ >= -32768 && highest() <= 32767;
}

// lower_bound finds the first running total at or above reached. Weights 2 and 3 give totals 2 and
// 5, so offset 2 (reached 3) picks the second choice. Larger values clamp to the last choice.
int WeightedDraw::searchFor(int reached) const
{
    const auto at = std::lower_bound(reached_.begin(), reached_.end(), reached);
    return choices_[static_cast<std::size_t>(std::min<std::ptrdiff_t>(at - reached_.begin(),
                                                                      static_cast<std::ptrdiff_t>(choices_.size()) - 1))];
}

namespace {

// Whether the draws under `mask` leave the entry out.
bool LeftOut(const CatalogueEntry& entry, unsigned mask)
{
    // With no state bits in the mask (below kDrawMasks), entries whose condition needs a bit fail
    // and are left out, AtPeace holds, and None always holds.
    if (entry.text.namesOther()) {
        if (mask & kNoPartner)
            return true;
        if ((mask & kNoLastingPartner) && entry.lasts())
            return true;
    }
    return ((mask & kNoFounding) && entry.founds >= 0) || !ConditionHolds(entry.when, mask);
}

} // namespace

void Catalogue::prepare()
{
    // One follow-up draw per table with its first roll; these are filled further down.
    followDraws_.clear();
    for (const EntryTable& table : tables)
        followDraws_.emplace_back(table.firstRoll);
    betweenRealms_ = false;
    history_ = false;
    // These flags are set once per prepare and read by hasEventsBetweenRealms and hasHistory.
    for (const EntryTable& category : categories) {
        for (const CatalogueEntry& entry : category.entries) {
            betweenRealms_ = betweenRealms_ || entry.text.namesOther();
            history_ = history_ || entry.lasts() || entry.founds >= 0 || !entry.after.empty();
        }
    }
    categoryStates_ = 0;
    for (const EntryTable& category : categories) {
        for (const CatalogueEntry& entry : category.entries)
            categoryStates_ |= ConditionBit(entry.when);
    }
    tableStates_.assign(tables.size(), 0);
    for (std::size_t t = 0; t < tables.size(); ++t) {
        for (const CatalogueEntry& entry : tables[t].entries)
            tableStates_[t] |= ConditionBit(entry.when);
    }
    conditions_ = categoryStates_ != 0
                  || std::any_of(tableStates_.begin(), tableStates_.end(), [](unsigned used) { return used != 0; });
    // Every category keeps an entry-draw slot, empty or not, so the draws stay indexed like
    // categories. A category left with no entries simply drops out of the category draw.
    const auto fill = [this](WeightedDraw& categoryDraw, std::vector<WeightedDraw>& entryDraws, unsigned mask) {
        categoryDraw = WeightedDraw();
        entryDraws.clear();
        for (std::size_t c = 0; c < categories.size(); ++c) {
            const EntryTable& category = categories[c];
            WeightedDraw& draw = entryDraws.emplace_back(category.firstRoll);
            for (std::size_t e = 0; e < category.entries.size(); ++e) {
                if (!LeftOut(category.entries[e], mask))
                    draw.add(static_cast<int>(e), category.entries[e].weight);
            }
            if (!draw.empty())
                categoryDraw.add(static_cast<int>(c), category.weight);
        }
    };
    // Masks 0..7: every combination of the three DrawMask bits.
    for (unsigned mask = 0; mask < kDrawMasks; ++mask)
        fill(categoryDraws_[mask], entryDraws_[mask], mask);
    // With conditions, the draws of every mask whose state bits the
    // categories read; the others are never asked for.
    stated_.clear();
    if (categoryStates_ != 0) {
        stated_.resize(kConditionStates);
        // stated_ is indexed by the whole mask, and its slots below kDrawMasks stay unused. With
        // categoryStates_ equal to kAtWar, masks 8..15 are filled and mask 16 and above stay
        // empty.
        for (unsigned mask = kDrawMasks; mask < kConditionStates; ++mask) {
            if ((mask & ~(kDrawMasks - 1) & ~categoryStates_) == 0)
                fill(stated_[mask].categories, stated_[mask].entries, mask);
        }
    }
    statedFollowDraws_.assign(tables.size(), {});
    for (std::size_t t = 0; t < tables.size(); ++t) {
        for (std::size_t e = 0; e < tables[t].entries.size(); ++e)
            followDraws_[t].add(static_cast<int>(e), tables[t].entries[e].weight);
        if (tableStates_[t] == 0)
            continue;
        // States step by kAtWar, giving 32 slots, and followDraw picks slot (state & used) /
        // kAtWar. Slots with bits the table does not read are left empty, because followDraw masks
        // those bits off first.
        for (unsigned state = 0; state < kConditionStates; state += kAtWar) {
            WeightedDraw& draw = statedFollowDraws_[t].emplace_back(tables[t].firstRoll);
            if ((state & ~tableStates_[t]) != 0)
                continue;  // never asked for: the state is masked with the bits read
            for (std::size_t e = 0; e < tables[t].entries.size(); ++e) {
                if (ConditionHolds(tables[t].entries[e].when, state))
                    draw.add(static_cast<int>(e), tables[t].entries[e].weight);
            }
        }
    }
    // Last, because it reads the finished tables and entries.
    joinFollowUps();
}

void Catalogue::joinFollowUps()
{
    // The joined texts of a large catalogue are left out past a number of
    // them: its lines are put together as they are drawn.
    constexpr std::size_t kMostJoined = 1 << 16;
    std::vector<bool> plainTable(tables.size());
    for (std::size_t t = 0; t < tables.size(); ++t) {
        plainTable[t] = std::all_of(tables[t].entries.begin(), tables[t].entries.end(),
                                    [](const CatalogueEntry& entry) { return entry.text.plain(); });
    }
    std::size_t joined = 0;
    const auto join = [&](CatalogueEntry& entry) {
        entry.joined.texts.clear();
        // A text is joined only when it and all of its follow-up table's entries are plain, since
        // only then are their pieces plain text that can be concatenated.
        if (entry.follow < 0 || !entry.text.plain() || !plainTable[static_cast<std::size_t>(entry.follow)])
            return;
        const EntryTable& table = tables[static_cast<std::size_t>(entry.follow)];
        // The count grows before the cap is checked, so once past it, no later entry is joined
        // either. In the built-in catalogue, 10 × 12 epidemic texts + 6 × 6 death texts make 156.
        joined += table.entries.size();
        if (joined > kMostJoined)
            return;
        for (const CatalogueEntry& next : table.entries)
            entry.joined.texts.push_back(entry.text.utf8Source() + next.text.utf8Source());
    };
    for (EntryTable& category : categories) {
        for (CatalogueEntry& entry : category.entries)
            join(entry);
    }
    // Follow-up entries that name a table of their own are joined too, one level deep.
    for (EntryTable& table : tables) {
        for (CatalogueEntry& entry : table.entries)
            join(entry);
    }
}

// A category may not take one of these names, which the chronicle's own lines use.
bool IsReservedCategoryName(QStringView name)
{
    return name == u"beginning" || name == u"current" || name == u"pinned" || name == u"rising"
           || name == u"crowning" || name == u"reign end";
}

} // namespace engine
