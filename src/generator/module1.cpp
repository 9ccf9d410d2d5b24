#include "generator/module1.h"

#include "generator/catalogue.h"
#include "platform/number_parse.h"

#include <algorithm>

namespace generator {

namespace {

// A sum or difference of two 16-bit values, when it stays in 16 bits.
bool FitsInt16(int value)
{
    return value >= -32768 && value <= 32767;
}

} // namespace

bool Module1::RollRange(std::int16_t upper, std::int16_t lower)
{
    // The value is taken first: a call consumes one value whatever the bounds.
    const float r = random_.next();

    const int span = int{upper} - int{lower};
    if (!FitsInt16(span) || !FitsInt16(span + 1))
        return false;
    const int width = span + 1;

    const double value = static_cast<double>(lower) + static_cast<double>(width) * static_cast<double>(r);
    const std::optional<std::int16_t> result = platform::ToInt16Floor(value);
    if (!result)
        return false;
    RollResult = *result;
    return true;
}

const std::array<Module1::EventProcedure, 12> Module1::kCategoryProcedures = {
    &Module1::AddTreatyEvent,
    &Module1::AddTechnologyEvent,
    &Module1::AddNaturalDisasterEvent,
    &Module1::AddEpidemicEvent,
    &Module1::AddDeathEvent,
    &Module1::AddAssassinationAttemptEvent,
    &Module1::AddMilitaryCampaignEvent,
    &Module1::AddRegionalUnrestEvent,
    &Module1::AddRaidEvent,
    &Module1::AddReligiousEvent,
    &Module1::AddInvasionEvent,
    &Module1::AddIntrigueEvent,
};

void Module1::AddRandomEvent()
{
    RollRange(12, 1);
    (this->*kCategoryProcedures[static_cast<std::size_t>(RollResult - 1)])();
}

void Module1::AppendFrom(const catalogue::EventTable& table)
{
    RollRange(table.upper, table.lower);
    EntryText += table.textFor(RollResult);
}

void Module1::AddTreatyEvent() { AppendFrom(catalogue::kTreaty); }
void Module1::AddTechnologyEvent() { AppendFrom(catalogue::kTechnology); }
void Module1::AddNaturalDisasterEvent() { AppendFrom(catalogue::kNaturalDisaster); }

void Module1::AddEpidemicEvent()
{
    AppendFrom(catalogue::kEpidemic);
    AddMortalityRate();
}

void Module1::AddDeathEvent()
{
    AppendFrom(catalogue::kDeath);
    AddCauseOfDeath();
}

void Module1::AddAssassinationAttemptEvent() { AppendFrom(catalogue::kAssassinationAttempt); }
void Module1::AddMilitaryCampaignEvent() { AppendFrom(catalogue::kMilitaryCampaign); }
void Module1::AddRegionalUnrestEvent() { AppendFrom(catalogue::kRegionalUnrest); }
void Module1::AddRaidEvent() { AppendFrom(catalogue::kRaid); }
void Module1::AddReligiousEvent() { AppendFrom(catalogue::kReligious); }
void Module1::AddInvasionEvent() { AppendFrom(catalogue::kInvasion); }
void Module1::AddIntrigueEvent() { AppendFrom(catalogue::kIntrigue); }
void Module1::AddCauseOfDeath() { AppendFrom(catalogue::kCauseOfDeath); }
void Module1::AddMortalityRate() { AppendFrom(catalogue::kMortalityRate); }

void Module1::StartEntry(std::int16_t year)
{
    // The year's magnitude as five zero-padded digits ("00000"), then the
    // era. Every 16-bit magnitude has at most five digits, so the label is
    // always thirteen characters; it is written in place so that EntryText
    // keeps its room from line to line.
    const bool beforeZero = year < 0;
    int magnitude = beforeZero ? -int{year} : int{year};
    const QStringView suffix = beforeZero ? QStringView(u" BC     ") : QStringView(u" AC     ");
    EntryText.resize(5 + suffix.size());
    QChar* label = EntryText.data();
    for (int i = 4; i >= 0; --i) {
        label[i] = QChar(u'0' + magnitude % 10);
        magnitude /= 10;
    }
    std::copy(suffix.begin(), suffix.end(), label + 5);
}

} // namespace generator
