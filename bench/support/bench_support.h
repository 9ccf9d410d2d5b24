#pragma once
// What the benchmarks share: a reporter that keeps every run's time, the
// median, the process's peak resident size and a child's processor time.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

// Keeps every run's time per benchmark (wall and CPU seconds per
// iteration), to compare them afterwards.
class KeepingReporter final : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> seconds;
    std::map<std::string, std::vector<double>> cpuSeconds;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const auto iterations = static_cast<double>(run.iterations);
            seconds[run.run_name.function_name].push_back(run.real_accumulated_time / iterations);
            cpuSeconds[run.run_name.function_name].push_back(run.cpu_accumulated_time / iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Runs the registered benchmarks into `reporter`. The repetitions of all of
// them take turns, so that a busy moment of the machine does not fall on one
// side of a ratio only.
inline void RunTakingTurns(int argc, char** argv, KeepingReporter& reporter)
{
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int argCount = static_cast<int>(args.size());
    benchmark::Initialize(&argCount, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

// Runs the registered benchmarks with the console reporter, as
// BENCHMARK_MAIN does; 1 on an argument it does not know.
inline int RunBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The medians of two benchmarks' runs and their ratio: how a thing measured
// compares with its baseline in the same run.
struct MedianRatio {
    double measured = 0;
    double baseline = 0;
    double ratio() const { return measured / baseline; }
    bool valid() const { return measured > 0 && baseline > 0; }
};

inline MedianRatio RatioOf(const KeepingReporter& reporter, const std::string& measured, const std::string& baseline,
                           bool processorTime = false)
{
    const auto& runs = processorTime ? reporter.cpuSeconds : reporter.seconds;
    const auto median = [&](const std::string& name) {
        const auto found = runs.find(name);
        return found == runs.end() ? 0.0 : Median(found->second);
    };
    return {median(measured), median(baseline)};
}

// The peak resident size of this process in kB (VmHWM), or -1 where the
// system does not tell.
inline long PeakResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// The processor time (user and system) of one run of a program, its
// standard output sent to /dev/null, in seconds, or -1 when it could not be
// run or failed.
inline double ChildProcessorSeconds(const char* program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, STDOUT_FILENO) < 0)
            _exit(127);
        execv(program, argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

} // namespace bench_support
