/*
 * Lists a folder's historic files in a table and draws the selected file's orbit, with the file
 * reading done on worker threads. Workers touch no widget: they queue their results to the
 * window's thread, where a listing's results count only while its number still equals listing_.
 * ShowFolder leads to Fill, then to one ShowSteps per file; a selection leads through ShowSelected
 * to ReadWantedSeries, which reads one file at a time. Log lines gathered between RunStarted and
 * RunEnded are matched to the rows by file name.
 */
#include "HistoryView.h"

#include "HistoryChart.h"
#include "history/HistorySeries.h"
#include "history/OrbitSet.h"
#include "platform/IoError.h"
#include "utils/Paths.h"

#include <QDir>
#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// "2024-12-10 06:02"
QString Minute(const std::optional<orvane::TDateTime>& epoch)
{
    if (!epoch)
        return {};
    QString minute = Text(orvane::IsoUtc(*epoch).substr(0, 16));
    // Index 10 is the character between the ten of the date and the time. As the year comes first,
    // sorting these texts also sorts them by time.
    minute[10] = QLatin1Char(' ');
    return minute;
}

// A cell that sorts by value, not by its text.
QTableWidgetItem* ValueItem(const QVariant& value)
{
    auto* item = new QTableWidgetItem;
    // Stored as a number, 900 sorts before 1000; as text, "1000" would come first.
    item->setData(Qt::DisplayRole, value);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidgetItem* TextItem(const QString& text)
{
    return new QTableWidgetItem(text);
}

// Whether a log line of the historic step names the file (its lower-case name, as the step logs
// it): "CelesTrak update iss.txt", "iss.txt is up to date", "*** iss.txt: ...".
bool NamesFile(const std::string& line, const std::string& name)
{
    // A hit inside a longer name does not count: "iss.txt" in "miss.txt" has an 'm' before it. The
    // search then goes on one character later, as the line may still name the file further along.
    for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        const bool startsWord = at == 0 || line[at - 1] == ' ';
        const bool endsWord = end == line.size() || line[end] == ' ' || line[end] == ':';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

} // namespace

HistoryView::HistoryView(NameOf nameOf, orvane::Clock now, QWidget* parent)
    : QWidget(parent), nameOf_(std::move(nameOf)), now_(std::move(now)),
      table_(new QTableWidget(0, LastRun + 1)), chart_(new HistoryChart), hover_(new QLabel)
{
    setWindowTitle(tr("Historic files"));
    table_->setObjectName(QStringLiteral("TableHistoricFiles"));
    table_->setHorizontalHeaderLabels({tr("File"), tr("Number"), tr("Name"), tr("Sets"),
                                       tr("First epoch (UTC)"), tr("Last epoch (UTC)"),
                                       tr("Age (days)"), tr("Steps"), tr("Last run")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // ShowSelected relies on this: all the selected cells lie in one row, so the first of them
    // tells the file.
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setSortingEnabled(true);
    hover_->setObjectName(QStringLiteral("LabelHistorySet"));
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(table_);
    splitter->addWidget(chart_);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addWidget(hover_);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &HistoryView::ShowSelected);
    connect(chart_, &HistoryChart::hoverText, hover_, &QLabel::setText);
    resize(900, 640);
}

HistoryView::~HistoryView()
{
    // The join is needed because workers use this object, and destroying a thread still joinable
    // would end the program. A worker reading a series for the chart does not look at listing_, so
    // the join waits until its file is read. Calls still queued go with the view, their context
    // object.
    ++listing_; // every worker stops at its next file
    for (Worker& worker : workers_)
        worker.thread.join();
}

void HistoryView::JoinFinishedWorkers()
{
    // The flag is the last thing a worker sets, so a join here waits for no file. Workers still
    // running stay in the list for a later call or the destructor.
    std::erase_if(workers_, [](Worker& worker) {
        if (!*worker.finished)
            return false;
        worker.thread.join();
        return true;
    });
}

void HistoryView::ShowFolder(const QString& folder)
{
    JoinFinishedWorkers();
    const std::string path =
        orvane::IncludeTrailingPathDelimiter(QDir::toNativeSeparators(folder).toStdString());
    // What a worker stopped here has queued already is dropped when it arrives.
    const int listing = ++listing_;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, path, listing, finished] {
        // Said last, whichever way the work below ends.
        struct Finish {
            std::atomic<bool>& finished;
            ~Finish() { finished = true; }
        } finish{*finished};
        auto files =
            orvane::ListHistoricFiles(path, [this, listing] { return listing != listing_; });
        // Copied first, as the summaries themselves are moved into the queued call below.
        std::vector<std::string> paths;
        for (const auto& file : files)
            paths.push_back(file.path);
        // Queued before any steps, so Fill has made the rows by the time ShowSteps looks for them.
        QMetaObject::invokeMethod(
            this,
            [this, listing, files = std::move(files)]() mutable {
                if (listing == listing_)
                    Fill(std::move(files));
            },
            Qt::QueuedConnection);
        // The steps need every set of each file: counted after the table is shown.
        for (const std::string& file : paths) {
            if (listing != listing_)
                return;
            // Stays -1 when the file can't be read, which leaves its cell blank, unlike a true
            // count of 0. The other files are still counted.
            int steps = -1;
            try {
                if (const auto series = orvane::ReadHistorySeries(file))
                    steps = static_cast<int>(
                        std::count_if(series->sets.begin(), series->sets.end(),
                                      [](const orvane::OrbitSet& set) { return set.step; }));
            } catch (const orvane::IoError&) {
            }
            QMetaObject::invokeMethod(
                this,
                [this, listing, file = Text(file), steps] {
                    if (listing == listing_)
                        ShowSteps(file, steps);
                },
                Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(
            this,
            [this, listing] {
                if (listing == listing_)
                    emit stepsCounted();
            },
            Qt::QueuedConnection);
    });
    workers_.push_back({std::move(thread), std::move(finished)});
}

void HistoryView::Fill(std::vector<orvane::HistoryFileSummary> files)
{
    // With sorting on, setting an item in the sorted column would move the row, and the remaining
    // cells would land in another file's row.
    table_->setSortingEnabled(false);
    table_->clearContents();
    table_->setRowCount(static_cast<int>(files.size()));
    const orvane::TDateTime now = now_();
    for (int row = 0; row < static_cast<int>(files.size()); ++row) {
        const orvane::HistoryFileSummary& file = files[static_cast<std::size_t>(row)];
        auto* name = TextItem(Text(orvane::ExtractFileName(file.path)));
        // The full path identifies the row for RowOf and ShowSelected, since row numbers change
        // with each sort.
        name->setData(Qt::UserRole, Text(file.path));
        table_->setItem(row, File, name);
        table_->setItem(row, Number, TextItem(Text(file.catalogueNumber)));
        table_->setItem(row, Name, TextItem(Text(nameOf_(file.catalogueNumber))));
        auto* sets = ValueItem(static_cast<qulonglong>(file.sets));
        if (file.setsEstimated) {
            sets->setToolTip(tr("About %1: counted from the file's size").arg(file.sets));
        }
        table_->setItem(row, Sets, sets);
        table_->setItem(row, FirstEpoch, TextItem(Minute(file.firstEpoch)));
        table_->setItem(row, LastEpoch, TextItem(Minute(file.lastEpoch)));
        // Rounded to a tenth of a day: 2.34 becomes 23.4, then 23, then 2.3. A file without a last
        // epoch gets an empty cell.
        table_->setItem(row, AgeDays,
                        file.lastEpoch ? ValueItem(std::round((now - *file.lastEpoch) * 10) / 10)
                                       : TextItem({}));
        table_->setItem(row, Steps, TextItem({}));
        // ShowLastRun sets the text of this item without testing for null, so every row needs one.
        table_->setItem(row, LastRun, TextItem({}));
    }
    table_->setSortingEnabled(true);
    table_->resizeColumnsToContents();
    ShowLastRun();
    emit listed();
}

int HistoryView::RowOf(const QString& path) const
{
    for (int row = 0; row < table_->rowCount(); ++row)
        if (table_->item(row, File)->data(Qt::UserRole).toString() == path)
            return row;
    return -1;
}

void HistoryView::ShowSteps(const QString& path, int steps)
{
    // Looked up anew for each file, as the user may have sorted the table since the last count.
    const int row = RowOf(path);
    if (row < 0)
        return;
    // Set without sorting, so that the row stays where the loop expects it.
    table_->setSortingEnabled(false);
    table_->setItem(row, Steps, steps < 0 ? TextItem({}) : ValueItem(steps));
    table_->setSortingEnabled(true);
}

void HistoryView::ShowSelected()
{
    const auto selected = table_->selectedItems();
    const QString path =
        selected.isEmpty()
            ? QString()
            : table_->item(selected.front()->row(), File)->data(Qt::UserRole).toString();
    // One file is read at a time, on a worker: a file may take a while, and a user going down the
    // list with the arrow keys wants the file he stops at, not every one he passed.
    wantedSeries_ = path;
    if (!readingSeries_)
        ReadWantedSeries();
}

void HistoryView::ReadWantedSeries()
{
    JoinFinishedWorkers();
    // Taking the wish out lets the end of the read tell whether another selection came meanwhile.
    const QString path = std::exchange(wantedSeries_, std::nullopt).value_or(QString());
    if (path.isEmpty()) {
        chart_->Show({});
        emit seriesShown();
        return;
    }
    readingSeries_ = true;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, path = path.toStdString(), finished] {
        struct Finish {
            std::atomic<bool>& finished;
            ~Finish() { finished = true; }
        } finish{*finished};
        // Stays empty if the read fails, so the chart is cleared and seriesShown still follows.
        auto series = std::make_shared<orvane::HistorySeries>();
        try {
            if (auto read = orvane::ReadHistorySeries(path))
                *series = std::move(*read);
        } catch (const orvane::IoError&) {
        }
        QMetaObject::invokeMethod(
            this,
            [this, series] {
                // Reset before the next read starts, which sets it again. A series overtaken by a
                // newer selection is dropped undrawn.
                readingSeries_ = false;
                if (wantedSeries_) {
                    ReadWantedSeries();
                    return;
                }
                chart_->Show(*series);
                emit seriesShown();
            },
            Qt::QueuedConnection);
    });
    workers_.push_back({std::move(thread), std::move(finished)});
}

void HistoryView::RunStarted()
{
    std::lock_guard lock(runLinesMutex_);
    // The lines of the run before stay in lastRunLines_, and so in the table, until RunEnded
    // replaces them.
    runLines_.clear();
}

void HistoryView::NoteLogLine(const std::string& message)
{
    std::lock_guard lock(runLinesMutex_);
    runLines_.push_back(message);
}

void HistoryView::RunEnded()
{
    {
        std::lock_guard lock(runLinesMutex_);
        // With a copy, ShowLastRun can go through the lines without holding up a thread that logs.
        lastRunLines_ = runLines_;
    }
    ShowLastRun();
}

void HistoryView::ShowLastRun()
{
    table_->setSortingEnabled(false);
    for (int row = 0; row < table_->rowCount(); ++row) {
        const std::string name =
            orvane::AsciiLowerCase(table_->item(row, File)->text().toStdString());
        QString done;
        for (const std::string& line : lastRunLines_)
            if (NamesFile(line, name))
                done = Text(line);
        table_->item(row, LastRun)->setText(done);
    }
    table_->setSortingEnabled(true);
}
