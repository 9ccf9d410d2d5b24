// Start-up: the time from starting the process to both windows shown, for
// Yearsmith and for a skeleton of it, each started as a child process many
// times in the same run. The skeleton is a Qt Widgets program with the same
// widgets and no code of ours: a main window with the File, Edit and Help
// menus and their items over a QPlainTextEdit, and a window of five labels,
// four line edits and a button, in the default font. Any program that shows
// such windows pays for Qt, its platform plugin and the first use of
// fontconfig; the ratio measures what Yearsmith adds to that. The child
// reports the moment its windows are shown; the parent subtracts the moment
// it started the child (one monotonic clock for both).
//
// The ratio benchmark alternates the two programs so that both meet the same
// machine load; its counters hold the median of each and yearsmith /
// skeleton.

#include "support/bench_support.h"

#include "app_shell/app_shell.h"
#include "document_window/frm_results.h"
#include "input_window/frm_get_data.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char* const ChildFlag = "--startup-child";
std::string selfPath;

std::int64_t NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

bool Exposed(QWidget& window)
{
    return window.isVisible() && window.windowHandle() != nullptr && window.windowHandle()->isExposed();
}

// Runs the event loop until both windows are on the screen, then reports
// the moment on stdout.
int ReportWhenShown(QApplication& app, QWidget& first, QWidget& second)
{
    while (!(Exposed(first) && Exposed(second)))
        app.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    std::printf("%lld\n", static_cast<long long>(NowNs()));
    std::fflush(stdout);
    return 0;
}

// The document window's widgets: the menus and their items over a text area.
void AddSkeletonMenus(QMainWindow& window)
{
    const auto add = [](QMenu* menu, const char* item, QKeyCombination keys) {
        menu->addAction(QString::fromLatin1(item))->setShortcut(QKeySequence(keys));
    };
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    add(file, "&New", Qt::CTRL | Qt::Key_N);
    add(file, "&Open...", Qt::CTRL | Qt::Key_O);
    add(file, "&Save", Qt::CTRL | Qt::Key_S);
    add(file, "Save &As...", Qt::CTRL | Qt::Key_A);
    add(file, "&Print...", Qt::CTRL | Qt::Key_P);
    file->addAction(QStringLiteral("E&xit"));
    QMenu* edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
    add(edit, "Cu&t", Qt::CTRL | Qt::Key_X);
    add(edit, "&Copy", Qt::CTRL | Qt::Key_C);
    add(edit, "&Paste", Qt::CTRL | Qt::Key_V);
    add(edit, "&Find...", Qt::CTRL | Qt::Key_F);
    add(edit, "Find &Next", QKeyCombination(Qt::Key_F3));
    add(window.menuBar()->addMenu(QStringLiteral("&Help")), "A&bout", Qt::CTRL | Qt::Key_B);
}

int SkeletonChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow document;
    AddSkeletonMenus(document);
    document.setCentralWidget(new QPlainTextEdit(&document));
    document.resize(442, 281);

    QWidget form;
    for (int row = 0; row < 4; ++row) {
        auto* label = new QLabel(QStringLiteral("Enter a value:"), &form);
        label->setGeometry(16, 16 + 32 * row, 160, 24);
        auto* box = new QLineEdit(&form);
        box->setGeometry(192, 16 + 32 * row, 140, 24);
        label->setBuddy(box);
    }
    auto* note = new QLabel(QStringLiteral("A note of two lines that wraps inside its label."), &form);
    note->setWordWrap(true);
    note->setGeometry(16, 144, 332, 32);
    (new QPushButton(QStringLiteral("&Go"), &form))->setGeometry(113, 208, 137, 33);
    form.resize(359, 261);

    document.show();
    form.show();
    return ReportWhenShown(app, document, form);
}

// The program's own start-up, the one main() runs (set-up, icon, services and
// both windows), up to the moment both windows are on the screen.
int YearsmithChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    app_shell::AppShell shell(app);
    shell.start();
    return ReportWhenShown(app, shell.forms().results(), shell.forms().getData());
}

// Starts this program as the given child and returns the seconds from the
// start to both windows shown.
double TimeChild(const char* which)
{
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv{selfPath.data(), const_cast<char*>(ChildFlag), const_cast<char*>(which), nullptr};

    const std::int64_t started = NowNs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, selfPath.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("could not start the child");
    }
    std::string reply;
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        reply.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || reply.empty())
        throw std::runtime_error(std::string("the child '") + which + "' failed");
    return static_cast<double>(std::stoll(reply) - started) / 1e9;
}

void BM_StartUpSkeleton(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(TimeChild("skeleton"));
}
BENCHMARK(BM_StartUpSkeleton)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StartUpYearsmith(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(TimeChild("yearsmith"));
}
BENCHMARK(BM_StartUpYearsmith)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Both programs in turn; the iteration time is Yearsmith's. The counters
// are the medians of each and their ratio.
void BM_StartUpRatioYearsmithToSkeleton(benchmark::State& state)
{
    std::vector<double> skeleton;
    std::vector<double> yearsmith;
    for (auto _ : state) {
        skeleton.push_back(TimeChild("skeleton"));
        yearsmith.push_back(TimeChild("yearsmith"));
        state.SetIterationTime(yearsmith.back());
    }
    const double skeletonMedian = bench_support::Median(skeleton);
    const double yearsmithMedian = bench_support::Median(yearsmith);
    state.counters["skeleton_ms"] = skeletonMedian * 1e3;
    state.counters["yearsmith_ms"] = yearsmithMedian * 1e3;
    state.counters["ratio"] = yearsmithMedian / skeletonMedian;
}
BENCHMARK(BM_StartUpRatioYearsmithToSkeleton)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], ChildFlag) == 0) {
        int childArgc = 1;
        return std::strcmp(argv[2], "skeleton") == 0 ? SkeletonChild(childArgc, argv) : YearsmithChild(childArgc, argv);
    }
    // The children draw off the screen unless a platform is chosen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char resolved[4096];
    const ssize_t length = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    selfPath = length > 0 ? std::string(resolved, static_cast<size_t>(length)) : std::string(argv[0]);

    return bench_support::RunBenchmarks(argc, argv);
}
