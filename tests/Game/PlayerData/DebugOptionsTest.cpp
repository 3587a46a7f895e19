// The game's panel command: ResetPreferencesAndQuit empties the store and asks to quit,
// and it is registered at every boot of the game.
#include "Game/PlayerData/DebugOptions.h"

#include "Engine/Debug/DebugOptions.h"
#include "Engine/Runtime/Application.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"
#include "Support/GameFixture.h"

#include <gtest/gtest.h>

namespace
{

using Game::Player::Scripts::Data::DebugOptions;
using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

class GameDebugOptionsTest : public Testing::GameFixture
{
protected:
    void SetUp() override
    {
        OrvikPlayerDataManager::SetStore(&Store);
        GameFixture::SetUp();
        App->Boot();
    }
    void TearDown() override
    {
        GameFixture::TearDown();
        OrvikPlayerDataManager::SetStore(nullptr);
    }

    Engine::InMemoryPreferenceStore Store;
};

TEST_F(GameDebugOptionsTest, ResetPreferencesAndQuitFromThePanelDeletesEveryKeyAndAsksToQuit)
{
    // The boot saved the fresh record; add a key of our own as well.
    OrvikPlayerDataManager::SetStringPlayerPref("Other", "value");
    ASSERT_TRUE(Store.HasKey("PlayerData"));
    ASSERT_FALSE(App->QuitRequested());

    ASSERT_TRUE(
        Engine::Debug::DebugOptions::Run(DebugOptions::Category, DebugOptions::ResetPreferencesAndQuitName));
    EXPECT_FALSE(Store.HasKey("PlayerData"));
    EXPECT_FALSE(Store.HasKey("Other"));
    EXPECT_FALSE(Store.HasKey("IsFreshSave"));
    EXPECT_TRUE(App->QuitRequested());
}

} // namespace
