/*
 * Keeps each realm's rows in its own in-memory string until the heap capacity they hold passes a
 * bound. At that point every non-empty buffer is written to one scratch file as a run, and its
 * offset and size are recorded. take replays a realm's runs from the file, a megabyte at a time,
 * then hands over the bytes still in memory, and frees them all. Any scratch-file failure sticks:
 * the message is set, every realm is dropped, and later appends and takes return false.
 */
#include "formats/realm_row_store.h"

#include <QDir>

#include <algorithm>
#include <utility>

namespace chronicle {

namespace {

// Runs are read back this much at a time.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// The memory a buffer holds: none while its bytes fit in the string itself.
std::size_t Held(const std::string& bytes)
{
    // A short string lives inside the object itself, so it counts as zero; keptBytes_ tracks heap
    // capacity, not length.
    return bytes.capacity() > std::string().capacity() ? bytes.capacity() : 0;
}

} // namespace

RealmRowStore::RealmRowStore(std::size_t mostKeptBytes, QString scratchFolder)
    : mostKeptBytes_(mostKeptBytes), scratchFolder_(std::move(scratchFolder))
{
}

RealmRowStore::~RealmRowStore() = default;

bool RealmRowStore::append(std::size_t realm, std::string_view bytes)
{
    if (!failure_.isEmpty())
        return false;
    if (realm >= realms_.size())
        realms_.resize(realm + 1);
    std::string& kept = realms_[realm].kept;
    const std::size_t before = Held(kept);
    kept += bytes;
    // Capacity only grows on +=, so this adds the buffer's growth, which is what it actually
    // allocated.
    keptBytes_ += Held(kept) - before;
    // A spill empties every realm's buffer, not just this one.
    return keptBytes_ <= mostKeptBytes_ || spill();
}

bool RealmRowStore::spill()
{
    if (!scratch_) {
        // The file is made at the first spill, so a store that stays under the bound never touches
        // the disk.
        scratch_ = scratchFolder_.isEmpty() ? std::make_unique<platform::ScratchFile>()
                                            : std::make_unique<platform::ScratchFile>(scratchFolder_);
        if (const platform::FileResult opened = scratch_->open(); !opened.ok)
            return fail(opened.reason);
    }
    for (Realm& realm : realms_) {
        if (realm.kept.empty())
            continue;
        // A run starts at the file's current end, read before the append.
        const std::uint64_t offset = scratch_->size();
        if (const platform::FileResult written = scratch_->append(realm.kept); !written.ok)
            return fail(written.reason);
        realm.runs.push_back({offset, realm.kept.size()});
        // Swapping with an empty string gives the capacity back; clear() would keep it while
        // keptBytes_ is set to zero.
        std::string().swap(realm.kept);
    }
    keptBytes_ = 0;
    return true;
}

bool RealmRowStore::fail(const QString& why)
{
    // Every caller reaches this only after scratch_ was made, so its folder can be named.
    failure_ = QStringLiteral("cannot write the scratch file in %1: %2")
                   .arg(QDir::toNativeSeparators(scratch_->folder()), why);
    // Nothing more is kept: the rows are of no use without the ones lost.
    std::vector<Realm>().swap(realms_);
    keptBytes_ = 0;
    return false;
}

bool RealmRowStore::holds(std::size_t realm) const
{
    return realm < realms_.size() && (!realms_[realm].kept.empty() || !realms_[realm].runs.empty());
}

bool RealmRowStore::take(std::size_t realm, const std::function<void(std::string_view)>& put)
{
    if (!failure_.isEmpty())
        return false;
    // A realm never given bytes has nothing to hand over, which is not a failure.
    if (realm >= realms_.size())
        return true;
    Realm& taken = realms_[realm];
    for (const Run& run : taken.runs) {
        // The read buffer is allocated at the first take that has runs, then reused.
        if (!piece_)
            piece_ = std::make_unique<char[]>(kPieceBytes);
        for (std::uint64_t done = 0; done < run.size;) {
            // For example, a 2.5 MiB run is read as 1 MiB, 1 MiB, then 0.5 MiB.
            const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(kPieceBytes, run.size - done));
            if (const platform::FileResult read = scratch_->read(run.offset + done, piece_.get(), size); !read.ok)
                return fail(read.reason);
            put(std::string_view(piece_.get(), size));
            done += size;
        }
    }
    // The bytes in memory go last: they were appended after the realm's last run.
    if (!taken.kept.empty())
        put(taken.kept);
    keptBytes_ -= std::min(keptBytes_, Held(taken.kept));
    std::string().swap(taken.kept);
    // The realm keeps its slot, so realms() does not shrink, but holds() turns false.
    std::vector<Run>().swap(taken.runs);
    return true;
}

} // namespace chronicle
