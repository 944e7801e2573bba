#pragma once

#include "history/HistoryListing.h"
#include "utils/DateTime.h"

#include <QLabel>
#include <QTableWidget>
#include <QWidget>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <memory>
#include <thread>
#include <vector>

class HistoryChart;

// The historic files of a folder as a sortable table (file, catalogue number, name, sets, first
// and last epoch, age of the newest set, steps, what the last run did), and the orbit over time of
// the file selected. The table is filled on a worker thread from the files' ends, as the historic
// step reads them; the steps, which need every set, are counted there afterwards.
class HistoryView : public QWidget {
    Q_OBJECT

public:
    // The name the Active List gives a catalogue number (as a file carries it); empty for none.
    using NameOf = std::function<std::string(const std::string& catalogueNumber)>;

    enum Column { File, Number, Name, Sets, FirstEpoch, LastEpoch, AgeDays, Steps, LastRun };

    HistoryView(NameOf nameOf, orvane::Clock now, QWidget* parent = nullptr);
    ~HistoryView() override;

    // Lists the historic files of folder (with or without its trailing delimiter) anew.
    void ShowFolder(const QString& folder);

    // A run begins: what the last one did is forgotten.
    void RunStarted();
    // A line the run logged (without its time), which tells what it did to the files it names.
    void NoteLogLine(const std::string& message);
    // The run has ended: its lines are shown beside their files.
    void RunEnded();

    QTableWidget* Table() const { return table_; }
    HistoryChart* Chart() const { return chart_; }

signals:
    // The table holds the folder's files (their steps may still be counted).
    void listed();
    // Every file's steps are counted.
    void stepsCounted();
    // The chart shows the file selected (none when none is).
    void seriesShown();

private:
    void Fill(std::vector<orvane::HistoryFileSummary> files);
    void ShowSteps(const QString& path, int steps);
    void ShowSelected();
    void ReadWantedSeries();
    void ShowLastRun();
    void JoinFinishedWorkers();
    int RowOf(const QString& path) const;

    NameOf nameOf_;
    orvane::Clock now_;
    QTableWidget* table_;
    HistoryChart* chart_;
    QLabel* hover_;
    // A listing superseded by a later one stops at its next file, unwaited for: the window thread
    // joins a worker only once it has finished, or when the view goes.
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::vector<Worker> workers_;
    std::atomic<int> listing_{0}; // the latest ShowFolder; changed on the window's thread only
    // The file to show once the one being read is in (empty: none); window's thread only.
    std::optional<QString> wantedSeries_;
    bool readingSeries_ = false;
    // The run's lines, noted from whichever thread logs them.
    std::mutex runLinesMutex_;
    std::vector<std::string> runLines_;
    std::vector<std::string> lastRunLines_;
};
