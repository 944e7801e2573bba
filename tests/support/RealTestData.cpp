#include "support/RealTestData.h"

#include "support/TempDir.h"

namespace orvane::test {

std::string RealTestDataPath(const std::string& name)
{
    return std::string(ORVANE_TESTDATA_DIR) + "/" + name;
}

std::string ReadRealTestData(const std::string& name)
{
    return ReadBytes(RealTestDataPath(name));
}

} // namespace orvane::test
