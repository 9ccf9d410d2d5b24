// The dynasties: crownings, epithets, the ends of reigns, regnal numbers and
// houses.
#include "engine/world_timeline_state.h"

#include <utility>

namespace engine {

// Greedy over the table, largest value first: each numeral is taken as often as it still fits, so
// 14 takes X, leaving 4, then IV, giving "XIV". Zero or a negative number gives an empty string.
QString Roman(int number)
{
    static constexpr std::pair<int, const char*> kNumerals[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    QString out;
    for (const auto& [value, numeral] : kNumerals) {
        for (; number >= value; number -= value)
            out += QLatin1StringView(numeral);
    }
    return out;
}

// Draws one entry of `table` with the realm's own module, then appends its text and its follow-ups
// to `line`.
void WorldTimeline::appendRulerLine(int table, Slot& line, int realm)
{
    Realm& ruling = *realms_[static_cast<std::size_t>(realm)];
    const CatalogueEntry& entry = catalogue_.tables[static_cast<std::size_t>(table)]
                                      .entries[static_cast<std::size_t>(RollChoice(ruling.module, catalogue_.followDraw(table)))];
    appendText(line, entry.text, realm, -1);
    appendFollowUps(&entry, line, nullptr, realm, -1, ruling.module);
}

void WorldTimeline::crown(int index, std::int64_t cause)
{
    Realm& realm = *realms_[static_cast<std::size_t>(index)];
    engine::Module1& module = realm.module;
    Realm::Ruler& ruler = realm.ruler;
    const RulerSection& rulers = *rulers_;

    const EntryTable& names = catalogue_.tables[static_cast<std::size_t>(rulers.names)];
    const int given = RollChoice(module, catalogue_.followDraw(rulers.names));
    // On a realm's first crowning, one counter is made for each entry of the names table.
    if (realm.givenNames.empty())
        realm.givenNames.assign(names.entries.size(), 0);
    // The count includes this ruler, so the third ruler named from the same entry gets 3 and is
    // styled "III"; the first gets no numeral.
    const int number = ++realm.givenNames[static_cast<std::size_t>(given)];
    QString style;
    if (!rulers.title.isEmpty()) {
        style += rulers.title;
        style += u' ';
    }
    style += names.entries[static_cast<std::size_t>(given)].text.source();
    if (number > 1) {
        style += u' ';
        style += Roman(number);
    }
    // A null name marks the first crowning; otherwise the predecessor's full name, epithet
    // included, moves to retired.
    if (!ruler.name.isNull())
        ruler.retired.push_back(std::move(ruler.name));
    ruler.style = std::move(style);
    ruler.name = ruler.style;
    if (utf8_)
        ruler.nameUtf8 = ruler.name.toStdString();

    if (rulers.houses >= 0) {
        const EntryTable& houses = catalogue_.tables[static_cast<std::size_t>(rulers.houses)];
        bool drawHouse = ruler.house < 0;  // the first ruler founds a house
        // A later ruler changes house only when another house exists and newHouse is positive. At
        // 100 or more the house always changes; otherwise a 1..100 roll at or below newHouse
        // changes it, so 30 changes it on rolls 1 to 30.
        if (!drawHouse && houses.entries.size() > 1 && rulers.newHouse > 0) {
            if (rulers.newHouse >= 100) {
                drawHouse = true;
            } else {
                module.RollRange(100, 1);
                drawHouse = module.RollResult <= rulers.newHouse;
            }
        }
        // The first ruler draws from the houses table's own draw. A change instead builds a draw
        // in scratch_ from every house but the reigning one, each with its weight.
        if (drawHouse && ruler.house < 0) {
            ruler.house = RollChoice(module, catalogue_.followDraw(rulers.houses));
        } else if (drawHouse) {
            // A new house: any but the reigning one.
            scratch_.reset(houses.firstRoll);
            for (std::size_t h = 0; h < houses.entries.size(); ++h) {
                if (static_cast<int>(h) != ruler.house)
                    scratch_.add(static_cast<int>(h), houses.entries[h].weight);
            }
            ruler.house = RollChoice(module, scratch_);
        }
    }

    const std::size_t at = count_;
    push(index, LineKind::Crowning);
    Slot& line = queue_[at];
    line.line.cause = cause;
    appendRulerLine(rulers.crowned, line, index);

    // The reign length is rolled between reignMin and reignMax, and RollRange takes the upper
    // bound first. A ruler crowned in year 100 with a roll of 12 reigns until 112.
    module.RollRange(static_cast<std::int16_t>(rulers.reignMax), static_cast<std::int16_t>(rulers.reignMin));
    ruler.from = year_;
    ruler.reignEnd = year_ + module.RollResult;
    ruler.crowning = line.line.id;
}

void WorldTimeline::drawEpithet(Realm& realm)
{
    if (!rulers_ || rulers_->epithets < 0)
        return;
    const CatalogueEntry& epithet =
        catalogue_.tables[static_cast<std::size_t>(rulers_->epithets)]
            .entries[static_cast<std::size_t>(RollChoice(realm.module, catalogue_.followDraw(rulers_->epithets)))];
    Realm::Ruler& ruler = realm.ruler;
    // The new name is built from the style, not the current name, so a later epithet replaces the
    // earlier one instead of stacking; the old name goes to retired.
    ruler.retired.push_back(std::exchange(ruler.name, ruler.style + u' ' + epithet.text.source()));
    if (utf8_)
        ruler.nameUtf8 = ruler.name.toStdString();
}

void WorldTimeline::endReign(int index)
{
    Realm& realm = *realms_[static_cast<std::size_t>(index)];
    // The epithet comes first, so the end line and the told reign carry the full name. The
    // successor is crowned last, with the end line's id as its cause.
    drawEpithet(realm);
    const std::size_t at = count_;
    push(index, LineKind::ReignEnd);
    appendRulerLine(rulers_->ends, queue_[at], index);
    reignOver(index, ReignEnding::EndLine, at);
    crown(index, queue_[at].line.id);
}

void WorldTimeline::reignOver(int index, ReignEnding ending, std::size_t line)
{
    Realm& realm = *realms_[static_cast<std::size_t>(index)];
    Realm::Ruler& ruler = realm.ruler;
    // A reign is told only while it is open, that is, while crowning is nonzero. A reign still
    // going on has no ending line, so its ended stays 0.
    if (listener_ && ruler.crowning > 0) {
        const Slot& slot = queue_[line];
        Reign reign;
        reign.realm = index;
        reign.from = ruler.from;
        reign.to = year_;
        reign.name = ruler.name;
        reign.house = houseOf(index);
        reign.ending = ending;
        reign.crowning = ruler.crowning;
        if (ending != ReignEnding::Reigning) {
            reign.ended = slot.line.id;
            reign.endText = slot.ownText ? QStringView(slot.text) : slot.line.text;
        }
        tell(reign, line);
    }
    // Told once: a realm annexed in the current year after its closing line
    // ends no reign of its own.
    ruler.crowning = 0;
    ruler.reignEnd = INT_MAX;
}

} // namespace engine
