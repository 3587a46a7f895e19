// Loads, caches and validates the JSON content under the assets folder,
// addressed by path without extension ("Levels/Level003"). Everything it
// returns is owned by the database and valid for its lifetime.
#pragma once

#include "Engine/Assets/DataAsset.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Assets/Template.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class Scene;

class AssetDatabase
{
public:
    explicit AssetDatabase(std::filesystem::path root);

    const std::filesystem::path& Root() const { return _root; }

    // A plain relative path of name segments: no "..", no "." segments, no leading '/', no '\'.
    static bool IsValidPath(std::string_view path);
    // The file behind a path; raises AssetException for a path that leaves the assets folder.
    std::filesystem::path FileOf(std::string_view path) const;
    // The file as shown in messages: relative to the assets folder, with its extension
    // ("Configurations/LevelConfiguration.json").
    std::string DisplayName(std::string_view path) const;
    bool Exists(std::string_view path) const;

    // The parsed file, read strictly (see StrictJson.h); raises AssetException for a missing or bad file.
    const Json& LoadJson(std::string_view path);
    const Template& GetTemplate(std::string_view path);
    DataAsset& LoadDataAsset(std::string_view path);
    template <class T> T& Load(std::string_view path)
    {
        DataAsset& asset = LoadDataAsset(path);
        if (auto* typed = dynamic_cast<T*>(&asset))
        {
            return *typed;
        }
        throw AssetException(AssetErrorText(DisplayName(path), "/type",
                                            "expected a data asset of type " +
                                                std::string(SimpleName(TypeNameOf<T>())) + " here"));
    }

    // Every asset path under the root, sorted.
    std::vector<std::string> ListAll() const;
    // Validates every file: data assets load, templates and scenes build into `scratch`
    // (and are destroyed again). Raises on the first bad file.
    void CheckAll(Scene& scratch);

private:
    std::filesystem::path _root;
    std::map<std::string, std::unique_ptr<Json>, std::less<>> _json;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> _templates;
    std::map<std::string, std::unique_ptr<DataAsset>, std::less<>> _dataAssets;
    std::vector<std::string> _loading; // data assets being read, to report cycles
};

} // namespace Engine
