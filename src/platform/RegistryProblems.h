#pragma once

#include <string>
#include <vector>

// Trouble with the place where the registry keeps its values that the user must hear of, since a
// registry operation itself only succeeds or fails. The portable store reports a hive file it
// cannot read or save; on Windows nothing is reported here.
namespace orvane::platform::registry {

// Records the problem unless the same one was recorded before in this process.
void ReportProblem(const std::string& message);

// The problems recorded since the last call, oldest first.
std::vector<std::string> TakeProblems();

} // namespace orvane::platform::registry
