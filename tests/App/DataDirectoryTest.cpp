// The data folder's lock as the game session tells its failures apart: a lock another game
// holds raises its own type (the session refuses to start), anything else a plain error
// (the window plays on from memory).
#include "App/DataDirectory.h"
#include "App/DataDirectoryHeld.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace
{

TEST(DataDirectoryLockTest, ALockHeldElsewhereRaisesItsOwnTypeAndIsFreeAgainOnceLetGo)
{
    Testing::TemporaryDirectory dataDir;
    std::optional<App::DataDirectoryLock> running(std::in_place, dataDir.Path());
    // flock locks belong to the open file, so a second lock in this process meets the first.
    try
    {
        App::DataDirectoryLock second(dataDir.Path());
        FAIL() << "a second lock on a held folder was granted";
    }
    catch (const App::DataDirectoryHeld& held)
    {
        EXPECT_EQ(std::string(held.what()).rfind(App::DataDirectoryLock::HeldElsewhere, 0), 0u)
            << held.what();
    }
    running.reset();
    EXPECT_NO_THROW(App::DataDirectoryLock again(dataDir.Path()));
}

TEST(DataDirectoryLockTest, ALockFileThatCannotBeOpenedIsAPlainError)
{
    Testing::TemporaryDirectory dataDir;
    std::filesystem::create_directories(dataDir.Path() / App::DataDirectoryLock::LockFile / "inside");
    try
    {
        App::DataDirectoryLock lock(dataDir.Path());
        FAIL() << "a folder in the lock file's place was taken for a lock";
    }
    catch (const App::DataDirectoryHeld& held)
    {
        FAIL() << "reported as held elsewhere: " << held.what();
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_NE(std::string(error.what()).find("lock file"), std::string::npos) << error.what();
    }
}

} // namespace
