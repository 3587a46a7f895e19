/*
 * Checks a static preference facade against an in-memory store, comparing what goes in through one
 * with what comes out of the other. The fixture lends its store to the manager for the length of a
 * test and takes it back before the store dies. Some checks write through the manager and read the
 * store, others go the opposite way, so the stored form is pinned as well as the round trip.
 * Optional callbacks are timed against the store access, and a separate suite covers the manager
 * with no store set.
 */
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

class OrvikPlayerDataManagerTest : public ::testing::Test
{
protected:
    // The manager is used through static calls, so the store set here reaches the whole test
    // without being passed along.
    void SetUp() override { OrvikPlayerDataManager::SetStore(&Store); }
    // Runs before the Store member is destroyed, so the manager is not left pointing at a dead
    // object.
    void TearDown() override { OrvikPlayerDataManager::SetStore(nullptr); }

    Engine::InMemoryPreferenceStore Store;
};

TEST_F(OrvikPlayerDataManagerTest, BoolsAreStoredAsOneAndZero)
{
    EXPECT_TRUE(OrvikPlayerDataManager::GetBooleanPlayerPref("orvik_haptic_enabled", true));
    EXPECT_FALSE(Store.HasKey("orvik_haptic_enabled")) << "a read never writes";

    OrvikPlayerDataManager::SetBooleanPlayerPref("orvik_haptic_enabled", false);
    // The fallback of -1 differs from both stored forms, so a result of 0 proves that a value was
    // written and not merely that the key is absent.
    EXPECT_EQ(Store.GetInt("orvik_haptic_enabled", -1), 0);
    EXPECT_FALSE(OrvikPlayerDataManager::GetBooleanPlayerPref("orvik_haptic_enabled", true));
    OrvikPlayerDataManager::SetBooleanPlayerPref("orvik_haptic_enabled", true);
    EXPECT_EQ(Store.GetInt("orvik_haptic_enabled", -1), 1);

    // Written straight to the store, since the setter produces just 0 and 1; 2 and -1 show that
    // reading compares with zero and not with one.
    Store.SetInt("flag", 2);
    EXPECT_TRUE(OrvikPlayerDataManager::GetBooleanPlayerPref("flag", false))
        << "any non-zero integer is true";
    Store.SetInt("flag", -1);
    EXPECT_TRUE(OrvikPlayerDataManager::GetBooleanPlayerPref("flag", false));
}

TEST_F(OrvikPlayerDataManagerTest, OtherTypesMapToTheirKinds)
{
    EXPECT_EQ(OrvikPlayerDataManager::GetStringPlayerPref("PlayerData"), "") << "absent text reads as empty";
    OrvikPlayerDataManager::SetStringPlayerPref("PlayerData", "{}");
    // The fallback "x" would come back if the key were missing, which separates stored text from
    // absent text here and after the empty write below.
    EXPECT_EQ(Store.GetString("PlayerData", "x"), "{}");
    OrvikPlayerDataManager::SetStringPlayerPref("PlayerData", {});
    EXPECT_EQ(Store.GetString("PlayerData", "x"), "");

    OrvikPlayerDataManager::SetIntPlayerPref("level", -4);
    EXPECT_EQ(OrvikPlayerDataManager::GetIntPlayerPref("level", 0), -4);
    OrvikPlayerDataManager::SetFloatPlayerPref("volume", 0.5f);
    EXPECT_EQ(Store.GetFloat("volume", 0.0f), 0.5f);
    EXPECT_EQ(OrvikPlayerDataManager::GetFloatPlayerPref("absent", 0.25f), 0.25f);

    OrvikPlayerDataManager::DeleteAll();
    EXPECT_FALSE(Store.HasKey("level"));
}

TEST_F(OrvikPlayerDataManagerTest, CallbacksRunAroundTheStoreAccess)
{
    std::vector<std::string> order;
    // The label carries the number of writes so far, so one integer write must give before:0 and
    // then after:1.
    const auto before = [&] { order.push_back("before:" + std::to_string(Store.WriteCount())); };
    const auto after = [&] { order.push_back("after:" + std::to_string(Store.WriteCount())); };
    OrvikPlayerDataManager::SetIntPlayerPref("a", 1, before, after);
    EXPECT_EQ(order, (std::vector<std::string>{"before:0", "after:1"}));

    order.clear();
    Store.SetInt("b", 5);
    // The value is 5 at the call, the first callback makes it 6, the read returns that, and the
    // second callback's 7 comes too late to be seen.
    const int read = OrvikPlayerDataManager::GetIntPlayerPref(
        "b", 0, [&] { Store.SetInt("b", 6); }, [&] { Store.SetInt("b", 7); });
    EXPECT_EQ(read, 6) << "the read happens between the two callbacks";

    // A null first callback must be skipped and not called, even when a second one is supplied.
    EXPECT_NO_THROW(OrvikPlayerDataManager::SetStringPlayerPref("c", "x", nullptr, after));
}

TEST(OrvikPlayerDataManagerWithoutStoreTest, SaysWhatIsMissing)
{
    // Cleared explicitly, so the outcome does not depend on which test ran before.
    OrvikPlayerDataManager::SetStore(nullptr);
    bool ran = false;
    EXPECT_THROW(OrvikPlayerDataManager::SetIntPlayerPref("a", 1, [&] { ran = true; }),
                 Engine::InvalidOperationException);
    // The missing store is detected before the first callback, so a failed call leaves no side
    // effects of the caller behind.
    EXPECT_FALSE(ran);
}

} // namespace
