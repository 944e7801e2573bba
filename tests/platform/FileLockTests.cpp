/*
 * Takes and releases a lock on one path through several FileLock objects, to show who may hold it
 * when and what becomes of its file.
 */
#include "platform/FileLock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvane::platform {
namespace {

using Attempt = FileLock::Attempt;

// A second open file stands for a second process: both systems refuse it the same way.
TEST(FileLock, IsHeldByOneOpenFileAtATimeUntilReleased)
{
    test::TempDir dir;
    const std::string path = dir.File("run.lock");
    FileLock first;
    FileLock second;

    EXPECT_EQ(first.TryLock(path), Attempt::Taken);
    EXPECT_TRUE(std::filesystem::exists(path));
    // Asking again while holding the lock succeeds; the holder does not shut itself out.
    EXPECT_EQ(first.TryLock(path), Attempt::Taken);
    EXPECT_EQ(second.TryLock(path), Attempt::HeldElsewhere);
    EXPECT_FALSE(second.Held());

    first.Release();
    EXPECT_FALSE(first.Held());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(second.TryLock(path), Attempt::Taken);
    {
        FileLock scoped;
        // The lock must be free before scoped asks for it. The end of the block then destroys
        // scoped without a Release call, and first can take the lock again.
        second.Release();
        EXPECT_EQ(scoped.TryLock(path), Attempt::Taken);
    }
    EXPECT_EQ(first.TryLock(path), Attempt::Taken) << "released when destroyed";
}

TEST(FileLock, IsImpossibleWhereTheFileCannotBeCreated)
{
    test::TempDir dir;
    FileLock lock;
    EXPECT_EQ(lock.TryLock(dir.File("no such folder/run.lock")), Attempt::Impossible);
    EXPECT_FALSE(lock.Held());
}

} // namespace
} // namespace orvane::platform
