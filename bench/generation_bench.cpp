// Time of one generation run for chronicles of 1,000, 4,000 and 18,243 lines
// (founding year -10000, current year 8241, increment 1), beside the cost of
// writing the same chronicle the line-at-a-time way: the whole document text
// read, extended by one line and written back for every line.
#include "support/bench_support.h"

#include "engine/generation_run.h"
#include "in_memory_document.h"
#include "platform/random_source.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>

#include <cstdint>
#include <memory>
#include <variant>

namespace {

// A cheap, repeatable sequence: xorshift32, each output drawn as the
// program's own sequences draw.
class CheapRandom final : public platform::RandomSource {
public:
    float next() override
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return platform::DrawFrom32Bits(state_);
    }
    void restart() override { state_ = 2463534242u; }

private:
    std::uint32_t state_ = 2463534242u;
};

// A text box's Text property: reading gives a copy of the whole text, and
// setting it copies the whole text in.
class CopyingDocument final : public engine::DocumentText {
public:
    QString text;
    QString documentText() override { return QString(text.constData(), text.size()); }
    void replaceDocumentText(const QString& newText) override { text = QString(newText.constData(), newText.size()); }
};

class PlainTextEditDocument final : public engine::DocumentText {
public:
    QPlainTextEdit editor;
    QString documentText() override { return editor.toPlainText(); }
    void replaceDocumentText(const QString& newText) override { editor.setPlainText(newText); }
};

// The current year stays 8241; the founding year gives `lines` lines with
// increment 1.
engine::GenerationInputs InputsFor(std::int64_t lines)
{
    const int established = 8241 - static_cast<int>(lines) + 2;
    return {"Ulm", QString::number(established), "8241", "1"};
}

void CoreRun(benchmark::State& state)
{
    CheapRandom random;
    engine::Module1 module{random};
    const engine::GenerationInputs inputs = InputsFor(state.range(0));
    qsizetype size = 0;
    for (auto _ : state) {
        test_support::InMemoryDocument document;
        engine::GenerationResult result = engine::RunGeneration(module, inputs, document);
        // These inputs pass every check: a refusal means the run measured nothing.
        const QString* text = std::get_if<QString>(&result);
        if (!text) {
            state.SkipWithError("the generation was refused");
            break;
        }
        document.replaceDocumentText(*text);  // as the input window does
        size = document.text.size();
        benchmark::DoNotOptimize(document.text.constData());
    }
    state.counters["chars"] = static_cast<double>(size);
}

// The same walk and the same lines, each line written by replacing the whole
// document text with the old text plus the line.
void PerLine(engine::Module1& module, engine::DocumentText& document, std::int16_t walkYear)
{
    module.WalkYear = walkYear;
    module.EndYear = 8241;
    module.StartEntry(module.WalkYear);
    document.replaceDocumentText(document.documentText() + module.EntryText + QStringLiteral("Beginning of Recorded History.\r\n"));
    module.random().restart();
    while (module.WalkYear < module.EndYear) {
        module.RollRange(1, 1);
        module.WalkYear = static_cast<std::int16_t>(module.WalkYear + module.RollResult);
        if (module.WalkYear > module.EndYear)
            break;
        module.StartEntry(module.WalkYear);
        module.AddRandomEvent();
        document.replaceDocumentText(document.documentText() + module.EntryText + QStringLiteral("\r\n"));
    }
    module.StartEntry(module.EndYear);
    document.replaceDocumentText(document.documentText() + module.EntryText + QStringLiteral("Current Year."));
}

template <typename Document>
void PerLineInto(benchmark::State& state)
{
    CheapRandom random;
    engine::Module1 module{random};
    const auto walkYear = static_cast<std::int16_t>(8241 - state.range(0) + 2);
    for (auto _ : state) {
        Document document;
        PerLine(module, document, walkYear);
        benchmark::DoNotOptimize(&document);
    }
}

void PerLineCopyingText(benchmark::State& state)
{
    PerLineInto<CopyingDocument>(state);
}

void PerLinePlainTextEdit(benchmark::State& state)
{
    PerLineInto<PlainTextEditDocument>(state);
}

} // namespace

BENCHMARK(CoreRun)->Arg(1000)->Arg(4000)->Arg(18243)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->DisplayAggregatesOnly(true);
BENCHMARK(PerLineCopyingText)->Arg(1000)->Arg(4000)->Arg(18243)->Unit(benchmark::kMillisecond)->Repetitions(3)
    ->DisplayAggregatesOnly(true);
// Seconds per run: once, at the smallest size only.
BENCHMARK(PerLinePlainTextEdit)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench_support::RunBenchmarks(argc, argv);
}
