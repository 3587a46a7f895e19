// Clips addressed by name from content ({"clip": "CoinCollected"}). The game registers a
// maker per name from a static initialiser; the library runs it once, on the first
// look-up, and keeps the clip for the rest of the process, so returned clips stay valid.
#pragma once

#include "Engine/Audio/AudioClip.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Audio
{

class AudioClipLibrary
{
public:
    using Maker = std::function<std::shared_ptr<const AudioClip>()>;

    // Registering a name twice is a programming error (InvalidOperationException).
    static bool Register(std::string name, Maker maker);
    // The clip of that name, made on first use; nullptr for an unknown name.
    static std::shared_ptr<const AudioClip> Find(std::string_view name);
    static std::vector<std::string> Names();
};

} // namespace Engine::Audio

#define LATTE_AUDIO_CONCAT_INNER(a, b) a##b
#define LATTE_AUDIO_CONCAT(a, b) LATTE_AUDIO_CONCAT_INNER(a, b)
// Registers a named clip maker (in one .cpp file only).
#define LATTE_REGISTER_AUDIO_CLIP(name, maker)                                                               \
    namespace                                                                                                \
    {                                                                                                        \
    [[maybe_unused]] const bool LATTE_AUDIO_CONCAT(latteClipRegistered_, __LINE__) =                         \
        ::Engine::Audio::AudioClipLibrary::Register(name, maker);                                            \
    }
