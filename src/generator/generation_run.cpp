#include "generator/generation_run.h"

#include "platform/number_parse.h"

#include <optional>

namespace generator {

namespace {

// Room for the longest event line: a label, the longest death or epidemic
// text and its longest follow-up, and the line end.
constexpr qsizetype kLongestLine = 90;

void Warn(platform::Prompts& prompts, const QString& text)
{
    prompts.messageBox({text, QStringLiteral("Warning"), platform::MsgIcon::Stop,
                        platform::MsgButtons::Ok, platform::MsgResult::Ok});
}

const QString kIncrementBelowZero = QStringLiteral("Increment cannot be less than 0");
const QString kIncrementAboveLimit = QStringLiteral("Increment cannot be greater than 32,767");

// The first check that holds, in the fixed order, or nothing when all pass.
std::optional<QString> FailedCheck(const GenerationInputs& inputs, double established, double current)
{
    if (inputs.name.isEmpty())
        return QStringLiteral("You must enter a kingdom or racial name");
    if (inputs.currentYear.isEmpty())
        return QStringLiteral("You must enter the current year");
    if (inputs.yearEstablished.isEmpty())
        return QStringLiteral("You must enter the year established");
    if (inputs.increment.isEmpty())
        return QStringLiteral("You must enter an increment value");
    if (established > current)
        return QStringLiteral("Year established must be lower than current year");
    if (established < -10000.0)
        return QStringLiteral("Year establised cannot be less than -10,000");
    if (current > 8241.0)
        return QStringLiteral("Current year cannot be greater than 8,241");
    return std::nullopt;
}

} // namespace

RunOutcome RunGeneration(Module1& module, const GenerationInputs& inputs,
                         DocumentText& document, platform::Prompts& prompts)
{
    const double established = platform::NumberFromText(inputs.yearEstablished);
    const double current = platform::NumberFromText(inputs.currentYear);
    if (const std::optional<QString> failure = FailedCheck(inputs, established, current)) {
        Warn(prompts, *failure);
        return RunOutcome::Rejected;
    }

    // The checks hold both years within -10000..8241, so they convert.
    const std::int16_t walkYear = *platform::ToInt16Rounded(established);
    const std::int16_t endYear = *platform::ToInt16Rounded(current);

    // The increment is the largest step. It matters only when there is a
    // walk; a negative one would never advance the walk, and one outside the
    // 16-bit range has no step at all, so both are refused before anything
    // is written. The text cannot change during the run, so one conversion
    // serves every step.
    std::int16_t increment = 0;
    if (walkYear < endYear) {
        const double number = platform::NumberFromText(inputs.increment);
        const std::optional<std::int16_t> converted = platform::ToInt16Rounded(number);
        if (!converted) {
            Warn(prompts, number > 0 ? kIncrementAboveLimit : kIncrementBelowZero);
            return RunOutcome::Rejected;
        }
        if (*converted < 0) {
            Warn(prompts, kIncrementBelowZero);
            return RunOutcome::Rejected;
        }
        increment = *converted;
    }

    module.WalkYear = walkYear;
    module.EndYear = endYear;

    // The chronicle is built whole and handed to the document in one
    // replacement, directly after the text it already holds.
    QString text = document.documentText();
    const qsizetype years = qsizetype{endYear} - walkYear;
    const qsizetype expectedLines = years * 2 / (qMax<qsizetype>(increment, 1) + 1) + 3;
    text.reserve(text.size() + expectedLines * kLongestLine);

    module.StartEntry(module.WalkYear);
    text += module.EntryText;
    text += u"Beginning of Recorded History.\r\n";

    module.random().reseedFromClock();

    while (module.WalkYear < module.EndYear) {
        module.RollRange(increment, 1);  // 1..increment; always 1 for 0
        const int reached = int{module.WalkYear} + module.RollResult;
        if (reached > 32767)
            break;  // past any year a label can carry, and past the current year
        module.WalkYear = static_cast<std::int16_t>(reached);
        if (module.WalkYear > module.EndYear)
            break;
        module.StartEntry(module.WalkYear);
        module.AddRandomEvent();
        text += module.EntryText;
        text += u"\r\n";
    }

    module.StartEntry(module.EndYear);
    text += module.EntryText;
    text += u"Current Year.";

    document.replaceDocumentText(text);
    return RunOutcome::Written;
}

} // namespace generator
