// The run beside the window: the window keeps answering while the work waits for the network or
// curl, Stop and a close end the work within a second, and a click can start one run only.
#include "WindowFixture.h"

#include "platform/FileLock.h"
#include "run/RunSequence.h"

#include "service/ActiveList.h"
#include "support/HttpTestServer.h"
#include "support/RealTestData.h"
#include "support/SyntheticElementSets.h"
#include "utils/DateTime.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// Only the tests about a slow start-up register an answer under this target; the others write the
// cached file instead.
const std::string ActivePath = "/NORAD/elements/gp.php?GROUP=active&FORMAT=csv";
const std::string StationsPath = "/NORAD/elements/gp.php?GROUP=stations&FORMAT=csv";
const std::string WeatherPath = "/NORAD/elements/gp.php?GROUP=weather&FORMAT=csv";
// Must stay well above the one-second limits below: an end within 1 s then cannot be due to the
// answer having arrived.
constexpr auto SlowAnswer = 3s;

// The longest time the window's thread went without running a 10 ms timer.
class TickGaps {
public:
    // The timer's tick can only run from the event loop of the thread that made it, so a thread
    // held up elsewhere shows as a long gap between two ticks. The slot captures this, and as the
    // timer is a member, the connection ends with the object.
    TickGaps()
    {
        // A precise timer keeps to the millisecond, so a long gap is put down to the thread and
        // not to the timer's own tolerance.
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The first tick has nothing to measure from and only starts the clock. Ticks at 10,
            // 20 and 95 ms give gaps of 10 and 75, so longestMs ends as 75.
            if (sinceTick_.isValid())
                longestMs = std::max(longestMs, sinceTick_.elapsed());
            sinceTick_.start();
        });
        timer_.start(10);
    }

    qint64 longestMs = 0;

private:
    QTimer timer_;
    QElapsedTimer sinceTick_;
};

class WorkBesideWindowTest : public WindowTest {
protected:
    WorkBesideWindowTest()
    {
        // With no groups and no favourites stored, a run has only the historic step to consider.
        // Each test then stores what it needs before it opens its window.
        StoreText("ElementsHost", server_.HostPort());
        StoreText("SecondaryHost", "127.0.0.1:1");
        StoreText("Groups", "");
        StoreText("MyFavourites", "");
        StoreText("SaveGroupPath", Folder("groups"));
        StoreText("HistoricPath", Folder("historic"));
        StoreDword("UseEumetsat", 1);
    }

    // The satellite put in front has the same number, 43689, as the historic file written below,
    // which ties that file to an entry of the list.
    static std::string ActiveList()
    {
        return SyntheticElementSet("43689", "METOP-C", "26165.50000000") +
               SyntheticActiveList(1'000'001);
    }
    void CacheActiveList() { WriteBytes(WorkFolder() + ActiveListCacheName, ActiveList()); }
    void AnswerSlowly(const std::string& target, std::string body = {}, int status = 200)
    {
        TestAnswer answer;
        answer.status = status;
        answer.body = std::move(body);
        answer.delay = SlowAnswer;
        server_.Answer(target, answer);
    }

    // The historic file of a satellite the secondary source publishes, and a curl that notes it
    // was started, then sleeps.
    std::string HistoricFileAndSlowCurl(const char* sleepSeconds)
    {
        // The file's epoch, 24001.5, is noon on 1 January 2024, while the Active List has 26165.5,
        // noon on 14 June 2026. The file is thus behind the list, and the historic step has a
        // reason to start curl.
        const std::string file = Folder("historic") + "METOP-C.txt";
        WriteBytes(file, SyntheticLine1("43689", "24001.50000000") + "\r\n" +
                             SyntheticLine2("43689") + "\r\n");
        const std::string curl = ProgramFolder() + "curl";
        // The marker is made before the sleep, so once it exists curl is running and waiting. Its
        // path is quoted because the file name holds a space.
        WriteBytes(curl, "#!/bin/sh\n: > '" + CurlStarted() + "'\nsleep " + sleepSeconds + "\n");
        // The script is written as a plain file and needs the execute permission before it can be
        // started.
        std::filesystem::permissions(curl, std::filesystem::perms::owner_all);
        return file;
    }
    std::string CurlStarted() const { return temp_.File("curl started"); }

    // The window comes back while its start-up work may still be going on; a test that wants to
    // click Run waits for Idle first.
    std::unique_ptr<TFormOrvane> ShownWindow()
    {
        std::unique_ptr<TFormOrvane> window = OpenWindow({}, NowUTC);
        window->show();
        return window;
    }
    static QPushButton* Button(TFormOrvane* window, const char* name)
    {
        return Find<QPushButton>(window, name);
    }
    // Run is disabled during the start-up fetch as well as during a run, so this one test serves
    // for the end of either.
    static bool Idle(TFormOrvane* window) { return Button(window, "ButtonRun")->isEnabled(); }

    // One server serves all the cases of a test and its count keeps growing, so the loops compare
    // with a count taken before each window opens.
    HttpTestServer server_;
};

// A slow start-up fetch, then a run whose group request and curl are slow: the window's thread is
// never kept from its timer for long.
TEST_F(WorkBesideWindowTest, WindowKeepsAnsweringWhileTheWorkWaits)
{
    AnswerSlowly(ActivePath, ActiveList());
    AnswerSlowly(StationsPath, ReadRealTestData("celestrak_stations_2026-05_crlf.tle"));
    StoreText("Groups", "Stations");
    HistoricFileAndSlowCurl("3");
    const std::unique_ptr<TFormOrvane> window = ShownWindow();
    auto* run = Button(window.get(), "ButtonRun");

    // Made after the window is shown, so the time spent building the window is not counted.
    TickGaps fetching;
    ASSERT_TRUE(WaitFor([&] { return Idle(window.get()); }, 15000));
    EXPECT_LE(fetching.longestMs, 100);

    TickGaps running;
    // Two waits of 3 s side by side take about 3 s, and one after the other about 6 s. Only the
    // lower bound is checked, which proves that the run did wait.
    QElapsedTimer took;
    took.start();
    QTest::mouseClick(run, Qt::LeftButton);
    // This relies on the click having disabled Run by the time it returns; otherwise the wait
    // would end at once and the lower bound on the time would fail.
    ASSERT_TRUE(WaitFor([&] { return Idle(window.get()); }, 20000));
    // The secondary source is fetched beside the group: the two waits overlap.
    EXPECT_GE(took.elapsed(), 3000) << "the group and curl were waited for";
    EXPECT_LE(running.longestMs, 100);
    EXPECT_TRUE(FileExists(CurlStarted()));
    EXPECT_TRUE(FileExists(Folder("groups") + "stations.tle"));
}

// Stop while the work waits for the service or for curl: the work ends within a second, names
// what it left undone, and no file is left half written.
TEST_F(WorkBesideWindowTest, StopEndsTheWorkWithinASecond)
{
    // Each case is stopped at a different wait. In the second neither of the two groups is
    // finished, so both count as not done and the later steps are named too. In the third the
    // historic step had begun, so its one file counts as skipped.
    const struct {
        const char* when;
        bool startupFetch;  // stopped during the start-up fetch, else during a run
        const char* groups; // ticked
        const char* favourites;
        bool curl; // the historic step waits for curl
        QString line;
        QString summary; // the last line; on the status line too after a run
    } cases[] = {
        {"start-up fetch", true, "Stations", "", false,
         "*** Run stopped: the Active List was not done",
         "Start-up fetch done: no usable Active List"},
        {"group request", false, "Stations,Weather", "25544", false,
         "*** Run stopped: groups Stations, Weather, the favourites file and the historic files "
         "were not done",
         "Run done: 2 groups (0 fetched, 0 current, 0 failed, 2 not done), favourites not done, "
         "historic files not done"},
        {"curl in the historic step", false, "", "", true,
         "*** Run stopped: the historic files were not done",
         "Run done: no groups, no favourites, historic files 1 (0 updated, 0 up to date, 1 "
         "skipped)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        // Leftovers of the case before would mislead this one: a cached list could spare the
        // start-up its fetch, a group file would fail the check at the end, and an old marker
        // would end the wait for curl before curl had started.
        std::filesystem::remove_all(WorkFolder());
        std::filesystem::remove_all(Folder("groups"));
        std::filesystem::remove(CurlStarted());
        if (c.startupFetch)
            AnswerSlowly(ActivePath, ActiveList());
        else
            CacheActiveList();
        AnswerSlowly(StationsPath, ReadRealTestData("celestrak_stations_2026-05_crlf.tle"));
        StoreText("Groups", c.groups);
        StoreText("MyFavourites", c.favourites);
        // A sleep of 30 s outlasts the 5 s wait below, so the work can only end in time if curl is
        // not waited for.
        const std::string historic = c.curl ? HistoricFileAndSlowCurl("30") : std::string();
        const std::string historicBefore = c.curl ? ReadBytes(historic) : std::string();
        const int requestsBefore = server_.RequestCount();
        const std::unique_ptr<TFormOrvane> window = ShownWindow();
        if (!c.startupFetch) {
            ASSERT_TRUE(WaitFor([&] { return Idle(window.get()); }));
            QTest::mouseClick(Button(window.get(), "ButtonRun"), Qt::LeftButton);
        }
        auto* stop = Button(window.get(), "ButtonStop");
        // Stop is clicked only when the work is known to be waiting. Taking the first new request
        // for the group's own holds because the cached list keeps the start-up from asking the
        // server.
        ASSERT_TRUE(WaitFor([&] {
            return c.curl ? FileExists(CurlStarted()) : server_.RequestCount() > requestsBefore;
        }));
        EXPECT_TRUE(stop->isVisible());
        EXPECT_FALSE(Button(window.get(), "ButtonRun")->isEnabled());

        QElapsedTimer took;
        took.start();
        QTest::mouseClick(stop, Qt::LeftButton);
        // The wait allows 5 s, more than the limit, so that a slow stop is reported with its
        // measured time by the next check.
        ASSERT_TRUE(WaitFor([&] { return Idle(window.get()); }, 5000));
        EXPECT_LT(took.elapsed(), 1000);

        const QStringList log = Lines(window.get(), "MemoProcessLog");
        ASSERT_GE(log.size(), 2);
        // The first 17 characters of a log line stand before the message and are cut off. The size
        // check above keeps the index in range.
        EXPECT_EQ(log[log.size() - 2].mid(17), c.line);
        EXPECT_EQ(log.last().mid(17), c.summary);
        EXPECT_EQ(WithoutTime(Find<QStatusBar>(window.get(), "StatusBar")->currentMessage()),
                  c.startupFetch ? "Run stopped" : c.summary);
        EXPECT_FALSE(stop->isVisible());
        EXPECT_FALSE(FileExists(Folder("groups") + "stations.tle"));
        if (c.curl)
            EXPECT_EQ(ReadBytes(historic), historicBefore);
    }
}

// A close during a run stops it and then closes as every close does, the window gone at once.
TEST_F(WorkBesideWindowTest, CloseDuringARunStopsItThenClosesAsEveryClose)
{
    const struct {
        const char* during;
        bool curl;
    } cases[] = {{"a request", false}, {"curl", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.during);
        std::filesystem::remove(CurlStarted());
        // The log file is compared whole with this window's lines, so lines of the case before
        // must be gone.
        std::filesystem::remove(Folder("groups") + "Orvane.log");
        CacheActiveList();
        AnswerSlowly(StationsPath, ReadRealTestData("celestrak_stations_2026-05_crlf.tle"));
        StoreText("Groups", c.curl ? "" : "Stations");
        if (c.curl)
            HistoricFileAndSlowCurl("30");
        const int requestsBefore = server_.RequestCount();
        const std::unique_ptr<TFormOrvane> window = ShownWindow();
        // The spy must exist before the close, or the signal could be missed.
        QSignalSpy closed(window.get(), &TFormOrvane::closed);
        ASSERT_TRUE(WaitFor([&] { return Idle(window.get()); }));
        QTest::mouseClick(Button(window.get(), "ButtonRun"), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] {
            return c.curl ? FileExists(CurlStarted()) : server_.RequestCount() > requestsBefore;
        }));
        // Typed during the run: stored by the close.
        Find<QPlainTextEdit>(window.get(), "MemoMyFavourites")->setPlainText("25544");

        QElapsedTimer took;
        took.start();
        // Closing the native window takes the path of a close by the window system. The handle
        // exists because the window has been shown.
        window->windowHandle()->close();
        // The window is hidden as soon as the call returns, while the closed signal may come
        // later, when the work has ended.
        EXPECT_FALSE(window->isVisible());
        ASSERT_TRUE(WaitFor([&] { return closed.count() == 1; }, 5000));
        EXPECT_LT(took.elapsed(), 1000);

        const QStringList log = Lines(window.get(), "MemoProcessLog");
        ASSERT_GE(log.size(), 3);
        EXPECT_TRUE(log[log.size() - 3].mid(17).startsWith("*** Run stopped: "));
        EXPECT_TRUE(log[log.size() - 2].mid(17).startsWith("Run done: "));
        EXPECT_EQ(log.last().mid(17), "Program close");
        EXPECT_EQ(ReadBytes(Folder("groups") + "Orvane.log"),
                  (log.join("\r\n") + "\r\n").toStdString());
        EXPECT_EQ(StoredText("MyFavourites"), "25544");
        // The close has stored 25544, which would give the next case's run a favourites step.
        StoreText("MyFavourites", "");
    }
}

// Unattended, with another program's run holding the group folder for longer than the wait: the
// status line and the log say so, the run ends with a failure and the program closes.
TEST_F(WorkBesideWindowTest, AnAutomaticRunThatFindsItsFolderHeldSaysSoAndEndsAsFailed)
{
    CacheActiveList();
    StoreText("Groups", "Stations");
    // Declared before the window, so the lock is held until after the window is destroyed.
    platform::FileLock otherProgram;
    ASSERT_EQ(otherProgram.TryLock(Folder("groups") + RunLockFileName),
              platform::FileLock::Attempt::Taken);
    // One second is short for a test, yet leaves time to see the waiting message on the status
    // line.
    lockWait_ = 1s;
    autoCloseDelay_ = 0ms;
    const std::unique_ptr<TFormOrvane> window = OpenWindow({"/AUTO"}, NowUTC);
    QSignalSpy closed(window.get(), &TFormOrvane::closed);
    window->show();

    const QString waiting = QString::fromStdString("Another Orvane is running in " +
                                                   Folder("groups") + ": waiting for it to end");
    auto* status = Find<QStatusBar>(window.get(), "StatusBar");
    // The message has to be caught while the wait for the lock lasts; the log, which keeps it, is
    // read after the close.
    ASSERT_TRUE(WaitFor([&] { return status->currentMessage() == waiting; }));
    ASSERT_TRUE(WaitFor([&] { return closed.count() == 1; }));

    const QStringList log = Lines(window.get(), "MemoProcessLog");
    ASSERT_GE(log.size(), 4);
    EXPECT_EQ(log[log.size() - 4].mid(17), waiting);
    EXPECT_EQ(log[log.size() - 3].mid(17),
              QString::fromStdString("*** Run not done: another Orvane is still running in " +
                                     Folder("groups")));
    EXPECT_EQ(log[log.size() - 2].mid(17), "Run done: 1 group (0 fetched, 0 current, 0 failed, 1 "
                                           "not done), no favourites, historic files not done");
    EXPECT_EQ(log.last().mid(17), "Program close");
    EXPECT_EQ(window->ExitStatus(), 1);
    // The lock comes before the requests: a run that does not get it asks the service for nothing.
    EXPECT_EQ(server_.RequestCount(StationsPath), 0);
}

TEST_F(WorkBesideWindowTest, ThreeClicksOnRunGiveOneRun)
{
    CacheActiveList();
    TestAnswer stations;
    stations.body = ReadRealTestData("celestrak_stations_2026-05_crlf.tle");
    // The delay keeps the first run busy while the second and third clicks arrive.
    stations.delay = 300ms;
    server_.Answer(StationsPath, stations);
    StoreText("Groups", "Stations");
    const std::unique_ptr<TFormOrvane> window = ShownWindow();
    ASSERT_TRUE(WaitFor([&] { return Idle(window.get()); }));

    for (int click = 0; click < 3; ++click)
        QTest::mouseClick(Button(window.get(), "ButtonRun"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Idle(window.get()); }));
    // A second run started late would need a moment to show. Half a second is longer than the 300
    // ms answer, so its request would be counted below.
    QTest::qWait(500);

    EXPECT_EQ(server_.RequestCount(StationsPath), 1);
    EXPECT_EQ(Lines(window.get(), "MemoProcessLog").filter("Get groups").size(), 1);
}

} // namespace
} // namespace orvane::test
