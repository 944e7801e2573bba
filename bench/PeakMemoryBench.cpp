// The peak memory of the readers of outside input on the hostile inputs that once took gigabytes:
// 60 MB of commas as a CSV header and as one row, 60 MB of garbage as an answer, a group answer of
// 60 MB of the shortest rows that read (each a record of many times its size), a historic file of
// 63 MB of line feeds, a settings file of 100 MB of empty lines, a sparse <group>.csv of 2 GB
// beside its <group>.tle. Each is read in a child process of its own, whose rise of resident
// memory is set against the goal of 300 MB (an answer's body is made in the child and counts);
// the child may take no more than 1.5 GB, so that an input that still takes gigabytes is told
// ("> 1536") rather than let loose on the machine. Seconds are wall time, for the settings file
// parsed once. A real Active List, of both forms, read from its file and indexed, is set against
// the goal of 1.5 bytes per byte of list (bench/ActiveListBench.cpp measures the whole load of
// synthetic ones from the cache).
#include "archive/HistoricArchive.h"
#include "elements/CatalogueIndex.h"
#include "elements/ElementAnswer.h"
#include "elements/GroupTle.h"
#include "elements/OmmCsvReader.h"
#include "utils/TextFile.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "service/GroupFiles.h"
#include "service/HttpClient.h"
#include "support/PeakMemory.h"
#include "support/RealTestData.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"
#include "support/TleAsOmmCsv.h"
#include "utils/DateTime.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <random>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace orvane;
namespace fs = std::filesystem;

constexpr double Megabyte = 1024.0 * 1024.0;
constexpr std::size_t Mb = 1024 * 1024;
constexpr double GoalMegabytes = 300;
constexpr double GoalBytesPerByte = 1.5;
// Beyond what the child has mapped at its start.
constexpr rlim_t ChildAllowance = 1536 * Mb;

// The child's address space now, in bytes.
rlim_t AddressSpace()
{
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

struct Measured {
    std::int64_t rise; // -1 when the work ran out of its allowance
    double seconds;
};

Measured Measure(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    const std::int64_t rise = test::PeakMemoryOfWork([&] {
        const rlimit limit{AddressSpace() + ChildAllowance, RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &limit);
        try {
            work();
        } catch (const std::bad_alloc&) {
            _exit(3);
        }
    });
    return {rise, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

std::string ServiceHeader()
{
    const std::string answer = test::ReadRealTestData("celestrak_stations_2026-11-14_crlf.csv");
    return answer.substr(0, answer.find('\n') + 1);
}

// Every reader an answer's body meets today: the form told by its first line, the CSV reader,
// the Active List's check, and the index, which the body is handed to.
void ReadAsAnswer(std::string body)
{
    JudgeElementAnswer(body);
    StartsWithOmmCsvHeader(body);
    ReadOmmCsv(body);
    CountTextLines(body);
    CatalogueIndex().LoadActiveList(std::move(body));
}

// The service's header followed by the shortest rows that read, as a group answer.
std::string ShortestRows(std::size_t size)
{
    const std::string row = ",,2026-11-14T06:19:55,1,0,0,0,0,0,0,U,25544,1,1,0,0,0\r\n";
    std::string body = ServiceHeader();
    body.reserve(size + row.size());
    while (body.size() < size)
        body += row;
    return body;
}

// The service's header followed by one row of nothing but commas.
std::string RowOfCommas(std::size_t commas)
{
    std::string body = ServiceHeader();
    body.reserve(body.size() + commas + 2);
    body.append(commas, ',').append("\r\n");
    return body;
}

// Bytes of CSV and line separators, quotes, letters and digits, the same every run.
std::string Garbage(std::size_t size)
{
    static constexpr char Alphabet[] = ",,,,\n\r\"\"a1 -.E";
    std::mt19937 random(33);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Alphabet - 2);
    std::string bytes(size, ' ');
    for (char& ch : bytes)
        ch = Alphabet[pick(random)];
    return bytes;
}

void PrintHostile(const char* input, double inputMegabytes, const Measured& measured)
{
    if (measured.rise < 0) {
        std::printf("%-42s %8.0f %10s %8.0f %8s %8.2f\n", input, inputMegabytes, "> 1536",
                    GoalMegabytes, "> 5", measured.seconds);
        return;
    }
    const double peak = static_cast<double>(measured.rise) / Megabyte;
    std::printf("%-42s %8.0f %10.1f %8.0f %8.2f %8.2f\n", input, inputMegabytes, peak,
                GoalMegabytes, peak / GoalMegabytes, measured.seconds);
}

// The list is read from its file in the child, as a run reads its cache, and counts.
void PrintList(const char* input, const std::string& list)
{
    const test::TempDir folder;
    const std::string path = folder.File("list");
    test::WriteBytes(path, list);
    const double listBytes = static_cast<double>(list.size());
    const Measured measured =
        Measure([&] { CatalogueIndex().LoadActiveList(platform::ReadWholeFile(path)); });
    const double bytesPerByte = static_cast<double>(measured.rise) / listBytes;
    std::printf("%-42s %8.1f %10.1f %8.1f %8.2f %8.2f\n", input, listBytes / Megabyte,
                measured.rise / Megabyte, GoalBytesPerByte, bytesPerByte,
                bytesPerByte / GoalBytesPerByte);
}

// Writes size bytes of the same character in pieces, so that the parent never holds them.
void WriteRepeated(const std::string& path, char ch, std::size_t size)
{
    std::ofstream file(path, std::ios::binary);
    const std::string piece(Mb, ch);
    for (std::size_t written = 0; written < size; written += piece.size())
        file.write(piece.data(),
                   static_cast<std::streamsize>(std::min(piece.size(), size - written)));
}

} // namespace

int main()
{
    std::printf("%-42s %8s %10s %8s %8s %8s\n", "hostile input", "MB", "peak MB", "goal MB",
                "ratio", "seconds");

    PrintHostile("CSV header of 60 MB of commas", 60,
                 Measure([] { ReadAsAnswer(std::string(60 * Mb, ',')); }));
    PrintHostile("CSV row of 60 MB of commas", 60,
                 Measure([] { ReadAsAnswer(RowOfCommas(60 * Mb)); }));
    PrintHostile("answer of 60 MB of garbage", 60, Measure([] { ReadAsAnswer(Garbage(60 * Mb)); }));
    PrintHostile("group answer of 60 MB of the shortest rows", 60,
                 Measure([] { GroupTleOfCsv(ShortestRows(60 * Mb), false); }));

    const test::TempDir historic;
    WriteRepeated(historic.File("lf.txt"), '\n', 63 * Mb);
    PrintHostile("historic file of 63 MB of line feeds", 63, Measure([&] {
                     test::RecordingUserInterface ui;
                     UpdateHistoricData(historic.Path() + "/", {}, ui);
                 }));

    const test::TempDir settings;
    setenv("ORVANE_REGISTRY_DIR", settings.Path().c_str(), 1);
    const std::string hive = settings.File("HKEY_CURRENT_USER.reg");
    WriteRepeated(hive, '\n', 100 * Mb);
    PrintHostile("settings file of 100 MB of empty lines", 100, Measure([] {
                     platform::registry::KeyExists(platform::registry::Hive::CurrentUser,
                                                   "Software");
                 }));
    // The largest file taken, its value read as often as a run reads values and more.
    {
        std::string largest = "Windows Registry Editor Version 5.00\r\n\r\n"
                              "[HKEY_CURRENT_USER\\Software]\r\n\"Groups\"=\"stations\"\r\n";
        largest.resize(4 * Mb, '\n');
        test::WriteBytes(hive, largest);
    }
    PrintHostile("settings file of 4 MB, 100 values read", 4, Measure([] {
                     auto key = platform::registry::OpenKey(platform::registry::Hive::CurrentUser,
                                                            "Software");
                     platform::registry::Value value;
                     for (int read = 0; read < 100; ++read)
                         if (!key || !key->QueryValue("Groups", value))
                             std::abort();
                 }));

    const test::TempDir groups;
    const std::string groupFile = groups.File("stations.tle");
    test::WriteBytes(groupFile, test::ReadRealTestData("celestrak_stations_2026-05_crlf.tle"));
    std::ofstream(groups.File("stations.csv")).close();
    fs::resize_file(groups.File("stations.csv"), std::uintmax_t{2} << 30);
    PrintHostile("sparse stations.csv of 2 GB beside its .tle", 2048, Measure([&] {
                     test::RecordingUserInterface ui;
                     CatalogueIndex index;
                     HttpClient http; // never used
                     RunContext ctx{ui, index,  http,          "unused.invalid",
                                    "", NowUTC, groups.Path(), ""};
                     ApplyAlpha5Choice(ctx, "Group stations", groupFile);
                 }));

    std::printf("\n%-42s %8s %10s %8s %8s %8s\n", "real list", "MB", "peak MB", "goal B/B", "B/B",
                "ratio");
    const std::string tleList = test::ReadRealTestData("celestrak_active_2026-06_crlf.tle");
    PrintList("Active List, TLE form", tleList);
    PrintList("Active List, CSV form",
              test::OmmCsvOfElementSets(test::ElementSetsOfTleText(tleList, true)));
    return 0;
}
