// The site cache as a site runs it: nginx with the shipped configuration in front of both services,
// and twenty computers running the built program unattended at the same moment.
#include "ScheduledProgram.h"
#include "StoredSettings.h"

#include "settings/RegistryVariables.h"
#include "support/HttpTestServer.h"
#include "support/RealTestData.h"
#include "support/SyntheticElementSets.h"
#include "support/TempDir.h"
#include "support/TestCertificateAuthority.h"
#include "utils/Paths.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int Computers = 20;
// Long enough for two waves on a busy machine with two cores, short enough to wait for once.
constexpr std::chrono::seconds CacheTime{40};

const std::string ActivePath = "/NORAD/elements/gp.php?GROUP=active&FORMAT=csv";
const std::string StationsPath = "/NORAD/elements/gp.php?GROUP=stations&FORMAT=csv";
const std::string WeatherPath = "/NORAD/elements/gp.php?GROUP=weather&FORMAT=csv";
const std::string MetopPath = "/tle/data_out/latest_m03_tle.txt";

constexpr std::string_view ActiveEpoch = "26165.50000000";
// The service's time of its answers, which each computer must keep as the time of its files.
const std::string ServiceDate = "Wed, 16 Dec 2026 10:00:00 GMT";
const std::string ServiceTimeKept = "2026-12-16 10:00:0";

std::string TwoLines(const std::string& key, std::string_view epoch)
{
    return SyntheticLine1(key, epoch) + "\r\n" + SyntheticLine2(key) + "\r\n";
}

// Whether something accepts connections on the loopback port.
bool Listens(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

// The shipped files with what a real site has replaced by the test's own: the services' addresses
// (the names they are asked by stay), the authorities trusted, the port, the cache's folder and
// how long an answer is kept. Each replaced text must be in the file as shipped.
std::string Rendered(const std::string& shipped,
                     const std::vector<std::pair<std::string, std::string>>& replacements)
{
    std::string text = ReadBytes(shipped);
    for (const auto& [from, to] : replacements) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << "\"" << from << "\" is not in " << shipped;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    }
    return text;
}

// nginx as a process of the test, in a folder of its own, ended with the test.
class SiteCache {
public:
    SiteCache(int upstreamPort, const std::string& trustedAuthority)
        : port_(FreeLoopbackPort())
    {
        const std::string upstream = "127.0.0.1:" + std::to_string(upstreamPort);
        WriteBytes(folder_.File("orvane-cache.conf"),
                   Rendered(ORVANE_SITE_CACHE_CONF,
                            {{"server celestrak.org:443;", "server " + upstream + ";"},
                             {"server service.eumetsat.int:443;", "server " + upstream + ";"},
                             {"/etc/ssl/certs/ca-certificates.crt", trustedAuthority},
                             {"listen 8080;", "listen 127.0.0.1:" + std::to_string(port_) + ";"},
                             {"/var/cache/nginx/orvane", folder_.File("cache")},
                             {"proxy_cache_valid 200 2h;",
                              "proxy_cache_valid 200 " + std::to_string(CacheTime.count()) +
                                  "s;"}}));
        WriteBytes(folder_.File("nginx.conf"), Rendered(ORVANE_SITE_CACHE_NGINX_CONF, {}));
        std::filesystem::create_directories(folder_.File("prefix"));
        nginx_.setProcessChannelMode(QProcess::ForwardedChannels);
        nginx_.start(ORVANE_TEST_NGINX, {"-p", QString::fromStdString(folder_.File("prefix/")),
                                         "-e", "stderr", "-c",
                                         QString::fromStdString(folder_.File("nginx.conf")), "-g",
                                         "daemon off;"});
        nginx_.waitForStarted();
        const auto deadline = Clock::now() + 20s;
        while (!Listens(port_) && nginx_.state() != QProcess::NotRunning && Clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
    }

    ~SiteCache()
    {
        nginx_.terminate();
        if (!nginx_.waitForFinished(10'000)) {
            nginx_.kill();
            nginx_.waitForFinished();
        }
    }

    bool Running() const { return nginx_.state() == QProcess::Running && Listens(port_); }

    // What nginx and its error log say.
    std::string Diagnosis() const
    {
        const std::string log = folder_.File("prefix/orvane-cache-error.log");
        return "nginx: " + nginx_.errorString().toStdString() + ", exit code " +
               std::to_string(nginx_.exitCode()) + "\n" + (FileExists(log) ? ReadBytes(log) : "");
    }

    // The value both host settings take.
    std::string HostValue() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    TempDir folder_;
    int port_;
    QProcess nginx_;
};

// One computer of the site: its own settings, current directory, group and historic folders.
class Computer {
public:
    Computer(const std::string& folder, const std::string& hostValue, const std::string& groups)
        : folder_(folder)
    {
        for (const char* name : {"registry", "work", "groups", "historic"})
            std::filesystem::create_directories(Folder(name));
        qputenv("ORVANE_REGISTRY_DIR", QByteArray::fromStdString(Folder("registry")));
        StoreText("ElementsHost", hostValue);
        StoreText("SecondaryHost", hostValue);
        StoreText("Groups", groups);
        StoreText("SaveGroupPath", Folder("groups"));
        StoreText("HistoricPath", Folder("historic"));
        qunsetenv("ORVANE_REGISTRY_DIR");
        WriteBytes(Folder("historic") + "METOP-C.txt", TwoLines("43689", "24001.50000000"));
    }

    std::string Folder(const std::string& name) const
    {
        return IncludeTrailingPathDelimiter(JoinPath(folder_, name));
    }

    void Start() { StartScheduled(program_, {"/AUTO"}, Folder("registry"), Folder("work")); }

    // The exit code once the program ended by itself, -1 if it had to be stopped.
    int Wait()
    {
        if (program_.waitForFinished(120'000))
            return program_.exitCode();
        program_.kill();
        program_.waitForFinished();
        return -1;
    }

    std::vector<std::string> Log() const { return LogFileLines(Folder("groups") + "Orvane.log"); }

private:
    std::string folder_;
    QProcess program_;
};

struct Wave {
    std::vector<std::unique_ptr<Computer>> computers;
    std::vector<int> exitCodes;
    Clock::duration took{};
};

class SiteCacheTest : public ::testing::Test {
protected:
    SiteCacheTest()
    {
        SetExecutablePath(ProgramPath());
        for (const auto& [path, body] : {std::pair{ActivePath, active_}, {StationsPath, stations_},
                                         {MetopPath, metop_}}) {
            TestAnswer answer;
            answer.body = body;
            answer.compressible = true; // sent gzipped to nginx, which asks for gzip
            answer.headers.emplace_back("Date", ServiceDate);
            service_.Answer(path, answer);
        }
        TestAnswer refusal;
        refusal.status = 403;
        refusal.body = "Forbidden";
        service_.Answer(WeatherPath, refusal);
    }

    // The computers start at once and the wave ends when the last has ended.
    Wave RunWave(const std::string& name, int computers, const std::string& groups)
    {
        Wave wave;
        for (int i = 0; i < computers; ++i)
            wave.computers.push_back(std::make_unique<Computer>(
                temp_.File(name + "-" + std::to_string(i)), cache_.HostValue(), groups));
        const auto start = Clock::now();
        for (auto& computer : wave.computers)
            computer->Start();
        for (auto& computer : wave.computers)
            wave.exitCodes.push_back(computer->Wait());
        wave.took = Clock::now() - start;
        return wave;
    }

    // Every computer ended well with the service's answers in its files.
    void ExpectAnswersEverywhere(const Wave& wave) const
    {
        for (std::size_t i = 0; i < wave.computers.size(); ++i) {
            SCOPED_TRACE("computer " + std::to_string(i));
            const Computer& computer = *wave.computers[i];
            EXPECT_EQ(wave.exitCodes[i], 0);
            EXPECT_EQ(ReadBytes(computer.Folder("work") + "ActiveSatellites.List"), active_);
            EXPECT_EQ(ReadBytes(computer.Folder("groups") + "stations.tle"), stations_);
            EXPECT_EQ(ReadBytes(computer.Folder("historic") + "METOP-C.txt"),
                      TwoLines("43689", "24001.50000000") + metop_);
            const std::string answerTimes = ReadBytes(computer.Folder("groups") + "Orvane.answers");
            EXPECT_NE(answerTimes.find(ServiceTimeKept), std::string::npos) << answerTimes;
        }
    }

    // Requests the service received for each answer that can be kept.
    std::vector<int> UpstreamRequests() const
    {
        return {service_.RequestCount(ActivePath), service_.RequestCount(StationsPath),
                service_.RequestCount(MetopPath)};
    }

    const std::string active_ = SyntheticElementSet("25544", "ISS (ZARYA)", ActiveEpoch) +
                                SyntheticElementSet("43689", "METOP-C", ActiveEpoch) +
                                SyntheticActiveList(1'000'001);
    const std::string stations_ = ReadRealTestData("celestrak_stations_2026-05_crlf.tle");
    const std::string metop_ = TwoLines("43689", "26170.50000000");

    TempDir temp_;
    // The services' own names, from an authority only the site cache trusts.
    const TestCertificateAuthority authority_{"DNS:celestrak.org,DNS:service.eumetsat.int"};
    HttpTestServer service_{authority_.ServerCertificatePath(), authority_.ServerKeyPath()};
    SiteCache cache_{service_.Port(), authority_.CaCertificatePath()};
};

TEST_F(SiteCacheTest, TwentyComputersAtOnceMakeOneRequestPerAnswerAndRefusalsReachEveryOne)
{
    ASSERT_TRUE(cache_.Running()) << cache_.Diagnosis();

    const Wave first = RunWave("first", Computers, "Stations");
    const auto firstStored = Clock::now();
    const std::vector<int> firstRequests = UpstreamRequests();
    EXPECT_EQ(firstRequests, (std::vector<int>{1, 1, 1}));
    ExpectAnswersEverywhere(first);
    for (const ReceivedRequest& request : service_.Requests())
        EXPECT_EQ(request.Header("Accept-Encoding"), "gzip") << request.target;

    const Wave second = RunWave("second", Computers, "Stations");
    ASSERT_LT(Clock::now() - firstStored + 1s, CacheTime) << "the waves outlasted the cache time";
    EXPECT_EQ(UpstreamRequests(), (std::vector<int>{1, 1, 1}));
    ExpectAnswersEverywhere(second);

    // Once the answers are older than the cache time, the next computer has them asked again.
    std::this_thread::sleep_until(firstStored + CacheTime + 2s);
    const Wave alone = RunWave("alone", 1, "Stations");
    EXPECT_EQ(UpstreamRequests(), (std::vector<int>{2, 2, 2}));
    ExpectAnswersEverywhere(alone);

    // A refusal is no answer to keep: each computer's request reaches the service, and each
    // computer hears the refusal itself.
    const Wave refused = RunWave("refused", Computers, "Weather");
    EXPECT_EQ(service_.RequestCount(WeatherPath), Computers);
    for (const auto& computer : refused.computers) {
        const std::vector<std::string> log = computer->Log();
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
            return line.find("*** Group weather FAILED: ") != std::string::npos &&
                   line.find("(HTTP 403)") != std::string::npos;
        })) << ::testing::PrintToString(log);
        EXPECT_FALSE(FileExists(computer->Folder("groups") + "weather.tle"));
    }

    const double seconds = std::chrono::duration<double>(first.took).count();
    const double aloneSeconds = std::chrono::duration<double>(alone.took).count();
    std::printf("site cache, %d computers at once: %.2f requests upstream per distinct answer "
                "(goal 1); wave %.1f s, one computer alone %.1f s: %.1fx (goal at most 3x)\n",
                Computers,
                (firstRequests[0] + firstRequests[1] + firstRequests[2]) / 3.0, seconds,
                aloneSeconds, seconds / aloneSeconds);
}

} // namespace
} // namespace orvane::test
