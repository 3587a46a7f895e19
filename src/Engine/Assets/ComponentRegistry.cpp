/*
 * Keeps two tables keyed by name, one for components and one for data assets, plus a type-to-name
 * index that leads back into the component table. Registration fills them, and the Find methods
 * hand out pointers to the stored entries, or null for an unknown key.
 */
#include "Engine/Assets/ComponentRegistry.h"

#include "Engine/Assets/DataAsset.h"
#include "Engine/Core/Exceptions.h"

namespace Engine
{

// Built on first use, so static initialisers in other source files can register whatever order
// they run in.
ComponentRegistry& ComponentRegistry::Instance()
{
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Add(std::type_index type, ComponentTypeInfo info)
{
    if (auto existing = _components.find(info.Name); existing != _components.end())
    {
        // The same full name again is a harmless repeat and the first entry stays; only two
        // different types claiming one name throw.
        if (existing->second.FullName != info.FullName)
        {
            throw InvalidOperationException("Component name '" + info.Name + "' is registered twice: " +
                                            existing->second.FullName + " and " + info.FullName);
        }
        return;
    }
    // Copies the name while info is intact; the next line moves it away.
    _componentNames.emplace(type, info.Name);
    _components.emplace(info.Name, std::move(info));
}

void ComponentRegistry::AddDataAsset(DataAssetTypeInfo info)
{
    if (auto existing = _dataAssets.find(info.Name); existing != _dataAssets.end())
    {
        if (existing->second.FullName != info.FullName)
        {
            throw InvalidOperationException("Data asset name '" + info.Name + "' is registered twice: " +
                                            existing->second.FullName + " and " + info.FullName);
        }
        return;
    }
    _dataAssets.emplace(info.Name, std::move(info));
}

const ComponentTypeInfo* ComponentRegistry::FindComponent(std::string_view name) const
{
    auto it = _components.find(name);
    return it != _components.end() ? &it->second : nullptr;
}

const ComponentTypeInfo* ComponentRegistry::FindComponent(std::type_index type) const
{
    auto it = _componentNames.find(type);
    return it != _componentNames.end() ? FindComponent(it->second) : nullptr;
}

const DataAssetTypeInfo* ComponentRegistry::FindDataAsset(std::string_view name) const
{
    auto it = _dataAssets.find(name);
    return it != _dataAssets.end() ? &it->second : nullptr;
}

} // namespace Engine
