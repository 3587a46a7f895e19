/*
 * Builds a tree of volume groups from a loaded asset and computes their gains. Reflect only fills
 * plain records; OnLoaded then validates them and creates the groups and exposed parameters that
 * the look-ups search. SetFloat changes a group's volume through a parameter and has the audio
 * sources refresh their gains.
 */
#include "Engine/Audio/AudioMixer.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio
{

// Converts to an amplitude factor: 0 dB gives 1, -20 dB gives 0.1. At or below SilentDecibels the
// result is exactly 0 instead of a tiny remainder.
float DecibelsToGain(float decibels)
{
    if (decibels <= AudioMixer::SilentDecibels)
    {
        return 0.0f;
    }
    return std::pow(10.0f, decibels / 20.0f);
}

AudioMixerGroup::AudioMixerGroup(AudioMixer& mixer, std::string name, AudioMixerGroup* parent,
                                 float volumeDecibels)
    : _mixer(&mixer), _name(std::move(name)), _parent(parent), _volumeDecibels(volumeDecibels)
{
}

// Multiplies the gains up to the root, which equals adding the decibels: -6 under a parent at -14
// gives 0.1. One silent group on the way silences the result.
float AudioMixerGroup::EffectiveGain() const
{
    float gain = 1.0f;
    for (const AudioMixerGroup* group = this; group != nullptr; group = group->_parent)
    {
        gain *= DecibelsToGain(group->_volumeDecibels);
    }
    return gain;
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const
{
    for (const auto& group : _groups)
    {
        if (group->Name() == name)
        {
            return group.get();
        }
    }
    return nullptr;
}

// The pointer leads into the vector, so it holds only until a parameter is added.
const AudioMixer::ExposedParameter* AudioMixer::FindParameter(std::string_view name) const
{
    for (const auto& parameter : _parameters)
    {
        if (parameter.Name == name)
        {
            return &parameter;
        }
    }
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels)
{
    const ExposedParameter* parameter = FindParameter(name);
    // NaN has to be refused here, because std::clamp would let it through.
    if (parameter == nullptr || !std::isfinite(decibels))
    {
        return false;
    }
    parameter->Group->_volumeDecibels = std::clamp(decibels, SilentDecibels, MaxDecibels);
    // Comes after the write, so the refresh sees the new volume.
    AudioSource::RefreshGains();
    return true;
}

// Leaves the output untouched when the name is unknown.
bool AudioMixer::GetFloat(std::string_view name, float& decibels) const
{
    const ExposedParameter* parameter = FindParameter(name);
    if (parameter == nullptr)
    {
        return false;
    }
    decibels = parameter->Group->VolumeDecibels();
    return true;
}

void AudioMixer::GroupRecord::Reflect(FieldReader& reader)
{
    reader.Field("name", Name).Field("parent", Parent).Field("volume", Volume);
}

void AudioMixer::ParameterRecord::Reflect(FieldReader& reader)
{
    reader.Field("name", Name).Field("group", Group);
}

void AudioMixer::Reflect(FieldReader& reader)
{
    reader.Field("groups", _groupRecords).Field("exposedParameters", _parameterRecords);
}

// Groups are built before parameters, because a parameter stores a pointer to its group. The first
// broken rule throws.
void AudioMixer::OnLoaded()
{
    const auto fail = [this](const std::string& message)
    { throw AssetException(AssetPath() + ": " + message); };
    if (_groupRecords.empty())
    {
        fail("a mixer needs at least one group");
    }
    for (std::size_t i = 0; i < _groupRecords.size(); ++i)
    {
        const GroupRecord& record = _groupRecords[i];
        const std::string where = "group " + std::to_string(i);
        if (record.Name.empty())
        {
            fail(where + " has no name");
        }
        // Searches the groups built so far, so the second of two equal names is the one that
        // fails.
        if (FindGroup(record.Name) != nullptr)
        {
            fail("two groups are named '" + record.Name + "'");
        }
        // The finite test is needed for NaN, which compares false against both limits.
        if (!std::isfinite(record.Volume) || record.Volume < SilentDecibels || record.Volume > MaxDecibels)
        {
            fail("group '" + record.Name + "' has volume " + std::to_string(record.Volume) +
                 " dB, outside [-80, 20]");
        }
        AudioMixerGroup* parent = nullptr;
        if (!record.Parent.empty())
        {
            // Parents come first, so the groups form a tree without cycles.
            parent = FindGroup(record.Parent);
            if (parent == nullptr)
            {
                fail("group '" + record.Name + "' names the parent '" + record.Parent +
                     "', which is not a group listed before it");
            }
        }
        // Held by unique_ptr, so groups keep their addresses while the vector grows; children and
        // parameters point at them.
        _groups.push_back(std::make_unique<AudioMixerGroup>(*this, record.Name, parent, record.Volume));
    }
    for (const ParameterRecord& record : _parameterRecords)
    {
        if (FindParameter(record.Name) != nullptr)
        {
            fail("the parameter '" + record.Name + "' is exposed twice");
        }
        AudioMixerGroup* group = FindGroup(record.Group);
        if (group == nullptr)
        {
            fail("the parameter '" + record.Name + "' names the group '" + record.Group +
                 "', which the mixer does not have");
        }
        _parameters.push_back({record.Name, group});
    }
}

} // namespace Engine::Audio

LATTE_REGISTER_DATA_ASSET(Engine::Audio::AudioMixer)
