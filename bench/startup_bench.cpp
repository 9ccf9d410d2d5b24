// Start-up: the time from starting the process to both windows shown, for
// Yearsmith and for a bare Qt Widgets program (QApplication and two empty
// top-level windows), each started as a child process many times in the same
// run. The child reports the moment its windows are shown; the parent
// subtracts the moment it started the child (one monotonic clock for both).
//
// The ratio benchmark alternates the two programs so that both meet the same
// machine load; its counters hold both times and yearsmith / bare.

#include "app_shell/app_shell.h"
#include "document_window/frm_results.h"
#include "input_window/frm_get_data.h"

#include <QApplication>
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

int BareChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget first;
    QWidget second;
    first.resize(442, 281);
    second.resize(359, 261);
    first.show();
    second.show();
    return ReportWhenShown(app, first, second);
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

void BM_StartUpBareQt(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(TimeChild("bare"));
}
BENCHMARK(BM_StartUpBareQt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StartUpYearsmith(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(TimeChild("yearsmith"));
}
BENCHMARK(BM_StartUpYearsmith)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Both programs in turn; the iteration time is Yearsmith's.
void BM_StartUpRatioYearsmithToBareQt(benchmark::State& state)
{
    double bare = 0;
    double yearsmith = 0;
    for (auto _ : state) {
        bare += TimeChild("bare");
        const double own = TimeChild("yearsmith");
        yearsmith += own;
        state.SetIterationTime(own);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bare / runs * 1e3;
    state.counters["yearsmith_ms"] = yearsmith / runs * 1e3;
    state.counters["ratio"] = yearsmith / bare;
}
BENCHMARK(BM_StartUpRatioYearsmithToBareQt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], ChildFlag) == 0) {
        int childArgc = 1;
        return std::strcmp(argv[2], "bare") == 0 ? BareChild(childArgc, argv) : YearsmithChild(childArgc, argv);
    }
    // The children draw off the screen unless a platform is chosen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char resolved[4096];
    const ssize_t length = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    selfPath = length > 0 ? std::string(resolved, static_cast<size_t>(length)) : std::string(argv[0]);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
