#pragma once

#include "engine/module1.h"

#include <QString>

#include <variant>

namespace engine {

// The four texts of the input window, as typed.
struct GenerationInputs {
    QString name;             // txtName
    QString yearEstablished;  // txtYrEst
    QString currentYear;      // txtYrCurr
    QString increment;        // txtIncr
};

// The two operations a generation needs on the document: read the whole text
// (lines separated by CR LF) and replace the whole text. A replacement marks
// the document as changed.
class DocumentText {
public:
    virtual ~DocumentText() = default;
    virtual QString documentText() = 0;
    virtual void replaceDocumentText(const QString& text) = 0;
};

// Why a generation did not run: the warning the input window shows.
struct Refusal {
    QString message;
};

// The document's new text after a generation, or why there is none.
using GenerationResult = std::variant<QString, Refusal>;

// The generation run: checks the texts, and when they pass reads the
// document's text and returns it followed directly by the chronicle of one
// realm with the built-in catalogue, drawn from the module's sequence
// (started afresh first). The chronicle's lines end with CR LF, but for the
// last. The caller puts the text in the document. A refused run reads no
// text, draws nothing and leaves the module as it was.
GenerationResult RunGeneration(Module1& module, const GenerationInputs& inputs, DocumentText& document);

} // namespace engine
