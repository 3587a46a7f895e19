// Feedback on every action of a played level: each zone tap sounds the button press and
// release and plays a light vibration, each delivery and the crash have their sound, the crash
// a heavy vibration, the vibration toggle silences the device, and what the sound card hears
// of a win's coin burst over the level's own sounds never reaches full scale.
#include "Game/UISystem/Scripts/Elements/ButtonFeedback.h"

#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AudioPlayRecorder.h"
#include "Engine/Haptics/Haptics.h"
#include "Engine/Particles/UIParticleEmitter.h"
#include "Game/CoffeeSystem/Scripts/Coffee.h"
#include "Game/HapticSystem/Scripts/HapticController.h"
#include "Game/SoundSystem/Scripts/SoundController.h"
#include "Game/UISystem/Scripts/Frames/LevelScreensFixture.h"
#include "Support/AudioOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{

using Engine::Haptics::HapticPreset;
using Game::CoffeeSystem::Scripts::CoffeeManager;

class ButtonFeedbackTest : public Testing::LevelScreensFixture
{
protected:
    static std::map<std::string, int> ClipCounts(const Engine::Audio::AudioPlayRecorder& recorder)
    {
        std::map<std::string, int> counts;
        for (const auto& play : recorder.Records())
        {
            ++counts[play.Clip];
        }
        return counts;
    }
    static int Count(const std::vector<HapticPreset>& played, HapticPreset preset)
    {
        return static_cast<int>(std::count(played.begin(), played.end(), preset));
    }
    static bool Crashed()
    {
        const auto& cups = CoffeeManager::Instance()->Coffees();
        return std::any_of(cups.begin(), cups.end(),
                           [](const auto& cup) { return cup && cup->HasCrashed(); });
    }
    // Plays the first level to its win with one tap per offered button; returns the taps.
    int PlayToVictory()
    {
        int taps = 0;
        for (int frame = 0; frame < 60 * 90 && Ui().CurrentPopup() == nullptr; ++frame)
        {
            if (Engine::UI::Button* button = OfferedContinueButton())
            {
                TapAt(ScreenPointOf(button->GetObject()));
                ++taps;
                continue;
            }
            Run(1);
        }
        return taps;
    }
};

TEST_F(ButtonFeedbackTest, EveryTapDeliveryAndCrashIsHeardAndTapsAndTheCrashAreFelt)
{
    BootWithSelected("Level000");
    Engine::Audio::AudioPlayRecorder recorder;
    Engine::Haptics::RecordingHapticDevice haptics;
    const int taps = PlayToVictory();
    ASSERT_NE(Ui().CurrentPopup(), nullptr);
    ASSERT_EQ(Ui().CurrentPopup()->ContextKey(), "VictoryPopup");
    ASSERT_GT(taps, 0);
    auto clips = ClipCounts(recorder);
    EXPECT_EQ(clips["ButtonDown"], taps);
    EXPECT_EQ(clips["ButtonUp"], taps);
    EXPECT_EQ(clips["Delivery"], Delivered());
    EXPECT_EQ(Count(haptics.Played(), HapticPreset::LightImpact), taps) << "one light vibration per zone tap";
    EXPECT_EQ(Count(haptics.Played(), HapticPreset::HeavyImpact), 0);

    // The same level left alone runs into a crash: heard once and felt once, heavily.
    TearDown();
    Seed = 7;
    BootWithSelected("Level000");
    Engine::Audio::AudioPlayRecorder crashRecorder;
    Engine::Haptics::RecordingHapticDevice crashHaptics;
    ASSERT_TRUE(RunUntil(&ButtonFeedbackTest::Crashed, 60 * 60));
    Run(10);
    clips = ClipCounts(crashRecorder);
    EXPECT_EQ(clips["Crash"], 1);
    EXPECT_EQ(crashHaptics.Played(), std::vector{HapticPreset::HeavyImpact});
}

TEST_F(ButtonFeedbackTest, WithVibrationOffTapsAndCrashesPlayNoHaptics)
{
    BootWithSelected("Level000");
    Game::HapticSystem::Controllers::HapticController::Instance()->ToggleHaptic(false);
    Engine::Haptics::RecordingHapticDevice haptics;
    ASSERT_GT(PlayToVictory(), 0);
    EXPECT_TRUE(haptics.Played().empty()) << "the taps";
    TearDown();
    Seed = 7;
    BootWithSelected("Level000");
    Engine::Haptics::RecordingHapticDevice crashHaptics;
    ASSERT_FALSE(Game::HapticSystem::Controllers::HapticController::Instance()->HapticEnabled());
    ASSERT_TRUE(RunUntil(&ButtonFeedbackTest::Crashed, 60 * 60));
    Run(10);
    EXPECT_TRUE(crashHaptics.Played().empty()) << "the crash";
}

TEST_F(ButtonFeedbackTest, AWinsCoinBurstOverTheLevelsSoundsStaysUnderFullScale)
{
    BootWithSelected("Level000");
    Engine::Audio::AudioPlayRecorder recorder;
    // Everything at once: the level's sounds and the win's coins flying in.
    auto& sound = *Game::SoundSystem::Controllers::SoundController::Instance();
    sound.PlayCrashSound();
    sound.PlayDeliverySound();
    sound.PlayBinSound();
    sound.PlayRefillSound();
    Ui().OpenPopupWithName("VictoryPopup");
    const auto burstDone = [&recorder]
    {
        return Ui().CurrentPopup() != nullptr &&
               Engine::FindObjectsOfType<Engine::Particles::UIParticleEmitter>(true).empty() &&
               ClipCounts(recorder)["CoinCollected"] > 0;
    };
    ASSERT_TRUE(Testing::TickInRealTimeUntil([this] { Run(1); }, burstDone, 10.0f));
    // The last coin's chime rings out.
    EXPECT_FALSE(Testing::TickInRealTimeUntil([this] { Run(1); }, [] { return false; }, 0.6f));
    Engine::Audio::AudioDevice::Close();
    const Testing::WaveRecording heard = Testing::ReadWaveFile(Testing::AudioOutputFile());
    EXPECT_GT(heard.FramesAbove(0.05f), 0) << "the sounds were heard";
    EXPECT_LT(heard.Peak(), 0.99f) << "no sample reaches full scale";
    EXPECT_GE(ClipCounts(recorder)["CoinCollected"], 5);
}

} // namespace
