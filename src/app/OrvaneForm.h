#pragma once

#include "QueuedRunEvents.h"
#include "platform/DefaultDataFolder.h"
#include "run/RunChoices.h"
#include "run/RunEvents.h"
#include "run/RunSequence.h"
#include "settings/SiblingPrograms.h"
#include "settings/RegistryVariables.h"
#include "utils/DateTime.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <stop_token>
#include <string>
#include <thread>

namespace Ui {
class TFormOrvane;
}
class HistoryView;
class QLabel;
class QProgressBar;
class QPushButton;
class TzelLabeledEdit;

// What the window takes from its surroundings. The program passes its command line and where a
// scheduler reads; tests also set the clock, the folder of the Active List cache and the
// environment.
struct FormOrvaneSetup {
    QStringList arguments;  // the command line without the program's own path
    orvane::Clock now;      // NowUTC when not set
    std::string currentDir; // folder of the Active List cache; empty: the process's current
                            // directory in automatic mode, else the group folder
    orvane::platform::EnvironmentVariable environment; // the process's own when not set
    std::ostream* schedulerLog = nullptr; // automatic runs also write every log line here
    // How long an automatic run stays open after its run, how long a run waits for another
    // program's run in the same group folder, and how long a box shown to nobody in particular
    // (a notice, or an error of an automatic run) stays before it closes itself.
    std::chrono::milliseconds autoCloseDelay{1200};
    std::chrono::milliseconds lockWait{std::chrono::minutes(1)};
    std::chrono::milliseconds messageTimeout{5000};
};

// The main window: the groups, the favourites, the folders, the option, the activity log and the
// status line. It owns the favourites setting and the run, which works on a thread of its own
// while the window goes on answering; the window shows the run's events as they arrive, offers
// Stop while it works, and closes only once the work has ended.
class TFormOrvane : public QMainWindow, private orvane::RunEvents {
    Q_OBJECT

public:
    explicit TFormOrvane(FormOrvaneSetup setup, QWidget* parent = nullptr);
    ~TFormOrvane() override;

    void AddToLog(const std::string& message) override;
    void LogFailure(const std::string& message) override;

    // What the program returns: in automatic mode 1 when anything failed (a line beginning with
    // "*** " was logged, the log file could not be written), else 0.
    int ExitStatus() const;

    // Started with AUTO or START: the program closes by itself after its run.
    bool AutomaticMode() const { return FAutoMode; }

signals:
    // The start-up fetch or a run has ended and the window shows how it went.
    void runShown();
    // The window has closed and no work is left: the program may end.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void TimerStartupTimer();
    void ButtonRunClick();
    void ButtonStopClick();
    void ButtonCloseClick();
    void ButtonSavePathClick(QObject* sender);
    void FormCloseQuery();
    void FormDestroy();
    std::vector<std::string> CleanFavourites(const std::vector<std::string>& typed);
    // Opens the window where and as large as it was closed, when that is on a screen.
    void RestorePlacement();
    void StorePlacement();
    void ReportError(const std::string& error);
    bool RunHandler(const std::function<void()>& handler);
    void BrowseForFolder(TzelLabeledEdit* edit);
    void Close();
    // Starts work on the run's thread; the window shows it as under way until it has ended.
    void StartWork(std::function<void(std::stop_token)> work, std::function<void()> ended);
    void WorkEnded(const std::function<void()>& ended);
    bool Working() const { return FWorker.joinable(); }
    void StartupFetchEnded();

    // The run's events that only the window shows.
    void SetStatusText(const std::string& text, bool repaint) override;
    void SetStatusHint(const std::string& hint) override;
    void Notify(const std::string& text, const std::string& caption) override;
    void ShowError(const std::string& error) override;
    void CloseProgram() override;
    void ShowProgress(const std::string& step, std::size_t done, std::size_t total) override;
    void GroupDone(const orvane::GroupOutcome& outcome) override;
    void FavouritesNoted(const std::vector<orvane::FavouriteNote>& notes) override;
    void RunEnded() override;
    void MessageBoxTimed(const std::string& text, const std::string& caption, int timeoutMs);

    void DrawProgress();
    // Marks each group with how its file stands, after the last run.
    void ShowGroupMarks();

    orvane::RunChoices Choices() const;
    std::string GroupFolder() const;
    std::string DefaultFolder(const orvane::SiblingValue& sibling) const;

    std::unique_ptr<Ui::TFormOrvane> ui;
    QTimer TimerStartup;
    FormOrvaneSetup FSetup;

    QueuedRunEvents FQueuedEvents;
    std::unique_ptr<orvane::RunSequence> FRun;
    std::jthread FWorker;
    std::stop_source FStop;
    // Asked for while work was under way: done when it has ended.
    bool FCloseWhenDone = false;
    // The start-up fetch starts once the window has been drawn for the first time.
    bool FPainted = false;
    bool FFetchWhenPainted = false;
    bool FAutoMode = false;
    bool FFailureLogged = false;
    std::unique_ptr<orvane::TRegistryString> FPlacement;
    std::unique_ptr<orvane::TRegistryBoolean> FMaximised;

    // The progress last reported, drawn once the events that came with it have been shown.
    struct Progress {
        QString step;
        std::size_t done = 0;
        std::size_t total = 0;
    };
    QProgressBar* FProgressBar = nullptr;
    // The bar's text, beside it: drawn on the bar it would be half on the fill, half off.
    QLabel* FProgressText = nullptr;
    Progress FProgress;
    QTimer FProgressShown;
    QPushButton* FStopButton = nullptr;
    // The ticked groups of the last run, by name.
    std::map<std::string, orvane::GroupOutcome> FGroupOutcomes;
    // The historic files' view, a window of its own opened beside the log.
    HistoryView* FHistory = nullptr;
    void AddHistoryView();
};
