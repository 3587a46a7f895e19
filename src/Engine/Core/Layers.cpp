/*
 * Translates between layer names and indices over a table of 32 strings, taken from the current
 * Context or, with none, from the built-in defaults. Lookups and masks read that table on each
 * call, so a rename shows at once. Renaming needs a current Context, while resetting without one
 * does nothing.
 */
#include "Engine/Core/Layers.h"

#include "Engine/Core/Context.h"
#include "Engine/Core/Exceptions.h"

namespace Engine
{

const std::array<std::string, LayerMask::LayerCount>& LayerMask::BuiltInNames()
{
    static const std::array<std::string, LayerCount> names = []
    {
        std::array<std::string, LayerCount> defaults;
        defaults[0] = "Default";
        defaults[1] = "TransparentFX";
        defaults[2] = "Ignore Raycast";
        defaults[4] = "Water";
        defaults[5] = "UI";
        return defaults;
    }();
    return names;
}

const std::array<std::string, LayerMask::LayerCount>& LayerMask::Names()
{
    return Context::HasCurrent() ? Context::Current()._layerNames : BuiltInNames();
}

int LayerMask::NameToLayer(std::string_view name)
{
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them,
    // which is layer 3 in the built-in table.
    if (name.empty())
    {
        return -1;
    }
    const auto& names = Names();
    for (int layer = 0; layer < LayerCount; ++layer)
    {
        // When two layers share a name, the lower index wins.
        if (names[static_cast<std::size_t>(layer)] == name)
        {
            return layer;
        }
    }
    return -1;
}

const std::string& LayerMask::LayerToName(int layer)
{
    static const std::string none;
    return layer >= 0 && layer < LayerCount ? Names()[static_cast<std::size_t>(layer)] : none;
}

std::int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names)
{
    // Built unsigned so that layer 31 can set the top bit. With the built-in names, "Default" and
    // "UI" give 1 | 32 = 33.
    std::uint32_t mask = 0;
    for (auto name : names)
    {
        const int layer = NameToLayer(name);
        if (layer >= 0)
        {
            mask |= 1u << static_cast<unsigned>(layer);
        }
    }
    return static_cast<std::int32_t>(mask);
}

void LayerMask::SetLayerName(int layer, std::string name)
{
    if (layer < 0 || layer >= LayerCount)
    {
        throw ArgumentOutOfRangeException("Layer index must be between 0 and 31, got " +
                                          std::to_string(layer) + ".");
    }
    Context::Current()._layerNames[static_cast<std::size_t>(layer)] = std::move(name);
}

void LayerMask::ResetNames()
{
    if (Context::HasCurrent())
    {
        Context::Current()._layerNames = BuiltInNames();
    }
}

} // namespace Engine
