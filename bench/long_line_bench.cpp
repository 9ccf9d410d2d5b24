// Typing into one line of 5 MB (--line-mb=N for another size), through the
// document window, against a bare QPlainTextEdit that wraps anywhere on the
// same text. The line is made of
// letters with no break opportunity, or of words. Each keystroke is a key
// press on the text area, the cursor in the middle of the line, and a paint
// of what the area shows, in a shown window that has the focus. Time: the
// median of three repetitions of two keystrokes each, the benchmarks taking
// turns.
//
// Idle: the processor time each uses in two seconds of an idle event loop
// after the text is shown, the cursor in the long line. The bare text area
// blinks its cursor, and each blink lays out the whole line again.
#include "support/bench_support.h"

#include "document_window/frm_results.h"

#include "fake_clipboard.h"
#include "fake_input_window.h"
#include "scripted_prompts.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>

namespace {

// 5 MB unless --line-mb=N asks for another size.
qsizetype g_lineCharacters = 5 * 1024 * 1024;

QString g_letters;  // one line of letters, no break opportunity
QString g_words;    // one line of words

struct Window {
    test_support::ScriptedPrompts prompts;
    test_support::FakeClipboard clipboard;
    test_support::FakeInputWindow input;
    document_window::frmResults window{prompts, clipboard, input};

    explicit Window(const QString& text) { window.replaceDocumentText(text); }
    QWidget& shown() { return window; }
    QPlainTextEdit& editor() { return *window.txtEdit(); }
};

struct Bare {
    QPlainTextEdit area;

    explicit Bare(const QString& text)
    {
        area.setWordWrapMode(QTextOption::WrapAnywhere);
        area.setPlainText(text);
        area.resize(442, 261);
    }
    QWidget& shown() { return area; }
    QPlainTextEdit& editor() { return area; }
};

// Shows the window, gives the text area the focus and puts the cursor in
// the middle of the line, painted.
template <typename Subject>
void Prepare(Subject& subject)
{
    subject.shown().show();
    subject.shown().activateWindow();
    QPlainTextEdit& editor = subject.editor();
    editor.setFocus();
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(int(g_lineCharacters / 2));
    editor.setTextCursor(cursor);
    QApplication::processEvents();
    editor.viewport()->repaint();
}

void Keystroke(QPlainTextEdit& editor)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&editor, &release);
    editor.viewport()->repaint();
}

// One window of each kind and text serves every repetition: laying out
// 5 MB anew each time would take longer than the keystrokes.
template <typename Subject>
std::map<const QString*, std::unique_ptr<Subject>> g_subjects;

template <typename Subject>
void Type(benchmark::State& state, const QString& text)
{
    // Only the keystrokes are timed.
    std::unique_ptr<Subject>& subject = g_subjects<Subject>[&text];
    if (!subject) {
        subject = std::make_unique<Subject>(text);
        Prepare(*subject);
    }
    for (auto _ : state)
        Keystroke(subject->editor());
    if (subject->editor().document()->characterCount() <= g_lineCharacters)
        state.SkipWithError("nothing was typed");
}

void TypeIntoLettersWindow(benchmark::State& state) { Type<Window>(state, g_letters); }
void TypeIntoLettersBare(benchmark::State& state) { Type<Bare>(state, g_letters); }
void TypeIntoWordsWindow(benchmark::State& state) { Type<Window>(state, g_words); }
void TypeIntoWordsBare(benchmark::State& state) { Type<Bare>(state, g_words); }

double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The processor seconds used in two seconds of idling with the text shown.
template <typename Subject>
double IdleSeconds(const QString& text)
{
    Subject subject(text);
    Prepare(subject);
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    const double before = ProcessSeconds();
    QEventLoop idle;
    QTimer::singleShot(2000, &idle, &QEventLoop::quit);
    idle.exec();
    return ProcessSeconds() - before;
}

// Wall time, and the processor time that a busy machine disturbs less (the
// goal is in processor time).
void PrintRatio(const char* what, const std::string& ours, const std::string& bare,
                const bench_support::KeepingReporter& reporter)
{
    const auto wall = bench_support::RatioOf(reporter, ours, bare);
    const auto cpu = bench_support::RatioOf(reporter, ours, bare, true);
    if (wall.valid() && cpu.valid()) {
        std::printf("%s (%lld MB): window %.0f ms, bare text area wrapping anywhere %.0f ms, ratio %.3f; processor "
                    "time %.0f ms and %.0f ms, ratio %.3f (goal at most 1.2)\n",
                    what, static_cast<long long>(g_lineCharacters / (1024 * 1024)), wall.measured * 1e3,
                    wall.baseline * 1e3, wall.ratio(), cpu.measured * 1e3, cpu.baseline * 1e3, cpu.ratio());
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && std::strncmp(argv[1], "--line-mb=", 10) == 0) {
        g_lineCharacters = qsizetype(std::atoi(argv[1] + 10)) * 1024 * 1024;
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    g_letters = QString(g_lineCharacters, QLatin1Char('a'));
    g_words = QStringLiteral("word ").repeated(g_lineCharacters / 5);

    for (const auto& [name, function] : {std::pair{"TypeIntoLettersWindow", &TypeIntoLettersWindow},
                                         std::pair{"TypeIntoLettersBare", &TypeIntoLettersBare},
                                         std::pair{"TypeIntoWordsWindow", &TypeIntoWordsWindow},
                                         std::pair{"TypeIntoWordsBare", &TypeIntoWordsBare}}) {
        benchmark::RegisterBenchmark(name, function)->Iterations(2)->Repetitions(3)->Unit(benchmark::kMillisecond);
    }
    bench_support::KeepingReporter reporter;
    bench_support::RunTakingTurns(argc, argv, reporter);

    g_subjects<Window>.clear();
    g_subjects<Bare>.clear();
    PrintRatio("a keystroke in the line of letters", "TypeIntoLettersWindow", "TypeIntoLettersBare", reporter);
    PrintRatio("a keystroke in the line of words", "TypeIntoWordsWindow", "TypeIntoWordsBare", reporter);

    // One after the other: while the window holds its long line, no cursor
    // of the program blinks, the bare one's included.
    for (const auto& [what, text] : {std::pair{"letters", &g_letters}, std::pair{"words", &g_words}}) {
        const double window = IdleSeconds<Window>(*text);
        const double bare = IdleSeconds<Bare>(*text);
        std::printf("idle for 2 s with the line of %s: window %.0f ms of processor time, bare text area %.0f ms\n",
                    what, window * 1e3, bare * 1e3);
    }
    return 0;
}
