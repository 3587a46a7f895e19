// A mixer authored as a data asset: a tree of groups, each with a volume in decibels, and
// named parameters that expose a group's volume to code ("MasterVolumeLevel"). A source
// routed to a group plays at the product of the gains from that group up to the root.
// The asset database owns mixers; groups live as long as their mixer.
#pragma once

#include "Engine/Assets/DataAsset.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Audio
{

class AudioMixer;

// Decibels to linear gain: 0 dB is unity; SilentDecibels and below are exact silence.
float DecibelsToGain(float decibels);

class AudioMixerGroup
{
public:
    AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent, float volumeDecibels);

    const std::string& Name() const { return _name; }
    AudioMixer& Mixer() const { return *_mixer; }
    AudioMixerGroup* Parent() const { return _parent; }
    float VolumeDecibels() const { return _volumeDecibels; }
    // Linear gain of this group and every group above it.
    float EffectiveGain() const;

private:
    friend class AudioMixer;

    AudioMixer* _mixer;
    std::string _name;
    AudioMixerGroup* _parent;
    float _volumeDecibels;
};

class AudioMixer : public DataAsset
{
public:
    static constexpr float SilentDecibels = -80.0f;
    static constexpr float MaxDecibels = 20.0f;

    // The group of that name, or nullptr.
    AudioMixerGroup* FindGroup(std::string_view name) const;
    const std::vector<std::unique_ptr<AudioMixerGroup>>& Groups() const { return _groups; }

    // Sets an exposed parameter, in decibels (clamped to [SilentDecibels, MaxDecibels]); takes effect
    // at once on every source routed through its group, those already playing included.
    // False (and no change) for a name the mixer does not expose.
    bool SetFloat(std::string_view name, float decibels);
    bool GetFloat(std::string_view name, float& decibels) const;

    void Reflect(FieldReader& reader) override;
    void OnLoaded() override;

private:
    struct GroupRecord
    {
        std::string Name;
        std::string Parent;
        float Volume = 0.0f;
        void Reflect(FieldReader& reader);
    };
    struct ParameterRecord
    {
        std::string Name;
        std::string Group;
        void Reflect(FieldReader& reader);
    };
    struct ExposedParameter
    {
        std::string Name;
        AudioMixerGroup* Group;
    };

    const ExposedParameter* FindParameter(std::string_view name) const;

    std::vector<GroupRecord> _groupRecords;
    std::vector<ParameterRecord> _parameterRecords;
    std::vector<std::unique_ptr<AudioMixerGroup>> _groups;
    std::vector<ExposedParameter> _parameters;
};

} // namespace Engine::Audio
