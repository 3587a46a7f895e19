/*
 * Keeps one process-wide list of named actions and lets callers add, run, remove and list them.
 * Category and name together are the key, and AddCommand keeps each pair unique. Nothing here
 * locks, so callers must stay on one thread. A teardown hook registered during static
 * initialisation empties the list when the application ends.
 */
#include "Engine/Debug/DebugOptions.h"

#include "Engine/Runtime/Application.h"

#include <algorithm>

namespace Engine::Debug
{

namespace
{
std::vector<DebugCommand>& Registry()
{
    // Built on first use, so a command can be registered during another file's static
    // initialisation.
    static std::vector<DebugCommand> commands;
    return commands;
}

auto Find(std::string_view category, std::string_view name)
{
    auto& commands = Registry();
    return std::find_if(commands.begin(), commands.end(),
                        [&](const DebugCommand& command)
                        { return command.Category == category && command.Name == name; });
}
} // namespace

void DebugOptions::AddCommand(std::string category, std::string name, std::function<void()> action)
{
    const auto found = Find(category, name);
    if (found != Registry().end())
    {
        // Replacing in place keeps the command's position in the panel's order.
        found->Action = std::move(action);
        return;
    }
    Registry().push_back({std::move(category), std::move(name), std::move(action)});
}

void DebugOptions::RemoveCommand(std::string_view category, std::string_view name)
{
    const auto found = Find(category, name);
    if (found != Registry().end())
    {
        Registry().erase(found);
    }
}

bool DebugOptions::Run(std::string_view category, std::string_view name)
{
    const auto found = Find(category, name);
    if (found == Registry().end())
    {
        return false;
    }
    // A copy: the action may add or remove commands.
    const std::function<void()> action = found->Action;
    action();
    return true;
}

const std::vector<DebugCommand>& DebugOptions::Commands()
{
    // This is the live list, so adding or removing commands can invalidate references taken from
    // it.
    return Registry();
}

std::vector<std::string> DebugOptions::Categories()
{
    std::vector<std::string> categories;
    for (const DebugCommand& command : Registry())
    {
        if (std::find(categories.begin(), categories.end(), command.Category) == categories.end())
        {
            categories.push_back(command.Category);
        }
    }
    return categories;
}

void DebugOptions::Clear()
{
    Registry().clear();
}

namespace
{
[[maybe_unused]] const bool registered = []
{
    Application::RegisterTeardownHook("DebugOptions.Clear", [] { DebugOptions::Clear(); });
    return true;
}();
} // namespace

} // namespace Engine::Debug
