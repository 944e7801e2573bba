#include "platform/RegistryProblems.h"

#include <algorithm>

namespace orvane::platform::registry {

namespace {

// Every problem ever recorded, so that one met at every read of a file is told only once.
struct Problems {
    std::vector<std::string> all;
    std::size_t taken = 0;
};

Problems& Recorded()
{
    static Problems problems;
    return problems;
}

} // namespace

void ReportProblem(const std::string& message)
{
    Problems& problems = Recorded();
    if (std::find(problems.all.begin(), problems.all.end(), message) == problems.all.end())
        problems.all.push_back(message);
}

std::vector<std::string> TakeProblems()
{
    Problems& problems = Recorded();
    std::vector<std::string> fresh(
        problems.all.begin() + static_cast<std::ptrdiff_t>(problems.taken), problems.all.end());
    problems.taken = problems.all.size();
    return fresh;
}

} // namespace orvane::platform::registry
