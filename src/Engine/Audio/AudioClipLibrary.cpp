/*
 * Keeps a process-wide map from names to makers and fills in a clip the first time Find asks for
 * it.
 */
#include "Engine/Audio/AudioClipLibrary.h"

#include "Engine/Core/Exceptions.h"

#include <map>

namespace Engine::Audio
{

namespace
{
struct Entry
{
    AudioClipLibrary::Maker Make;
    std::shared_ptr<const AudioClip> Clip;
};

// The local static is built on first call, so static initialisers in other files can register
// whatever order they run in.
std::map<std::string, Entry, std::less<>>& Entries()
{
    static std::map<std::string, Entry, std::less<>> entries;
    return entries;
}
} // namespace

bool AudioClipLibrary::Register(std::string name, Maker maker)
{
    auto [it, added] = Entries().try_emplace(std::move(name), Entry{std::move(maker), nullptr});
    if (!added)
    {
        throw InvalidOperationException("The audio clip '" + it->first + "' is registered twice.");
    }
    return true;
}

std::shared_ptr<const AudioClip> AudioClipLibrary::Find(std::string_view name)
{
    auto it = Entries().find(name);
    if (it == Entries().end())
    {
        return nullptr;
    }
    // A maker that returns null is not remembered as done and runs again on the next look-up.
    if (!it->second.Clip)
    {
        it->second.Clip = it->second.Make();
    }
    return it->second.Clip;
}

std::vector<std::string> AudioClipLibrary::Names()
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : Entries())
    {
        names.push_back(name);
    }
    return names;
}

} // namespace Engine::Audio
