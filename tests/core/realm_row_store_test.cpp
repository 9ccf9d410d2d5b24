// The store of each realm's rows: given back realm by realm in the order
// appended, whether they stayed in memory or went to the scratch file, which
// no one sees; a scratch file that cannot be written is a failure with the
// system's reason.
#include "formats/realm_row_store.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using chronicle::RealmRowStore;

// What a realm's rows come back as.
std::string Taken(RealmRowStore& store, std::size_t realm)
{
    std::string bytes;
    EXPECT_TRUE(store.take(realm, [&bytes](std::string_view piece) { bytes += piece; }));
    return bytes;
}

// A row of `size` bytes, told apart by realm and number.
std::string Row(std::size_t realm, int number, std::size_t size)
{
    std::string row = std::to_string(realm) + ":" + std::to_string(number) + ";";
    row.resize(std::max(size, row.size()), static_cast<char>('a' + (number + static_cast<int>(realm)) % 26));
    return row;
}

struct Case {
    const char* name;
    std::size_t bound;
    std::vector<std::pair<std::size_t, std::size_t>> rows;  // realm, size: in the order appended
    bool spills;
};

std::vector<std::pair<std::size_t, std::size_t>> Interleaved(std::size_t realms, int rounds, std::size_t size)
{
    std::vector<std::pair<std::size_t, std::size_t>> rows;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t realm = 0; realm < realms; ++realm) {
            // Realm 3 has none, and realm 5 starts late.
            if (realm != 3 && (realm != 5 || round >= rounds / 2))
                rows.emplace_back(realm, size + realm * 7 % 13);
        }
    }
    return rows;
}

TEST(RealmRowStore, GivesEachRealmsRowsBackInOrderFromMemoryOrTheScratchFile)
{
    const Case cases[] = {
        {"within the bound", 1 << 20, Interleaved(8, 50, 90), false},
        {"many realms interleaved, spilled again and again", 4096, Interleaved(40, 60, 70), true},
        {"every row spilled on its own", 0, Interleaved(6, 20, 40), true},
        {"a row larger than the bound", 1000, {{0, 10}, {2, 5000}, {0, 30}, {2, 20}, {1, 60}}, true},
        {"a run larger than a piece read back", 8 << 20, {{1, 3 << 20}, {0, 100}, {1, 5 << 20}, {1, 10}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch;
        RealmRowStore store(c.bound, scratch.path());
        std::map<std::size_t, std::string> expected;
        int number = 0;
        for (const auto& [realm, size] : c.rows) {
            const std::string row = Row(realm, number++, size);
            ASSERT_TRUE(store.append(realm, row));
            expected[realm] += row;
        }
        EXPECT_EQ(store.spilled(), c.spills);
        // The scratch file has no name.
        EXPECT_EQ(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
        ASSERT_EQ(store.realms(), expected.rbegin()->first + 1);
        for (std::size_t realm = 0; realm < store.realms(); ++realm) {
            EXPECT_EQ(store.holds(realm), expected.count(realm) == 1) << realm;
            EXPECT_EQ(Taken(store, realm), expected[realm]) << realm;
            EXPECT_FALSE(store.holds(realm)) << realm;
        }
        EXPECT_TRUE(store.failure().isEmpty());
    }
}

TEST(RealmRowStore, AScratchFileThatCannotBeMadeIsAFailureThatNamesItsFolder)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    RealmRowStore store(100, missing);
    EXPECT_TRUE(store.append(0, std::string(60, 'a')));
    EXPECT_FALSE(store.append(1, std::string(60, 'b')));
    EXPECT_EQ(store.failure(),
              QStringLiteral("cannot write the scratch file in %1: No such file or directory").arg(missing));
    // Nothing more is taken or given.
    EXPECT_FALSE(store.append(0, "c"));
    EXPECT_FALSE(store.take(0, [](std::string_view) { ADD_FAILURE(); }));
}

#ifndef _WIN32
// Files limited to a size for the process, as a full disk would limit
// them: a write past it fails with EFBIG instead of a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, old_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(RealmRowStore, AFailedWriteToTheScratchFileIsAFailureWithTheSystemsReason)
{
    // The write that fails: the first spill's, or a later one's.
    const struct {
        rlim_t limit;
        int before;  // rows appended before it, at least
    } cases[] = {{0, 1}, {20000, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        QTemporaryDir scratch;
        RealmRowStore store(1000, scratch.path());
        const FileSizeLimit limit(c.limit);
        int rows = 0;
        while (rows < 200 && store.append(static_cast<std::size_t>(rows % 3), std::string(700, 'r')))
            ++rows;
        EXPECT_GE(rows, c.before);
        EXPECT_LT(rows, 200);
        EXPECT_EQ(store.failure(),
                  QStringLiteral("cannot write the scratch file in %1: File too large").arg(scratch.path()));
        EXPECT_FALSE(store.take(0, [](std::string_view) {}));
    }
}
#endif

} // namespace
