// What an asset file is: the one place that tells scenes, templates, data assets
// and the project settings apart, by folder and content. The database, the scene
// manager and the asset check all ask here, so they can never disagree.
#pragma once

#include "Engine/Assets/FieldReader.h"

#include <string>
#include <string_view>

namespace Engine
{

enum class AssetKind
{
    Settings,  // "ProjectSettings": layer names and the fixed step, applied by the Application
    Scene,     // under "Scenes/": {"objects": [...]}, one object tree per root
    DataAsset, // a typed record: an object with a "type" and no "components"
    Template,  // anything else: one object tree
};

// Asset path of the project settings.
inline constexpr std::string_view ProjectSettingsPath = "ProjectSettings";

// "Scenes/<name>": where the scene of that name lives.
std::string SceneAssetPath(std::string_view sceneName);

// Decides by the path first (settings, scenes), then by the parsed content.
AssetKind ClassifyAsset(std::string_view path, const Json& root);

// "a scene", "a template", ... for messages.
const char* DescribeAssetKind(AssetKind kind);

} // namespace Engine
