// The debug options panel's commands: named actions grouped by category that the game
// registers (usually from a start-up hook) and a developer runs from the panel, or a
// tool runs directly. Commands live until removed or until the application ends.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Debug
{

struct DebugCommand
{
    std::string Category;
    std::string Name;
    std::function<void()> Action;
};

class DebugOptions
{
public:
    // Adds a command, or replaces the action of the one with the same category and name.
    static void AddCommand(std::string category, std::string name, std::function<void()> action);
    static void RemoveCommand(std::string_view category, std::string_view name);
    // Runs a command now; false when there is none by that category and name.
    static bool Run(std::string_view category, std::string_view name);
    // In the order they were added.
    static const std::vector<DebugCommand>& Commands();
    // Categories in the order their first command was added.
    static std::vector<std::string> Categories();
    static void Clear();
};

} // namespace Engine::Debug
