#include "WindowsTestHelpers.h"

#include "platform/VersionInfo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace orvane::platform {
namespace {

// This test program carries the same version resource as Orvane.exe; the child carries none.
TEST(WindowsVersionInfo, FileVersionComesFromTheVersionResource)
{
    EXPECT_EQ(ProgramFileVersion(), ORVANE_VERSION);
    EXPECT_EQ(FileVersionOf(test::TestChildPath), "");
    test::TempDir dir;
    EXPECT_EQ(FileVersionOf(dir.File("missing.exe")), "");
}

} // namespace
} // namespace orvane::platform
