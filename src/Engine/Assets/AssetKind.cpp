/*
 * Sorts an asset into one of four kinds, by its path first and by the shape of its parsed JSON
 * after that, and supplies the folder prefix and message wording that belong to those kinds.
 */
#include "Engine/Assets/AssetKind.h"

namespace Engine
{

namespace
{
constexpr std::string_view ScenesFolder = "Scenes/";
}

std::string SceneAssetPath(std::string_view sceneName)
{
    return std::string(ScenesFolder) + std::string(sceneName);
}

AssetKind ClassifyAsset(std::string_view path, const Json& root)
{
    if (path == ProjectSettingsPath)
    {
        return AssetKind::Settings;
    }
    if (path.starts_with(ScenesFolder))
    {
        return AssetKind::Scene;
    }
    // A root holding both "type" and "components" fails this test and ends up a Template.
    if (root.is_object() && root.contains("type") && !root.contains("components"))
    {
        return AssetKind::DataAsset;
    }
    return AssetKind::Template;
}

const char* DescribeAssetKind(AssetKind kind)
{
    switch (kind)
    {
    case AssetKind::Settings:
        return "the project settings";
    case AssetKind::Scene:
        return "a scene";
    case AssetKind::DataAsset:
        return "a data asset";
    case AssetKind::Template:
        return "a template";
    }
    return "an asset";
}

} // namespace Engine
