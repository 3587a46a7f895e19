// The sound-effects system over the real content: the persisted toggle, the mixer level it
// applies at start, the two-source rotation, pitches, and what reaches the output file
// when the coin plays with sound on and off.
#include "Game/SoundSystem/Scripts/SoundController.h"
#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Audio/AudioPlayRecorder.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Object.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Game/SoundSystem/Scripts/Configurations/SoundConfiguration.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"
#include "Support/AudioOutput.h"
#include "Support/GameFixture.h"

#include <gtest/gtest.h>

namespace
{

using Game::SoundSystem::Controllers::SoundController;
using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

// Boots the whole game over an in-memory preference store, so each test begins with no saved sound
// setting and can read back what the controller wrote. SetUp installs the store and then calls
// Start. Restart throws the application away and calls Start again over the same store, which is
// how a saved toggle is carried into a second run. Tests observe the controller through the stored
// integer, the mixer parameter, a play recorder, or the samples in the output file.
class SoundControllerTest : public Testing::GameFixture
{
protected:
    void SetUp() override
    {
        // Installed before the boot, because the boot already reads and writes the toggle through
        // this store.
        OrvikPlayerDataManager::SetStore(&Store);
        Start();
    }
    void TearDown() override
    {
        // The base teardown runs while the store is still installed. The pointer is cleared
        // afterwards, before the fixture and its Store are destroyed, so the static manager is not
        // left with a dangling address.
        GameFixture::TearDown();
        OrvikPlayerDataManager::SetStore(nullptr);
    }
    void Start()
    {
        GameFixture::SetUp();
        App->Boot();
        // One frame has to pass, since the mixer level is applied in the first frame rather than
        // during the boot itself.
        Run(1);
    }
    void Restart()
    {
        // The old application is destroyed before the next one is built. Store belongs to the
        // fixture, so its contents outlive this reset.
        App.reset();
        Start();
    }

    // Looked up on each call rather than cached, because Restart replaces the instance.
    SoundController& Controller() { return *SoundController::Instance(); }
    float MasterDecibels()
    {
        // 123 is neither of the levels the tests expect, 0 and -80, so a read that leaves the
        // variable untouched cannot pass as a real level.
        float decibels = 123.0f;
        EXPECT_TRUE(App->Assets()
                        .Load<Engine::Audio::AudioMixer>("Audio/MainMixer")
                        .GetFloat("MasterVolumeLevel", decibels));
        return decibels;
    }
    // The tests index this list, so its order matters: element 0 is expected to take the first
    // play after a start and element 1 the second.
    std::vector<Engine::Audio::AudioSource*> Sources()
    {
        return Controller().GetObject().GetComponents<Engine::Audio::AudioSource>();
    }
    // Lets the pool finish sounding, then closes the output so its file is complete.
    Testing::WaveRecording Hear()
    {
        // Ticks in real time because sound takes real time to play out, and gives up after five
        // seconds if a source is still playing.
        EXPECT_TRUE(Testing::TickInRealTimeUntil([this] { Run(1); },
                                                 [this]
                                                 {
                                                     const auto sources = Sources();
                                                     return std::none_of(sources.begin(), sources.end(),
                                                                         [](auto* source)
                                                                         { return source->IsPlaying(); });
                                                 },
                                                 5.0f));
        Engine::Audio::AudioDevice::Close();
        return Testing::ReadWaveFile(Testing::AudioOutputFile());
    }

    // A derived-class member, so it is destroyed before the members of GameFixture. Nothing may
    // still use it once TearDown has returned.
    Engine::InMemoryPreferenceStore Store;
};

TEST_F(SoundControllerTest, TheFirstRunStoresTheToggleOnAndOpensTheMixer)
{
    EXPECT_TRUE(Controller().SoundsEffectsEnabled());
    // The fallback of -1 tells a missing key apart from a stored 0 or 1, so this passes only if
    // the first run really wrote the value.
    EXPECT_EQ(Store.GetInt("orvik_sound_effects_enabled", -1), 1);
    EXPECT_EQ(MasterDecibels(), 0.0f);
    // Later tests index elements 0 and 1 and count on the rotation wrapping after two plays.
    ASSERT_EQ(Sources().size(), 2u);
}

TEST_F(SoundControllerTest, PlaysTakeTheTwoSourcesInTurnAtTheirPitches)
{
    Engine::Audio::AudioPlayRecorder recorder;
    Controller().PlayButtonDownSound();
    Controller().PlayCoinTakenSound();
    Controller().PlayButtonUpSound();
    const auto sources = Sources();
    const auto& plays = recorder.Records();
    // Asserted rather than expected, because the lines below index three records.
    ASSERT_EQ(plays.size(), 3u);
    const std::vector<const Engine::Audio::AudioSource*> used{plays[0].Source, plays[1].Source,
                                                              plays[2].Source};
    // Three plays over two sources go 0, 1 and back to 0.
    EXPECT_EQ(used, (std::vector<const Engine::Audio::AudioSource*>{sources[0], sources[1], sources[0]}));
    EXPECT_EQ(plays[0].Clip, "ButtonDown");
    EXPECT_EQ(plays[2].Clip, "ButtonUp");
    EXPECT_EQ(plays[0].Pitch, 1.0f);
    EXPECT_EQ(plays[2].Pitch, 1.0f) << "a button sound after a coin is back at pitch 1";
    EXPECT_TRUE(plays[1].OneShot);
}

TEST_F(SoundControllerTest, CoinPitchesVaryWithinAFifthOfUnity)
{
    Engine::Audio::AudioPlayRecorder recorder;
    for (int i = 0; i < 40; ++i)
    {
        Controller().PlayCoinTakenSound();
    }
    // Both start values lie outside the allowed range on the far side, so the first recorded play
    // replaces them. With no plays at all the two range checks would still pass, but the spread
    // would be 0 - 2 = -2 and the last check would fail.
    float lowest = 2.0f;
    float highest = 0.0f;
    for (const auto& play : recorder.Records())
    {
        EXPECT_EQ(play.Clip, "CoinCollected");
        lowest = std::min(lowest, play.Pitch);
        highest = std::max(highest, play.Pitch);
    }
    EXPECT_GE(lowest, 0.8f);
    EXPECT_LE(highest, 1.2f);
    // Forty draws from a range 0.4 wide have to spread by more than 0.05, which a fixed pitch
    // would not do.
    EXPECT_GT(highest - lowest, 0.05f) << "the pitch is drawn anew for each play";
}

TEST_F(SoundControllerTest, TheCoinIsHeardWithSoundOnAndSilentAtMinus80Decibels)
{
    Controller().PlayCoinTakenSound();
    // Establishes that the coin is audible in the output at all, without which the silence checked
    // later would prove nothing.
    EXPECT_GT(Hear().Peak(), 0.1f);

    Controller().ToggleSoundEffects(false);
    EXPECT_EQ(MasterDecibels(), -80.0f);
    // The mixer alone silences a play: start one on a pool source past the controller's refusal.
    Sources()[0]->PlayOneShot(App->Assets()
                                  .Load<Game::SoundSystem::Scripts::Configurations::SoundConfiguration>(
                                      "Configurations/SoundConfiguration")
                                  .CoinCollectedSound);
    const auto heard = Hear();
    // A recording without samples would say nothing about silence, so the file must hold some
    // before its peak is compared with zero.
    ASSERT_GT(heard.Samples.size(), 0u);
    EXPECT_EQ(heard.Peak(), 0.0f);
}

TEST_F(SoundControllerTest, OffSurvivesARestartRefusesPlaysAndKeepsTheSourceIndex)
{
    Controller().ToggleSoundEffects(false);
    // Here too -1 would show a missing key, so 0 means that off was written and not merely absent.
    EXPECT_EQ(Store.GetInt("orvik_sound_effects_enabled", -1), 0);
    Restart();
    EXPECT_FALSE(Controller().SoundsEffectsEnabled());
    EXPECT_EQ(MasterDecibels(), -80.0f) << "applied in the first frame after start";

    // Created after the restart, so it holds only plays made by the new controller.
    Engine::Audio::AudioPlayRecorder recorder;
    Controller().PlayCoinTakenSound();
    Controller().PlayButtonDownSound();
    EXPECT_TRUE(recorder.Records().empty());

    Controller().ToggleSoundEffects(true);
    EXPECT_EQ(MasterDecibels(), 0.0f);
    Controller().PlayButtonDownSound();
    ASSERT_EQ(recorder.Records().size(), 1u);
    EXPECT_EQ(recorder.Records()[0].Source, Sources()[0]) << "refused plays did not advance the index";
}

} // namespace
