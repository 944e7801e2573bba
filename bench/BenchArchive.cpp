#include "BenchArchive.h"

#include "elements/ElementSet.h"
#include "support/SyntheticElementSets.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace orvane::bench {

namespace fs = std::filesystem;
using test::SyntheticLine1;
using test::SyntheticLine2;

namespace {

std::string Key(int number)
{
    return FormatCatalogueNumber(number);
}

} // namespace

std::string EpochField(double epoch)
{
    char field[32];
    std::snprintf(field, sizeof field, "%014.8f", epoch);
    return field;
}

Archive::Archive(int files, int pairsPerFile) : files_(files), pairsPerFile_(pairsPerFile)
{
    std::random_device random;
    folder_ = fs::temp_directory_path() / ("orvane-archive-bench-" + std::to_string(random()));
    fs::create_directories(folder_);
    for (int i = 0; i < files; ++i) {
        const int number = FirstCatalogueNumber + i;
        const std::string key = Key(number);
        const fs::path path = folder_ / ("sat " + std::to_string(number) + ".txt");
        std::ofstream out(path, std::ios::binary);
        for (int pair = 0; pair < pairsPerFile; ++pair)
            out << SyntheticLine1(key, EpochField(FirstEpoch + pair * EpochStep)) << "\r\n"
                << SyntheticLine2(key) << "\r\n";
        if (!out)
            throw std::runtime_error("cannot write the benchmark archive");
        paths_.push_back(path.string());
    }
    // On the disk, as an archive kept for years is, so that the first run does not also write
    // what was just created.
    sync();
}

Archive::~Archive()
{
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

CatalogueIndex Archive::IndexAt(double epoch) const
{
    CatalogueIndex index;
    for (int i = 0; i < files_; ++i) {
        const std::string key = Key(FirstCatalogueNumber + i);
        index.Append(CatalogueIndex::MakeEntry(
            key, "SATELLITE", SyntheticLine1(key, EpochField(epoch)), SyntheticLine2(key)));
    }
    return index;
}

std::string Archive::ActiveListAt(double epoch) const
{
    std::string list;
    for (int i = 0; i < files_; ++i) {
        const std::string key = Key(FirstCatalogueNumber + i);
        list += test::SyntheticElementSet(key, "SATELLITE " + key, EpochField(epoch));
    }
    return list;
}

bool AppendPairToEachAndSync(const std::vector<std::string>& paths, double epoch)
{
    bool appended = true;
    for (const std::string& path : paths) {
        // The number is the file's, as the archive names them: "sat <number>.txt".
        const std::string key =
            Key(std::stoi(path.substr(path.rfind(' ') + 1, path.size() - path.rfind(' ') - 5)));
        const std::string pair =
            SyntheticLine1(key, EpochField(epoch)) + "\r\n" + SyntheticLine2(key) + "\r\n";
        const int file = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (file < 0 || write(file, pair.data(), pair.size()) != static_cast<ssize_t>(pair.size()))
            appended = false;
        if (file >= 0)
            close(file);
    }
    sync();
    return appended;
}

} // namespace orvane::bench
