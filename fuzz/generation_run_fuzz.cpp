// Four arbitrary texts go into a generation run; the rest of the input feeds
// the random sequence. The run must neither crash nor hang, and either
// refuses without reading the document or drawing, or returns the document's
// text followed by one chronicle.
#include "engine/generation_run.h"
#include "in_memory_document.h"
#include "platform/random_source.h"
#include "scripted_random.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <variant>

namespace {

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
    const engine::GenerationInputs inputs{Text(data), Text(data), Text(data), Text(data)};

    test_support::ScriptedRandom random;
    while (data.remaining_bytes() >= 3)
        random.values.push_back(platform::DrawFrom32Bits(data.ConsumeIntegral<std::uint32_t>()));
    engine::Module1 module{random};
    test_support::InMemoryDocument document;
    const QString existing = QStringLiteral("Existing text\r\n");
    document.text = existing;

    const engine::GenerationResult result = engine::RunGeneration(module, inputs, document);

    if (const auto* refusal = std::get_if<engine::Refusal>(&result)) {
        Require(!refusal->message.isEmpty());
        Require(document.reads == 0 && document.text == existing);
        Require(random.restarts == 0 && random.taken == 0);
    } else {
        const QString& text = std::get<QString>(result);
        Require(document.reads == 1 && random.restarts == 1);
        Require(text.startsWith(existing));
        Require(text.endsWith(QLatin1String("Current Year.")));
        Require(text.count(QLatin1String("\r\n")) <= 18242 + 1);
    }
    return 0;
}
