// The recovery journal's cost.
//   Typing: a keystroke into a 1 MB and a 20 MB document in the document
//           window, with the journal (flushed every 10 keystrokes, more often
//           than anyone types, each flush followed by its sync on the
//           journal's worker thread) against the same window without it. The
//           copy of the base file the journal keeps is taken before the
//           measuring starts. The goal: at most 10% more per keystroke, and no
//           more for 20 MB than for 1 MB. The syncs done are counted.
//   Recovery: rebuilding a 20 MB document from a journal of 10,000 edits and
//           showing it, against opening the file it came from. The journal's
//           base is that file, read again and checked against its
//           fingerprint. The goal: at most 1.5 times as long.
#include "support/bench_support.h"

#include "document_window/file_commands.h"
#include "document_window/frm_results.h"
#include "recovery/rebuild.h"
#include "recovery/recorder.h"
#include "recovery/storage.h"

#include "fake_clipboard.h"
#include "fake_input_window.h"
#include "file_bytes.h"
#include "scripted_prompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

QTemporaryDir* g_dir = nullptr;
QString g_small;     // 1 MB document
QString g_large;     // 20 MB document
QString g_journal;   // a journal of 10,000 edits on the 20 MB document
int g_flushes = 0;   // flushes made while typing was measured
int g_syncs = 0;     // syncs done for them

QByteArray MakeDocument(qsizetype bytes)
{
    QByteArray text;
    text.reserve(bytes + 256);
    for (int i = 0; text.size() < bytes; ++i) {
        text += QStringLiteral("%1 AC     The kingdom of \u00C6rendal signs a treaty with the dwarves of K\u00FBl.\r\n")
                    .arg(i % 100000, 5, 10, QLatin1Char('0'))
                    .toUtf8();
    }
    return text;
}

// One keystroke, pressed and released, as the text area receives it.
void PressA(QPlainTextEdit& editor)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&editor, &press);
    QCoreApplication::sendEvent(&editor, &release);
}

struct Window {
    test_support::ScriptedPrompts prompts;
    test_support::FakeClipboard clipboard;
    test_support::FakeInputWindow input;
    document_window::frmResults window{prompts, clipboard, input};

    explicit Window(bool journal)
    {
        if (journal)
            window.keepJournalIn(g_dir->filePath(QStringLiteral("state")));
    }
};

void Type(benchmark::State& state, const QString& file, bool journal)
{
    auto w = std::make_unique<Window>(journal);
    w->window.fileCommands().openFile(file);
    // The middle of the document, where a person edits.
    QTextCursor cursor = w->window.txtEdit()->textCursor();
    cursor.setPosition(w->window.txtEdit()->document()->characterCount() / 2);
    w->window.txtEdit()->setTextCursor(cursor);
    PressA(*w->window.txtEdit());
    recovery::JournalFile* journalFile = nullptr;
    if (journal) {
        // The journal's first write and its copy of the base, before the
        // measuring.
        w->window.journal()->flush();
        journalFile = w->window.journal()->file();
        journalFile->waitForDisk();
    }
    const int syncsBefore = journalFile ? journalFile->syncs() : 0;
    int keys = 0;
    for (auto _ : state) {
        PressA(*w->window.txtEdit());
        if (journal && ++keys % 10 == 0)
            w->window.journal()->flush();
    }
    if (journalFile) {
        journalFile->waitForDisk();
        state.counters["flushes"] = double(keys / 10);
        state.counters["syncs"] = double(journalFile->syncs() - syncsBefore);
        g_syncs += journalFile->syncs() - syncsBefore;
        g_flushes += keys / 10;
    }
    w->window.markUnchanged();
}

void TypeSmallWithout(benchmark::State& state) { Type(state, g_small, false); }
void TypeSmallWith(benchmark::State& state) { Type(state, g_small, true); }
void TypeLargeWithout(benchmark::State& state) { Type(state, g_large, false); }
void TypeLargeWith(benchmark::State& state) { Type(state, g_large, true); }

void RecoverLarge(benchmark::State& state)
{
    for (auto _ : state) {
        auto w = std::make_unique<Window>(false);
        QFile file(g_journal);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("no journal");
            break;
        }
        const recovery::RebuiltDocument rebuilt = recovery::RebuildFromJournal(file.readAll());
        if (rebuilt.outcome != recovery::RebuiltDocument::Outcome::Rebuilt) {
            state.SkipWithError("the journal was not rebuilt");
            break;
        }
        recovery::RecoveredDocument recovered;
        recovered.identity = rebuilt.header.document;
        recovered.text = rebuilt.text;
        w->window.adoptRecovered(std::move(recovered));
        state.PauseTiming();
        w->window.markUnchanged();
        w.reset();
        state.ResumeTiming();
    }
}

void OpenLarge(benchmark::State& state)
{
    for (auto _ : state) {
        auto w = std::make_unique<Window>(false);
        w->window.fileCommands().openFile(g_large);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}

// 10,000 edits on the 20 MB document: words typed, corrected and pasted at
// 100 places through the document.
bool MakeJournal()
{
    Window w(true);
    w.window.fileCommands().openFile(g_large);
    QPlainTextEdit& editor = *w.window.txtEdit();
    const int length = editor.document()->characterCount() - 1;
    int edits = 0;
    for (int place = 0; place < 100; ++place) {
        QTextCursor cursor(editor.document());
        cursor.setPosition(int((qint64(length) * place) / 100));
        for (int i = 0; i < 100; ++i, ++edits) {
            if (i % 10 == 9)
                cursor.deletePreviousChar();
            else if (i % 25 == 0)
                cursor.insertText(QStringLiteral("a pasted line\u2029"));
            else
                cursor.insertText(QStringLiteral("x"));
        }
        w.window.journal()->flush();
    }
    g_journal = g_dir->filePath(QStringLiteral("left.journal"));
    const bool copied = QFile::copy(w.window.journal()->path(), g_journal);
    const QString expected = w.window.documentText();
    w.window.markUnchanged();
    QFile file(g_journal);
    if (!copied || !file.open(QIODevice::ReadOnly))
        return false;
    const recovery::RebuiltDocument rebuilt = recovery::RebuildFromJournal(file.readAll());
    std::printf("journal of %d edits: %.1f MB\n", edits, double(file.size()) / 1e6);
    return rebuilt.text == expected;
}

using bench_support::KeepingReporter;
using bench_support::Median;

void PrintRatio(const char* what, const std::vector<double>& ours, const std::vector<double>& baseline,
                double goal, double scale, const char* unit)
{
    const double with = Median(ours);
    const double without = Median(baseline);
    if (with > 0 && without > 0) {
        std::printf("%s: %.1f %s, baseline %.1f %s, ratio %.3f (goal at most %.2f)\n", what, with * scale, unit,
                    without * scale, unit, with / without, goal);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    g_small = dir.filePath(QStringLiteral("small.txt"));
    g_large = dir.filePath(QStringLiteral("large.txt"));
    {
        QFile small(g_small);
        QFile large(g_large);
        if (!small.open(QIODevice::WriteOnly) || small.write(MakeDocument(1 << 20)) <= 0
            || !large.open(QIODevice::WriteOnly) || large.write(MakeDocument(20 << 20)) <= 0) {
            std::fprintf(stderr, "cannot write the documents in %s\n", qPrintable(dir.path()));
            return 1;
        }
    }
    if (!MakeJournal()) {
        std::fprintf(stderr, "the journal does not rebuild the document\n");
        return 1;
    }

    for (const auto& [name, function] :
         {std::pair{"TypeSmallWithout", &TypeSmallWithout}, std::pair{"TypeSmallWith", &TypeSmallWith},
          std::pair{"TypeLargeWithout", &TypeLargeWithout}, std::pair{"TypeLargeWith", &TypeLargeWith}}) {
        // The processor time of the whole process, so that the syncs on the
        // journal's worker thread count too.
        benchmark::RegisterBenchmark(name, function)
            ->Iterations(2000)
            ->Repetitions(5)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMicrosecond);
    }
    for (const auto& [name, function] :
         {std::pair{"RecoverLarge", &RecoverLarge}, std::pair{"OpenLarge", &OpenLarge}}) {
        benchmark::RegisterBenchmark(name, function)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
    }
    KeepingReporter reporter;
    bench_support::RunTakingTurns(argc, argv, reporter);

    PrintRatio("keystroke, 1 MB", reporter.seconds["TypeSmallWith"], reporter.seconds["TypeSmallWithout"], 1.10,
               1e6, "us");
    PrintRatio("keystroke, 20 MB", reporter.seconds["TypeLargeWith"], reporter.seconds["TypeLargeWithout"], 1.10,
               1e6, "us");
    // On a busy machine the wall times follow the other programs' load; the
    // processor time of this process (its worker thread included) does not.
    PrintRatio("keystroke, 1 MB, processor time", reporter.cpuSeconds["TypeSmallWith"],
               reporter.cpuSeconds["TypeSmallWithout"], 1.10, 1e6, "us");
    PrintRatio("keystroke, 20 MB, processor time", reporter.cpuSeconds["TypeLargeWith"],
               reporter.cpuSeconds["TypeLargeWithout"], 1.10, 1e6, "us");
    const double small = Median(reporter.seconds["TypeSmallWith"]) - Median(reporter.seconds["TypeSmallWithout"]);
    const double large = Median(reporter.seconds["TypeLargeWith"]) - Median(reporter.seconds["TypeLargeWithout"]);
    std::printf("journal's own cost per keystroke: 1 MB %.1f us, 20 MB %.1f us\n", small * 1e6, large * 1e6);
    std::printf("while typing: %d flushes, %d syncs of the journal\n", g_flushes, g_syncs);
    PrintRatio("recover 20 MB with 10,000 edits", reporter.seconds["RecoverLarge"], reporter.seconds["OpenLarge"],
               1.5, 1e3, "ms");
    return 0;
}
