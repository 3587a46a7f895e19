// Base of typed data assets (configurations): a record read from one JSON file
// under assets/ by its own Reflect. The AssetDatabase owns every loaded asset;
// pointers to one stay valid for the life of the database.
#pragma once

#include <string>

namespace Engine
{

class FieldReader;

class DataAsset
{
public:
    virtual ~DataAsset() = default;

    // Asset path without extension, e.g. "Configurations/LevelConfiguration".
    const std::string& AssetPath() const { return _assetPath; }
    // The file as messages name it: "Configurations/LevelConfiguration.json".
    std::string AssetFile() const { return _assetPath + ".json"; }

    virtual void Reflect(FieldReader& reader) = 0;
    // Called once every field has been read; throw AssetException for inconsistent content.
    virtual void OnLoaded() {}

private:
    friend class AssetDatabase;
    std::string _assetPath;
};

} // namespace Engine
