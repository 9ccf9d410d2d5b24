// The vault format: a world of 50 realms over 2,000 years with the history
// catalogue and steps of at most 20 years, written as a folder of notes
// (gathered, rendered, written beside the target and put in place), against
// writing the same files' bytes with plain QFile writes into a new folder in
// the same run: the file system's cost is the floor. Also the same vault
// written over the one before (which is removed in the run), and the
// rendering alone. Time: the median of five repetitions each, taking turns;
// processor time is the whole process's (the notes are rendered on a second
// thread while they are written).
#include "support/bench_support.h"

#include "chronicle/option_table.h"
#include "chronicle/request_builder.h"
#include "formats/vault_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <variant>

namespace {

constexpr int kRealms = 50;

QString g_root;  // where the folders are written
chronicle::OptionValues g_options;
chronicle::ChronicleRequest g_request;

void MakeWorld()
{
    QStringList realms;
    for (int i = 1; i <= kRealms; ++i)
        realms.push_back(QStringLiteral("Realm %1").arg(i));
    g_options.set(chronicle::Option::Realm, realms);
    g_options.set(chronicle::Option::From, QStringLiteral("0"));
    g_options.set(chronicle::Option::To, QStringLiteral("1999"));
    g_options.set(chronicle::Option::Increment, QStringLiteral("20"));
    g_options.set(chronicle::Option::Seed, QStringLiteral("1"));
    g_options.set(chronicle::Option::Catalogue, QStringLiteral("history"));
    g_options.set(chronicle::Option::Format, QStringLiteral("vault"));
    g_options.set(chronicle::Option::Output, QStringLiteral("vault"));
    g_options.catalogueFolder = QStringLiteral(YEARSMITH_SOURCE_DIR "/data/catalogues");
    g_request = std::get<chronicle::ChronicleRequest>(chronicle::BuildRequest(g_options));
}

void Remove(const QString& folder)
{
    QDir(folder).removeRecursively();
}

void WriteVault(const QString& target)
{
    chronicle::SinkFault fault;
    const auto folder = chronicle::OpenVaultFolder(target, fault);
    if (!folder || !chronicle::WriteVault(g_request, g_options, *folder).ok) {
        std::fprintf(stderr, "the vault was not written: %s\n", qPrintable(fault.message));
        std::abort();
    }
}

// A new vault each time; the folder is removed outside the measurement.
void NewVault(benchmark::State& state)
{
    const QString target = g_root + QStringLiteral("/new");
    for (auto _ : state) {
        WriteVault(target);
        state.PauseTiming();
        Remove(target);
        state.ResumeTiming();
    }
}

// Over the vault before, which the run removes.
void ReplacedVault(benchmark::State& state)
{
    const QString target = g_root + QStringLiteral("/replaced");
    WriteVault(target);
    for (auto _ : state)
        WriteVault(target);
    Remove(target);
}

void RenderOnly(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(chronicle::RenderVault(g_request, g_options));
}

// The same bytes, rendered before, with plain QFile writes into a new folder.
void PlainFiles(benchmark::State& state)
{
    const std::vector<chronicle::VaultFile> files = chronicle::RenderVault(g_request, g_options);
    const QString target = g_root + QStringLiteral("/plain");
    QSet<QString> folders;
    for (const chronicle::VaultFile& file : files) {
        if (const qsizetype slash = file.path.lastIndexOf(u'/'); slash > 0)
            folders.insert(file.path.first(slash));
    }
    for (auto _ : state) {
        for (const QString& folder : folders)
            QDir().mkpath(target + u'/' + folder);
        for (const chronicle::VaultFile& file : files) {
            QFile out(target + u'/' + file.path);
            if (!out.open(QIODevice::WriteOnly)
                || out.write(file.bytes.data(), static_cast<qint64>(file.bytes.size()))
                       != static_cast<qint64>(file.bytes.size())) {
                std::abort();
            }
        }
        state.PauseTiming();
        Remove(target);
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root(QDir::currentPath() + QStringLiteral("/vault-bench-XXXXXX"));
    g_root = root.path();
    MakeWorld();
    const std::vector<chronicle::VaultFile> files = chronicle::RenderVault(g_request, g_options);
    std::size_t bytes = 0;
    for (const chronicle::VaultFile& file : files)
        bytes += file.bytes.size();

    for (const auto& [name, function] : {std::pair{"NewVault", &NewVault}, std::pair{"ReplacedVault", &ReplacedVault},
                                         std::pair{"PlainFiles", &PlainFiles}, std::pair{"RenderOnly", &RenderOnly}}) {
        // The vault is rendered on a second thread while it is written: the
        // processor time is the whole process's.
        benchmark::RegisterBenchmark(name, function)
            ->Iterations(1)
            ->Repetitions(5)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
    }
    bench_support::KeepingReporter reporter;
    bench_support::RunTakingTurns(argc, argv, reporter);

    const double vault = bench_support::Median(reporter.seconds["NewVault"]);
    const double replaced = bench_support::Median(reporter.seconds["ReplacedVault"]);
    const double plain = bench_support::Median(reporter.seconds["PlainFiles"]);
    const double render = bench_support::Median(reporter.seconds["RenderOnly"]);
    if (vault > 0 && plain > 0) {
        std::printf("vault of %d realms over 2,000 years, history catalogue, step 20: %zu files (and the marker), "
                    "%zu bytes, in %s\n",
                    kRealms, files.size(), bytes, qPrintable(g_root));
        std::printf("new vault %.1f ms, plain QFile writes of the same bytes %.1f ms, ratio %.2f (goal at most 2)\n",
                    vault * 1e3, plain * 1e3, vault / plain);
        std::printf("over the vault before %.1f ms, ratio %.2f; rendering alone %.1f ms\n", replaced * 1e3,
                    replaced / plain, render * 1e3);
        const double vaultCpu = bench_support::Median(reporter.cpuSeconds["NewVault"]);
        const double plainCpu = bench_support::Median(reporter.cpuSeconds["PlainFiles"]);
        std::printf("processor time: new vault %.1f ms, plain QFile writes %.1f ms, ratio %.2f\n", vaultCpu * 1e3,
                    plainCpu * 1e3, vaultCpu / plainCpu);
    }
    return 0;
}
