#include "engine/generation_run.h"

#include "engine/builtin_catalogue.h"
#include "engine/input_checks.h"
#include "engine/realm_walker.h"
#include "engine/year_labels.h"

#include <algorithm>

namespace engine {

namespace {

// Room for the longest event line: a label, the longest death or epidemic
// text and its longest follow-up, and the line end.
constexpr qsizetype kLongestLine = 90;

} // namespace

GenerationResult RunGeneration(Module1& module, const GenerationInputs& inputs, DocumentText& document)
{
    const std::variant<CheckedInputs, QString> checked = CheckInputs(inputs);
    if (const QString* failure = std::get_if<QString>(&checked))
        return Refusal{*failure};
    const auto [walkYear, endYear, increment] = std::get<CheckedInputs>(checked);

    module.WalkYear = walkYear;
    module.EndYear = endYear;

    // The chronicle is built whole after the document's text, so that the
    // document takes it in one replacement.
    QString text = document.documentText();
    const qsizetype years = qsizetype{endYear} - walkYear;
    const qsizetype expectedLines = years * 2 / (qMax<qsizetype>(increment, 1) + 1) + 3;
    text.reserve(text.size() + expectedLines * kLongestLine);

    const QStringList realms{inputs.name};
    engine::RealmWalk walk(module, engine::BuiltInCatalogue(), realms, 0, increment);
    const engine::YearLabels& labels = engine::DefaultYearLabels();

    walk.advance();  // the opening line
    module.StartEntry(walk.line().year);
    text += module.EntryText;
    text += walk.line().text;
    text += u"\r\n";

    module.random().restart();

    for (;;) {
        walk.advance();
        const engine::ChronicleLine& line = walk.line();
        if (line.kind == engine::LineKind::Current) {
            // The closing line's label stays in EntryText.
            module.StartEntry(line.year);
            text += module.EntryText;
            text += line.text;
            return text;
        }
        QChar* const at = labels.growWithLabel(text, line.year, line.text.size() + 2);
        QChar* const end = std::copy(line.text.begin(), line.text.end(), at);
        end[0] = u'\r';
        end[1] = u'\n';
    }
}

} // namespace engine
