#include "Engine/Assets/AssetDatabase.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/StrictJson.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Object.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Engine
{

namespace fs = std::filesystem;

AssetDatabase::AssetDatabase(fs::path root) : _root(std::move(root)) {}

bool AssetDatabase::IsValidPath(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.back() == '/')
    {
        return false;
    }
    std::size_t start = 0;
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
        throw AssetException("asset path '" + std::string(path) + "' leaves " + _root.string() +
                             " (use plain names separated by '/')");
    }
    fs::path file = _root / (std::string(path) + ".json");
    // A symlink inside the folder must not lead out of it either.
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(file, error);
    const fs::path root = fs::weakly_canonical(_root, error);
    if (!error)
    {
        auto [rootEnd, _] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
        if (rootEnd != root.end())
        {
            throw AssetException("asset path '" + std::string(path) + "' leaves " + _root.string());
        }
    }
    return file;
}

std::string AssetDatabase::DisplayName(std::string_view path) const
{
    return std::string(path) + ".json";
}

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
    if (root.contains("type") && !root.contains("components"))
    {
        throw AssetException(AssetErrorText(DisplayName(path), "", "is a data asset, not a template"));
    }
    auto created = std::make_unique<Template>(std::string(path), DisplayName(path), root);
    const Template& stored = *created;
    _templates.emplace(std::string(path), std::move(created));
    return stored;
}

DataAsset& AssetDatabase::LoadDataAsset(std::string_view path)
{
    if (auto it = _dataAssets.find(path); it != _dataAssets.end())
    {
        return *it->second;
    }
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
        ReadContext context{this, file, nullptr, nullptr};
        FieldReader reader(root, "", context);
        asset->Reflect(reader);
        reader.RejectUnknownFields({"type"}, typeName);
        asset->OnLoaded();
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

std::vector<std::string> AssetDatabase::ListAll() const
{
    std::vector<std::string> paths;
    std::error_code error;
    if (!fs::is_directory(_root, error))
    {
        throw AssetException(_root.string() + ": assets folder not found");
    }
    for (const auto& entry : fs::recursive_directory_iterator(_root))
    {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
        {
            fs::path relative = fs::relative(entry.path(), _root);
            relative.replace_extension();
            paths.push_back(relative.generic_string());
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

void AssetDatabase::CheckAll(Scene& scratch)
{
    for (const std::string& path : ListAll())
    {
        const Json& root = LoadJson(path);
        const std::string file = DisplayName(path);
        if (path == "ProjectSettings")
        {
            continue;
        }
        if (path.rfind("Scenes/", 0) == 0)
        {
            if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array())
            {
                throw AssetException(AssetErrorText(file, "", "a scene needs an \"objects\" array"));
            }
            for (std::size_t i = 0; i < root["objects"].size(); ++i)
            {
                CheckTemplateNode(*this, root["objects"][i], "/objects/" + std::to_string(i), file, scratch);
            }
        }
        else if (root.is_object() && root.contains("type") && !root.contains("components"))
        {
            LoadDataAsset(path);
        }
        else
        {
            const Template& source = GetTemplate(path);
            CheckTemplateNode(*this, source.Root(), "", source.File(), scratch);
        }
    }
}

} // namespace Engine
