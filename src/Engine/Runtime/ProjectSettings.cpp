/*
 * Reads the project settings asset and passes its layer names and fixed step on to LayerMask and
 * Time. Apply resets the layer names, then lets Reflect fill a local ProjectSettings through a
 * FieldReader, while a FieldTraits specialisation checks the layer table entry by entry. Nothing
 * is handed on until the whole document has been accepted, so bad content leaves the names as the
 * reset left them and the fixed step unchanged.
 */
#include "Engine/Runtime/ProjectSettings.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Time.h"

namespace Engine
{

namespace
{
constexpr const char* SettingsPath = "ProjectSettings";
// A fixed step longer than this would make physics too coarse to be meant.
constexpr double LongestFixedStep = 1.0;
// A thousand physics steps a second at most: below that the capped catch-up would leave the
// simulation crawling behind game time.
constexpr double ShortestFixedStep = 0.001;

// A type of its own lets FieldTraits choose the layer parser for this map; the pointer makes it
// write straight into the caller's map, which must outlive the read.
struct LayerNameTable
{
    std::map<int, std::string>* Names;
};

// "8" -> 8 for the decimal indices 0-31 only: no sign, no leading zero, nothing after the digits.
std::optional<int> ParseLayerIndex(const std::string& text)
{
    // Refusing leading zeros gives each index a single spelling, so "8" and "08" cannot both name
    // layer 8. "31" becomes 3 * 10 + 1 and passes, while "32" is all digits but fails the final
    // range check.
    if (text.empty() || text.size() > 2 || (text.size() > 1 && text[0] == '0'))
    {
        return std::nullopt;
    }
    int index = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
        {
            return std::nullopt;
        }
        index = index * 10 + (c - '0');
    }
    return index < LayerMask::LayerCount ? std::optional<int>(index) : std::nullopt;
}
} // namespace

template <> struct FieldTraits<LayerNameTable>
{
    static void Read(const FieldValue& field, LayerNameTable& value)
    {
        if (!field.Value.is_object())
        {
            field.Expected("an object of \"index\": \"name\"");
        }
        value.Names->clear();
        for (const auto& [key, name] : field.Value.items())
        {
            const FieldValue entry = field.Member(key);
            const std::optional<int> index = ParseLayerIndex(key);
            if (!index)
            {
                entry.Fail("'" + key + "' is not a layer index (expected a whole number from 0 to " +
                           std::to_string(LayerMask::LayerCount - 1) + ")");
            }
            std::string layerName;
            FieldTraits<std::string>::Read(entry, layerName);
            if (layerName.empty())
            {
                entry.Fail("a layer name cannot be empty");
            }
            // Apply has just reset the names, so a name found here is a built-in one. Repeating it
            // unchanged for its own index is accepted.
            const std::string& builtIn = LayerMask::LayerToName(*index);
            if (!builtIn.empty() && builtIn != layerName)
            {
                entry.Fail("layer " + key + " is the engine's built-in layer '" + builtIn +
                           "' and cannot be renamed to '" + layerName + "'");
            }
            // With "8" and "9" both called "PathAgent", the second entry to be read fails.
            for (const auto& [other, otherName] : *value.Names)
            {
                if (otherName == layerName)
                {
                    entry.Fail("layer name '" + layerName + "' is already given to layer " +
                               std::to_string(other));
                }
            }
            // Catches a built-in name given to a different index; a negative result means no layer
            // has that name yet.
            const int builtInIndex = LayerMask::NameToLayer(layerName);
            if (builtInIndex >= 0 && builtInIndex != *index)
            {
                entry.Fail("layer name '" + layerName + "' is the engine's built-in layer " +
                           std::to_string(builtInIndex));
            }
            value.Names->emplace(*index, std::move(layerName));
        }
    }
};

void ProjectSettings::Reflect(FieldReader& reader)
{
    LayerNameTable layers{&LayerNames};
    reader.Field("layers", layers)
        .Field("fixedTimestep", FixedTimestep, Range::Between(ShortestFixedStep, LongestFixedStep));
}

void ProjectSettings::Apply(AssetDatabase& assets)
{
    // Comes before the existence check, so names set earlier in the process are cleared even when
    // there is no settings file.
    LayerMask::ResetNames();
    if (!assets.Exists(SettingsPath))
    {
        return;
    }
    const Json& root = assets.LoadJson(SettingsPath);
    ReadContext context{&assets, assets.DisplayName(SettingsPath), nullptr, nullptr};
    FieldReader reader(root, "", context);
    ProjectSettings settings;
    settings.Reflect(reader);
    reader.RejectUnknownFields({}, "the project settings");
    for (const auto& [index, name] : settings.LayerNames)
    {
        LayerMask::SetLayerName(index, name);
    }
    // Without the field, the fixed step already in force stays.
    if (settings.FixedTimestep)
    {
        Time::SetFixedDeltaTime(*settings.FixedTimestep);
    }
}

} // namespace Engine
