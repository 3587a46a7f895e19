/*
 * Reads audio references from content into live pointers. A clip name goes through the
 * AudioClipLibrary, and a mixer group goes through its loaded mixer asset. Null content gives a
 * null pointer, while a name that cannot be found is an error.
 */
#include "Engine/Audio/AudioFields.h"

#include "Engine/Audio/AudioClipLibrary.h"

namespace Engine
{

void FieldTraits<std::shared_ptr<const Audio::AudioClip>>::Read(
    const FieldValue& field, std::shared_ptr<const Audio::AudioClip>& value)
{
    value.reset();
    if (field.Value.is_null())
    {
        return;
    }
    const std::string name = ReadReferencePath(field, "clip");
    value = Audio::AudioClipLibrary::Find(name);
    if (!value)
    {
        std::string known;
        // Lists the registered names so that a typo can be corrected from the message alone.
        for (const auto& entry : Audio::AudioClipLibrary::Names())
        {
            known += (known.empty() ? "" : ", ") + entry;
        }
        field.Member("clip").Fail("no audio clip is named '" + name + "' (known clips: " + known + ")");
    }
}

void FieldTraits<Audio::AudioMixerGroup*>::Read(const FieldValue& field, Audio::AudioMixerGroup*& value)
{
    value = nullptr;
    if (field.Value.is_null())
    {
        return;
    }
    // Exactly two members with both keys present means that no unknown key can slip in.
    if (!field.Value.is_object() || field.Value.size() != 2 || !field.Value.contains("asset") ||
        !field.Value.contains("group"))
    {
        field.Expected("{\"asset\": \"...\", \"group\": \"...\"}");
    }
    const FieldValue asset = field.Member("asset");
    const FieldValue group = field.Member("group");
    if (!asset.Value.is_string())
    {
        asset.Expected("a string");
    }
    if (!group.Value.is_string())
    {
        group.Expected("a string");
    }
    // The loader returns data assets of different kinds, so the cast checks that this one is a
    // mixer.
    auto* mixer =
        dynamic_cast<Audio::AudioMixer*>(&LoadDataAssetField(asset, asset.Value.get<std::string>()));
    if (mixer == nullptr)
    {
        asset.Fail("asset '" + asset.Value.get<std::string>() + "' is not an AudioMixer");
    }
    // The group belongs to the mixer; the field holds a plain pointer and does not own it.
    value = mixer->FindGroup(group.Value.get<std::string>());
    if (value == nullptr)
    {
        group.Fail("the mixer '" + mixer->AssetPath() + "' has no group '" + group.Value.get<std::string>() +
                   "'");
    }
}

} // namespace Engine
