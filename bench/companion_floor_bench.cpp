// The companion against its floor. The floor is a minimal formatter of the
// same bytes: the lines of the world are taken from the timeline beforehand
// (untimed) with their texts already in UTF-8 (and quoted for csv), and the
// timed loop only lays the pieces of each line into a 64 KB block (the label
// from a table by year, the realm's name, the text, the numbers written as
// decimals) and writes every full block to /dev/null. Before it is timed, its
// bytes are checked against the companion's (size and a hash).
//
// The companion is the program itself, started as a child writing to its
// standard output, which is /dev/null (older programs refuse "-o
// /dev/null"); its processor time (user and system, from wait4) is taken
// net of start-up: less the processor time of the same program writing one
// realm over one year. The floor's processor time is that of this process. The
// three take turns, five times each; the figures are medians.
//
// The worlds (built-in catalogue, seed 1, realms "Realm 1000" on):
//   100 realms over -10000..8241 with increment 1 (about 1.8 million lines),
//     text and csv (goal: at most 2.5 times the floor);
//   1,000 realms over the same years with the default increment of 100
//     (about 363,000 lines, where seeding counts; goal: at most 4 times);
//   one realm over the same years with increment 1.
// When YEARSMITH_BASELINE_CHRONICLE names an older yearsmith-chronicle, the
// one-realm run is also measured with it, alternating, net of its own
// start-up.
#include "support/bench_support.h"

#include "chronicle/chronicle_request.h"
#include "formats/chronicle_writer.h"
#include "formats/format_writer.h"
#include "formats/output_sink.h"
#include "engine/world_timeline.h"
#include "engine/year_labels.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

constexpr int kFrom = -10000;
constexpr int kTo = 8241;
constexpr int kRuns = 5;

struct World {
    const char* name;
    int realms;
    int increment;
    chronicle::Format format;
    double goal;  // the most the companion may take, in times the floor; 0: none
};

chronicle::ChronicleRequest RequestOf(const World& world)
{
    chronicle::ChronicleRequest request;
    for (int i = 0; i < world.realms; ++i)
        request.realms.push_back(QStringLiteral("Realm %1").arg(1000 + i));
    request.from = kFrom;
    request.to = kTo;
    request.increment = static_cast<std::int16_t>(world.increment);
    request.seed = 1;
    request.format = world.format;
    return request;
}

std::vector<std::string> ArgumentsOf(const World& world)
{
    std::vector<std::string> arguments{"--from",      std::to_string(kFrom), "--to",   std::to_string(kTo),
                                       "--increment", std::to_string(world.increment), "--seed", "1",
                                       "--format",    world.format == chronicle::Format::Csv ? "csv" : "text"};
    for (int i = 0; i < world.realms; ++i) {
        arguments.push_back("--realm");
        arguments.push_back("Realm " + std::to_string(1000 + i));
    }
    return arguments;
}

// One realm over one year: what the program costs before it writes a world.
const std::vector<std::string>& StartUpArguments()
{
    static const std::vector<std::string> arguments{"--realm", "Realm 1000", "--from", "0", "--to", "0",
                                                    "--seed",  "1"};
    return arguments;
}

double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string CsvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"')
            field += '"';
        field += c;
    }
    return field + '"';
}

// A line of the world as the floor needs it: the text (and ruler) in UTF-8,
// as the format writes them, in one arena.
struct FloorLine {
    std::int32_t realm;
    std::int16_t year;
    std::uint8_t slot;  // the category's slot
    std::int32_t partner;
    std::int64_t id;
    std::int64_t cause;
    std::uint32_t text;  // offset into the arena
    std::uint32_t textSize;
    std::uint32_t ruler;
    std::uint32_t rulerSize;
};

// The world's lines and the tables a formatter keeps: labels by year, realm
// names and categories.
struct FloorWorld {
    bool csv = false;
    std::vector<FloorLine> lines;
    std::string arena;
    std::vector<std::string> labels;      // text: the whole label; csv: "YEAR,SHORT LABEL,ERA,"
    std::vector<std::string> realms;      // text: "NAME: " (empty for one realm); csv: the field
    std::vector<std::string> categories;  // csv: "CATEGORY,"
};

FloorWorld Precompute(const chronicle::ChronicleRequest& request)
{
    FloorWorld world;
    world.csv = request.format == chronicle::Format::Csv;
    engine::WorldTimeline timeline(request);
    chronicle::NullSink nowhere;
    chronicle::OutputBuffer unused(nowhere);
    const chronicle::FormatContext context(request, unused, timeline.realmNames());
    const auto append = [&world](QStringView text, bool quoted) {
        std::string utf8;
        chronicle::AppendUtf8(utf8, text);
        if (quoted)
            utf8 = CsvField(utf8);
        const auto at = static_cast<std::uint32_t>(world.arena.size());
        world.arena += utf8;
        return std::pair{at, static_cast<std::uint32_t>(utf8.size())};
    };
    while (const engine::ChronicleLine* line = timeline.next()) {
        FloorLine floor{};
        floor.realm = line->realm;
        floor.year = line->year;
        floor.slot = static_cast<std::uint8_t>(chronicle::FormatContext::CategorySlot(*line));
        floor.partner = line->partner;
        floor.id = line->id;
        floor.cause = line->cause;
        std::tie(floor.text, floor.textSize) = append(line->text, world.csv);
        std::tie(floor.ruler, floor.rulerSize) = append(line->ruler, world.csv);
        world.lines.push_back(floor);
    }
    for (int year = request.from; year <= request.to; ++year) {
        std::string label;
        const auto y = static_cast<std::int16_t>(year);
        if (world.csv) {
            label = std::to_string(year) + ',';
            context.labels.appendShortLabel(label, y);
            label += ',' + context.labels.era(y) + ',';
        } else {
            context.labels.appendLabel(label, y);
        }
        world.labels.push_back(label);
    }
    for (std::size_t realm = 0; realm < static_cast<std::size_t>(timeline.realmNames().size()); ++realm) {
        const std::string& name = context.realmName(static_cast<int>(realm));
        world.realms.push_back(world.csv ? CsvField(name) : context.severalRealms ? name + ": " : std::string());
    }
    for (const std::string& category : context.categoryNames)
        world.categories.push_back(CsvField(category) + ',');
    return world;
}

// Lays bytes into 64 KB blocks and hands each full block to `write`.
template <typename Write>
class Blocks {
public:
    explicit Blocks(Write write) : write_(write) {}
    void put(const char* bytes, std::size_t size)
    {
        if (used_ + size > kBlock)
            flush();
        std::memcpy(block_ + used_, bytes, size);  // no piece is larger than a block
        used_ += size;
    }
    void put(std::string_view bytes) { put(bytes.data(), bytes.size()); }
    void put(char c)
    {
        if (used_ == kBlock)
            flush();
        block_[used_++] = c;
    }
    void number(std::int64_t value)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        put(digits, static_cast<std::size_t>(end - digits));
    }
    void flush()
    {
        write_(block_, used_);
        used_ = 0;
    }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    Write write_;
    char block_[kBlock];
    std::size_t used_ = 0;
};

template <typename Write>
void WriteFloor(const FloorWorld& world, Write write)
{
    auto blocks = std::make_unique<Blocks<Write>>(write);
    const char* arena = world.arena.data();
    if (world.csv) {
        blocks->put(std::string_view("realm,year,label,era,category,event,partner,id,cause,ruler\r\n"));
        for (const FloorLine& line : world.lines) {
            blocks->put(world.realms[static_cast<std::size_t>(line.realm)]);
            blocks->put(',');
            blocks->put(world.labels[static_cast<std::size_t>(line.year - kFrom)]);
            blocks->put(world.categories[line.slot]);
            blocks->put(arena + line.text, line.textSize);
            blocks->put(',');
            if (line.partner >= 0)
                blocks->put(world.realms[static_cast<std::size_t>(line.partner)]);
            blocks->put(',');
            blocks->number(line.id);
            blocks->put(',');
            if (line.cause > 0)
                blocks->number(line.cause);
            blocks->put(',');
            blocks->put(arena + line.ruler, line.rulerSize);
            blocks->put("\r\n", 2);
        }
    } else {
        bool first = true;
        for (const FloorLine& line : world.lines) {
            if (!first)
                blocks->put("\r\n", 2);
            first = false;
            blocks->put(world.labels[static_cast<std::size_t>(line.year - kFrom)]);
            blocks->put(world.realms[static_cast<std::size_t>(line.realm)]);
            blocks->put(arena + line.text, line.textSize);
        }
    }
    blocks->flush();
}

// The size and FNV-1a hash of bytes given piece by piece.
struct Digest {
    std::size_t size = 0;
    std::uint64_t hash = 14695981039346656037ull;
    void add(const char* bytes, std::size_t size_)
    {
        size += size_;
        for (std::size_t i = 0; i < size_; ++i)
            hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    }
};

class DigestSink final : public chronicle::ByteSink {
public:
    bool write(std::string_view bytes) override
    {
        digest.add(bytes.data(), bytes.size());
        return true;
    }
    bool finish() override { return true; }
    QString errorText() const override { return {}; }
    Digest digest;
};

struct Figures {
    double floor = 0;
    double companion = 0;
    double startUp = 0;
    double baseline = 0;
    double baselineStartUp = 0;
    std::size_t lines = 0;
    std::size_t bytes = 0;
};

bool Measure(const World& world, const char* baseline, Figures& figures)
{
    const chronicle::ChronicleRequest request = RequestOf(world);
    const FloorWorld floor = Precompute(request);
    Digest ours;
    WriteFloor(floor, [&ours](const char* bytes, std::size_t size) { ours.add(bytes, size); });
    DigestSink theirs;
    chronicle::WriteChronicle(request, theirs);
    if (ours.size != theirs.digest.size || ours.hash != theirs.digest.hash) {
        std::printf("%s: the floor's bytes differ from the companion's (%zu against %zu bytes)\n", world.name,
                    ours.size, theirs.digest.size);
        return false;
    }
    figures.lines = floor.lines.size();
    figures.bytes = ours.size;

    const int null = ::open("/dev/null", O_WRONLY);
    const std::vector<std::string> arguments = ArgumentsOf(world);
    std::vector<double> floorRuns, companionRuns, startUpRuns, baselineRuns, baselineStartUpRuns;
    for (int run = 0; run < kRuns; ++run) {
        const double before = ProcessorSeconds();
        WriteFloor(floor, [null](const char* bytes, std::size_t size) {
            if (::write(null, bytes, size) < 0)
                std::abort();
        });
        floorRuns.push_back(ProcessorSeconds() - before);
        companionRuns.push_back(bench_support::ChildProcessorSeconds(YEARSMITH_CHRONICLE_PROGRAM, arguments));
        startUpRuns.push_back(bench_support::ChildProcessorSeconds(YEARSMITH_CHRONICLE_PROGRAM, StartUpArguments()));
        if (baseline) {
            baselineRuns.push_back(bench_support::ChildProcessorSeconds(baseline, arguments));
            baselineStartUpRuns.push_back(bench_support::ChildProcessorSeconds(baseline, StartUpArguments()));
        }
    }
    ::close(null);
    for (const auto* runs : {&companionRuns, &startUpRuns, &baselineRuns, &baselineStartUpRuns}) {
        for (const double seconds : *runs) {
            if (seconds < 0) {
                std::printf("%s: a run of the program failed\n", world.name);
                return false;
            }
        }
    }
    figures.floor = bench_support::Median(floorRuns);
    figures.companion = bench_support::Median(companionRuns);
    figures.startUp = bench_support::Median(startUpRuns);
    figures.baseline = bench_support::Median(baselineRuns);
    figures.baselineStartUp = bench_support::Median(baselineStartUpRuns);
    return true;
}

} // namespace

int main()
{
    const World worlds[] = {
        {"100 realms, increment 1, text", 100, 1, chronicle::Format::Text, 2.5},
        {"100 realms, increment 1, csv", 100, 1, chronicle::Format::Csv, 2.5},
        {"1,000 realms, increment 100, text", 1000, 100, chronicle::Format::Text, 4.0},
        {"one realm, increment 1, text", 1, 1, chronicle::Format::Text, 0},
    };
    const char* baseline = std::getenv("YEARSMITH_BASELINE_CHRONICLE");
    if (baseline && !*baseline)
        baseline = nullptr;
    bool measured = true;
    for (const World& world : worlds) {
        const bool one = world.realms == 1;
        Figures figures;
        if (!Measure(world, one ? baseline : nullptr, figures)) {
            measured = false;
            continue;
        }
        const double net = figures.companion - figures.startUp;
        std::printf("%s: %zu lines, %zu bytes; processor time: companion %.1f ms net of start-up (%.1f ms), "
                    "floor %.1f ms, ratio %.2f",
                    world.name, figures.lines, figures.bytes, net * 1e3, figures.startUp * 1e3, figures.floor * 1e3,
                    net / figures.floor);
        if (world.goal > 0)
            std::printf(" (goal at most %.1f)", world.goal);
        std::printf("\n");
        if (one && baseline) {
            const double old = figures.baseline - figures.baselineStartUp;
            std::printf("  %s: this build %.1f ms, %s %.1f ms net of its start-up (%.1f ms), ratio %.3f "
                        "(goal at most 1)\n",
                        world.name, net * 1e3, baseline, old * 1e3, figures.baselineStartUp * 1e3, net / old);
        }
        std::fflush(stdout);
    }
    return measured ? 0 : 1;
}
