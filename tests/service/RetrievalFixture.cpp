#include "RetrievalFixture.h"

#include "service/GroupDownload.h"
#include "service/GroupTable.h"

#include <chrono>
#include <cmath>
#include <filesystem>

namespace orvane::test {

std::vector<std::string> RetrievalFixture::Entries() const
{
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < index.Count(); ++i)
        entries.push_back(index.Entry(i));
    return entries;
}

bool GetGroup(RunContext& ctx, ServiceGuard& service, std::string_view caption,
              const std::string& groupFolder)
{
    const GroupEntry* group = FindGroupByCaption(caption);
    EXPECT_NE(group, nullptr) << caption;
    return group != nullptr && orvane::GetGroup(ctx, service, *group, groupFolder);
}

void SetFileTimeUTC(const std::string& path, TDateTime time)
{
    using namespace std::chrono;
    const sys_time<milliseconds> utc =
        sys_days(year(1899) / December / 30) + milliseconds(std::llround(time * 86'400'000.0));
    std::filesystem::last_write_time(path, file_clock::from_sys(utc));
}

} // namespace orvane::test
