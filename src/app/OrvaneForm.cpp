#include "OrvaneForm.h"

#include "ui_OrvaneForm.h"

#include "CommandLineSwitch.h"
#include "ExceptionReport.h"
#include "GroupItemMark.h"
#include "HistoryView.h"
#include "PlainTextLines.h"
#include "WindowPlacement.h"
#include "elements/Alpha5.h"
#include "elements/FavouriteNumbers.h"
#include "history/LateElements.h"
#include "platform/Files.h"
#include "platform/VersionInfo.h"
#include "service/GroupTable.h"
#include "settings/ServiceHosts.h"
#include "settings/SettingsTable.h"
#include "settings/SiblingPrograms.h"
#include "utils/CommaText.h"
#include "utils/ControlCharacters.h"
#include "utils/DateTime.h"
#include "utils/ErrorText.h"
#include "utils/FileEntries.h"
#include "utils/Paths.h"
#include "utils/TextFile.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>

#include <algorithm>
#include <vector>

namespace {

constexpr const char* LogFileName = "Orvane.log";

QFont WindowFont()
{
    QFont font = QFontDatabase::hasFamily(QStringLiteral("Tahoma"))
                     ? QFont(QStringLiteral("Tahoma"))
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(8);
    return font;
}

std::string ProcessEnvironmentVariable(const std::string& name)
{
    return qEnvironmentVariable(name.c_str()).toStdString();
}

// Each control starts from the default the settings table gives its setting, then restores
// what is stored. A control the table does not know stops the window from opening.
void LoadSelfPersistingControls(QWidget* form)
{
    for (TzelCheckListBox* control : form->findChildren<TzelCheckListBox*>()) {
        const std::vector<std::string> ticked =
            orvane::FromCommaText(orvane::TextDefault(control->SettingEntry().key));
        for (int i = 0; i < control->count(); ++i) {
            const bool named = std::find(ticked.begin(), ticked.end(),
                                         control->item(i)->text().toStdString()) != ticked.end();
            control->item(i)->setCheckState(named ? Qt::Checked : Qt::Unchecked);
        }
        control->Loaded();
    }
    for (TzelLabeledEdit* control : form->findChildren<TzelLabeledEdit*>()) {
        control->setText(QString::fromStdString(orvane::TextDefault(control->SettingEntry().key)));
        control->Loaded();
    }
    for (TzelCheckBox* control : form->findChildren<TzelCheckBox*>()) {
        control->setChecked(orvane::BooleanDefault(control->SettingEntry().key));
        control->Loaded();
    }
}

// Every item has its mark's room from the start, so that no caption moves when marks appear.
void FillGroups(QListWidget* list)
{
    for (const orvane::GroupEntry& group : orvane::GroupTable) {
        auto* item = new QListWidgetItem(
            QString::fromLatin1(group.caption.data(), group.caption.size()), list);
        item->setCheckState(Qt::Unchecked);
        SetGroupMark(item, GroupMark::None, {});
    }
}

} // namespace

TFormOrvane::TFormOrvane(FormOrvaneSetup setup, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TFormOrvane>()), FSetup(std::move(setup)),
      FQueuedEvents(static_cast<orvane::RunEvents&>(*this))
{
    if (!FSetup.now)
        FSetup.now = orvane::NowUTC;
    if (!FSetup.environment)
        FSetup.environment = ProcessEnvironmentVariable;

    ui->setupUi(this);
    setFont(WindowFont());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The window opens with the focus on the first control of the tab order.
    ui->CheckListBoxGroups->setFocus();
    FillGroups(ui->CheckListBoxGroups);
    // The longest caption with its box and mark shows whole, without a sideways scroll.
    TzelCheckListBox* groups = ui->CheckListBoxGroups;
    groups->setMinimumWidth(groups->sizeHintForColumn(0) + 2 * groups->frameWidth() +
                            groups->verticalScrollBar()->sizeHint().width());
    LoadSelfPersistingControls(this);

    // Shown only while the start-up fetch or a run is under way.
    FProgressBar = new QProgressBar(ui->StatusBar);
    FProgressBar->setObjectName("ProgressBarRun");
    FProgressBar->setFixedSize(120, 14);
    FProgressBar->setTextVisible(false);
    FProgressBar->setVisible(false);
    FProgressText = new QLabel(ui->StatusBar);
    FProgressText->setObjectName("LabelProgress");
    FProgressText->setVisible(false);
    ui->StatusBar->addPermanentWidget(FProgressText);
    ui->StatusBar->addPermanentWidget(FProgressBar);
    FProgressShown.setSingleShot(true);
    FProgressShown.setInterval(0);
    connect(&FProgressShown, &QTimer::timeout, this, &TFormOrvane::DrawProgress);
    FStopButton = new QPushButton(QStringLiteral("&Stop"), ui->StatusBar);
    FStopButton->setObjectName("ButtonStop");
    FStopButton->setFixedHeight(18);
    FStopButton->setVisible(false);
    ui->StatusBar->addPermanentWidget(FStopButton);

    // A child of the window under its form name, as the other components, so it can be found.
    TimerStartup.setParent(this);
    TimerStartup.setObjectName("TimerStartup");
    TimerStartup.setSingleShot(true);
    TimerStartup.setInterval(0);
    const auto handle = [this](void (TFormOrvane::*handler)()) {
        return [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); };
    };
    connect(&TimerStartup, &QTimer::timeout, this, handle(&TFormOrvane::TimerStartupTimer));
    connect(ui->ButtonRun, &QPushButton::clicked, this, handle(&TFormOrvane::ButtonRunClick));
    connect(FStopButton, &QPushButton::clicked, this, handle(&TFormOrvane::ButtonStopClick));
    connect(ui->ButtonClose, &QPushButton::clicked, this, handle(&TFormOrvane::ButtonCloseClick));
    for (QPushButton* button : {ui->ButtonGroupSavePath, ui->ButtonHistoricKeplerPath}) {
        connect(button, &QPushButton::clicked, this,
                [this, button] { RunHandler([this, button] { ButtonSavePathClick(button); }); });
    }
    ui->MemoMyFavourites->SetCleanUp(
        [this](const std::vector<std::string>& typed) { return CleanFavourites(typed); });
    // The session may end without closing the window, and the process may be stopped right after.
    connect(qApp, &QCoreApplication::aboutToQuit, ui->MemoMyFavourites, &TzelMemo::Flush);

    RunHandler([this] { FormCreate(); });
}

TFormOrvane::~TFormOrvane()
{
    // The work must not outlive the window it reports to.
    FStop.request_stop();
    if (FWorker.joinable())
        FWorker.join();
    FormDestroy();
}

void TFormOrvane::FormCreate()
{
    // First, so that whatever is logged or reported while starting knows whether anybody watches.
    FAutoMode = FindCmdLineSwitch(FSetup.arguments, QStringLiteral("AUTO")) ||
                FindCmdLineSwitch(FSetup.arguments, QStringLiteral("START"));

    orvane::RegisterAppPath();
    if (ui->LabeledEditSaveGroupPath->text().isEmpty())
        ui->LabeledEditSaveGroupPath->setText(
            QString::fromStdString(DefaultFolder(orvane::SiblingElementsFolder)));
    if (ui->LabeledEditHistoricPath->text().isEmpty())
        ui->LabeledEditHistoricPath->setText(
            QString::fromStdString(DefaultFolder(orvane::SiblingHistoricFolder)));

    // A scheduler gives an automatic run its working folder; a start by hand has whatever folder
    // the user happened to be in (a source tree, the home folder), so the cache goes with the
    // user's other files.
    std::string cacheFolder = FSetup.currentDir;
    if (cacheFolder.empty() && !FAutoMode)
        cacheFolder = GroupFolder();
    FRun = std::make_unique<orvane::RunSequence>(
        orvane::RunSetup{FAutoMode, orvane::ReadServiceHosts(), FSetup.now, cacheFolder,
                         orvane::ExtractFilePath(orvane::ExecutablePath()), FSetup.autoCloseDelay,
                         FSetup.lockWait},
        static_cast<orvane::RunEvents&>(FQueuedEvents));

    // The sibling's favourites, when it has any, come before the table's default.
    std::string favourites = orvane::ReadProgramSetting(orvane::SiblingFavourites);
    if (favourites.empty())
        favourites = orvane::TextDefault(ui->MemoMyFavourites->SettingEntry().key);
    ui->MemoMyFavourites->Loaded(std::move(favourites));
    RestorePlacement();

    AddHistoryView();
    ui->MemoProcessLog->clear();
    AddToLog(FAutoMode ? "Program start (auto)" : "Program start");
    for (const std::string& problem : orvane::TakeSettingsProblems())
        LogFailure(problem);

    setWindowTitle(windowTitle() + QStringLiteral("  -  V") +
                   QString::fromStdString(orvane::platform::ProgramFileVersion()) +
                   QStringLiteral("  -  From: Brenmoor"));
}

// The view needs more room than the log has: the button above the log opens it as a window of
// its own, listing the historic folder as it stands then; it is listed anew after each
// run while it is open.
void TFormOrvane::AddHistoryView()
{
    FHistory = new HistoryView(
        [this](const std::string& number) {
            // The work's thread may be replacing the list; the view is listed anew after a run.
            if (Working())
                return std::string();
            const auto value = orvane::ParseAlpha5(number);
            const auto set = value ? FRun->ActiveList().Find(*value) : std::nullopt;
            return set ? set->name : std::string();
        },
        FSetup.now, this);
    FHistory->setWindowFlag(Qt::Window);
    connect(ui->ButtonHistory, &QPushButton::clicked, this, [this] {
        FHistory->ShowFolder(ui->LabeledEditHistoricPath->text());
        FHistory->show();
        FHistory->raise();
    });
}

void TFormOrvane::FormShow()
{
    ui->LabeledEditSaveGroupPath->setToolTip(ui->LabeledEditSaveGroupPath->text());
    TimerStartup.start();
}

// The start-up fetch waits for the window to be on the screen, so that the user sees it going.
void TFormOrvane::TimerStartupTimer()
{
    if (!FPainted) {
        FFetchWhenPainted = true;
        return;
    }
    // Run is offered whatever the fetch brought: a run fetches a missing list first.
    StartWork([this](std::stop_token stop) { FRun->FetchActiveList(stop); },
              [this] { StartupFetchEnded(); });
}

void TFormOrvane::StartupFetchEnded()
{
    // A close during the fetch ends the program, not the fetch alone.
    if (FAutoMode && !FStop.stop_requested())
        ButtonRunClick();
}

void TFormOrvane::ButtonRunClick()
{
    if (Working())
        return;
    FGroupOutcomes.clear();
    FHistory->RunStarted();
    StartWork([this, choices = Choices()](std::stop_token stop) { FRun->Run(choices, stop); }, {});
}

void TFormOrvane::ButtonStopClick()
{
    FStop.request_stop();
    FStopButton->setEnabled(false);
}

void TFormOrvane::StartWork(std::function<void(std::stop_token)> work, std::function<void()> ended)
{
    FStop = {};
    FQueuedEvents.SetStop(FStop.get_token());
    ui->ButtonRun->setEnabled(false);
    FStopButton->setEnabled(true);
    FStopButton->setVisible(true);
    FWorker = std::jthread(
        [this, work = std::move(work), ended = std::move(ended), stop = FStop.get_token()] {
            try {
                work(stop);
            } catch (...) {
                const std::string error = orvane::CurrentErrorText();
                FQueuedEvents.Post([this, error] { ReportError(error); });
            }
            FQueuedEvents.Post([this, ended] { WorkEnded(ended); });
        });
}

void TFormOrvane::WorkEnded(const std::function<void()>& ended)
{
    FWorker.join();
    FStopButton->setVisible(false);
    ui->ButtonRun->setEnabled(true);
    emit runShown();
    // The window was hidden when the close was asked for. An automatic run still follows a
    // start-up fetch that closed the program, and the program ends only after it.
    const bool closing = std::exchange(FCloseWhenDone, false);
    if (closing)
        FormCloseQuery();
    if (ended)
        ended();
    if (closing && !Working())
        emit closed();
}

orvane::RunChoices TFormOrvane::Choices() const
{
    orvane::RunChoices choices;
    const TzelCheckListBox* groups = ui->CheckListBoxGroups;
    for (int i = 0; i < groups->count(); ++i) {
        if (groups->item(i)->checkState() == Qt::Checked)
            choices.tickedGroups.push_back(groups->item(i)->text().toStdString());
    }
    choices.moreGroups = ui->LabeledEditMoreGroups->text().toStdString();
    choices.favourites = ui->MemoMyFavourites->Lines();
    choices.groupFolder = ui->LabeledEditSaveGroupPath->text().toStdString();
    choices.favouritesFileName = ui->LabeledEditFavouritesFilename->text().toStdString();
    choices.historicFolder = ui->LabeledEditHistoricPath->text().toStdString();
    choices.useSecondarySource = ui->CheckBoxUseEumetsat->isChecked();
    choices.alpha5Groups = ui->CheckBoxAlpha5->isChecked();
    choices.staleAfterDays = orvane::StoredStaleAfterDays();
    return choices;
}

void TFormOrvane::ButtonCloseClick()
{
    Close();
}

void TFormOrvane::ButtonSavePathClick(QObject* sender)
{
    if (sender == ui->ButtonGroupSavePath)
        BrowseForFolder(ui->LabeledEditSaveGroupPath);
    if (sender == ui->ButtonHistoricKeplerPath)
        BrowseForFolder(ui->LabeledEditHistoricPath);
}

void TFormOrvane::BrowseForFolder(TzelLabeledEdit* edit)
{
    QString caption = edit->EditLabelCaption();
    QFileDialog picker(this, caption.remove('&'), edit->text());
    picker.setFileMode(QFileDialog::Directory);
    picker.setOption(QFileDialog::ShowDirsOnly);
    if (picker.exec() == QDialog::Accepted && !picker.selectedFiles().isEmpty()) {
        const QString folder = QDir::toNativeSeparators(picker.selectedFiles().constFirst());
        edit->setText(
            QString::fromStdString(orvane::IncludeTrailingPathDelimiter(folder.toStdString())));
    }
    edit->setToolTip(edit->text());
}

void TFormOrvane::Close()
{
    // Qt sends no close event to a window that an earlier close has hidden already, yet every
    // close logs and saves the log (after a failed start-up fetch the automatic run closes again).
    if (!isHidden())
        close();
    else if (Working())
        FCloseWhenDone = true;
    else {
        FormCloseQuery();
        emit closed();
    }
}

void TFormOrvane::FormCloseQuery()
{
    // Closing must always succeed. A log file that cannot be written is given up; unattended, the
    // reason still reaches the scheduler and the run counts as failed.
    try {
        ui->MemoMyFavourites->Flush();
        StorePlacement();
        AddToLog("Program close");
        orvane::WriteTextLines(GroupFolder() + LogFileName, PlainTextLines(*ui->MemoProcessLog));
    } catch (...) {
        if (FAutoMode)
            LogFailure("Log not saved: " + orvane::CurrentErrorText());
    }
}

void TFormOrvane::RestorePlacement()
{
    FPlacement = std::make_unique<orvane::TRegistryString>(
        orvane::Setting::WindowPlacement, orvane::TextDefault(orvane::Setting::WindowPlacement));
    FMaximised = std::make_unique<orvane::TRegistryBoolean>(
        orvane::Setting::WindowMaximised, orvane::BooleanDefault(orvane::Setting::WindowMaximised));
    if (const auto placement = PlacementOnAScreen(QString::fromStdString(FPlacement->Value)))
        setGeometry(*placement);
    if (FMaximised->Value)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TFormOrvane::StorePlacement()
{
    if (!FPlacement || !FMaximised)
        return;
    FPlacement->Value =
        PlacementText(normalGeometry().isValid() ? normalGeometry() : geometry()).toStdString();
    FMaximised->Value = isMaximized();
    FPlacement->Save();
    FMaximised->Save();
}

void TFormOrvane::FormDestroy()
{
    ui->MemoMyFavourites->Flush();
    FPlacement.reset();
    FMaximised.reset();
}

// The favourites as the run reads them; what the clean-up drops is named, so that a mistyped
// number does not just vanish.
std::vector<std::string> TFormOrvane::CleanFavourites(const std::vector<std::string>& typed)
{
    if (const std::vector<std::string> dropped = orvane::NotFavouriteNumbers(typed);
        !dropped.empty()) {
        RunHandler([this, &dropped] {
            std::string names;
            for (const std::string& name : dropped)
                names += (names.empty() ? "" : ", ") + name;
            const std::string text = "Favourites dropped: " + names +
                                     (dropped.size() == 1 ? " is not a catalogue number"
                                                          : " are not catalogue numbers") +
                                     " from " + std::to_string(orvane::LowestFavouriteNumber) +
                                     " to " + std::to_string(orvane::HighestFavouriteNumber);
            AddToLog(text);
            SetStatusText(text, false);
        });
    }
    return orvane::NormaliseFavouriteNumbers(typed);
}

void TFormOrvane::AddToLog(const std::string& message)
{
    // Every line of the memo, the log file and the scheduler's log is made here; a file name or
    // a name from an answer must not break it in two or forge a line of its own.
    const std::string line = orvane::FormatDateTime("mmm-dd hh:nn:ss: ", FSetup.now()) +
                             orvane::EscapeControlCharacters(message);
    ui->MemoProcessLog->appendPlainText(QString::fromStdString(line));
    FHistory->NoteLogLine(message);
    if (FAutoMode && FSetup.schedulerLog)
        *FSetup.schedulerLog << line << std::endl;
}

void TFormOrvane::LogFailure(const std::string& message)
{
    FFailureLogged = true;
    AddToLog("*** " + message);
}

// An error that a handler did not catch: logged and shown in a box.
void TFormOrvane::ReportError(const std::string& error)
{
    LogFailure(error);
    ShowError(error);
}

// Unattended, nobody may be there to close the box.
void TFormOrvane::ShowError(const std::string& error)
{
    ShowErrorBox(this, error, FAutoMode ? static_cast<int>(FSetup.messageTimeout.count()) : 0);
}

void TFormOrvane::Notify(const std::string& text, const std::string& caption)
{
    MessageBoxTimed(text, caption, static_cast<int>(FSetup.messageTimeout.count()));
}

// Asked for by the work as its last act, so that the close follows the work's end.
void TFormOrvane::CloseProgram()
{
    FCloseWhenDone = true;
    hide();
}

bool TFormOrvane::RunHandler(const std::function<void()>& handler)
{
    return RunReportingErrors([this](const std::string& error) { ReportError(error); }, handler);
}

int TFormOrvane::ExitStatus() const
{
    return FAutoMode && FFailureLogged ? 1 : 0;
}

void TFormOrvane::SetStatusText(const std::string& text, bool /*repaint*/)
{
    ui->StatusBar->showMessage(QString::fromStdString(orvane::EscapeControlCharacters(text)));
}

// The bar draws every new value at once, so of the many values a batch of events may bring only
// the last is set, once the batch has been shown.
void TFormOrvane::ShowProgress(const std::string& step, std::size_t done, std::size_t total)
{
    FProgress = {QString::fromStdString(step), done, total};
    if (!FProgressShown.isActive())
        FProgressShown.start();
}

void TFormOrvane::DrawProgress()
{
    // Nothing to do counts as all done, rather than as the bar's endless busy state.
    const int count = static_cast<int>(std::max<std::size_t>(FProgress.total, 1));
    FProgressBar->setRange(0, count);
    FProgressBar->setValue(FProgress.total == 0 ? count : static_cast<int>(FProgress.done));
    FProgressBar->setFormat(FProgress.total == 0 ? FProgress.step
                                                 : FProgress.step + QStringLiteral(" %v of %m"));
    FProgressText->setText(FProgressBar->text());
    FProgressText->setVisible(true);
    FProgressBar->setVisible(true);
}

void TFormOrvane::GroupDone(const orvane::GroupOutcome& outcome)
{
    FGroupOutcomes[outcome.name] = outcome;
}

// Beside the log, the favourites' own column says which of them are not current, each line of
// the log in the label's tooltip.
void TFormOrvane::FavouritesNoted(const std::vector<orvane::FavouriteNote>& notes)
{
    QStringList numbers, lines;
    for (const orvane::FavouriteNote& note : notes) {
        numbers << QString::fromStdString(note.number);
        lines << QString::fromStdString(orvane::EscapeControlCharacters(note.text));
    }
    QLabel* label = ui->LabelFavouritesNotes;
    label->setText(notes.empty() ? QString()
                                 : tr("Not current: %1").arg(numbers.join(QStringLiteral(", "))));
    label->setToolTip(lines.join(QLatin1Char('\n')));
    label->setVisible(!notes.empty());
}

void TFormOrvane::RunEnded()
{
    FProgressShown.stop();
    FProgressBar->setVisible(false);
    FProgressText->setVisible(false);
    ShowGroupMarks();
    FHistory->RunEnded();
    if (FHistory->isVisible())
        FHistory->ShowFolder(ui->LabeledEditHistoricPath->text());
}

void TFormOrvane::ShowGroupMarks()
{
    const orvane::TDateTime now = FSetup.now();
    TzelCheckListBox* groups = ui->CheckListBoxGroups;
    for (int i = 0; i < groups->count(); ++i) {
        QListWidgetItem* item = groups->item(i);
        const std::string name = item->text().toStdString();
        const orvane::GroupEntry* entry = orvane::FindGroupByCaption(name);
        if (!entry)
            continue;
        const auto outcome = FGroupOutcomes.find(name);
        const orvane::GroupState state =
            orvane::GroupStateOf(GroupFolder(), *entry, now,
                                 outcome != FGroupOutcomes.end() ? &outcome->second : nullptr);
        QString tooltip = QString::fromStdString(state.fileName) +
                          (state.ageDays ? QStringLiteral(": ") + FileAgeText(*state.ageDays) +
                                               QStringLiteral(" old")
                                         : QStringLiteral(": not there"));
        if (outcome != FGroupOutcomes.end())
            tooltip += QStringLiteral("\nLast logged: ") + QString::fromStdString(state.lastLine);
        SetGroupMark(item, state.state, tooltip);
    }
}

void TFormOrvane::SetStatusHint(const std::string& hint)
{
    ui->StatusBar->setToolTip(QString::fromStdString(hint));
}

void TFormOrvane::MessageBoxTimed(const std::string& text, const std::string& caption,
                                  int timeoutMs)
{
    QMessageBox box(
        QMessageBox::NoIcon, QString::fromStdString(orvane::EscapeControlCharacters(caption)),
        QString::fromStdString(orvane::EscapeControlCharacters(text)), QMessageBox::Ok, this);
    QTimer::singleShot(timeoutMs, Qt::PreciseTimer, &box, &QMessageBox::close);
    box.exec();
}

void TFormOrvane::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        RunHandler([this] { FormShow(); });
}

void TFormOrvane::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    FPainted = true;
    if (std::exchange(FFetchWhenPainted, false))
        QTimer::singleShot(0, this, [this] { RunHandler([this] { TimerStartupTimer(); }); });
}

// A close during work stops it and closes once it has ended, within about a second; the window
// goes at once.
void TFormOrvane::closeEvent(QCloseEvent* event)
{
    if (Working()) {
        if (!FCloseWhenDone)
            FStop.request_stop();
        FCloseWhenDone = true;
        event->ignore();
        hide();
        return;
    }
    FormCloseQuery();
    event->accept();
    emit closed();
}

// A folder a sibling program keeps, when it still exists; else the program's default.
std::string TFormOrvane::DefaultFolder(const orvane::SiblingValue& sibling) const
{
    const std::string folder = orvane::ReadProgramSetting(sibling);
    if (!folder.empty() && orvane::platform::DirectoryExists(folder))
        return folder;
    return orvane::platform::DefaultDataFolder(orvane::ExtractFilePath(orvane::ExecutablePath()),
                                               FSetup.environment);
}

std::string TFormOrvane::GroupFolder() const
{
    return orvane::IncludeTrailingPathDelimiter(ui->LabeledEditSaveGroupPath->text().toStdString());
}
