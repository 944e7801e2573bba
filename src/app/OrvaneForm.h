#pragma once

#include "elements/CatalogueIndex.h"
#include "elements/HttpClient.h"
#include "elements/RunContext.h"
#include "elements/ServiceGuard.h"
#include "platform/DefaultDataFolder.h"
#include "settings/RegistryVariables.h"
#include "settings/ServiceHosts.h"
#include "utils/DateTime.h"
#include "utils/UserInterface.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace Ui {
class TFormOrvane;
}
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
// status line. It owns the catalogue index, the HTTP client and the favourites setting, and runs
// the start-up fetch and the run sequence on its own thread, blocking while they work.
class TFormOrvane : public QMainWindow, public orvane::UserInterface {
    Q_OBJECT

public:
    explicit TFormOrvane(FormOrvaneSetup setup, QWidget* parent = nullptr);
    ~TFormOrvane() override;

    void AddToLog(const std::string& message) override;
    void LogFailure(const std::string& message) override;
    void SetStatusText(const std::string& text, bool repaint) override;
    void SetStatusHint(const std::string& hint) override;
    void MessageBoxTimed(const std::string& text, const std::string& caption,
                         int timeoutMs) override;
    bool UseEumetsat() const override;

    // What the program returns: in automatic mode 1 when anything failed (a line beginning with
    // "*** " was logged, the log file could not be written), else 0.
    int ExitStatus() const;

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
    void ReportListNotObtained();
    void RunSequence();
    void ReportError(const std::string& error, const std::string& step = {});
    bool RunHandler(const std::function<void()>& handler);
    void BrowseForFolder(TzelLabeledEdit* edit);
    void Close();

    orvane::RunContext Context();
    std::string GroupFolder() const;
    std::string DefaultFolder(const std::string& programName, const std::string& valueName) const;

    std::unique_ptr<Ui::TFormOrvane> ui;
    QTimer TimerStartup;
    orvane::HttpClient IdHTTP;
    FormOrvaneSetup FSetup;
    orvane::ServiceHosts FHosts;
    // Unattended, the start-up fetch and the run are one run; by hand each click of Run is one.
    orvane::ServiceGuard FElementsService;

    orvane::CatalogueIndex FActiveList;
    bool FAutoMode = false;
    bool FFailureLogged = false;
    std::unique_ptr<orvane::TRegistryString> FFavourites;
};
