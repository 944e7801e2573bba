/*
 * Drives the history view as a user would and compares its table, chart and label with values
 * known for real element histories. The fixture fills a temporary folder, fixes the clock and
 * shows the view. Listing and chart loading finish later through the event loop, so the helpers
 * wait for the view's signals before a test reads anything. Mouse and wheel events are sent
 * straight to the chart at pixels computed from its current mapping. The last test goes through
 * the main window's button instead of the fixture.
 */
#include "HistoryChart.h"
#include "HistoryView.h"
#include "WindowFixture.h"
#include "zelLabeledEdit.h"
#include "history/ExpectedOrbits.h"
#include "history/HistoryLines.h"
#include "support/RealTestData.h"
#include "support/TempDir.h"
#include "utils/DateTime.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <map>

namespace orvane::test {
namespace {

const std::string IssFile = "history_iss_25544_2024-12.txt";
const std::string GpsFile = "history_gps_24876_2018_crlf.txt";
const std::string NoaaFile = "derived_history_noaa20_43013_2026-06_from_git_snapshots.txt";

// Milliseconds since 1970 as a double, the unit of the chart's x axis. The text needs its trailing
// Z, as Qt reads a time without an offset as local time.
double EpochMs(const char* iso)
{
    return static_cast<double>(
        QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toMSecsSinceEpoch());
}

// A historic folder as a user has it: the real histories, one of an Alpha-5 number, and two
// files that are none (the GPS history as published ends with an empty line).
class HistoryViewTest : public ::testing::Test {
protected:
    HistoryViewTest()
        : view_(
              [](const std::string& number) {
                  // A number without a name gives an empty text, which is what the Name column is
                  // expected to show for 24876 and T0001.
                  return Names().count(number) ? Names().at(number) : "";
              },
              [] {
                  // A fixed clock keeps the expected ages constant: T0001's last set of 2026-01-30
                  // 12:00 is exactly 141 days old at this moment.
                  return EncodeDateTime({2026, 6, 20, 12, 0, 0, 0});
              })
    {
        WriteBytes(dir_.File("25544.txt"), ReadRealTestData(IssFile));
        WriteBytes(dir_.File("43013.txt"), ReadRealTestData(NoaaFile));
        // As published: it ends with an empty line, which is no part of the history.
        WriteBytes(dir_.File("24876.txt"), ReadRealTestData(GpsFile));
        // Thirty sets with the same mean motion and inclination throughout; the table test expects
        // them a day apart, from 1 to 30 January 2026.
        WriteBytes(dir_.File("T0001.txt"),
                   HistoryText(
                       "T0001", 30, [](int) { return 15.2; }, [](int) { return 53.0; }));
        // A list of many satellites, not the history of one. The table test expects four rows, so
        // this file must stay out of the table.
        WriteBytes(dir_.File("stations.txt"),
                   ReadRealTestData("celestrak_stations_2026-05_crlf.tle"));
        // The chart needs a definite size before PointOf can turn times and heights into pixels.
        view_.resize(1000, 700);
        view_.show();
    }

    static const std::map<std::string, std::string>& Names()
    {
        static const std::map<std::string, std::string> names{{"25544", "ISS (ZARYA)"},
                                                              {"43013", "NOAA 20 (JPSS-1)"}};
        return names;
    }

    // Lists the folder and waits until the steps are counted too.
    void List()
    {
        // The spy is made before the listing starts so that the signal cannot be missed. A failed
        // assertion here leaves only this helper, not the test that called it.
        QSignalSpy counted(&view_, &HistoryView::stepsCounted);
        view_.ShowFolder(QString::fromStdString(dir_.Path()));
        ASSERT_TRUE(counted.wait(10000));
    }

    // Searches the table as it is sorted now, so a row number is good only until the next sort or
    // listing. Gives -1 for a file that is not listed; the comparison is case-sensitive.
    int RowOf(const QString& file) const
    {
        for (int row = 0; row < view_.Table()->rowCount(); ++row)
            if (view_.Table()->item(row, HistoryView::File)->text() == file)
                return row;
        return -1;
    }

    // A missing file gives a text that no expectation matches, so the check fails readably instead
    // of reading a null item.
    QString Cell(const QString& file, HistoryView::Column column) const
    {
        const int row = RowOf(file);
        return row < 0 ? QStringLiteral("(no row)") : view_.Table()->item(row, column)->text();
    }

    // Selects the file's row and waits until the chart shows the file, read on a worker.
    void Select(const QString& file)
    {
        // The file must be listed already, since its item is used without a check.
        const int row = RowOf(file);
        // Selecting a selected row changes nothing, so no signal would follow and the wait below
        // would run its full ten seconds.
        if (view_.Table()->item(row, HistoryView::File)->isSelected())
            return;
        QSignalSpy shown(&view_, &HistoryView::seriesShown);
        view_.Table()->selectRow(row);
        EXPECT_TRUE(shown.wait(10000)) << file.toStdString();
    }

    // Where the set's perigee is drawn, in the chart's own coordinates.
    QPointF PointOf(std::size_t set) const
    {
        // The mapping is asked for on each call, so the point stays right after a zoom or a pan.
        // The index is the set's place in the series, counted from 0.
        const QPointF perigee = view_.Chart()->Perigees().at(static_cast<qsizetype>(set));
        return view_.Chart()->Mapping().ToPixel(perigee.x(), perigee.y());
    }

    // Declared before the view and so destroyed after it: the folder is still there while the view
    // is taken down.
    TempDir dir_;
    HistoryView view_;
};

TEST_F(HistoryViewTest, ListsTheHistoricFilesWithTheirSetsEpochsAgeAndSteps)
{
    List();
    ASSERT_EQ(view_.Table()->rowCount(), 4);
    // The texts as the cells show them. Ages are in days to one decimal, a whole number without
    // it: 2025-07-23 19:45 to the fixed clock is 331.68 days, shown as 331.7, while 24876 shows
    // 2728.
    struct Row {
        const char* file;
        const char* number;
        const char* name;
        const char* sets;
        const char* first;
        const char* last;
        const char* age;
    } rows[] = {
        {"25544.txt", "25544", "ISS (ZARYA)", "1186", "2024-12-10 06:02", "2025-07-23 19:45",
         "331.7"},
        {"43013.txt", "43013", "NOAA 20 (JPSS-1)", "19", "2026-06-08 02:52", "2026-06-13 19:54",
         "6.7"},
        {"24876.txt", "24876", "", "755", "2018-01-01 00:06", "2018-12-31 11:07", "2728"},
        {"T0001.txt", "T0001", "", "30", "2026-01-01 12:00", "2026-01-30 12:00", "141"},
    };
    for (const auto& row : rows) {
        const QString file = QString::fromLatin1(row.file);
        SCOPED_TRACE(row.file);
        EXPECT_EQ(Cell(file, HistoryView::Number), row.number);
        EXPECT_EQ(Cell(file, HistoryView::Name), row.name);
        EXPECT_EQ(Cell(file, HistoryView::Sets), row.sets);
        EXPECT_EQ(Cell(file, HistoryView::FirstEpoch), row.first);
        EXPECT_EQ(Cell(file, HistoryView::LastEpoch), row.last);
        EXPECT_EQ(Cell(file, HistoryView::AgeDays), row.age);
    }
    EXPECT_GT(Cell("25544.txt", HistoryView::Steps).toInt(), 5) << "the reboosts";
    EXPECT_EQ(Cell("43013.txt", HistoryView::Steps), "0");

    // Sorted by value, not by text: 755 sets before 30 and 19.
    view_.Table()->sortByColumn(HistoryView::Sets, Qt::DescendingOrder);
    QStringList order;
    for (int row = 0; row < 4; ++row)
        order << view_.Table()->item(row, HistoryView::File)->text();
    EXPECT_EQ(order, (QStringList{"25544.txt", "24876.txt", "T0001.txt", "43013.txt"}));
}

TEST_F(HistoryViewTest, DrawsEverySetsHeightsAsSgp4ReadsThemAndMarksNewestAndSteps)
{
    List();
    for (const char* file : {"25544.txt", "24876.txt", "43013.txt"}) {
        Select(QString::fromLatin1(file));
        HistoryChart* chart = view_.Chart();
        // The catalogue number ties the listed file to its expected orbits. Between underscores it
        // matches only as a whole part of the name, as _25544_ does in IssFile.
        const std::string number = std::string(file).substr(0, 5);
        for (const ExpectedOrbit& expected : ExpectedOrbits) {
            if (std::string(expected.file).find("_" + number + "_") == std::string::npos)
                continue;
            SCOPED_TRACE(std::string(file) + " pair " + std::to_string(expected.pair));
            const auto pair = static_cast<qsizetype>(expected.pair);
            // Ends the test before at() is called with an index outside the series. The tolerances
            // below are one millisecond in time and one metre in height.
            ASSERT_LT(pair, chart->Perigees().size());
            EXPECT_NEAR(chart->Perigees().at(pair).x(), EpochMs(expected.iso), 1);
            EXPECT_NEAR(chart->Perigees().at(pair).y(), expected.perigeeKm, 1e-3);
            EXPECT_NEAR(chart->Apogees().at(pair).y(), expected.apogeeKm, 1e-3);
        }
        // The series runs from oldest to newest, so the newest set is the last one. Its two marks
        // are compared in order, apogee first.
        const qsizetype last = chart->Perigees().size() - 1;
        EXPECT_EQ(chart->Newest(),
                  (QList<QPointF>{chart->Apogees().at(last), chart->Perigees().at(last)}));
    }

    // The loop ended on 43013.txt, so this loads the ISS series again.
    Select("25544.txt");
    const QList<QPointF> steps = view_.Chart()->Steps();
    // Compares times only, to within a millisecond; the height at which a step is marked plays no
    // part.
    const auto marked = [&](const char* iso) {
        return std::any_of(steps.begin(), steps.end(),
                           [&](const QPointF& p) { return std::abs(p.x() - EpochMs(iso)) < 1; });
    };
    EXPECT_TRUE(marked("2025-01-12T09:54:15.441Z")) << "the reboost of 12 January 2025";
    EXPECT_FALSE(marked("2025-01-11T18:40:54.440Z")) << "the set before it";
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(),
                            [&](const QPointF& p) {
                                return p.x() > EpochMs("2025-01-13T00:00:00.000Z") &&
                                       p.x() < EpochMs("2025-02-01T00:00:00.000Z");
                            }),
              0)
        << "the quiet decay until the next reboost";
}

// Going down the list faster than the files are read: the chart ends on the file stopped at.
TEST_F(HistoryViewTest, RowsChangedFasterThanTheFilesReadEndOnTheLastOne)
{
    List();
    QSignalSpy shown(&view_, &HistoryView::seriesShown);
    for (const char* file : {"25544.txt", "24876.txt", "43013.txt"})
        view_.Table()->selectRow(RowOf(QString::fromLatin1(file)));
    ASSERT_TRUE(shown.wait(10000));
    // Waits until half a second passes without a signal, so that a late result of an earlier file
    // would have replaced the chart by now and be noticed.
    while (shown.wait(500)) {
    }
    // The number of points tells the files apart: 19 here, against 1186 and 755 for the two passed
    // over.
    EXPECT_EQ(view_.Chart()->Perigees().size(), Cell("43013.txt", HistoryView::Sets).toInt());
}

TEST_F(HistoryViewTest, ShowsTheSetUnderTheMouseAndZoomsAndPansInTime)
{
    List();
    Select("25544.txt");
    HistoryChart* chart = view_.Chart();
    // Lets pending layout work finish before pixel positions are taken from the chart.
    QApplication::processEvents();
    auto* label = view_.findChild<QLabel*>("LabelHistorySet");
    ASSERT_TRUE(label);

    // sendEvent delivers the event before it returns, so the label can be read right after a move.
    const auto move = [&](QPointF at) {
        QMouseEvent event(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(chart, &event);
    };
    // The full range, kept for comparison with the zoomed one and with what the double click
    // brings back.
    const auto [first, last] = chart->TimeRange();
    const QPointF before = PointOf(177);
    // Zoomed in around the reboost far enough that the sets next to it lie apart on the screen.
    for (int i = 0; i < 12; ++i) {
        // The point is computed anew for each notch, since zooming may move it. A delta of 120 is
        // one notch of a common wheel; for twelve to leave under a tenth of the span, each must
        // shrink it to about 0.825 or less on average.
        QWheelEvent wheel(PointOf(177), chart->mapToGlobal(PointOf(177)), {}, {0, 120},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart, &wheel);
    }
    const auto [zoomedFirst, zoomedLast] = chart->TimeRange();
    EXPECT_LT(zoomedLast - zoomedFirst, (last - first) / 10);
    EXPECT_NEAR(PointOf(177).x(), before.x(), 1) << "the time under the mouse stays there";
    EXPECT_LT(zoomedFirst, EpochMs("2025-01-12T09:54:15.441Z"));
    EXPECT_GT(zoomedLast, EpochMs("2025-01-12T09:54:15.441Z"));

    // Set 177 is the reboost and 176 the set before it: the perigee rises from 409.4 to 415.4 km,
    // and only the later set is called a step. Times are cut to the minute, not rounded, so
    // 18:40:54 reads 18:40.
    move(PointOf(177));
    EXPECT_EQ(label->text(),
              "2025-01-12 09:54 UTC: perigee 415.4 km, apogee 418.4 km, period 92.9 min, a step");
    move(PointOf(176));
    EXPECT_EQ(label->text(),
              "2025-01-11 18:40 UTC: perigee 409.4 km, apogee 418.2 km, period 92.8 min");

    // Dragging to the left shows later sets, the span staying the same.
    const QPointF from = PointOf(177);
    // A drag takes three events: the press, a move with the button held, and the release. In the
    // move the left button is given as held, not as the cause of the event.
    QMouseEvent press(QEvent::MouseButtonPress, from, chart->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &press);
    const QPointF to = from - QPointF(100, 0);
    QMouseEvent drag(QEvent::MouseMove, to, chart->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(chart, &drag);
    QMouseEvent release(QEvent::MouseButtonRelease, to, chart->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &release);
    const auto [pannedFirst, pannedLast] = chart->TimeRange();
    EXPECT_GT(pannedFirst, zoomedFirst);
    EXPECT_NEAR(pannedLast - pannedFirst, zoomedLast - zoomedFirst,
                (zoomedLast - zoomedFirst) / 100);

    QMouseEvent twice(QEvent::MouseButtonDblClick, to, chart->mapToGlobal(to), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &twice);
    // Compared exactly: the double click must bring back the very range shown before zooming, not
    // one close to it.
    EXPECT_EQ(chart->TimeRange(), std::make_pair(first, last));
}

TEST_F(HistoryViewTest, ShowsWhatTheLastRunDidToEachFile)
{
    List();
    view_.RunStarted();
    // Names no file, so it must not appear in any row.
    view_.NoteLogLine("Get your favourites");
    view_.NoteLogLine("EUMETSAT update 43013.txt");
    // The file is written in lower case here but listed as T0001.txt, so log lines have to match
    // without regard to case.
    view_.NoteLogLine("*** t0001.txt: the element set from CelesTrak fails its checksum");
    view_.NoteLogLine("25544.txt is up to date");
    // Contains 25544.txt only as the end of a longer name. It comes after the real line, so a
    // loose match would overwrite the text expected below.
    view_.NoteLogLine("x25544.txt is up to date");
    view_.RunEnded();
    EXPECT_EQ(Cell("43013.txt", HistoryView::LastRun), "EUMETSAT update 43013.txt");
    EXPECT_EQ(Cell("T0001.txt", HistoryView::LastRun),
              "*** t0001.txt: the element set from CelesTrak fails its checksum");
    EXPECT_EQ(Cell("25544.txt", HistoryView::LastRun), "25544.txt is up to date");
    EXPECT_EQ(Cell("24876.txt", HistoryView::LastRun), "");

    // Listed anew after the run, the files keep what it did.
    List();
    EXPECT_EQ(Cell("43013.txt", HistoryView::LastRun), "EUMETSAT update 43013.txt");
    // A run that logs nothing still clears what the run before it left.
    view_.RunStarted();
    view_.RunEnded();
    EXPECT_EQ(Cell("43013.txt", HistoryView::LastRun), "");
}

// The window's button opens the view on the historic folder the window names.
TEST_F(WindowTest, HistoryButtonListsTheWindowsHistoricFolder)
{
    // The name is appended directly, so Folder's result has to end with a separator. The file is
    // not named after a catalogue number and must be listed all the same.
    WriteBytes(Folder("historic") + "iss.txt", ReadRealTestData(IssFile));
    auto window = OpenWindow();
    Find<TzelLabeledEdit>(window.get(), "LabeledEditHistoricPath")
        ->setText(QString::fromStdString(Folder("historic")));
    auto* view = window->findChild<HistoryView*>();
    ASSERT_TRUE(view);
    // Waits for the listing alone, as the step counts are not checked here.
    QSignalSpy listed(view, &HistoryView::listed);
    Find<QPushButton>(window.get(), "ButtonHistory")->click();
    ASSERT_TRUE(listed.wait(10000));
    EXPECT_TRUE(view->isVisible());
    ASSERT_EQ(view->Table()->rowCount(), 1);
    EXPECT_EQ(view->Table()->item(0, HistoryView::File)->text(), "iss.txt");
    EXPECT_EQ(view->Table()->item(0, HistoryView::Sets)->text(), "1186");
}

} // namespace
} // namespace orvane::test
