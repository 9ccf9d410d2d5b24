#include "generator/generation_run.h"

#include "generator/input_checks.h"

#include <variant>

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

} // namespace

RunOutcome RunGeneration(Module1& module, const GenerationInputs& inputs,
                         DocumentText& document, platform::Prompts& prompts)
{
    const std::variant<CheckedInputs, QString> checked = CheckInputs(inputs);
    if (const QString* failure = std::get_if<QString>(&checked)) {
        Warn(prompts, *failure);
        return RunOutcome::Rejected;
    }
    const auto [walkYear, endYear, increment] = std::get<CheckedInputs>(checked);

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
