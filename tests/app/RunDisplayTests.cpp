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
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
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
            WriteBytes(Folder("historic") + key + ".txt",
                       SyntheticLine1(key, "24001.50000000") + "\r\n" + SyntheticLine2(key) +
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

TEST_F(RunDisplayTest, ProgressIsDrawnAsTheRunGoesAndEachGroupIsMarkedAfterIt)
{
    // Fetched two days and two hours ago, and not ticked.
    const std::string amateur = Folder("groups") + "amateur.tle";
    WriteBytes(amateur, "old");
    std::filesystem::last_write_time(
        amateur, std::filesystem::file_time_type::clock::now() - std::chrono::hours(50));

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
        {"Stations", GroupMark::Current, "stations.tle: 0 min old\nLast logged: Getting group Stations"},
        {"Weather", GroupMark::Failed,
         "weather.tle: not there\nLast logged: *** Group weather FAILED: the service has no such "
         "group (HTTP 404); untick it or remove it from More groups"},
        {"Amateur", GroupMark::Older, "amateur.tle: 2 days 2 h old"},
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
