// The 32 object layers by name. Names come from assets/ProjectSettings.json
// (read at start-up); the engine's own are Default (0) and UI (5). The names belong to the
// running application; with none running the built-in names answer.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine
{

class LayerMask
{
public:
    static constexpr int LayerCount = 32;

    // Layer index of a name, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    // Mask with one bit per named layer; unknown names add nothing.
    static std::int32_t GetMask(std::initializer_list<std::string_view> names);
    // Throws InvalidOperationException when no application runs.
    static void SetLayerName(int layer, std::string name);
    // Back to the engine's built-in names only.
    static void ResetNames();
    static const std::array<std::string, LayerCount>& BuiltInNames();

private:
    static const std::array<std::string, LayerCount>& Names();
};

} // namespace Engine
