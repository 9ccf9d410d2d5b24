// Four arbitrary texts go into a generation run; the rest of the input feeds
// the random sequence. The run must neither crash nor hang, and either
// rejects with one warning and no change, or appends one chronicle.
#include "generator/generation_run.h"
#include "in_memory_document.h"
#include "platform/random_source.h"
#include "scripted_random.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

namespace {

class CountingPrompts final : public platform::Prompts {
public:
    int warnings = 0;
    platform::MsgResult messageBox(const platform::MessageBoxSpec& box) override
    {
        if (box.title != QLatin1String("Warning") || box.icon != platform::MsgIcon::Stop)
            __builtin_trap();
        ++warnings;
        return platform::MsgResult::Ok;
    }
    std::optional<QString> inputBox(const QString&, const QString&) override { __builtin_trap(); }
    std::optional<QString> openFileName(const platform::FileDialogSpec&) override { __builtin_trap(); }
    std::optional<QString> saveFileName(const platform::FileDialogSpec&) override { __builtin_trap(); }
    bool printerDialog(QPrinter&) override { __builtin_trap(); }
};

QString Text(FuzzedDataProvider& data)
{
    const std::string bytes = data.ConsumeRandomLengthString(64);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const generator::GenerationInputs inputs{Text(data), Text(data), Text(data), Text(data)};

    test_support::ScriptedRandom random;
    while (data.remaining_bytes() >= 3)
        random.values.push_back(platform::DrawFrom32Bits(data.ConsumeIntegral<std::uint32_t>()));
    generator::Module1 module{random};
    test_support::InMemoryDocument document;
    const QString existing = QStringLiteral("Existing text\r\n");
    document.text = existing;
    CountingPrompts prompts;

    const generator::RunOutcome outcome = generator::RunGeneration(module, inputs, document, prompts);

    if (outcome == generator::RunOutcome::Rejected) {
        Require(prompts.warnings == 1);
        Require(document.replacements == 0 && document.text == existing);
        Require(random.reseeds == 0 && random.taken == 0);
    } else {
        Require(prompts.warnings == 0);
        Require(document.replacements == 1 && random.reseeds == 1);
        Require(document.text.startsWith(existing));
        Require(document.text.endsWith(QLatin1String("Current Year.")));
        Require(document.text.count(QLatin1String("\r\n")) <= 18242 + 1);
    }
    return 0;
}
