// How content names audio: a clip is {"clip": "CoinCollected"} (a name in the
// AudioClipLibrary), a mixer group is {"asset": "Audio/MainMixer", "group": "SoundEffects"}.
// Include this in the Reflect source of a type with such fields.
#pragma once

#include "Engine/Assets/FieldReader.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioMixer.h"

#include <memory>

namespace Engine
{

template <> struct FieldTraits<std::shared_ptr<const Audio::AudioClip>>
{
    static void Read(const FieldValue& field, std::shared_ptr<const Audio::AudioClip>& value);
};

template <> struct FieldTraits<Audio::AudioMixerGroup*>
{
    static void Read(const FieldValue& field, Audio::AudioMixerGroup*& value);
};

} // namespace Engine
