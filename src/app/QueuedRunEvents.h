#pragma once

#include "run/RunEvents.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <mutex>
#include <stop_token>
#include <vector>

// Carries a run's events from the thread it works on to the window's thread, in the order they
// happen. They are gathered and handed on together at most every ShowInterval, so a run that
// reports thousands of lines costs the window a few drawings a second. A message for the user
// holds the run until it has been answered, as a box would, unless the work is stopped.
class QueuedRunEvents : public QObject, public orvane::RunEvents {
public:
    static constexpr int ShowIntervalMs = 100;

    // shown receives the events on the thread this object belongs to.
    QueuedRunEvents(orvane::RunEvents& shown, QObject* parent = nullptr);

    // The stop of the work about to start; set before the work starts.
    void SetStop(std::stop_token stop) { stop_ = std::move(stop); }

    // Calls call on this object's thread after the events posted before it.
    void Post(std::function<void()> call);

    void AddToLog(const std::string& message) override;
    void LogFailure(const std::string& message) override;
    void SetStatusText(const std::string& text, bool repaint) override;
    void SetStatusHint(const std::string& hint) override;
    void ShowProgress(const std::string& step, std::size_t done, std::size_t total) override;
    void Notify(const std::string& text, const std::string& caption) override;
    void ShowError(const std::string& error) override;
    void CloseProgram() override;
    void GroupDone(const orvane::GroupOutcome& outcome) override;
    void FavouritesNoted(const std::vector<orvane::FavouriteNote>& notes) override;
    void RunEnded() override;

private:
    // Posts call and waits until it has been made, or the work is stopped.
    void PostAndWait(std::function<void()> call);
    // On this object's thread: hands the events on, or soon when they were handed on just now.
    void Wake();
    void HandOn();

    orvane::RunEvents& shown_;
    std::stop_token stop_;
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    bool woken_ = false;
    QTimer later_;
    QElapsedTimer sinceHandedOn_;
};
