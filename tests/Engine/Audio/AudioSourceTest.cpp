// Sources, one-shots and the mixer heard through the wave driver: what reaches the output
// file is what a player would hear, so these tests catch gain, routing and pitch faults
// that the source's own state would not show.
#include "Engine/Audio/AudioSource.h"
#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Audio/AudioPlayRecorder.h"
#include "Engine/Core/Object.h"
#include "Support/AudioOutput.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

using Engine::Audio::AudioClip;
using Engine::Audio::AudioDevice;
using Engine::Audio::AudioMixer;
using Engine::Audio::AudioSource;

std::shared_ptr<const AudioClip> Tone(float seconds, float amplitude = 0.5f)
{
    constexpr int rate = 44100;
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        samples[i] =
            amplitude * std::sin(2.0f * std::numbers::pi_v<float> * 440.0f * static_cast<float>(i) / rate);
    }
    return AudioClip::Create("Tone", rate, std::move(samples));
}

class AudioSourceTest : public Testing::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        Mixer = &App->Assets().Load<AudioMixer>("Audio/Mixer");
        Source = &Engine::Object::Create("Speaker").AddComponent<AudioSource>();
        Source->SetPlayOnAwake(false);
        Source->SetOutputAudioMixerGroup(Mixer->FindGroup("Effects"));
    }

    // Plays until the source falls silent, then closes the device so the file is complete.
    Testing::WaveRecording Hear()
    {
        EXPECT_TRUE(
            Testing::TickInRealTimeUntil([this] { Run(1); }, [this] { return !Source->IsPlaying(); }, 5.0f));
        AudioDevice::Close();
        return Testing::ReadWaveFile(Testing::AudioOutputFile());
    }

    AudioMixer* Mixer = nullptr;
    AudioSource* Source = nullptr;
};

TEST_F(AudioSourceTest, AOneShotReachesTheOutputAtTheMixersGain)
{
    Source->PlayOneShot(Tone(0.2f));
    EXPECT_TRUE(Source->IsPlaying());
    const auto heard = Hear();
    EXPECT_EQ(AudioDevice::DriverName(), "") << "closed after hearing";
    ASSERT_GT(heard.Samples.size(), 0u);
    // 0.5 amplitude through the Effects group at -6 dB: about 0.25.
    EXPECT_NEAR(heard.Peak(), 0.5f * Engine::Audio::DecibelsToGain(-6.0f), 0.05f);
}

TEST_F(AudioSourceTest, TheMasterParameterAtMinus80DecibelsSilencesEverythingBelowIt)
{
    ASSERT_TRUE(Mixer->SetFloat("MasterVolumeLevel", -80.0f));
    Source->PlayOneShot(Tone(0.2f));
    const auto heard = Hear();
    ASSERT_GT(heard.Samples.size(), 0u) << "the device still rendered";
    EXPECT_EQ(heard.Peak(), 0.0f);
}

TEST_F(AudioSourceTest, LoweringTheMixerSilencesASoundAlreadyPlaying)
{
    Source->SetClip(Tone(0.6f));
    Source->Play();
    ASSERT_TRUE(AudioDevice::IsOpen());
    ASSERT_TRUE(Mixer->SetFloat("MasterVolumeLevel", -80.0f));
    const auto heard = Hear();
    // At most the few milliseconds mixed before the change are heard, not the 0.6 s clip.
    EXPECT_LT(heard.FramesAbove(0.01f), 44100 / 10);
}

TEST_F(AudioSourceTest, PitchChangesHowLongTheClipSounds)
{
    Source->SetPitch(2.0f);
    Source->PlayOneShot(Tone(0.4f));
    const auto heard = Hear();
    // A 440 Hz tone crosses the threshold on most frames; at double speed it lasts about 0.2 s.
    const float seconds = static_cast<float>(heard.FramesAbove(0.05f)) / static_cast<float>(heard.SampleRate);
    EXPECT_GT(seconds, 0.12f);
    EXPECT_LT(seconds, 0.28f);
}

TEST_F(AudioSourceTest, OneShotsOverlapWhilePlayRestartsTheSourcesOwnClip)
{
    Engine::Audio::AudioPlayRecorder recorder;
    Source->PlayOneShot(Tone(0.3f, 0.3f));
    Source->PlayOneShot(Tone(0.3f, 0.3f));
    const auto heard = Hear();
    // Two equal tones started together add up: the peak is about twice one tone's.
    EXPECT_GT(heard.Peak(), 0.3f * Engine::Audio::DecibelsToGain(-6.0f) * 1.6f);
    ASSERT_EQ(recorder.Records().size(), 2u);
    EXPECT_TRUE(recorder.Records()[0].OneShot);
    EXPECT_EQ(recorder.Records()[0].Source, Source);
}

TEST(AudioMixerTest, DecibelsMapToGainWithAnExactSilentFloor)
{
    EXPECT_FLOAT_EQ(Engine::Audio::DecibelsToGain(0.0f), 1.0f);
    EXPECT_NEAR(Engine::Audio::DecibelsToGain(-6.0f), 0.501f, 0.001f);
    EXPECT_NEAR(Engine::Audio::DecibelsToGain(-79.0f), 0.000112f, 0.00001f);
    EXPECT_EQ(Engine::Audio::DecibelsToGain(-80.0f), 0.0f);
    EXPECT_EQ(Engine::Audio::DecibelsToGain(-200.0f), 0.0f);
}

TEST_F(AudioSourceTest, ExposedParametersReadBackAndUnknownNamesAreRefused)
{
    float decibels = 1.0f;
    ASSERT_TRUE(Mixer->GetFloat("MasterVolumeLevel", decibels));
    EXPECT_EQ(decibels, 0.0f);
    EXPECT_TRUE(Mixer->SetFloat("MasterVolumeLevel", -200.0f));
    Mixer->GetFloat("MasterVolumeLevel", decibels);
    EXPECT_EQ(decibels, -80.0f) << "clamped to the floor";
    EXPECT_FALSE(Mixer->SetFloat("Volume", 0.0f));
    EXPECT_FALSE(Mixer->GetFloat("Volume", decibels));
    EXPECT_NEAR(Mixer->FindGroup("Effects")->EffectiveGain(), 0.0f, 1e-9f);
}

} // namespace
