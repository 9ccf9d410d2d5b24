#pragma once

#include "platform/scratch_file.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace chronicle {

// Rows of bytes for each realm, appended in whatever order the realms come,
// given back realm by realm, each realm's in the order they were appended,
// in bounded memory.
//
// The rows are kept in memory, a buffer per realm, up to a bound. Past it,
// every realm's buffer is spilled to one scratch file as a run, and only
// each realm's index of runs stays in memory, the way a hash join spills
// its partitions (bucketed spilling into an append-only file of runs with
// an index of offsets). Giving a realm's rows back reads its runs, in the
// order they were spilled, then what is still in memory.
//
// The scratch file (platform::ScratchFile: unnamed, gone with the program)
// is made at the first spill, and holds only runs, end to end, in the order
// they were spilled:
//
//     run := the bytes of one realm's rows appended since its last run,
//            as they were appended (no header, no padding)
//
// A run is found by its realm's index, {offset, size} in the order spilled;
// a realm with no bytes has no run and is not in the file.
class RealmRowStore {
public:
    // Keeps at most about `mostKeptBytes` in memory (the buffers' capacity);
    // the scratch file is made in `scratchFolder`, or in the temporary
    // folder when it is empty.
    explicit RealmRowStore(std::size_t mostKeptBytes, QString scratchFolder = {});
    ~RealmRowStore();
    RealmRowStore(const RealmRowStore&) = delete;
    RealmRowStore& operator=(const RealmRowStore&) = delete;

    // Appends bytes to a realm's rows. False once the scratch file failed
    // (failure() tells why): nothing more is kept.
    bool append(std::size_t realm, std::string_view bytes);

    // The number of realms, counting up to the last one given any bytes.
    std::size_t realms() const { return realms_.size(); }
    // Whether a realm was given any bytes (and not yet taken).
    bool holds(std::size_t realm) const;

    // Hands a realm's bytes to `put`, in the order they were appended, a
    // piece at a time, and lets them go. False when the scratch file
    // failed (failure() tells why).
    bool take(std::size_t realm, const std::function<void(std::string_view)>& put);

    // Whether any rows went to the scratch file.
    bool spilled() const { return scratch_ != nullptr; }

    // Why the scratch file failed, for the user; empty when it did not.
    const QString& failure() const { return failure_; }

private:
    struct Run {
        std::uint64_t offset;
        std::uint64_t size;
    };
    struct Realm {
        std::string kept;       // appended since its last run
        std::vector<Run> runs;  // in the scratch file, in the order spilled
    };

    bool spill();
    bool fail(const QString& why);

    std::size_t mostKeptBytes_;
    QString scratchFolder_;
    std::vector<Realm> realms_;
    std::size_t keptBytes_ = 0;  // the capacity of every realm's buffer
    std::unique_ptr<platform::ScratchFile> scratch_;
    std::unique_ptr<char[]> piece_;  // for reading runs back
    QString failure_;
};

} // namespace chronicle
