// The vibration toggle over the real content: read without writing on a clean store,
// stored when changed, honoured by both presets and kept across a restart.
#include "Game/HapticSystem/Scripts/HapticController.h"
#include "Engine/Haptics/Haptics.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"
#include "Support/GameFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

using Engine::Haptics::HapticPreset;
using Game::HapticSystem::Controllers::HapticController;
using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

class HapticControllerTest : public Testing::GameFixture
{
protected:
    // The order matters: the store must be in place before the application reads its settings, and
    // the device belongs to the application, so it is created once that exists and before it
    // boots.
    void SetUp() override
    {
        OrvikPlayerDataManager::SetStore(&Store);
        GameFixture::SetUp();
        Device.emplace();
        App->Boot();
        Run(1);
    }
    // The store is a member of this fixture, so the manager's pointer to it is cleared, but only
    // after the application that may still use it has gone.
    void TearDown() override
    {
        GameFixture::TearDown();
        OrvikPlayerDataManager::SetStore(nullptr);
    }
    // Only the store and the device outlive the application, so a setting that survives this must
    // have been stored.
    void Restart()
    {
        App.reset();
        GameFixture::SetUp();
        Engine::Haptics::Haptics::Install(*Device); // the same device, in the new application
        App->Boot();
        Run(1);
    }
    HapticController& Controller() { return *HapticController::Instance(); }

    Engine::InMemoryPreferenceStore Store;
    std::optional<Engine::Haptics::RecordingHapticDevice> Device; // the application's
};

TEST_F(HapticControllerTest, ACleanStoreVibratesWithoutStoringTheToggle)
{
    EXPECT_TRUE(Controller().HapticEnabled());
    // The default answer is on, and asking for it must not write it.
    EXPECT_FALSE(Store.HasKey("orvik_haptic_enabled"));
    Controller().PlayLightHaptic();
    Controller().PlayHardHaptic();
    EXPECT_EQ(Device->Played(), (std::vector{HapticPreset::LightImpact, HapticPreset::HeavyImpact}));
}

TEST_F(HapticControllerTest, TurningItOffStoresTheChoiceSilencesBothPresetsAndSurvivesARestart)
{
    Controller().ToggleHaptic(false);
    // The fallback of -1 differs from both stored values, so a missing key cannot pass for "off".
    EXPECT_EQ(Store.GetInt("orvik_haptic_enabled", -1), 0);
    Controller().PlayLightHaptic();
    Controller().PlayHardHaptic();
    Controller().ToggleContinuousHaptic(true);
    EXPECT_TRUE(Device->Played().empty());
    Restart();
    EXPECT_FALSE(Controller().HapticEnabled());
    Controller().ToggleHaptic(true);
    EXPECT_EQ(Store.GetInt("orvik_haptic_enabled", -1), 1);
    Controller().PlayLightHaptic();
    // A single entry: the device was kept across the restart, so anything played while the toggle
    // was off would show here too.
    EXPECT_EQ(Device->Played(), std::vector{HapticPreset::LightImpact});
}

} // namespace
