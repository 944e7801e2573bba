#pragma once

#include "service/ServiceClock.h"

#include "platform/Files.h"

#include <optional>
#include <string>

namespace orvane {

// Orvane's own record, beside the files it downloads, of the service's time of the answer each
// file holds. It is named so that no program looking for element sets (*.tle, *.txt, *.csv) takes
// it for one.
inline constexpr const char* AnswerTimesName = "Orvane.answers";

// The service's time of the answer stored at path, as kept in the record of its folder; none when
// none was kept or the record cannot be read.
std::optional<ServiceTime> KeptAnswerTime(const std::string& path);

// Adds to batch the record that keeps time as the service's time of the answer now stored at path,
// or, with none, forgets what was kept for it, so that it becomes durable with the files written
// beside it; nothing when it would not change. Throws IoError.
void AddAnswerTime(platform::FileReplacementBatch& batch, const std::string& path,
                   std::optional<ServiceTime> time);

} // namespace orvane
