// The vault written into its folder: the notes rendered on one thread and
// written on another, then put in place whole.
#include "formats/vault_writer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <thread>

namespace chronicle {

std::unique_ptr<platform::AtomicFolderWriter> OpenVaultFolder(const QString& path, SinkFault& fault,
                                                             bool replaceChanged)
{
    auto folder = std::make_unique<platform::AtomicFolderWriter>(
        path, QString::fromLatin1(kVaultMarker),
        QStringLiteral("Written by yearsmith-chronicle: the files of this vault, replaced whole when it is "
                       "written again."),
        QStringList{QString::fromLatin1(kNoteToolFolder)});
    folder->setReplaceChanged(replaceChanged);
    const platform::FileResult opened = folder->open();
    if (opened.ok)
        return folder;
    fault.failedWrite = !folder->refused();
    switch (folder->refusal()) {
    case platform::FolderTarget::Foreign:
        fault.message = QStringLiteral("%1 holds files that yearsmith-chronicle did not write: give a new or empty "
                                       "folder, or a vault written before")
                            .arg(path);
        break;
    case platform::FolderTarget::Changed:
        fault.message = QStringLiteral("%1 holds notes changed since they were written: %2 (--replace-edited "
                                       "replaces them)")
                            .arg(path, folder->changedFiles().join(QStringLiteral(", ")));
        break;
    case platform::FolderTarget::NotAFolder: fault.message = QStringLiteral("%1 is not a folder").arg(path); break;
    case platform::FolderTarget::LinkLoop:
        fault.message = QStringLiteral("%1 is a loop of symbolic links").arg(path);
        break;
    default: fault.message = QStringLiteral("cannot write %1: %2").arg(path, opened.reason); break;
    }
    return nullptr;
}

namespace {

// Notes rendered on one thread and written on another, handed over in
// batches of some hundreds of kilobytes, at most a few batches ahead: the
// rendering and the file system's time overlap, and memory stays small.
class NoteBatches {
public:
    struct Batch {
        std::vector<QString> paths;
        std::vector<std::size_t> ends;  // where each note's bytes end
        std::string bytes;
    };

    // The renderer's side: false once the writer stopped.
    bool put(const QString& path, std::string_view bytes)
    {
        filling_.paths.push_back(path);
        filling_.bytes.append(bytes);
        filling_.ends.push_back(filling_.bytes.size());
        return filling_.bytes.size() < kBatchBytes || handOver();
    }
    // The renderer's last call: what is left, and the end.
    void finish()
    {
        if (!filling_.paths.empty())
            handOver();
        const std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }

    // The writer's side: the next batch, or none when the renderer finished
    // and every batch was taken.
    std::optional<Batch> take()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !ready_.empty() || finished_; });
        if (ready_.empty())
            return std::nullopt;
        Batch batch = std::move(ready_.front());
        ready_.pop_front();
        changed_.notify_all();
        return batch;
    }
    // The writer stops: the renderer's next hand-over says so.
    void stop()
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        ready_.clear();
        changed_.notify_all();
    }

private:
    static constexpr std::size_t kBatchBytes = 256 * 1024;
    static constexpr std::size_t kMostReady = 4;

    bool handOver()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return ready_.size() < kMostReady || stopped_; });
        if (stopped_)
            return false;
        ready_.push_back(std::exchange(filling_, Batch()));
        changed_.notify_all();
        return true;
    }

    Batch filling_;  // the renderer's alone
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> ready_;
    bool finished_ = false;
    bool stopped_ = false;
};

} // namespace

platform::FileResult WriteVault(const ChronicleRequest& request, const OptionValues& options,
                                platform::AtomicFolderWriter& folder, const std::atomic<bool>* cancelled)
{
    NoteBatches batches;
    bool outOfMemory = false;
    std::thread renderer([&] {
        // Memory that runs out while rendering ends the vault as a failed
        // write, as on the writing thread, never the program.
        try {
            RenderVault(request, options,
                        [&batches](const QString& path, std::string_view bytes) { return batches.put(path, bytes); });
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
        batches.finish();
    });
    platform::FileResult written;
    while (const std::optional<NoteBatches::Batch> batch = batches.take()) {
        if (cancelled && cancelled->load())
            written = platform::FileResult::failure(QObject::tr("cancelled"));
        std::size_t start = 0;
        for (std::size_t i = 0; i < batch->paths.size() && written.ok; ++i) {
            written = folder.write(batch->paths[i],
                                   QByteArrayView(batch->bytes.data() + start,
                                                  static_cast<qsizetype>(batch->ends[i] - start)));
            start = batch->ends[i];
        }
        if (!written.ok) {
            batches.stop();
            break;
        }
    }
    renderer.join();
    if (outOfMemory && written.ok)
        written = platform::FileResult::failure(QObject::tr("out of memory"));
    return written.ok ? folder.commit() : written;
}

} // namespace chronicle
