// The site cache as a site runs it: nginx with the shipped configuration in front of both services,
// twenty computers asking at the same moment, and its installation with the README's commands. Each
// test runs a copy of the shipped files in which only the lines a site changes (port, folders,
// the services' addresses) and, where a test must wait for them, the times are replaced.
#include "ReadmeBlock.h"
#include "ScheduledProgram.h"
#include "StoredSettings.h"

#include "service/HttpClient.h"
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
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Replacements = std::vector<std::pair<std::string, std::string>>;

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

void WaitUntilListening(int port, std::chrono::seconds limit)
{
    const auto deadline = Clock::now() + limit;
    while (!Listens(port) && Clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
}

// The shipped file with the lines a site changes replaced by the test's own. Each replaced text
// must be in the file as shipped.
std::string Rendered(const std::string& shipped, const Replacements& replacements)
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

// What a site changes: the port and the cache's folder.
Replacements SiteLines(int port, const std::string& cacheFolder)
{
    return {{"listen 8080;", "listen 127.0.0.1:" + std::to_string(port) + ";"},
            {"/var/cache/orvane-nginx", cacheFolder}};
}

// Both services at the test's address (the names they are asked by stay), from an authority only
// the cache trusts.
Replacements ServicesAt(const std::string& hostPort, const std::string& trustedAuthority)
{
    return {{"set $orvane_service celestrak.org;", "set $orvane_service " + hostPort + ";"},
            {"set $orvane_service service.eumetsat.int;", "set $orvane_service " + hostPort + ";"},
            {"/etc/ssl/certs/ca-certificates.crt", trustedAuthority}};
}

Replacements operator+(Replacements a, const Replacements& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The times of the shipped file, shortened for a test that has to wait for them to pass.
Replacements KeptFor(std::chrono::seconds answers, std::chrono::seconds errors)
{
    return {{"proxy_cache_valid 200 2h;",
             "proxy_cache_valid 200 " + std::to_string(answers.count()) + "s;"},
            {"proxy_cache_valid any 10m;",
             "proxy_cache_valid any " + std::to_string(errors.count()) + "s;"}};
}

// A name server that is not there: every name the cache looks up stays unresolved.
std::string DeadResolverLine()
{
    return "resolver 127.0.0.1:" + std::to_string(FreeLoopbackPort()) + ";\n";
}

// The worker user that nginx, started as root, gives the folders it creates.
bool OwnedByWorkers(const std::string& folder, const char* user)
{
    struct stat status {};
    const passwd* account = ::getpwnam(user);
    return account != nullptr && ::stat(folder.c_str(), &status) == 0 &&
           status.st_uid == account->pw_uid;
}

// nginx as a process of the test, in a folder of its own, ended with the test. Its workers run
// as the standalone file's user, which must be able to enter the folder (as a site's must).
class SiteCache {
public:
    // The shipped configuration with the replacements; the cache's folder is its own unless given.
    explicit SiteCache(const Replacements& replacements, std::string cacheFolder = {})
        : port_(FreeLoopbackPort())
    {
        std::filesystem::permissions(folder_.File(""), static_cast<std::filesystem::perms>(0755));
        if (cacheFolder.empty())
            cacheFolder = folder_.File("cache");
        WriteBytes(folder_.File("orvane-cache.conf"),
                   Rendered(ORVANE_SITE_CACHE_CONF, SiteLines(port_, cacheFolder) + replacements));
        WriteBytes(folder_.File("orvane-resolver.conf"), DeadResolverLine());
        WriteBytes(folder_.File("nginx.conf"), Rendered(ORVANE_SITE_CACHE_NGINX_CONF, {}));
        std::filesystem::create_directories(folder_.File("prefix"));
        nginx_.setProcessChannelMode(QProcess::ForwardedChannels);
        nginx_.start(ORVANE_TEST_NGINX,
                     {"-p", QString::fromStdString(folder_.File("prefix/")), "-e", "stderr", "-c",
                      QString::fromStdString(folder_.File("nginx.conf")), "-g", "daemon off;"});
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

    std::string Url(const std::string& target) const { return HostValue() + target; }

private:
    TempDir folder_;
    int port_;
    QProcess nginx_;
};

// What one client got for one request.
struct Received {
    int status = 0;
    std::string body;
    std::string date; // of a 200

    bool operator==(const Received&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Received& received)
{
    return out << received.status << " " << received.date << " \"" << received.body.substr(0, 200)
               << "\"";
}

// A GET by Orvane's own client, the status of a failure kept with its body (0 when no answer came).
Received Fetch(HttpClient& client, const std::string& url)
{
    try {
        std::string body = client.Get(url);
        return {200, std::move(body), client.AnswerDate()};
    } catch (const HttpError& error) {
        // No status: what went wrong instead of a body.
        return {error.Status(), error.Status() != 0 ? error.Body() : error.what(), {}};
    }
}

Received Fetch(const std::string& url)
{
    HttpClient client;
    return Fetch(client, url);
}

// Each of `clients` threads, with a client of its own, asks for every url once, all at once.
std::vector<Received> FetchAtOnce(int clients, const std::vector<std::string>& urls,
                                  std::chrono::seconds stallLimit = 60s)
{
    std::vector<Received> received(static_cast<std::size_t>(clients) * urls.size());
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            HttpClient client;
            client.SetStallLimit(stallLimit);
            for (std::size_t u = 0; u < urls.size(); ++u)
                received[c * urls.size() + u] = Fetch(client, urls[u]);
        });
    for (auto& thread : threads)
        thread.join();
    return received;
}

// The status of a GET by the curl program from the given source address.
int CurlStatusFrom(const std::string& sourceAddress, const std::string& url)
{
    QProcess curl;
    curl.start("curl",
               {"-s", "--noproxy", "*", "-o", "/dev/null", "-w", "%{http_code}", "--interface",
                QString::fromStdString(sourceAddress), QString::fromStdString(url)});
    curl.waitForFinished(30'000);
    return curl.readAllStandardOutput().toInt();
}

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
        for (const auto& [path, body] :
             {std::pair{ActivePath, active_}, {StationsPath, stations_}, {MetopPath, metop_}}) {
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
    SiteCache cache_{ServicesAt(service_.HostPort(), authority_.CaCertificatePath()) +
                     KeptFor(CacheTime, 10min)};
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

    // Once the answers are older than the cache time, twenty computers at once get the kept
    // copies, with the service's Date of their download, while one request asks for each again.
    std::this_thread::sleep_until(firstStored + CacheTime + 2s);
    const Wave expired = RunWave("expired", Computers, "Stations");
    const std::vector<int> expiredRequests = UpstreamRequests();
    EXPECT_EQ(expiredRequests, (std::vector<int>{2, 2, 2}));
    ExpectAnswersEverywhere(expired);

    const Wave alone = RunWave("alone", 1, "Stations");
    EXPECT_EQ(UpstreamRequests(), (std::vector<int>{2, 2, 2}));
    ExpectAnswersEverywhere(alone);

    // A refusal is kept too: the service hears one request, and every computer hears the
    // refusal itself, as the service gave it.
    const Wave refused = RunWave("refused", Computers, "Weather");
    EXPECT_EQ(service_.RequestCount(WeatherPath), 1);
    for (const auto& computer : refused.computers) {
        const std::vector<std::string> log = computer->Log();
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
            return line.find("*** Group weather FAILED: ") != std::string::npos &&
                   line.find("(HTTP 403)") != std::string::npos;
        })) << ::testing::PrintToString(log);
        EXPECT_FALSE(FileExists(computer->Folder("groups") + "weather.tle"));
    }

    const auto perAnswer = [](const std::vector<int>& requests) {
        return (requests[0] + requests[1] + requests[2]) / 3.0;
    };
    const double seconds = std::chrono::duration<double>(first.took).count();
    const double aloneSeconds = std::chrono::duration<double>(alone.took).count();
    std::printf("site cache, %d computers at once: %.2f requests upstream per distinct answer "
                "(goal 1), %.2f once the kept answers expired (goal 1); wave %.1f s, one "
                "computer alone %.1f s: %.1fx (goal at most 3x)\n",
                Computers, perAnswer(firstRequests),
                perAnswer(expiredRequests) - perAnswer(firstRequests), seconds, aloneSeconds,
                seconds / aloneSeconds);
}

// Every kind of answer the service gives, once a kept answer expired and twenty computers ask at
// once: one request goes upstream per answer, and again only once the answer kept has expired.
// The times are shortened (seconds instead of two hours and ten minutes) so the test can wait.
TEST(SiteCacheAnswers, EveryKindOfAnswerGoesUpstreamOnceForTwentyComputersAfterExpiry)
{
    // Long enough for a wave of twenty computers on a busy machine to end within it.
    constexpr std::chrono::seconds Kept{8};
    const TestCertificateAuthority authority{"DNS:celestrak.org,DNS:service.eumetsat.int"};
    HttpTestServer service{authority.ServerCertificatePath(), authority.ServerKeyPath()};
    const SiteCache cache{ServicesAt(service.HostPort(), authority.CaCertificatePath()) +
                          KeptFor(Kept, Kept)};
    ASSERT_TRUE(cache.Running()) << cache.Diagnosis();

    const auto answer = [](int status, std::string body, std::string date) {
        TestAnswer a;
        a.status = status;
        a.body = std::move(body);
        a.headers.emplace_back("Date", std::move(date));
        return a;
    };
    const std::string laterDate = "Wed, 16 Dec 2026 12:00:00 GMT";
    const struct {
        std::string group;
        TestAnswer then;
    } kinds[] = {
        {"answer", answer(200, TwoLines("25544", "26170.50000000"), laterDate)},
        {"not-updated", answer(403,
                               "GP data has not updated since your last successful download of "
                               "GROUP=not-updated at 2026-12-16 10:00:00 UTC.",
                               laterDate)},
        {"refusal", answer(403, "Forbidden", laterDate)},
        {"missing", answer(404, "No GP data found", laterDate)},
        {"too-many", answer(429, "Too Many Requests", laterDate)},
        {"failing", answer(503, "Service Unavailable", laterDate)},
    };
    const std::string kept = TwoLines("25544", "26165.50000000");
    std::vector<std::string> urls;
    for (const auto& kind : kinds) {
        const std::string path = "/NORAD/elements/gp.php?GROUP=" + kind.group + "&FORMAT=tle";
        service.Answer(path, answer(200, kept, ServiceDate));
        urls.push_back(cache.Url(path));
    }
    const auto requestsFor = [&](std::size_t k) {
        return service.RequestCount(urls[k].substr(cache.HostValue().size()));
    };

    for (const std::string& url : urls)
        ASSERT_EQ(Fetch(url), (Received{200, kept, ServiceDate}));
    std::this_thread::sleep_for(Kept + 1s);
    for (std::size_t k = 0; k < std::size(kinds); ++k)
        service.Answer(urls[k].substr(cache.HostValue().size()), kinds[k].then);

    const auto freshOf = [&](std::size_t k) {
        const TestAnswer& then = kinds[k].then;
        return Received{then.status, then.body, then.status == 200 ? laterDate : ""};
    };
    const auto changed = Clock::now();
    const std::vector<Received> afterExpiry = FetchAtOnce(Computers, urls);
    // The one refresh may still be under way when the first answers have come (a busy machine):
    // the next wave is asked once the new answer is kept.
    for (std::size_t k = 0; k < std::size(kinds); ++k)
        while (Fetch(urls[k]) != freshOf(k) && Clock::now() - changed < Kept - 1s)
            std::this_thread::sleep_for(50ms);
    std::vector<int> afterFirstWave;
    for (std::size_t k = 0; k < std::size(kinds); ++k)
        afterFirstWave.push_back(requestsFor(k));
    const std::vector<Received> meanwhile = FetchAtOnce(Computers, urls);
    std::vector<int> afterMeanwhile;
    for (std::size_t k = 0; k < std::size(kinds); ++k)
        afterMeanwhile.push_back(requestsFor(k));
    ASSERT_LT(Clock::now() - changed, Kept) << "the requests outlasted the time kept";
    std::this_thread::sleep_for(Kept + 1s);
    const auto expired = Clock::now();
    const std::vector<Received> afterErrorExpiry = FetchAtOnce(Computers, urls);
    ASSERT_LT(Clock::now() - expired, Kept) << "the requests outlasted the time kept";
    // That wave's one refresh goes upstream in the background, perhaps after its answers came.
    const auto waved = Clock::now();
    for (std::size_t k = 0; k < std::size(kinds); ++k)
        while (requestsFor(k) < 3 && Clock::now() - waved < 3s)
            std::this_thread::sleep_for(50ms);

    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        SCOPED_TRACE(kinds[k].group);
        const Received fresh = freshOf(k);
        const Received keptCopy{200, kept, ServiceDate};
        EXPECT_EQ(requestsFor(k), 3)
            << "one to fill, one after each expiry; after the first wave " << afterFirstWave[k]
            << ", after the next " << afterMeanwhile[k];
        for (std::size_t c = 0; c < Computers; ++c) {
            const Received& first = afterExpiry[c * std::size(kinds) + k];
            // The kept copy comes with the Date of its own download, never with a later one.
            EXPECT_TRUE(first == keptCopy || first == fresh) << first;
            EXPECT_EQ(meanwhile[c * std::size(kinds) + k], fresh);
            EXPECT_EQ(afterErrorExpiry[c * std::size(kinds) + k], fresh);
        }
    }
}

// A name server that answers nothing when nginx starts: it starts all the same and hands out what
// it has kept; what it has not gets 502.
TEST(SiteCacheNames, NginxStartsAndHandsOutWhatItKeptWhenNoNameResolves)
{
    const TestCertificateAuthority authority{"DNS:celestrak.org,DNS:service.eumetsat.int"};
    HttpTestServer service{authority.ServerCertificatePath(), authority.ServerKeyPath()};
    const std::string body = TwoLines("25544", "26165.50000000");
    TestAnswer stations;
    stations.body = body;
    stations.headers.emplace_back("Date", ServiceDate);
    service.Answer(StationsPath, stations);
    const TempDir kept;
    const std::string cacheFolder = kept.File("cache");
    {
        const SiteCache reachable{ServicesAt(service.HostPort(), authority.CaCertificatePath()),
                                  cacheFolder};
        ASSERT_TRUE(reachable.Running()) << reachable.Diagnosis();
        ASSERT_EQ(Fetch(reachable.Url(StationsPath)), (Received{200, body, ServiceDate}));
    }

    // The services' names as shipped, looked up at a name server that is not there.
    const SiteCache unresolved{{}, cacheFolder};
    ASSERT_TRUE(unresolved.Running()) << unresolved.Diagnosis();
    EXPECT_EQ(Fetch(unresolved.Url(StationsPath)), (Received{200, body, ServiceDate}));
    EXPECT_EQ(Fetch(unresolved.Url(WeatherPath)).status, 502);
    EXPECT_EQ(service.RequestCount(), 1);
}

// Only the addresses allowed may use the cache; here only 127.0.0.2 of loopback's, so that a
// request from 127.0.0.1 comes from an address the list does not allow.
TEST(SiteCacheAccess, AnAddressNotAllowedIsRefusedAndNeverPassedOn)
{
    const TestCertificateAuthority authority{"DNS:celestrak.org,DNS:service.eumetsat.int"};
    HttpTestServer service{authority.ServerCertificatePath(), authority.ServerKeyPath()};
    service.Serve(StationsPath, TwoLines("25544", "26165.50000000"));
    const SiteCache cache{ServicesAt(service.HostPort(), authority.CaCertificatePath()) +
                          Replacements{{"allow 127.0.0.0/8;", "allow 127.0.0.2;"}}};
    ASSERT_TRUE(cache.Running()) << cache.Diagnosis();

    EXPECT_EQ(CurlStatusFrom("127.0.0.1", cache.Url(StationsPath)), 403);
    EXPECT_EQ(service.RequestCount(), 0);
    EXPECT_EQ(CurlStatusFrom("127.0.0.2", cache.Url(StationsPath)), 200);
    EXPECT_EQ(service.RequestCount(), 1);
}

// An HTTPS service that sends its answer in small pieces, slowly but steadily, as over a slow line.
class SlowService {
public:
    SlowService(const TestCertificateAuthority& authority, std::string body,
                std::chrono::milliseconds perPiece, std::size_t pieceSize)
        : server_(authority.ServerCertificatePath().c_str(), authority.ServerKeyPath().c_str())
    {
        // A thread for every computer's request, as a service has.
        server_.new_task_queue = [] { return new httplib::ThreadPool(Computers + 2); };
        server_.Get(".*", [this, body = std::move(body), perPiece,
                           pieceSize](const httplib::Request&, httplib::Response& response) {
            ++requests_;
            response.set_content_provider(
                body.size(), "text/plain",
                [&body, perPiece, pieceSize](std::size_t offset, std::size_t,
                                             httplib::DataSink& sink) {
                    std::this_thread::sleep_for(perPiece);
                    sink.write(body.data() + offset, std::min(pieceSize, body.size() - offset));
                    return true;
                });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        listener_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(1ms);
    }

    ~SlowService()
    {
        server_.stop();
        listener_.join();
    }

    std::string HostPort() const { return "127.0.0.1:" + std::to_string(port_); }
    int Requests() const { return requests_; }

private:
    httplib::SSLServer server_;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::thread listener_;
};

// Computers waiting behind the lock for an answer slower than an Orvane's stall limit (a minute
// without data) are passed on before that limit fails them. Times are a tenth of the real ones,
// the stall limit's and the lock's alike: 6 s without data, a lock of 3 s, an answer taking 10 s.
TEST(SiteCacheLock, ComputersWaitingForASlowAnswerAreNotFailedByTheirOwnStallLimit)
{
    constexpr std::chrono::seconds StallLimit{6};
    const TestCertificateAuthority authority{"DNS:celestrak.org,DNS:service.eumetsat.int"};
    const std::string body = SyntheticActiveList(100'000);
    SlowService service{authority, body, 100ms, body.size() / 100 + 1};
    const SiteCache cache{
        ServicesAt(service.HostPort(), authority.CaCertificatePath()) +
        Replacements{{"proxy_cache_lock_timeout 30s;", "proxy_cache_lock_timeout 3s;"},
                     {"proxy_cache_lock_age 30s;", "proxy_cache_lock_age 3s;"}}};
    ASSERT_TRUE(cache.Running()) << cache.Diagnosis();

    const std::vector<Received> received =
        FetchAtOnce(Computers, {cache.Url(ActivePath)}, StallLimit);
    for (const Received& answer : received) {
        EXPECT_EQ(answer.status, 200) << answer;
        EXPECT_EQ(answer.body.size(), body.size());
    }
    EXPECT_LE(service.Requests(), Computers);
}

std::string Replaced(std::string text, const Replacements& replacements)
{
    for (const auto& [from, to] : replacements)
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    return text;
}

// Runs command in a shell; its exit code, -1 when it did not end.
int Shell(const std::string& command, std::string* errors = nullptr)
{
    QProcess shell;
    shell.start("/bin/sh", {"-c", QString::fromStdString(command)});
    if (!shell.waitForFinished(60'000)) {
        shell.kill();
        shell.waitForFinished();
        return -1;
    }
    if (errors)
        *errors = shell.readAllStandardError().toStdString();
    return shell.exitCode();
}

// What the README's commands read and the machine's Debian provides, in a folder of the test:
// the contrib folder (its file with the test's port and, under the folder, /var/cache), and a
// resolv.conf of name servers written as the system's are.
class InstallFolder {
public:
    InstallFolder() : port_(FreeLoopbackPort())
    {
        std::filesystem::permissions(temp_.File(""), static_cast<std::filesystem::perms>(0755));
        std::filesystem::create_directories(Contrib());
        std::filesystem::create_directories(temp_.File("var/cache"));
        WriteBytes(Contrib() + "orvane-cache.conf",
                   Rendered(ORVANE_SITE_CACHE_CONF, SiteLines(port_, CacheFolder())));
        std::filesystem::copy_file(ORVANE_SITE_CACHE_NGINX_CONF,
                                   Contrib() + "orvane-cache-nginx.conf");
        WriteBytes(temp_.File("resolv.conf"), "# written by the network's set-up\nsearch example\n"
                                              "nameserver 192.0.2.53\nnameserver 2001:db8::53\n");
    }

    std::string File(const std::string& name) const { return temp_.File(name); }
    std::string Contrib() const { return temp_.File("contrib/nginx/"); }
    std::string CacheFolder() const { return temp_.File("var/cache/orvane-nginx"); }
    int Port() const { return port_; }

    // A README line as it runs here: the test's folders for the machine's, without sudo. A line
    // that would still reach a folder of the machine (a README changed and the test not) is
    // not run, the test being root on many machines.
    std::string AsRunHere(const std::string& command, const Replacements& folders) const
    {
        const std::string here =
            Replaced(command, folders + Replacements{{"/path/to/contrib/nginx/", Contrib()},
                                                     {"/etc/resolv.conf", File("resolv.conf")},
                                                     {"sudo ", ""}});
        for (const char* machine : {" /etc/", " /var/", " /run/", " /path/"})
            if (here.find(machine) != std::string::npos)
                throw std::runtime_error("names a folder of the machine: " + here);
        return here;
    }

private:
    TempDir temp_;
    int port_;
};

const std::string ResolverLine = "resolver 192.0.2.53 [2001:db8::53];\n";

// The README's commands for the system's nginx, in Debian's layout: its nginx.conf with the
// test's folder for /etc/nginx, /var/log/nginx and /run, the file linked in unchanged but for the
// port and (under the test's /var/cache, which exists as on every Debian) the cache's folder.
TEST(SiteCacheInstall, SystemNginxTakesTheFileInDebiansLayoutWithTheReadmesCommands)
{
    ASSERT_TRUE(FileExists("/etc/nginx/nginx.conf")) << "Debian's nginx is not installed";
    const InstallFolder install;
    const std::string etc = install.File("etc/nginx/");
    for (const char* folder : {"sites-enabled", "conf.d", "modules-enabled"})
        std::filesystem::create_directories(etc + folder);
    for (const char* folder : {"var/log/nginx", "run", "var/lib/nginx"})
        std::filesystem::create_directories(install.File(folder));
    const Replacements debianFolders{{"/etc/nginx/", etc},
                                     {"/var/log/nginx/", install.File("var/log/nginx/")},
                                     {"/run/", install.File("run/")}};
    WriteBytes(etc + "nginx.conf", Replaced(ReadBytes("/etc/nginx/nginx.conf"), debianFolders));
    std::filesystem::copy_file("/etc/nginx/mime.types", etc + "mime.types");
    for (const auto& module : std::filesystem::directory_iterator("/etc/nginx/modules-enabled"))
        std::filesystem::copy(module.path(),
                              etc + "modules-enabled/" + module.path().filename().string(),
                              std::filesystem::copy_options::copy_symlinks);
    // The folders built into Debian's nginx for its temporary files, here the test's.
    std::string temporary;
    for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        temporary +=
            std::string(kind) + "_temp_path " + install.File("var/lib/nginx/") + kind + ";\n";
    WriteBytes(etc + "conf.d/test-temporary-folders.conf", temporary);

    const std::vector<std::string> commands =
        ReadmeBlock("<!-- The site cache tests run these lines, in a folder of their own in "
                    "place of /etc/nginx.");
    ASSERT_EQ(commands.size(), 3u);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        std::string command = install.AsRunHere(commands[i], debianFolders);
        // nginx -t on the copy of Debian's configuration; this machine's nginx is not reloaded.
        if (i == 2)
            command = Replaced(command.substr(0, command.find(" && ")),
                               {{"nginx -t", std::string(ORVANE_TEST_NGINX) + " -e stderr -c " +
                                                 etc + "nginx.conf -t"}});
        SCOPED_TRACE(command);
        std::string errors;
        EXPECT_EQ(Shell(command, &errors), 0) << errors;
    }
    EXPECT_EQ(ReadBytes(etc + "orvane-resolver.conf"), ResolverLine);
    EXPECT_TRUE(std::filesystem::is_directory(install.CacheFolder()));
    if (::geteuid() == 0) {
        EXPECT_TRUE(OwnedByWorkers(install.CacheFolder(), "www-data"));
    }
}

// The README's commands for nginx on its own, with the test's folder for /var/lib: it starts,
// answers and stops.
TEST(SiteCacheInstall, StandaloneNginxStartsAndStopsWithTheReadmesCommands)
{
    const InstallFolder install;
    const std::string prefix = install.File("var/lib/orvane-nginx/");
    const Replacements folders{{"/var/lib/orvane-nginx", install.File("var/lib/orvane-nginx")},
                               {"nginx -p", std::string(ORVANE_TEST_NGINX) + " -p"}};
    const std::vector<std::string> commands =
        ReadmeBlock("<!-- The site cache tests run these lines, in a folder of their own in "
                    "place of /var/lib.");
    ASSERT_EQ(commands.size(), 4u);
    // Whatever fails, no nginx outlives the test.
    struct Stop {
        std::string pidFile;
        ~Stop()
        {
            if (FileExists(pidFile))
                ::kill(std::stoi(ReadBytes(pidFile)), SIGTERM);
        }
    } stop{prefix + "orvane-cache.pid"};

    for (std::size_t i = 0; i < 3; ++i) {
        const std::string command = install.AsRunHere(commands[i], folders);
        SCOPED_TRACE(command);
        std::string errors;
        ASSERT_EQ(Shell(command, &errors), 0) << errors;
    }
    EXPECT_EQ(ReadBytes(install.Contrib() + "orvane-resolver.conf"), ResolverLine);
    WaitUntilListening(install.Port(), 20s);
    EXPECT_EQ(Fetch("http://127.0.0.1:" + std::to_string(install.Port()) + "/").status, 404);
    EXPECT_TRUE(std::filesystem::is_directory(install.CacheFolder()));
    if (::geteuid() == 0) {
        for (const std::string& folder : {install.CacheFolder(), prefix + "proxy_temp"})
            EXPECT_TRUE(OwnedByWorkers(folder, "www-data")) << folder;
    }

    const std::string quit = install.AsRunHere(commands[3], folders);
    EXPECT_EQ(Shell(quit), 0) << quit;
    const auto deadline = Clock::now() + 20s;
    while (Listens(install.Port()) && Clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(Listens(install.Port()));
}

} // namespace
} // namespace orvane::test
