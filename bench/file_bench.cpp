// Opening and saving a 20 MB document through the File menu, against the
// bare editor doing the same in the same run.
//   Open: File > Open (read, decode, show in the window) against
//         QPlainTextEdit::setPlainText of the already decoded text.
//   Save: File > Save (encoded, hashed for the fingerprint and written a
//         chunk at a time through the atomic writer, synced to the disk
//         before the rename) against toPlainText(), toUtf8() and a plain
//         QFile write that is never synced. Each save, on either side,
//         starts from a synced disk: an untimed sync() comes before every
//         repetition, so neither side pays for flushing what the other left
//         in the page cache.
//   Long lines: File > Open of one line with no break opportunity, 2 MB and
//         20 MB, against 20 MB of ordinary lines, each until the window has
//         painted it; and Edit > Paste of 20 MB of either kind into an empty
//         document. Opening time should grow linearly with the line's length,
//         and the long line should cost at most ten times the ordinary lines.
// Time: the median of five repetitions each (nine for the saves, three for
// the long lines), every open in a fresh window. Memory: the peak resident
// size (VmHWM) of a child process opening the file through the window
// against one reading it with QFile and setPlainText; and the growth of the
// peak during a save of the open document, through the window and the naive
// way, against the size of the document's text. The children are this
// program, started again with --memory-child.
#include "support/bench_support.h"

#include "document_window/edit_commands.h"
#include "document_window/file_commands.h"
#include "document_window/frm_results.h"
#include "platform/text_file.h"

#include "fake_clipboard.h"
#include "fake_input_window.h"
#include "scripted_prompts.h"

#include <QApplication>
#include <QFile>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr qsizetype kFileBytes = 20 * 1024 * 1024;

QString g_file;        // the 20 MB document
QString g_text;        // its text, decoded once
QString g_saveFolder;  // where the saves go
QString g_longLine2;   // 2 MB in one line with no break opportunity
QString g_longLine20;  // 20 MB of the same
QString g_longLineText;  // the 20 MB line's text

// A chronicle-like UTF-8 file with CR LF breaks and a few non-ASCII letters.
QByteArray MakeDocument()
{
    QByteArray bytes;
    bytes.reserve(kFileBytes + 256);
    for (int i = 0; bytes.size() < kFileBytes; ++i) {
        bytes += QStringLiteral("%1 AC     The kingdom of \u00C6rendal signs a treaty with the dwarves of K\u00FBl.\r\n")
                     .arg(i % 100000, 5, 10, QLatin1Char('0'))
                     .toUtf8();
    }
    return bytes;
}

// A document window with the scripted user behind it, who picks the file in
// the open dialog and nothing else.
struct Window {
    test_support::ScriptedPrompts prompts;
    test_support::FakeClipboard clipboard;
    test_support::FakeInputWindow input;
    document_window::frmResults window{prompts, clipboard, input};

    void open(const QString& file)
    {
        prompts.fileAnswers.push_back(file);
        window.fileCommands().mnuFileOpen_Click();
    }
};

// A file of `bytes` letters with no blank and no line break.
bool WriteLongLine(const QString& file, qsizetype bytes)
{
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(QByteArray(bytes, 'a')) == bytes;
}

// A shown window that opens or pastes a text and paints it, as the user
// sees it.
struct ShownWindow : Window {
    ShownWindow()
    {
        window.show();
        window.txtEdit()->viewport()->repaint();
    }

    void paint() { window.txtEdit()->viewport()->repaint(); }
};

void OpenAndPaint(benchmark::State& state, const QString& file)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto shown = std::make_unique<ShownWindow>();
        state.ResumeTiming();
        shown->open(file);
        shown->paint();
        state.PauseTiming();
        if (shown->window.caption() != file + document_window::frmResults::CaptionSuffix)
            state.SkipWithError("the file was not opened");
        shown.reset();
        state.ResumeTiming();
    }
}

void PasteAndPaint(benchmark::State& state, const QString& text)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto shown = std::make_unique<ShownWindow>();
        shown->clipboard.contents = text;
        state.ResumeTiming();
        shown->window.editCommands().mnuEditPaste_Click();
        shown->paint();
        state.PauseTiming();
        if (shown->window.txtEdit()->document()->characterCount() <= text.size() / 2)
            state.SkipWithError("nothing was pasted");
        shown.reset();
        state.ResumeTiming();
    }
}

void OpenLongLine2MB(benchmark::State& state) { OpenAndPaint(state, g_longLine2); }
void OpenLongLine20MB(benchmark::State& state) { OpenAndPaint(state, g_longLine20); }
void OpenOrdinaryLines20MB(benchmark::State& state) { OpenAndPaint(state, g_file); }
void PasteLongLine20MB(benchmark::State& state) { PasteAndPaint(state, g_longLineText); }
void PasteOrdinaryLines20MB(benchmark::State& state) { PasteAndPaint(state, g_text); }

void OpenThroughWindow(benchmark::State& state)
{
    auto window = std::make_unique<Window>();
    for (auto _ : state)
        window->open(g_file);
    if (window->window.caption() != g_file + document_window::frmResults::CaptionSuffix)
        state.SkipWithError("the file was not opened");
}

void BareSetPlainText(benchmark::State& state)
{
    auto editor = std::make_unique<QPlainTextEdit>();
    for (auto _ : state)
        editor->setPlainText(g_text);
}

// Every save starts with nothing of either side's left to flush.
void SyncUntimed(benchmark::State& state)
{
    state.PauseTiming();
    ::sync();
    state.ResumeTiming();
}

void SaveThroughWindow(benchmark::State& state)
{
    const QString copy = g_saveFolder + QStringLiteral("/saved.txt");
    QFile::remove(copy);
    QFile::copy(g_file, copy);
    auto window = std::make_unique<Window>();
    window->open(copy);
    for (auto _ : state) {
        SyncUntimed(state);
        window->window.fileCommands().mnuFileSave_Click();
    }
    if (!window->prompts.messageBoxes.empty())
        state.SkipWithError("saving failed");
}

// The naive save: the whole text, its bytes, one write, no sync.
bool NaiveSave(const QPlainTextEdit& editor, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = editor.toPlainText().toUtf8();
    return file.write(bytes) == bytes.size();
}

void BareToPlainTextAndWrite(benchmark::State& state)
{
    auto editor = std::make_unique<QPlainTextEdit>();
    editor->setPlainText(g_text);
    const QString copy = g_saveFolder + QStringLiteral("/plain.txt");
    for (auto _ : state) {
        SyncUntimed(state);
        if (!NaiveSave(*editor, copy)) {
            state.SkipWithError("cannot write");
            break;
        }
    }
}

using bench_support::KeepingReporter;
using bench_support::Median;
using bench_support::PeakResidentKilobytes;

long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// From now on the peak resident size counts from the present size.
bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear.flush());
}

// Opens `file` in the window, then saves it through the window or the
// naive way, and prints by how much the save raised the peak resident
// size, and the size of the document's text (two bytes a character).
int SaveMemoryChild(const char* how, const QString& file)
{
    Window window;
    window.open(file);
    if (window.window.caption() != file + document_window::frmResults::CaptionSuffix)
        return 1;
    const long before = ResidentKilobytes();
    if (before < 0 || !ResetPeak())
        return 1;
    if (std::strcmp(how, "save-window") == 0) {
        window.window.fileCommands().mnuFileSave_Click();
        if (!window.prompts.messageBoxes.empty())
            return 1;
    } else if (!NaiveSave(*window.window.txtEdit(), file + QStringLiteral(".naive"))) {
        return 1;
    }
    const long text = long(window.window.txtEdit()->document()->characterCount()) * 2 / 1024;
    std::printf("%ld %ld\n", PeakResidentKilobytes() - before, text);
    return 0;
}

// Opens `file` once, through the window or bare, and prints the peak size.
int MemoryChild(const char* how, const QString& file)
{
    if (std::strcmp(how, "window") == 0) {
        Window window;
        window.open(file);
        if (window.window.caption() != file + document_window::frmResults::CaptionSuffix)
            return 1;
        std::printf("%ld\n", PeakResidentKilobytes());
    } else {
        QPlainTextEdit editor;
        QString text;
        {
            QFile source(file);
            if (!source.open(QIODevice::ReadOnly))
                return 1;
            text = QString::fromUtf8(source.readAll());
        }
        editor.setPlainText(text);
        std::printf("%ld\n", PeakResidentKilobytes());
    }
    return 0;
}

QStringList MeasureChild(const char* self, const char* how, const QString& file)
{
    QProcess child;
    child.start(QString::fromLocal8Bit(self), {QStringLiteral("--memory-child"), QString::fromLatin1(how), file});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return {};
    return QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
}

long MeasureChild(const char* self, const char* how)
{
    const QStringList values = MeasureChild(self, how, g_file);
    return values.isEmpty() ? -1 : values.front().toLong();
}

double Fastest(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// The medians decide; the fastest runs show what the ratio is when other
// programs on the machine do not get in the way.
void PrintRatio(const char* what, const std::vector<double>& ours, const std::vector<double>& baseline, double goal)
{
    const double window = Median(ours);
    const double bare = Median(baseline);
    if (window > 0 && bare > 0) {
        std::printf("%s: window %.0f ms, baseline %.0f ms, ratio %.3f (goal at most %.1f); fastest runs %.0f ms "
                    "and %.0f ms, ratio %.3f\n",
                    what, window * 1e3, bare * 1e3, window / bare, goal, Fastest(ours) * 1e3,
                    Fastest(baseline) * 1e3, Fastest(ours) / Fastest(baseline));
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    if (argc == 4 && std::strcmp(argv[1], "--memory-child") == 0) {
        if (std::strncmp(argv[2], "save-", 5) == 0)
            return SaveMemoryChild(argv[2], QString::fromLocal8Bit(argv[3]));
        return MemoryChild(argv[2], QString::fromLocal8Bit(argv[3]));
    }

    QTemporaryDir dir;
    g_file = dir.filePath(QStringLiteral("chronicle.txt"));
    g_saveFolder = dir.path();
    {
        QFile file(g_file);
        if (!file.open(QIODevice::WriteOnly) || file.write(MakeDocument()) < kFileBytes) {
            std::fprintf(stderr, "cannot write the 20 MB document in %s\n", qPrintable(dir.path()));
            return 1;
        }
    }
    g_text = platform::ReadTextFile(g_file).document.text;
    g_longLine2 = dir.filePath(QStringLiteral("line-2mb.txt"));
    g_longLine20 = dir.filePath(QStringLiteral("line-20mb.txt"));
    if (!WriteLongLine(g_longLine2, kFileBytes / 10) || !WriteLongLine(g_longLine20, kFileBytes)) {
        std::fprintf(stderr, "cannot write the long lines in %s\n", qPrintable(dir.path()));
        return 1;
    }
    g_longLineText = QString(kFileBytes, QLatin1Char('a'));

    for (const auto& [name, function] :
         {std::pair{"OpenThroughWindow", &OpenThroughWindow}, std::pair{"BareSetPlainText", &BareSetPlainText}}) {
        benchmark::RegisterBenchmark(name, function)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
    }
    for (const auto& [name, function] : {std::pair{"SaveThroughWindow", &SaveThroughWindow},
                                         std::pair{"BareToPlainTextAndWrite", &BareToPlainTextAndWrite}}) {
        benchmark::RegisterBenchmark(name, function)->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);
    }
    for (const auto& [name, function] :
         {std::pair{"OpenLongLine2MB", &OpenLongLine2MB}, std::pair{"OpenLongLine20MB", &OpenLongLine20MB},
          std::pair{"OpenOrdinaryLines20MB", &OpenOrdinaryLines20MB},
          std::pair{"PasteLongLine20MB", &PasteLongLine20MB},
          std::pair{"PasteOrdinaryLines20MB", &PasteOrdinaryLines20MB}}) {
        benchmark::RegisterBenchmark(name, function)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
    }
    KeepingReporter reporter;
    bench_support::RunTakingTurns(argc, argv, reporter);

    PrintRatio("open 20 MB", reporter.seconds["OpenThroughWindow"], reporter.seconds["BareSetPlainText"], 1.3);
    PrintRatio("save 20 MB", reporter.seconds["SaveThroughWindow"], reporter.seconds["BareToPlainTextAndWrite"],
               1.0);
    PrintRatio("open one line, 20 MB against 2 MB", reporter.seconds["OpenLongLine20MB"],
               reporter.seconds["OpenLongLine2MB"], 12.0);
    PrintRatio("open one 20 MB line against 20 MB of lines", reporter.seconds["OpenLongLine20MB"],
               reporter.seconds["OpenOrdinaryLines20MB"], 10.0);
    PrintRatio("paste one 20 MB line against 20 MB of lines", reporter.seconds["PasteLongLine20MB"],
               reporter.seconds["PasteOrdinaryLines20MB"], 10.0);

    const long window = MeasureChild(argv[0], "window");
    const long bare = MeasureChild(argv[0], "bare");
    if (window > 0 && bare > 0) {
        std::printf("peak memory, open 20 MB: window %ld kB, baseline %ld kB, ratio %.3f (goal at most 1.3)\n",
                    window, bare, static_cast<double>(window) / static_cast<double>(bare));
    } else {
        std::printf("peak memory: could not be measured (needs /proc)\n");
    }
    const QStringList saved = MeasureChild(argv[0], "save-window", g_file);
    const QStringList naive = MeasureChild(argv[0], "save-naive", g_file);
    if (saved.size() == 2 && naive.size() == 2) {
        std::printf("peak memory added by a save of 20 MB: window %ld kB, naive %ld kB; the document's text is "
                    "%ld kB (goal: at most the text and a fixed buffer)\n",
                    saved[0].toLong(), naive[0].toLong(), saved[1].toLong());
    } else {
        std::printf("peak memory of a save: could not be measured (needs /proc)\n");
    }
    return 0;
}
