#pragma once

#include "utils/DateTime.h"

#include <string>

namespace orvane {

// Whether the downloaded file at path may be used again at now instead of being requested anew:
// it exists and is at most eight hours old, a last-write time in the future counting as fresh.
// The one rule for the Active List's cache and every group's file.
bool IsFreshDownload(const std::string& path, TDateTime now);

} // namespace orvane
