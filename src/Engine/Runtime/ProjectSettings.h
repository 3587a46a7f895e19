// Engine-wide settings authored in assets/ProjectSettings.json and applied at start-up, read by
// the same strict field reader as every other asset:
//   {"layers": {"8": "PathAgent"}, "fixedTimestep": 0.02}
// Layer keys are indices 0-31; the engine's built-in layers (Default, TransparentFX,
// Ignore Raycast, Water, UI) keep their names.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace Engine
{

class AssetDatabase;
class FieldReader;

struct ProjectSettings
{
    std::map<int, std::string> LayerNames;
    std::optional<float> FixedTimestep; // seconds per fixed step

    void Reflect(FieldReader& reader);

    // Resets the layer names, then reads and applies the file when the assets folder has one;
    // raises AssetException for bad content.
    static void Apply(AssetDatabase& assets);
};

} // namespace Engine
