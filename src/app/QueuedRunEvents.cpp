/*
 * Moves calls between threads through a list guarded by a mutex. Post appends a closure and queues
 * a wake-up unless one is outstanding; Wake hands the list on or sets a timer for the rest of the
 * interval, and HandOn makes the calls in order. Notify and ShowError go through PostAndWait,
 * which also blocks the caller.
 */
#include "QueuedRunEvents.h"

#include <condition_variable>
#include <memory>

QueuedRunEvents::QueuedRunEvents(orvane::RunEvents& shown, QObject* parent)
    : QObject(parent), shown_(shown)
{
    later_.setSingleShot(true);
    connect(&later_, &QTimer::timeout, this, &QueuedRunEvents::HandOn);
}

void QueuedRunEvents::Post(std::function<void()> call)
{
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(call));
    if (std::exchange(woken_, true))
        return;
    QMetaObject::invokeMethod(
        this, [this] { Wake(); }, Qt::QueuedConnection);
}

// Must not be called on this object's own thread, which would then wait for a call only it can
// make.
void QueuedRunEvents::PostAndWait(std::function<void()> call)
{
    struct Answer {
        std::mutex mutex;
        std::condition_variable_any given;
        bool done = false;
    };
    // Shared, because a stop can end the wait while the closure is still queued and will write
    // here later.
    const auto answer = std::make_shared<Answer>();
    Post([call = std::move(call), answer, stop = stop_] {
        // Once stopped, nobody waits for the answer, and the window may be closing.
        if (!stop.stop_requested())
            call();
        std::lock_guard lock(answer->mutex);
        answer->done = true;
        answer->given.notify_all();
    });
    std::unique_lock lock(answer->mutex);
    answer->given.wait(lock, stop_, [&answer] { return answer->done; });
}

void QueuedRunEvents::Wake()
{
    // The first batch goes at once; 40 ms after a batch began, the timer is set for 60.
    const qint64 since = sinceHandedOn_.isValid() ? sinceHandedOn_.elapsed() : ShowIntervalMs;
    if (since >= ShowIntervalMs)
        HandOn();
    else if (!later_.isActive())
        later_.start(static_cast<int>(ShowIntervalMs - since));
}

void QueuedRunEvents::HandOn()
{
    std::vector<std::function<void()>> calls;
    {
        // The calls are made outside the lock, so they may post again; clearing woken_ together
        // with the swap lets such a post queue a new wake-up.
        std::lock_guard lock(mutex_);
        calls.swap(pending_);
        woken_ = false;
    }
    sinceHandedOn_.start();
    for (const auto& call : calls)
        call();
}

// The closures copy their arguments, since the caller's references may be gone by the time they
// run.
void QueuedRunEvents::AddToLog(const std::string& message)
{
    Post([this, message] { shown_.AddToLog(message); });
}

void QueuedRunEvents::LogFailure(const std::string& message)
{
    Post([this, message] { shown_.LogFailure(message); });
}

void QueuedRunEvents::SetStatusText(const std::string& text, bool repaint)
{
    Post([this, text, repaint] { shown_.SetStatusText(text, repaint); });
}

void QueuedRunEvents::SetStatusHint(const std::string& hint)
{
    Post([this, hint] { shown_.SetStatusHint(hint); });
}

void QueuedRunEvents::ShowProgress(const std::string& step, std::size_t done, std::size_t total)
{
    Post([this, step, done, total] { shown_.ShowProgress(step, done, total); });
}

void QueuedRunEvents::Notify(const std::string& text, const std::string& caption)
{
    PostAndWait([this, text, caption] { shown_.Notify(text, caption); });
}

void QueuedRunEvents::ShowError(const std::string& error)
{
    PostAndWait([this, error] { shown_.ShowError(error); });
}

void QueuedRunEvents::CloseProgram()
{
    Post([this] { shown_.CloseProgram(); });
}

void QueuedRunEvents::GroupDone(const orvane::GroupOutcome& outcome)
{
    Post([this, outcome] { shown_.GroupDone(outcome); });
}

void QueuedRunEvents::FavouritesNoted(const std::vector<orvane::FavouriteNote>& notes)
{
    Post([this, notes] { shown_.FavouritesNoted(notes); });
}

void QueuedRunEvents::RunEnded()
{
    Post([this] { shown_.RunEnded(); });
}
