/*
 * Turns asset paths into checked files below one root folder and caches what they hold. FileOf
 * maps a path to disk, LoadJson parses the file once, and GetTemplate, LoadDataAsset and
 * GetSceneObjects build on that JSON after checking its shape. Each result is stored only once it
 * is complete, so a failed load leaves no entry in that result's cache. CheckAll drives the same
 * loaders over everything ListAll finds, then runs the registered content checks, which are shared
 * by all databases in the process.
 */
#include "Engine/Assets/AssetDatabase.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/StagedBuild.h"
#include "Engine/Assets/StrictJson.h"
#include "Engine/Core/Object.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace Engine
{

namespace fs = std::filesystem;

namespace
{
constexpr const char* NameRule =
    "asset names are plain names (letters, digits, '_', '-', '.', ' ') separated "
    "by '/', and content files end in \".json\"";

struct NamedContentCheck
{
    std::string Name;
    AssetDatabase::ContentCheck Run;
    std::string ClaimedTemplateFolder; // empty: none
};

// Built on first use, so a registration made during static initialisation finds a constructed list
// whatever the order of the translation units.
std::vector<NamedContentCheck>& ContentChecks()
{
    static std::vector<NamedContentCheck> checks;
    return checks;
}

bool IsClaimedByContentCheck(std::string_view path)
{
    return std::any_of(ContentChecks().begin(), ContentChecks().end(),
                       [path](const NamedContentCheck& check) {
                           // An empty claim has to be ruled out first, as every path starts with
                           // the empty string. The claim is a plain text prefix: "Levels/" covers
                           // "Levels/A" but not "LevelsOld/A".
                           return !check.ClaimedTemplateFolder.empty() &&
                                  path.starts_with(check.ClaimedTemplateFolder);
                       });
}

// Both paths canonical.
bool IsInside(const fs::path& root, const fs::path& resolved)
{
    // Compares whole path components, not characters, so "/data/assets2/x" is not inside
    // "/data/assets". The root counts as inside itself.
    auto [rootEnd, _] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    return rootEnd == root.end();
}

// A ".." segment or a leading '/' points away from the folder; anything else invalid is merely a bad name.
bool ClimbsOut(std::string_view path)
{
    // FileOf uses the answer only to choose between two error messages; IsValidPath has already
    // refused the path.
    if (path.starts_with('/'))
    {
        return true;
    }
    // Segment by segment: a ".." anywhere climbs.
    while (!path.empty())
    {
        const std::size_t slash = path.find('/');
        if (path.substr(0, slash) == "..")
        {
            return true;
        }
        if (slash == std::string_view::npos)
        {
            break;
        }
        path.remove_prefix(slash + 1);
    }
    return false;
}

// The first symbolic link on the way from the root to `relative` whose target lies outside the root.
std::optional<fs::path> EscapingLink(const fs::path& root, const fs::path& relative)
{
    std::error_code error;
    const fs::path canonicalRoot = fs::weakly_canonical(root, error);
    if (error)
    {
        return std::nullopt;
    }
    fs::path current = root;
    for (const auto& part : relative)
    {
        // Tests every step of the way: for "UI/Main.json" first the folder "UI", then the file in
        // it, so a linked folder is caught as well as a linked file.
        current /= part;
        if (!fs::is_symlink(current, error))
        {
            continue;
        }
        const fs::path target = fs::weakly_canonical(current, error);
        // A link that cannot be resolved counts as leading out.
        if (error || !IsInside(canonicalRoot, target))
        {
            return current;
        }
    }
    return std::nullopt;
}

} // namespace

AssetDatabase::AssetDatabase(fs::path root) : _root(std::move(root)) {}

bool AssetDatabase::IsValidPath(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.back() == '/')
    {
        return false;
    }
    std::size_t start = 0;
    // For "UI/Main" the segments are "UI" from 0 and "Main" from 3. A double slash gives an empty
    // segment and is refused below.
    while (start <= path.size())
    {
        const auto slash = path.find('/', start);
        const auto segment =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment.empty() || segment == "." || segment == "..")
        {
            return false;
        }
        for (char c : segment)
        {
            // Compared by explicit ranges, so the locale has no say and bytes outside ASCII are
            // refused.
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '_' || c == '-' || c == '.' || c == ' ';
            if (!plain)
            {
                return false;
            }
        }
        if (slash == std::string_view::npos)
        {
            break;
        }
        start = slash + 1;
    }
    return true;
}

fs::path AssetDatabase::FileOf(std::string_view path) const
{
    if (!IsValidPath(path))
    {
        if (ClimbsOut(path))
        {
            throw AssetException("asset path '" + std::string(path) + "' leaves " + _root.string() +
                                 " (use plain names separated by '/')");
        }
        throw AssetException("asset path '" + std::string(path) + "' is not a valid asset name: " + NameRule);
    }
    const fs::path relative = std::string(path) + ".json";
    // A symbolic link inside the folder must not lead out of it either.
    if (const auto link = EscapingLink(_root, relative))
    {
        throw AssetException("asset path '" + std::string(path) + "' leaves " + _root.string() +
                             " through the symbolic link " + link->string());
    }
    return _root / relative;
}

// Names the file relative to the root for error messages; it neither checks the path nor touches
// the disk.
std::string AssetDatabase::DisplayName(std::string_view path) const
{
    return std::string(path) + ".json";
}

// A malformed name is reported as absent, while a link leading out of the root still throws from
// FileOf.
bool AssetDatabase::Exists(std::string_view path) const
{
    if (!IsValidPath(path))
    {
        return false;
    }
    std::error_code error;
    return fs::is_regular_file(FileOf(path), error);
}

const Json& AssetDatabase::LoadJson(std::string_view path)
{
    // A cached path returns without touching the disk, so later edits to the file are not seen
    // through this database.
    if (auto it = _json.find(path); it != _json.end())
    {
        return *it->second;
    }
    const fs::path file = FileOf(path);
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
    {
        throw AssetException(
            AssetErrorText(DisplayName(path), "", "asset '" + std::string(path) + "' not found"));
    }
    std::stringstream text;
    text << stream.rdbuf();
    // Parsed before anything is stored: if this throws, the next call reads the file again. The
    // heap allocation keeps the returned reference in place when the pointer moves into the map.
    auto parsed = std::make_unique<Json>(ParseStrictJson(text.str(), DisplayName(path)));
    const Json& stored = *parsed;
    _json.emplace(std::string(path), std::move(parsed));
    return stored;
}

const Template& AssetDatabase::GetTemplate(std::string_view path)
{
    if (auto it = _templates.find(path); it != _templates.end())
    {
        return *it->second;
    }
    const Json& root = LoadJson(path);
    if (!root.is_object())
    {
        throw AssetException(AssetErrorText(DisplayName(path), "", "a template must be a JSON object"));
    }
    // A scene, settings file or data asset can also be a JSON object, so the kind is checked
    // before a Template is made of it.
    if (const AssetKind kind = ClassifyAsset(path, root); kind != AssetKind::Template)
    {
        throw AssetException(AssetErrorText(
            DisplayName(path), "", std::string("is ") + DescribeAssetKind(kind) + ", not a template"));
    }
    auto created = std::make_unique<Template>(std::string(path), DisplayName(path), root);
    const Template& stored = *created;
    _templates.emplace(std::string(path), std::move(created));
    return stored;
}

// Hands out one shared, mutable instance per path: a change made through the reference is seen by
// every later caller.
DataAsset& AssetDatabase::LoadDataAsset(std::string_view path)
{
    if (auto it = _dataAssets.find(path); it != _dataAssets.end())
    {
        return *it->second;
    }
    // _loading holds the paths whose load is still under way. If A refers to B and B to A, the
    // list is A, B when A is asked for again, and this throws instead of recursing without end.
    if (std::find(_loading.begin(), _loading.end(), path) != _loading.end())
    {
        throw AssetException(
            AssetErrorText(DisplayName(path), "", "data asset refers to itself through its fields"));
    }
    const Json& root = LoadJson(path);
    const std::string file = DisplayName(path);
    if (!root.is_object() || !root.contains("type") || !root["type"].is_string())
    {
        throw AssetException(AssetErrorText(file, root.is_object() ? "/type" : "",
                                            "a data asset needs a \"type\" naming its kind"));
    }
    if (const AssetKind kind = ClassifyAsset(path, root); kind != AssetKind::DataAsset)
    {
        throw AssetException(
            AssetErrorText(file, "", std::string("is ") + DescribeAssetKind(kind) + ", not a data asset"));
    }
    const std::string typeName = root["type"].get<std::string>();
    const DataAssetTypeInfo* type = ComponentRegistry::Instance().FindDataAsset(typeName);
    if (type == nullptr)
    {
        throw AssetException(AssetErrorText(file, "/type", "unknown data asset type '" + typeName + "'"));
    }
    std::unique_ptr<DataAsset> asset = type->Create();
    asset->_assetPath = std::string(path);
    _loading.emplace_back(path);
    try
    {
        // The context carries this database, so reading a field can lead back into LoadDataAsset
        // for another path.
        ReadContext context{this, file, nullptr, nullptr};
        FieldReader reader(root, "", context);
        asset->Reflect(reader);
        // Runs after Reflect, once the asset has asked for its fields. "type" is exempt because it
        // was read here and not by Reflect.
        reader.RejectUnknownFields({"type"}, typeName);
        // The path is still in _loading and the asset not yet stored, so asking for the same path
        // from OnLoaded ends in the self-reference error.
        asset->OnLoaded();
    }
    catch (const AssetException& error)
    {
        // Both handlers take the path off again; left behind, it would make a later attempt look
        // like a self-reference.
        _loading.pop_back();
        // Messages name the file as it is on disk, also where a reader began with the asset path.
        const std::string_view text = error.what();
        // For "Data/Shop" the text "Data/Shop: bad" becomes "Data/Shop.json: bad". A message that
        // already has the extension does not match, since '.' follows the path where ':' is
        // expected, and goes on unchanged.
        const std::string bare = std::string(path) + ": ";
        if (!text.starts_with(bare))
        {
            throw;
        }
        throw AssetException(file + ": " + std::string(text.substr(bare.size())));
    }
    catch (...)
    {
        _loading.pop_back();
        throw;
    }
    _loading.pop_back();
    DataAsset& stored = *asset;
    _dataAssets.emplace(std::string(path), std::move(asset));
    return stored;
}

const Json& AssetDatabase::GetSceneObjects(std::string_view sceneName)
{
    const std::string path = SceneAssetPath(sceneName);
    const Json& root = LoadJson(path);
    const std::string file = DisplayName(path);
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array())
    {
        throw AssetException(AssetErrorText(file, "", "a scene needs an \"objects\" array"));
    }
    // Any other key is an error, so a misspelt one cannot go unnoticed.
    for (const auto& [key, value] : root.items())
    {
        if (key != "objects")
        {
            throw AssetException(
                AssetErrorText(file, JsonPointerAppend("", key), "unknown key '" + key + "' of a scene"));
        }
    }
    return root["objects"];
}

// Returns paths in the form the loaders take, without extension and with '/' between segments. The
// first entry that breaks a rule ends the walk with an exception.
std::vector<std::string> AssetDatabase::ListAll() const
{
    std::error_code error;
    if (!fs::is_directory(_root, error))
    {
        throw AssetException(_root.string() + ": assets folder not found");
    }
    const fs::path canonicalRoot = fs::canonical(_root);
    std::vector<std::string> paths;
    // Links to folders are not followed, so the walk never leaves the folder; a link is listed
    // like the file it leads to, once its target is known to lie inside.
    for (const auto& entry : fs::recursive_directory_iterator(_root))
    {
        const fs::path& file = entry.path();
        if (entry.is_symlink())
        {
            // canonical needs an existing target, so a dangling link fails here.
            const fs::path target = fs::canonical(file, error);
            if (error)
            {
                throw AssetException(file.string() + ": symbolic link to nothing (" +
                                     fs::read_symlink(file, error).string() + " does not exist)");
            }
            if (!IsInside(canonicalRoot, target))
            {
                throw AssetException(file.string() + ": symbolic link leads outside the assets folder " +
                                     _root.string() + " (to " + target.string() + ")");
            }
        }
        // This test follows links, so a link to a folder inside the root is passed over: neither
        // listed nor walked.
        if (entry.is_directory())
        {
            continue;
        }
        fs::path relative = file.lexically_relative(_root);
        const bool json = entry.is_regular_file() && relative.extension() == ".json";
        // Drops only the last extension: "UI/Main.v2.json" becomes "UI/Main.v2".
        relative.replace_extension();
        if (!json || !IsValidPath(relative.generic_string()))
        {
            throw AssetException(file.string() + ": not a valid asset file name: " + NameRule);
        }
        paths.push_back(relative.generic_string());
    }
    // Directory order is unspecified; sorting makes CheckAll visit files, and so meet the first
    // error, in the same order each time.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Stops at the first problem, as the loaders throw. The content checks come last, so they run only
// when every file has passed its own check.
void AssetDatabase::CheckAll(Scene& scratch)
{
    const std::vector<std::string> paths = ListAll();
    if (paths.empty())
    {
        throw AssetException(_root.string() + ": the assets folder holds no content");
    }
    for (const std::string& path : paths)
    {
        const Json& root = LoadJson(path);
        switch (ClassifyAsset(path, root))
        {
        case AssetKind::Settings:
            // Read (and so checked) when the application starts.
            break;
        case AssetKind::Scene:
        {
            // Cuts off the part SceneAssetPath puts in front, because GetSceneObjects adds it
            // again.
            const std::string sceneName = path.substr(SceneAssetPath("").size());
            const Json& objects = GetSceneObjects(sceneName);
            for (std::size_t i = 0; i < objects.size(); ++i)
            {
                // The pointer locates the object in error messages: "/objects/3" is the fourth
                // one.
                CheckTree(*this, objects[i], JsonPointerAppend("/objects", i), DisplayName(path), scratch);
            }
            break;
        }
        case AssetKind::DataAsset:
            LoadDataAsset(path);
            break;
        case AssetKind::Template:
        {
            // A claimed template has been parsed and classified by now; its tree is left to the
            // content checks below.
            if (IsClaimedByContentCheck(path))
            {
                break;
            }
            const Template& source = GetTemplate(path);
            CheckTree(*this, source.Root(), "", source.File(), scratch);
            break;
        }
        }
    }
    for (const auto& check : ContentChecks())
    {
        check.Run(*this, scratch);
    }
}

// Adds to the process-wide list without looking for duplicates, so a check registered twice runs
// twice. It has to be registered before CheckAll starts to take part in that run.
void AssetDatabase::RegisterContentCheck(std::string name, ContentCheck check,
                                         std::string claimedTemplateFolder)
{
    ContentChecks().push_back({std::move(name), std::move(check), std::move(claimedTemplateFolder)});
}

} // namespace Engine
