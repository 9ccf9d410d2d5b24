#pragma once

#include "world_window/world_store.h"

#include <QObject>

#include <functional>
#include <memory>

class QThread;
class QTimer;

namespace world_window {

// The one piece of work the window runs at a time off its thread (reading a
// world file, making a world, filtering the table, exporting): it shares a
// MakingProgress with the work, polls it ten times a second for the percent
// done and the first lines of a world, and carries the wish to stop to it.
class WindowJob final : public QObject {
    Q_OBJECT
public:
    explicit WindowJob(QObject* parent = nullptr);
    // Asks the work under way to stop and waits for it.
    ~WindowJob() override;

    bool busy() const { return thread_ != nullptr; }
    // Runs `work` off the window's thread with the progress it reports into,
    // then `done` on the window's thread, then tells finished(). Nothing
    // when a job is under way (false).
    bool run(std::function<void(MakingProgress&)> work, std::function<void()> done);
    // Asks the work under way to stop; it looks at the wish as often as it
    // can, and ends as cancelled.
    void cancel();
    // Whether the last job was asked to stop (still true in its `done`).
    bool cancelled() const { return progress_.cancelled.load(); }

signals:
    void percentChanged(int percent);
    // The first lines of a world being made, to show until it is whole.
    void firstLinesMade(std::shared_ptr<const WorldStore> lines);
    // The job ended (done, failed or cancelled), after its `done`.
    void finished();

private:
    void poll();

    MakingProgress progress_;
    QThread* thread_ = nullptr;
    QTimer* poll_ = nullptr;
};

} // namespace world_window
