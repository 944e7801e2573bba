#pragma once

#include "PacedDrawing.h"
#include "platform/DefaultDataFolder.h"
#include "run/RunChoices.h"
#include "run/RunEvents.h"
#include "run/RunSequence.h"
#include "settings/RegistryVariables.h"
#include "settings/ServiceHosts.h"
#include "utils/DateTime.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace Ui {
class TFormOrvane;
}
class HistoryView;
class QProgressBar;
class TzelLabeledEdit;

// What the window takes from its surroundings. The program passes its command line and where a
// scheduler reads; tests also set the clock, the folder of the Active List cache and the
// environment.
struct FormOrvaneSetup {
    QStringList arguments;  // the command line without the program's own path
    orvane::Clock now;      // NowUTC when not set
    std::string currentDir; // empty: the process's current directory
    orvane::platform::EnvironmentVariable environment; // the process's own when not set
    std::ostream* schedulerLog = nullptr; // automatic runs also write every log line here
};

// The main window: the groups, the favourites, the folders, the option, the activity log and the
// status line. It owns the favourites setting and the run, which it starts from its handlers on its
// own thread, blocking while the run works, and whose events it shows.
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

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void TimerStartupTimer();
    void ButtonRunClick();
    void ButtonCloseClick();
    void ButtonSavePathClick(QObject* sender);
    void FormCloseQuery();
    void FormDestroy();
    void MemoMyFavouritesExit();
    void StoreEditedFavourites();
    void ReportError(const std::string& error);
    bool RunHandler(const std::function<void()>& handler);
    void BrowseForFolder(TzelLabeledEdit* edit);
    void Close();

    // The run's events that only the window shows.
    void SetStatusText(const std::string& text, bool repaint) override;
    void SetStatusHint(const std::string& hint) override;
    void Notify(const std::string& text, const std::string& caption) override;
    void ShowError(const std::string& error) override;
    void CloseProgram() override;
    void ShowProgress(const std::string& step, std::size_t done, std::size_t total) override;
    void BeforeWaiting() override;
    void GroupDone(const orvane::GroupOutcome& outcome) override;
    void RunEnded() override;
    void MessageBoxTimed(const std::string& text, const std::string& caption, int timeoutMs);

    // Draws what the run changed in the log, the status line and the progress bar.
    void DrawChanges();
    // Marks each group with how its file stands, after the last run.
    void ShowGroupMarks();

    orvane::RunChoices Choices() const;
    std::string GroupFolder() const;
    std::string DefaultFolder(const std::string& programName, const std::string& valueName) const;

    std::unique_ptr<Ui::TFormOrvane> ui;
    QTimer TimerStartup;
    FormOrvaneSetup FSetup;

    std::unique_ptr<orvane::RunSequence> FRun;
    bool FAutoMode = false;
    bool FFailureLogged = false;
    std::unique_ptr<orvane::TRegistryString> FFavourites;

    // What the run reported and has not been drawn yet.
    struct Progress {
        QString step;
        std::size_t done = 0;
        std::size_t total = 0;
        bool shown = false;
    };
    QProgressBar* FProgressBar = nullptr;
    Progress FProgress;
    QString FStatusText;
    bool FLogChanged = false;
    bool FStatusChanged = false;
    bool FProgressChanged = false;
    PacedDrawing FDrawing;
    // The ticked groups of the last run, by name.
    std::map<std::string, orvane::GroupOutcome> FGroupOutcomes;
    // The historic files' view, a window of its own opened beside the log.
    HistoryView* FHistory = nullptr;
    void AddHistoryView();
};
