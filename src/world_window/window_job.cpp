/*
 * Runs one function at a time on its own QThread. The work reports into progress_, which it shares
 * with this object, and a 100 ms timer on the window's thread reads it to pass on the percent and
 * any first lines. When the thread finishes, thread_ is cleared before `done` runs, so busy() is
 * already false in `done`.
 */
#include "world_window/window_job.h"

#include <QThread>
#include <QTimer>

namespace world_window {

WindowJob::WindowJob(QObject* parent) : QObject(parent)
{
    poll_ = new QTimer(this);
    poll_->setInterval(100);
    connect(poll_, &QTimer::timeout, this, &WindowJob::poll);
}

WindowJob::~WindowJob()
{
    if (thread_) {
        progress_.cancelled = true;
        thread_->wait();
        delete thread_;
    }
}

bool WindowJob::run(std::function<void(MakingProgress&)> work, std::function<void()> done)
{
    if (thread_)
        return false;
    progress_.percent = 0;
    progress_.cancelled = false;
    progress_.takeFirstLines();
    thread_ = QThread::create([this, work = std::move(work)] { work(progress_); });
    connect(thread_, &QThread::finished, this, [this, done = std::move(done)] {
        // The thread is deleted later, since this runs from its own finished signal.
        thread_->deleteLater();
        thread_ = nullptr;
        poll_->stop();
        // First lines that came too late to be shown are let go.
        progress_.takeFirstLines();
        done();
        emit finished();
    });
    poll_->start();
    thread_->start();
    return true;
}

void WindowJob::cancel()
{
    if (thread_)
        progress_.cancelled = true;
}

void WindowJob::poll()
{
    emit percentChanged(progress_.percent.load());
    if (std::shared_ptr<const WorldStore> first = progress_.takeFirstLines())
        emit firstLinesMade(std::move(first));
}

} // namespace world_window
