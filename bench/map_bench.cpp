// Reading a map of 300 states, in the same run as its floor: the .map file
// against reading its bytes and parsing its states', cultures' and burgs'
// lines with QJsonDocument (goal: at most 2 times), and the full JSON export
// against reading and parsing the whole file with QJsonDocument (goal: at
// most 1.2 times); and making the world of the .map with the history
// catalogue against making the same realms given as --realm, the same years
// and era (goal: at most 1.1 times). The maps are made up (tests/support/map_maker.h) with the
// bulk of a real one: an SVG over many lines and the cells' lines.
#include "support/bench_support.h"

#include "chronicle/map_reader.h"
#include "chronicle/request_builder.h"
#include "formats/chronicle_writer.h"
#include "string_sink.h"
#include "map_maker.h"
#include "platform/file_reading.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kStates = 300;
constexpr int kCells = 30000;

struct Files {
    QTemporaryDir folder;
    QString map;
    QString json;
    // Where the three arrays' lines lie in the .map file: (start, length).
    std::vector<std::pair<qsizetype, qsizetype>> arrays;
};

Files& TheFiles()
{
    static Files files = [] {
        Files made;
        const test_maps::MadeMap map = test_maps::MakeMap(kStates, kCells);
        const QByteArray mapBytes = test_maps::MapFileOf(map);
        made.map = made.folder.filePath(QStringLiteral("large.map"));
        made.json = made.folder.filePath(QStringLiteral("large.json"));
        for (const auto& [path, bytes] : {std::pair{made.map, mapBytes}, std::pair{made.json, test_maps::FullJsonOf(map)}}) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                std::abort();
        }
        for (const QJsonArray& array : {map.cultures, map.states, map.burgs}) {
            const QByteArray line = test_maps::Compact(array);
            made.arrays.emplace_back(mapBytes.indexOf("\n" + line + "\r") + 1, line.size());
        }
        std::printf(".map %.1f MB, full JSON %.1f MB\n", static_cast<double>(QFileInfo(made.map).size()) / 1e6,
                    static_cast<double>(QFileInfo(made.json).size()) / 1e6);
        return made;
    }();
    return files;
}

QByteArray ReadBytes(const QString& path)
{
    platform::FileRead read = platform::ReadWholeFile(path, chronicle::kLargestMapFile);
    if (!read.result.ok)
        std::abort();
    return std::move(read.bytes);
}

void ReadMapFile(benchmark::State& state)
{
    const Files& files = TheFiles();
    for (auto _ : state) {
        auto read = chronicle::LoadMapFile(files.map);
        if (!std::holds_alternative<chronicle::MapWorld>(read))
            std::abort();
        benchmark::DoNotOptimize(read);
    }
}

void MapFileFloor(benchmark::State& state)
{
    const Files& files = TheFiles();
    for (auto _ : state) {
        const QByteArray bytes = ReadBytes(files.map);
        for (const auto& [start, length] : files.arrays) {
            QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromRawData(bytes.constData() + start, length));
            if (!document.isArray())
                std::abort();
            benchmark::DoNotOptimize(document);
        }
    }
}

void ReadFullJson(benchmark::State& state)
{
    const Files& files = TheFiles();
    for (auto _ : state) {
        auto read = chronicle::LoadMapFile(files.json);
        if (!std::holds_alternative<chronicle::MapWorld>(read))
            std::abort();
        benchmark::DoNotOptimize(read);
    }
}

void FullJsonFloor(benchmark::State& state)
{
    const Files& files = TheFiles();
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(ReadBytes(files.json));
        if (!document.isObject())
            std::abort();
        benchmark::DoNotOptimize(document);
    }
}

// The options of the world of the .map, or of its realms named.
chronicle::OptionValues WorldOptions(bool map)
{
    static const chronicle::MapWorld read = [] {
        auto loaded = chronicle::LoadMapFile(TheFiles().map);
        if (!std::holds_alternative<chronicle::MapWorld>(loaded))
            std::abort();
        return std::get<chronicle::MapWorld>(std::move(loaded));
    }();
    chronicle::OptionValues options;
    options.catalogueFolder = QStringLiteral(YEARSMITH_SOURCE_DIR "/data/catalogues");
    options.set(chronicle::Option::Catalogue, QStringLiteral("history"));
    options.set(chronicle::Option::Seed, QStringLiteral("7"));
    if (map) {
        options.set(chronicle::Option::Map, TheFiles().map);
    } else {
        options.set(chronicle::Option::Realm, read.realmNames());
        options.set(chronicle::Option::From, QString::number(read.year - 1000));
        options.set(chronicle::Option::To, QString::number(read.year));
        options.set(chronicle::Option::Era, read.eraShort + QStringLiteral(",BC"));
    }
    return options;
}

void MakeWorld(benchmark::State& state, bool map)
{
    const chronicle::OptionValues options = WorldOptions(map);
    for (auto _ : state) {
        auto built = chronicle::BuildRequest(options);
        if (!std::holds_alternative<chronicle::ChronicleRequest>(built))
            std::abort();
        test_support::StringSink sink;
        if (!chronicle::WriteChronicle(std::get<chronicle::ChronicleRequest>(built), sink))
            std::abort();
        benchmark::DoNotOptimize(sink.bytes);
    }
}

void MapWorld(benchmark::State& state)
{
    MakeWorld(state, true);
}

void RealmsWorld(benchmark::State& state)
{
    MakeWorld(state, false);
}

} // namespace

int main(int argc, char** argv)
{
    TheFiles();
    for (const auto& [name, function] : {std::pair{"ReadMapFile", &ReadMapFile}, std::pair{"MapFileFloor", &MapFileFloor},
                                         std::pair{"ReadFullJson", &ReadFullJson},
                                         std::pair{"FullJsonFloor", &FullJsonFloor}, std::pair{"MapWorld", &MapWorld},
                                         std::pair{"RealmsWorld", &RealmsWorld}})
        benchmark::RegisterBenchmark(name, function)->Repetitions(5)->Unit(benchmark::kMillisecond);
    bench_support::KeepingReporter reporter;
    bench_support::RunTakingTurns(argc, argv, reporter);
    const auto ratio = [&](const char* measured, const char* floor, const char* what, double goal) {
        if (const auto r = bench_support::RatioOf(reporter, measured, floor); r.valid())
            std::printf("%s of %d states: %.1f ms, floor %.1f ms, ratio %.2f (goal at most %.1f)\n", what, kStates,
                        r.measured * 1e3, r.baseline * 1e3, r.ratio(), goal);
    };
    ratio("ReadMapFile", "MapFileFloor", "reading a .map", 2.0);
    ratio("ReadFullJson", "FullJsonFloor", "reading a full JSON export", 1.2);
    ratio("MapWorld", "RealmsWorld", "making the world (history, text) of a .map", 1.1);
    return 0;
}
