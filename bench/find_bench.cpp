// Find Next on a 20 MB document, against the least any search can do: take
// the text out of the editor and run one case-insensitive QString::indexOf.
#include "document_window/edit_commands.h"
#include "document_window/frm_results.h"

#include "fake_clipboard.h"
#include "fake_input_window.h"
#include "find_string.h"
#include "scripted_prompts.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// About 20 MB of chronicle lines, the only "Drachenfels" near the end.
QString TwentyMegabytes()
{
    const QString line = QStringLiteral("01234 AC     The kingdom signs a treaty of friendship with a neighbour.\r\n");
    QString text;
    text.reserve(20'100'000);
    while (text.size() < 20'000'000)
        text += line;
    return text + QStringLiteral("The siege of Drachenfels ends.");
}

// Nobody answers: a box shown here would mean the search missed.
struct Fixture {
    test_support::ScriptedPrompts prompts;
    test_support::FakeClipboard clipboard;
    test_support::FakeInputWindow input;
    document_window::frmResults window{prompts, clipboard, input};

    Fixture()
    {
        window.replaceDocumentText(TwentyMegabytes());
        test_support::LeaveFindString(window, prompts, QStringLiteral("DRACHENFELS"));
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_FindNextNearTheEnd(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        QTextCursor cursor = f.window.txtEdit()->textCursor();
        cursor.setPosition(0);
        f.window.txtEdit()->setTextCursor(cursor);
        f.window.editCommands().mnuEditFindNext_Click();
        benchmark::DoNotOptimize(f.window.txtEdit()->textCursor().selectionStart());
    }
    if (!f.prompts.messageBoxes.empty() || f.window.txtEdit()->textCursor().selectedText() != QStringLiteral("Drachenfels"))
        state.SkipWithError("Find Next did not select the match");
}

void BM_PlainTextAndIndexOf(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        const QString text = f.window.txtEdit()->toPlainText();
        benchmark::DoNotOptimize(text.indexOf(f.window.editCommands().FindString(), 0, Qt::CaseInsensitive));
    }
}

BENCHMARK(BM_PlainTextAndIndexOf)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FindNextNearTheEnd)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Shared();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
