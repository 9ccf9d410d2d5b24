#pragma once

#include "engine/generation_run.h"

#include <QString>

namespace test_support {

// A document held in memory, as the generation run reaches it. It counts
// the reads and the replacements.
class InMemoryDocument final : public engine::DocumentText {
public:
    QString text;
    int reads = 0;
    int replacements = 0;

    QString documentText() override
    {
        ++reads;
        return text;
    }
    void replaceDocumentText(const QString& newText) override
    {
        ++replacements;
        text = newText;
    }
};

} // namespace test_support
