#pragma once

#include "generator/module1.h"
#include "platform/prompts.h"

#include <QString>

namespace generator {

// The four texts of the input window, as typed.
struct GenerationInputs {
    QString name;             // txtName
    QString yearEstablished;  // txtYrEst
    QString currentYear;      // txtYrCurr
    QString increment;        // txtIncr
};

// The two operations the run needs on the document: read the whole text
// (lines separated by CR LF) and replace the whole text. A replacement marks
// the document as changed.
class DocumentText {
public:
    virtual ~DocumentText() = default;
    virtual QString documentText() = 0;
    virtual void replaceDocumentText(const QString& text) = 0;
};

enum class RunOutcome {
    Rejected,  // a check failed: its warning was shown, nothing changed
    Written,   // the chronicle was appended to the document
};

// The generation run: checks the texts, and when they pass appends the
// chronicle to the document in one replacement. Warnings go through
// `prompts`. Unloading the input window is the caller's step.
RunOutcome RunGeneration(Module1& module, const GenerationInputs& inputs,
                         DocumentText& document, platform::Prompts& prompts);

} // namespace generator
