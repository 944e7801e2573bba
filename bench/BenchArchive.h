#pragma once

#include "elements/CatalogueIndex.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Synthetic historic archives for the benchmarks: one file per satellite, numbered from
// FirstCatalogueNumber, each a series of pairs EpochStep days apart from FirstEpoch.
namespace orvane::bench {

constexpr int FirstCatalogueNumber = 10'000;
constexpr double FirstEpoch = 24001.0;
constexpr double EpochStep = 0.25;

// The 14 characters of an epoch in a line 1.
std::string EpochField(double epoch);

// An archive in a temporary folder, written once and removed when the object goes.
class Archive {
public:
    Archive(int files, int pairsPerFile);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // The folder with a trailing delimiter, as the run passes it.
    std::string Folder() const { return (folder_ / "").string(); }
    const std::filesystem::path& Path() const { return folder_; }
    const std::vector<std::string>& Files() const { return paths_; }
    int FileCount() const { return files_; }
    double NewestEpochOnDisk() const { return FirstEpoch + (pairsPerFile_ - 1) * EpochStep; }

    // An index with one set per satellite of the given epoch.
    CatalogueIndex IndexAt(double epoch) const;

    // The Active List as the service sends it: a named set per satellite of the given epoch.
    std::string ActiveListAt(double epoch) const;

    // Counted across repetitions, so that every run of the step finds the epochs it expects.
    std::int64_t iteration = 0;

private:
    int files_;
    int pairsPerFile_;
    std::filesystem::path folder_;
    std::vector<std::string> paths_;
};

// The least a historic step that appends to every file has to do: a pair of the given epoch added
// to each of the files, then sync(). False when a file could not be appended to.
bool AppendPairToEachAndSync(const std::vector<std::string>& paths, double epoch);

} // namespace orvane::bench
