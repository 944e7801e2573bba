// The whole run as a scheduler starts it: "Orvane /AUTO" against loopback HTTPS services that
// answer as distant ones do, every answer held back by a delay and every new connection by
// another. The element-set service has every group of the list and the Active List, the secondary
// source its six files, and the historic folder holds 206 files. Three kinds of run: cold
// (nothing on disk yet), warm (every file there, all of them due again) and nothing due (every
// file current). Each is set beside the limit for one request in flight (the run's answers one
// after the other, one connection per service, and the bytes) and beside one curl fetching the
// same URLs in turn on one connection.
//
// orvane_run_bench [answer delay ms (80)] [connection delay ms (40)] [runs (5)]
#include "elements/ElementSet.h"
#include "service/GroupTable.h"
#include "service/ServiceAddresses.h"
#include "support/HttpTestServer.h"
#include "support/RealTestData.h"
#include "support/ShellQuoted.h"
#include "support/SyntheticElementSets.h"
#include "support/TestCertificateAuthority.h"
#include "support/TleAsOmmCsv.h"
#include "utils/Paths.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

namespace fs = std::filesystem;
using orvane::ElementSet;
using orvane::test::HttpTestServer;
using orvane::test::ShellQuoted;
using orvane::test::TestAnswer;
using namespace std::chrono_literals;

constexpr int HistoricFiles = 206;
// The catalogue numbers the secondary source publishes, with its file names.
const std::vector<std::pair<std::string, std::string>> SecondaryFiles = {
    {"29499", "latest_m02_tle.txt"}, {"37849", "latest_npp_tle.txt"},
    {"38771", "latest_m01_tle.txt"}, {"43013", "latest_n20_tle.txt"},
    {"43689", "latest_m03_tle.txt"}, {"54234", "latest_n21_tle.txt"}};
// A group the Active List has no names for gets this many of its sets, as the smaller groups of
// the service hold.
constexpr std::size_t SmallGroupSets = 60;

void Fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

double Seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

double TimeOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return Seconds(std::chrono::steady_clock::now() - start);
}

struct Spread {
    double median, low, high;
};

Spread SpreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

void Run(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        Fail("failed: " + command);
}

// The bytes as gzip compresses them. The answers go out compressed ahead, as a service's cache
// sends them: the test server's own compression writes in small pieces, which loopback TCP then
// holds back for its delayed acknowledgements.
std::string Gzipped(const std::string& bytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        Fail("zlib cannot compress");
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        Fail("zlib cannot compress");
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The element-set service's answers: the Active List and every group of the list, as CSV.
struct ElementAnswers {
    std::string activeList;
    std::vector<std::pair<std::string, std::string>> groups; // target, body
    std::vector<ElementSet> activeSets;
};

std::string Target(const std::string& url)
{
    return url.substr(url.find('/', url.find("//") + 2));
}

// Each group as large as the service's: the real answers where the test data has them, else the
// Active List's sets whose names carry the group's name ("STARLINK"), else a small group.
ElementAnswers MakeElementAnswers()
{
    ElementAnswers answers;
    const std::string activeTle = orvane::test::ReadRealTestData("celestrak_active_2026-03.txt");
    answers.activeSets = orvane::test::ElementSetsOfTleText(activeTle, true);
    if (answers.activeSets.size() < 1000)
        Fail("the Active List of the test data cannot be read");
    answers.activeList = orvane::test::OmmCsvOfElementSets(answers.activeSets);
    const std::vector<std::pair<std::string, std::string>> real = {
        {"stations", "celestrak_stations_2026-11-14_crlf.csv"},
        {"gps-ops", "celestrak_gps-ops_2026-11-14_crlf.csv"},
        {"glo-ops", "celestrak_glo-ops_2022-02.txt"},
        {"weather", "celestrak_weather_2026-06-14_crlf.tle"}};
    std::size_t offset = 0;
    for (const orvane::GroupEntry& group : orvane::GroupTable) {
        const std::string target =
            Target(orvane::ElementsQueryUrl("127.0.0.1:1", group.kind, group.query, "csv"));
        const auto found = std::find_if(real.begin(), real.end(),
                                        [&](const auto& r) { return r.first == group.query; });
        if (found != real.end()) {
            const std::string bytes = orvane::test::ReadRealTestData(found->second);
            answers.groups.emplace_back(target,
                                        found->second.ends_with(".csv")
                                            ? bytes
                                            : orvane::test::OmmCsvOfElementSets(
                                                  orvane::test::ElementSetsOfTleText(bytes, true)));
            continue;
        }
        std::string name = orvane::AsciiUpperCase(std::string(group.query));
        name = name.substr(0, name.find('-'));
        std::vector<ElementSet> sets;
        for (const ElementSet& set : answers.activeSets)
            if (set.name.find(name) != std::string::npos)
                sets.push_back(set);
        if (sets.size() < 10) {
            sets.assign(answers.activeSets.begin() + static_cast<std::ptrdiff_t>(offset),
                        answers.activeSets.begin() +
                            static_cast<std::ptrdiff_t>(offset + SmallGroupSets));
            offset = (offset + SmallGroupSets) % (answers.activeSets.size() - SmallGroupSets);
        }
        answers.groups.emplace_back(target, orvane::test::OmmCsvOfElementSets(sets));
    }
    return answers;
}

// The two services, their answers held back as given.
struct Services {
    HttpTestServer elements;
    HttpTestServer secondary;

    Services(const ElementAnswers& answers, std::chrono::milliseconds answerDelay,
             std::chrono::milliseconds connectionDelay)
    {
        const auto serve = [&](HttpTestServer& server, const std::string& target,
                               const std::string& body) {
            TestAnswer answer;
            answer.body = Gzipped(body);
            answer.headers.emplace_back("Content-Encoding", "gzip");
            answer.delay = answerDelay;
            server.Answer(target, answer);
        };
        serve(elements, Target(orvane::ActiveListUrl("127.0.0.1:1", "csv")), answers.activeList);
        for (const auto& [target, body] : answers.groups)
            serve(elements, target, body);
        for (const auto& [number, file] : SecondaryFiles)
            serve(secondary, "/tle/data_out/" + file,
                  orvane::test::SyntheticLine1(number, "26200.50000000") + "\r\n" +
                      orvane::test::SyntheticLine2(number) + "\r\n");
        elements.DelayEachConnection(connectionDelay);
        secondary.DelayEachConnection(connectionDelay);
    }

    std::vector<std::string> ElementUrls(const ElementAnswers& answers) const
    {
        std::vector<std::string> urls = {
            elements.Url(Target(orvane::ActiveListUrl("127.0.0.1:1", "csv")))};
        for (const auto& group : answers.groups)
            urls.push_back(elements.Url(group.first));
        return urls;
    }
    std::vector<std::string> SecondaryUrls() const
    {
        std::vector<std::string> urls;
        for (const auto& file : SecondaryFiles)
            urls.push_back(secondary.Url("/tle/data_out/" + file.second));
        return urls;
    }
};

// One curl fetching the URLs in turn, one connection per host, compressed as Orvane asks.
void CurlInTurn(const std::vector<std::string>& urls)
{
    std::string command = "curl -q -s -S --fail --compressed";
    for (const std::string& url : urls)
        command += " -o /dev/null " + ShellQuoted(url);
    Run(command);
}

// Settings, working folder, group folder and historic folder of one station.
class Station {
public:
    Station(const Services& services, const std::vector<std::string>& captions)
    {
        std::random_device random;
        folder_ = fs::temp_directory_path() / ("orvane-run-bench-" + std::to_string(random()));
        for (const char* name : {"registry", "work", "groups", "historic"})
            fs::create_directories(folder_ / name);
        std::string groups;
        for (const std::string& caption : captions)
            groups += (groups.empty() ? "" : ",") +
                      (caption.find(' ') == std::string::npos ? caption : '"' + caption + '"');
        Orvane("--set " + ShellQuoted("Groups=" + groups) + " MyFavourites=25544,43013 " +
               "UseEumetsat=1 ElementsHost=" + services.elements.HostPort() +
               " SecondaryHost=" + services.secondary.HostPort() +
               " SaveGroupPath=" + ShellQuoted((folder_ / "groups" / "").string()) +
               " HistoricPath=" + ShellQuoted((folder_ / "historic" / "").string()));
    }
    ~Station()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Nothing fetched yet, and every historic file one set behind.
    void MakeCold(const std::vector<ElementSet>& activeSets) const
    {
        for (const char* name : {"work", "groups"}) {
            fs::remove_all(folder_ / name);
            fs::create_directories(folder_ / name);
        }
        WriteHistoricFolder(activeSets);
    }

    // Every file there, as after a run nine hours ago, and every historic file one set behind.
    void MakeWarm(const std::vector<ElementSet>& activeSets) const
    {
        const auto nineHoursAgo = fs::file_time_type::clock::now() - 9h;
        for (const char* name : {"work", "groups"})
            for (const auto& entry : fs::directory_iterator(folder_ / name))
                fs::last_write_time(entry.path(), nineHoursAgo);
        WriteHistoricFolder(activeSets);
    }

    double TimeRun() const
    {
        return TimeOf([&] { Orvane("/AUTO", (folder_ / "work").string()); });
    }

    // The run did its work: every group file is there, and its log holds no failure.
    void ExpectWholeRun(std::size_t groups) const
    {
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator(folder_ / "groups"))
            files += entry.path().extension() == ".tle";
        if (files < groups) // the favourites file comes on top
            Fail("the run wrote " + std::to_string(files) + " group files, not " +
                 std::to_string(groups));
        std::ifstream log(folder_ / "groups" / "Orvane.log", std::ios::binary);
        for (std::string line; std::getline(log, line);)
            if (line.find("*** ") != std::string::npos)
                Fail("the run failed: " + line);
    }

private:
    // The six satellites of the secondary source and 200 of the Active List, each with an older
    // set than either service has.
    void WriteHistoricFolder(const std::vector<ElementSet>& activeSets) const
    {
        fs::remove_all(folder_ / "historic");
        fs::create_directories(folder_ / "historic");
        std::vector<std::string> numbers;
        for (const auto& file : SecondaryFiles)
            numbers.push_back(file.first);
        for (std::size_t i = 0; numbers.size() < HistoricFiles; i += activeSets.size() / 250)
            numbers.push_back(activeSets[i].line1.substr(2, 5));
        for (const std::string& number : numbers) {
            std::ofstream out(folder_ / "historic" / (number + ".txt"), std::ios::binary);
            out << orvane::test::SyntheticLine1(number, "24001.50000000") << "\r\n"
                << orvane::test::SyntheticLine2(number) << "\r\n";
        }
    }

    // The program with the station's settings and no display, in folder (the current one when
    // empty); a failing command ends the benchmark.
    void Orvane(const std::string& arguments, const std::string& folder = {}) const
    {
        Run((folder.empty() ? "" : "cd " + ShellQuoted(folder) + " && ") +
            "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen ORVANE_REGISTRY_DIR=" +
            ShellQuoted((folder_ / "registry").string()) + " " + ShellQuoted(ORVANE_PROGRAM) + " " +
            arguments + " >/dev/null 2>&1");
    }

    fs::path folder_;
};

void Report(const char* what, const Spread& orvane, const Spread& limit, const Spread* curl)
{
    std::printf("  %-13s Orvane %6.3f s (%.3f-%.3f) | limit %6.3f s: %5.2fx", what, orvane.median,
                orvane.low, orvane.high, limit.median, orvane.median / limit.median);
    if (curl)
        std::printf(" | curl in turn %6.3f s (%.3f-%.3f): %5.2fx", curl->median, curl->low,
                    curl->high, orvane.median / curl->median);
    std::printf("\n");
}

int ArgumentOr(int argc, char* argv[], int index, int otherwise)
{
    return argc > index ? std::atoi(argv[index]) : otherwise;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::chrono::milliseconds answerDelay(ArgumentOr(argc, argv, 1, 80));
    const std::chrono::milliseconds connectionDelay(ArgumentOr(argc, argv, 2, 40));
    const int runs = std::max(1, ArgumentOr(argc, argv, 3, 5));
    setenv("CURL_CA_BUNDLE", orvane::test::SharedTestAuthority().CaCertificatePath().c_str(), 1);

    const ElementAnswers answers = MakeElementAnswers();
    const Services services(answers, answerDelay, connectionDelay);
    // The bytes alone: the same fetches from services that answer at once.
    const Services prompt(answers, 0ms, 0ms);
    std::vector<std::string> captions;
    for (const orvane::GroupEntry& group : orvane::GroupTable)
        captions.emplace_back(group.caption);
    const Station station(services, captions);

    std::size_t bytes = answers.activeList.size();
    for (const auto& group : answers.groups)
        bytes += group.second.size();
    const std::size_t elementAnswers = answers.groups.size() + 1;
    std::printf("%zu groups and the Active List (%zu sets), %.1f MB as CSV; %zu secondary files; "
                "%d historic files\n",
                answers.groups.size(), answers.activeSets.size(), static_cast<double>(bytes) / 1e6,
                SecondaryFiles.size(), HistoricFiles);
    std::printf("%lld ms before each answer, %lld ms for each new connection; %d runs each\n",
                static_cast<long long>(answerDelay.count()),
                static_cast<long long>(connectionDelay.count()), runs);

    std::vector<std::string> everyUrl = services.ElementUrls(answers);
    std::vector<std::string> everyPromptUrl = prompt.ElementUrls(answers);
    for (const std::string& url : services.SecondaryUrls())
        everyUrl.push_back(url);
    for (const std::string& url : prompt.SecondaryUrls())
        everyPromptUrl.push_back(url);

    std::vector<double> cold, warm, current, curlAll, curlSecondary, bytesAll, bytesElements,
        bytesSecondary;
    for (int i = 0; i < runs; ++i) {
        station.MakeCold(answers.activeSets);
        cold.push_back(station.TimeRun());
        station.ExpectWholeRun(answers.groups.size());
        station.MakeWarm(answers.activeSets);
        warm.push_back(station.TimeRun());
        station.ExpectWholeRun(answers.groups.size());
        current.push_back(station.TimeRun());
        station.ExpectWholeRun(answers.groups.size());
        curlAll.push_back(TimeOf([&] { CurlInTurn(everyUrl); }));
        curlSecondary.push_back(TimeOf([&] { CurlInTurn(services.SecondaryUrls()); }));
        bytesAll.push_back(TimeOf([&] { CurlInTurn(everyPromptUrl); }));
        bytesElements.push_back(TimeOf([&] { CurlInTurn(prompt.ElementUrls(answers)); }));
        bytesSecondary.push_back(TimeOf([&] { CurlInTurn(prompt.SecondaryUrls()); }));
    }

    // One request in flight: every answer waited for in turn, one connection to each service.
    const auto limit = [&](std::size_t answersInTurn, int connections, std::vector<double> bytes) {
        for (double& seconds : bytes)
            seconds += static_cast<double>(answersInTurn) * Seconds(answerDelay) +
                       connections * Seconds(connectionDelay);
        return SpreadOf(bytes);
    };
    const Spread fullLimit = limit(elementAnswers + SecondaryFiles.size(), 2, bytesAll);
    // The secondary files are fetched beside the element service's answers: those alone.
    const Spread elementsLimit = limit(elementAnswers, 1, bytesElements);
    const Spread currentLimit = limit(SecondaryFiles.size(), 1, bytesSecondary);
    const Spread curlFull = SpreadOf(curlAll);
    const Spread curlCurrent = SpreadOf(curlSecondary);
    std::printf("Medians (lowest-highest) of %d runs; the limit is %zu answers in turn, 2 "
                "connections and the bytes (%.3f s), nothing due %zu answers, 1 connection:\n",
                runs, elementAnswers + SecondaryFiles.size(), SpreadOf(bytesAll).median,
                SecondaryFiles.size());
    Report("cold", SpreadOf(cold), fullLimit, &curlFull);
    Report("warm", SpreadOf(warm), fullLimit, &curlFull);
    Report("nothing due", SpreadOf(current), currentLimit, &curlCurrent);
    std::printf("The element service's %zu answers alone, in turn on one connection (%.3f s):\n",
                elementAnswers, elementsLimit.median);
    Report("cold", SpreadOf(cold), elementsLimit, nullptr);
    Report("warm", SpreadOf(warm), elementsLimit, nullptr);
    const double coldRatio = SpreadOf(cold).median / fullLimit.median;
    const double currentRatio = SpreadOf(current).median / currentLimit.median;
    std::printf("Goals: cold <= 1.10x its limit %s, nothing due <= 1.5x its limit %s\n",
                coldRatio <= 1.10 ? "met" : "NOT MET", currentRatio <= 1.5 ? "met" : "NOT MET");
    return 0;
}
