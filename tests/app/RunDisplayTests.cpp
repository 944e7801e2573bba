// What the window shows of a run against a local service: the progress bar as the run goes, drawn
// no more often than is worth it, and afterwards each group's mark and tooltip.
#include "WindowFixture.h"

#include "GroupItemMark.h"
#include "service/ActiveList.h"
#include "support/HttpTestServer.h"
#include "support/RealTestData.h"
#include "support/SyntheticElementSets.h"
#include "utils/DateTime.h"
#include "zelCheckListBox.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <filesystem>
#include <string>

namespace orvane::test {
namespace {

constexpr int HistoricFiles = 300;

// Notes what a widget looks like each time it is drawn.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* widget, std::function<QString()> look) : look_(std::move(look))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            seen.append(look_());
        return false;
    }

    QStringList seen;

private:
    std::function<QString()> look_;
};

class RunDisplayTest : public WindowTest {
protected:
    RunDisplayTest()
    {
        // A cached Active List, large enough to be used, with a newer set for each historic file.
        std::string active;
        for (int i = 0; i < HistoricFiles; ++i) {
            const std::string key = std::to_string(30000 + i);
            active += SyntheticElementSet(key, "SAT " + key, "26165.50000000");
            WriteBytes(Folder("historic") + key + ".txt", SyntheticLine1(key, "24001.50000000") +
                                                              "\r\n" + SyntheticLine2(key) +
                                                              "\r\n");
        }
        WriteBytes(WorkFolder() + ActiveListCacheName, active + SyntheticActiveList(1'000'001));
        // Each group takes longer than the window gathers the run's events for, so that each is
        // drawn.
        TestAnswer stations;
        stations.body = ReadRealTestData("celestrak_stations_2026-05_crlf.tle");
        stations.delay = std::chrono::milliseconds(250);
        server_.Answer("/NORAD/elements/gp.php?GROUP=stations&FORMAT=csv", stations);
        TestAnswer noWeather;
        noWeather.status = 404;
        noWeather.delay = stations.delay;
        server_.Answer("/NORAD/elements/gp.php?GROUP=weather&FORMAT=csv", noWeather);
        StoreText("ElementsHost", server_.HostPort());
        StoreText("Groups", "Stations,Weather"); // the service has no weather here: 404
        StoreText("SaveGroupPath", Folder("groups"));
        StoreText("HistoricPath", Folder("historic"));
        StoreText("MyFavourites", "");
        StoreDword("UseEumetsat", 0);
    }

    HttpTestServer server_;
};

// Every historic file is accounted for: one passed over gets a line with the reason, a history
// with empty lines at its end is updated all the same, and the run's last line counts them; the
// status line shows it with the time.
TEST_F(RunDisplayTest, EachHistoricFileIsLoggedWithWhatBecameOfItAndCounted)
{
    const std::string pair30000 =
        SyntheticLine1("30000", "24001.50000000") + "\r\n" + SyntheticLine2("30000") + "\r\n";
    const struct {
        const char* file;
        std::string bytes;
        QString line;
        QString counts;
    } cases[] = {
        {"notes.txt", "Shopping list\r\nmilk\r\n",
         "Passed over notes.txt: not a historic file (first line \"Shopping list\", last line "
         "\"milk\")",
         "0 updated, 0 up to date, 1 skipped"},
        {"sat25545.txt",
         SyntheticLine1("25545", "24001.50000000") + "\r\n" + SyntheticLine2("25545") + "\r\n",
         "Passed over sat25545.txt: satellite 25545 is not in the Active List",
         "0 updated, 0 up to date, 1 skipped"},
        {"30000.txt", pair30000 + "\r\n\r\n", "CelesTrak update 30000.txt",
         "1 updated, 0 up to date, 0 skipped"},
    };
    StoreText("Groups", "");
    StoreText("HistoricPath", Folder("few"));
    StoreText("StaleAfterDays", "36500"); // the sets are years old by the real clock
    const std::unique_ptr<TFormOrvane> window = OpenWindow({}, NowUTC);
    window->show();
    auto* run = Find<QPushButton>(window.get(), "ButtonRun");
    ASSERT_TRUE(WaitFor([&] { return run->isEnabled(); }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove_all(Folder("few"));
        WriteBytes(Folder("few") + c.file, c.bytes);

        QTest::mouseClick(run, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return run->isEnabled(); }));

        const QStringList log = Lines(window.get(), "MemoProcessLog");
        ASSERT_GE(log.size(), 2);
        EXPECT_EQ(log[log.size() - 2].mid(17), c.line);
        const QString summary =
            "Run done: no groups, no favourites, historic files 1 (" + c.counts + ")";
        EXPECT_EQ(log.last().mid(17), summary);
        const QString status = Find<QStatusBar>(window.get(), "StatusBar")->currentMessage();
        EXPECT_NE(WithoutTime(status), status); // the time goes first
        EXPECT_EQ(WithoutTime(status), summary);
    }
    EXPECT_EQ(ReadBytes(Folder("few") + "30000.txt"),
              pair30000 + SyntheticLine1("30000", "26165.50000000") + "\r\n" +
                  SyntheticLine2("30000") + "\r\n");
}

// The favourites a run finds missing from the Active List or with only old sets there are named in
// the favourites' own column, each with its log line in the tooltip, and anew after each run.
TEST_F(RunDisplayTest, FavouritesThatAreNotCurrentAreNamedBesideTheList)
{
    StoreText("Groups", "");
    StoreText("HistoricPath", Folder("none"));
    StoreText("MyFavourites", "30000,99999");
    StoreText("StaleAfterDays", "5"); // the list's sets are six days old on this clock
    const std::unique_ptr<TFormOrvane> window = OpenWindow({}, [] {
        return EncodeDateTime({2026, 6, 20, 12, 0, 0, 0});
    });
    window->show();
    auto* run = Find<QPushButton>(window.get(), "ButtonRun");
    auto* notes = Find<QLabel>(window.get(), "LabelFavouritesNotes");
    ASSERT_TRUE(WaitFor([&] { return run->isEnabled(); }));
    EXPECT_FALSE(notes->isVisible()) << "nothing noted before a run";

    QTest::mouseClick(run, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return run->isEnabled(); }));
    EXPECT_TRUE(notes->isVisible());
    EXPECT_EQ(notes->text(), "Not current: 30000, 99999");
    EXPECT_EQ(notes->toolTip(),
              "Favourite 30000: the newest element set is 6 days old (epoch 2026-06-14 12:00 UTC)\n"
              "Favourite 99999 is not in the Active List: re-entered or no longer tracked");

    StoreText("StaleAfterDays", "36500");
    QTest::mouseClick(run, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return run->isEnabled(); }));
    EXPECT_EQ(notes->text(), "Not current: 99999");
}

TEST_F(RunDisplayTest, ProgressIsDrawnAsTheRunGoesAndEachGroupIsMarkedAfterIt)
{
    // Fetched two days and two hours ago, and not ticked.
    const std::string amateur = Folder("groups") + "amateur.tle";
    WriteBytes(amateur, "old");
    std::filesystem::last_write_time(amateur, std::filesystem::file_time_type::clock::now() -
                                                  std::chrono::hours(50));

    const std::unique_ptr<TFormOrvane> window = OpenWindow({}, NowUTC);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* run = Find<QPushButton>(window.get(), "ButtonRun");
    ASSERT_TRUE(WaitFor([&] { return run->isEnabled(); }));
    auto* bar = Find<QProgressBar>(window.get(), "ProgressBarRun");
    EXPECT_FALSE(bar->isVisible());
    auto* log = Find<QPlainTextEdit>(window.get(), "MemoProcessLog");
    PaintWatch barWatch(bar, [bar] { return bar->text(); });
    PaintWatch logWatch(log->viewport(), [] { return QString(); });
    const qsizetype linesBefore = log->document()->blockCount();

    QElapsedTimer took;
    took.start();
    QTest::mouseClick(run, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return run->isEnabled(); }));
    const qint64 runMs = took.elapsed();

    EXPECT_FALSE(bar->isVisible());
    // The run's end, a failed group in it, said in one line and on the status line.
    const QString summary = "Run done: 2 groups (1 fetched, 0 current, 1 failed), no favourites, "
                            "historic files 300 (300 updated, 0 up to date, 0 skipped)";
    EXPECT_EQ(Lines(window.get(), "MemoProcessLog").last().mid(17), summary);
    EXPECT_EQ(WithoutTime(Find<QStatusBar>(window.get(), "StatusBar")->currentMessage()), summary);
    const QStringList& drawn = barWatch.seen;
    EXPECT_TRUE(drawn.contains("Groups 0 of 2")) << drawn.join(" | ").toStdString();
    EXPECT_TRUE(drawn.contains("Groups 1 of 2"));
    // The historic files by count, forwards only.
    int lastCount = -1;
    for (const QString& text : drawn) {
        if (!text.startsWith("Historic files "))
            continue;
        const int count = text.section(' ', 2, 2).toInt();
        EXPECT_GE(count, lastCount) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral(" of %1").arg(HistoricFiles)));
        lastCount = count;
    }
    EXPECT_GE(lastCount, 0) << "the historic step was never drawn";

    // A line for each historic file, yet the log drawn about ten times a second at most, besides
    // the few drawings of its own (the window shown, the end).
    const qsizetype logged = log->document()->blockCount() - linesBefore;
    EXPECT_GT(logged, HistoricFiles);
    EXPECT_LE(logWatch.seen.size(), 2 * (runMs / 100 + 1) + 8)
        << logWatch.seen.size() << " drawings in " << runMs << " ms";

    auto* groups = Find<TzelCheckListBox>(window.get(), "CheckListBoxGroups");
    const auto item = [groups](const char* caption) {
        return groups->findItems(caption, Qt::MatchExactly).value(0);
    };
    const struct {
        const char* caption;
        GroupMark mark;
        QString tooltip;
    } expected[] = {
        {"Stations", GroupMark::Current,
         "Tick: fetched within the last eight hours\nstations.tle: 0 min old\nLast logged: "
         "Getting group Stations"},
        {"Weather", GroupMark::Failed,
         "Cross: failed in the last run\nweather.tle: not there\nLast logged: *** Group weather "
         "FAILED: the service has no such group (HTTP 404); untick it or remove it from More "
         "groups"},
        {"Amateur", GroupMark::Older, "Clock: older than eight hours\namateur.tle: 2 days 2 h old"},
        {"Beidou", GroupMark::None, "beidou.tle: not there"},
    };
    for (const auto& group : expected) {
        QListWidgetItem* shown = item(group.caption);
        ASSERT_NE(shown, nullptr) << group.caption; // the caption itself is unchanged
        EXPECT_EQ(GroupMarkOf(shown), group.mark) << group.caption;
        EXPECT_EQ(shown->toolTip(), group.tooltip);
    }
}

} // namespace
} // namespace orvane::test
