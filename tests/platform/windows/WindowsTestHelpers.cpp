#include "WindowsTestHelpers.h"

namespace orvane::test {

std::filesystem::path Utf8Path(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

void CopyTestChild(const std::string& destination)
{
    std::filesystem::copy_file(TestChildPath, Utf8Path(destination));
}

} // namespace orvane::test
