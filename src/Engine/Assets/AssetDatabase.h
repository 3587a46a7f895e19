// Loads, caches and validates the JSON content under the assets folder,
// addressed by path without extension ("Levels/Level003"). Everything it
// returns is owned by the database and valid for its lifetime.
#pragma once

#include "Engine/Assets/AssetKind.h"
#include "Engine/Assets/DataAsset.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Assets/Template.h"

#include <filesystem>
#include <functional>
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
    // The file behind a path. Raises AssetException for a path that is not a plain asset name,
    // and for one that a symbolic link inside the folder leads out of (naming the link).
    std::filesystem::path FileOf(std::string_view path) const;
    // The file as shown in messages: relative to the assets folder, with its extension
    // ("Configurations/LevelConfiguration.json").
    std::string DisplayName(std::string_view path) const;
    bool Exists(std::string_view path) const;

    // The parsed file, read strictly (see StrictJson.h); raises AssetException for a missing or bad file.
    const Json& LoadJson(std::string_view path);
    const Template& GetTemplate(std::string_view path);
    // The "objects" array of the scene of that name (not its path: "GameScene").
    const Json& GetSceneObjects(std::string_view sceneName);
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

    // Every asset path under the root, sorted. Raises AssetException for an entry the game could
    // not address or must not read: a file that is not "<plain name>.json", a symbolic link whose
    // target lies outside the folder or does not exist. Nothing outside the folder is visited.
    std::vector<std::string> ListAll() const;
    // Validates everything the game needs to start: every file loads as its kind (data assets
    // read, templates and scenes build into `scratch` with their components' content checks, and
    // are destroyed again, unwoken), then every registered content check runs. An empty folder
    // fails. Raises on the first fault, naming the file and the JSON pointer.
    void CheckAll(Scene& scratch);

    // A check of content as a whole (lists that must name existing things, catalogues that must
    // not repeat themselves), registered once per process by static initialisers of the game,
    // which the engine cannot name. Run by CheckAll in registration order; raises AssetException.
    // A check that claims a folder of templates ("Levels/") builds and checks them itself: CheckAll
    // then leaves them out of its own pass, so the faults it reports for them are the check's,
    // which knows what the content means and where in the file to point.
    using ContentCheck = std::function<void(AssetDatabase& assets, Scene& scratch)>;
    static void RegisterContentCheck(std::string name, ContentCheck check,
                                     std::string claimedTemplateFolder = {});

private:
    std::filesystem::path _root;
    std::map<std::string, std::unique_ptr<Json>, std::less<>> _json;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> _templates;
    std::map<std::string, std::unique_ptr<DataAsset>, std::less<>> _dataAssets;
    std::vector<std::string> _loading; // data assets being read, to report cycles
};

} // namespace Engine
