// Every component and data-asset type that content may name registers here,
// from a static initialiser next to its definition (LATTE_REGISTER_COMPONENT).
// The registry creates components by name and knows which engine callbacks a type overrides.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Log/TypeName.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace Engine
{

class DataAsset;
class Object;

// What content needs to know about one component type without seeing the class itself.
struct ComponentTypeInfo
{
    std::string Name;     // the name content uses: "Coffee"
    std::string FullName; // "Game::CoffeeSystem::Scripts::Coffee"
    // Bit mask of overridden engine callbacks, filled at registration and tested by the Overrides
    // methods below.
    std::uint8_t Callbacks = 0;
    // Adds a component of this type to the object passed in and returns a reference to it.
    std::function<Component&(Object&)> Create;

    bool OverridesUpdate() const { return (Callbacks & CallbackUpdate) != 0; }
    bool OverridesFixedUpdate() const { return (Callbacks & CallbackFixedUpdate) != 0; }
    bool OverridesLateUpdate() const { return (Callbacks & CallbackLateUpdate) != 0; }
};

struct DataAssetTypeInfo
{
    std::string Name;
    std::string FullName;
    std::type_index Type;
    // The caller owns the new asset, which is only constructed: its fields still have to be read.
    std::function<std::unique_ptr<DataAsset>()> Create;
};

class ComponentRegistry
{
public:
    static ComponentRegistry& Instance();

    // Returns true so that a namespace-scope constant can be initialised with the call, which is
    // how the macros below run it before main. An empty name selects the simple class name; a name
    // already held by another type makes Add throw.
    template <class T> bool RegisterComponent(std::string name = {})
    {
        ComponentTypeInfo info;
        info.FullName = TypeNameOf<T>();
        // Needs FullName set first, because the default is cut from it:
        // "Game::CoffeeSystem::Scripts::Coffee" becomes "Coffee".
        info.Name = name.empty() ? std::string(SimpleName(info.FullName)) : std::move(name);
        info.Callbacks = ComponentCallbacksOf<T>();
        // T is fixed inside the lambda, so the component can later be created from its name alone.
        info.Create = [](Object& object) -> Component& { return AttachNew<T>(object); };
        Add(std::type_index(typeid(T)), std::move(info));
        return true;
    }

    template <class T> bool RegisterDataAsset(std::string name = {})
    {
        const std::string fullName = TypeNameOf<T>();
        // Initialised in one go and in member order, since std::type_index has no default
        // constructor and the struct cannot start out empty.
        DataAssetTypeInfo info{name.empty() ? std::string(SimpleName(fullName)) : std::move(name), fullName,
                               std::type_index(typeid(T)),
                               [] { return std::unique_ptr<DataAsset>(new T()); }};
        AddDataAsset(std::move(info));
        return true;
    }

    const ComponentTypeInfo* FindComponent(std::string_view name) const;
    const ComponentTypeInfo* FindComponent(std::type_index type) const;
    const DataAssetTypeInfo* FindDataAsset(std::string_view name) const;

private:
    // Only declared here: the body calls a member of Object, which is just forward-declared until
    // Object.h is included below the class.
    template <class T> static Component& AttachNew(Object& object);
    void Add(std::type_index type, ComponentTypeInfo info);
    void AddDataAsset(DataAssetTypeInfo info);

    // std::less<> allows lookup by string_view without building a std::string first.
    std::map<std::string, ComponentTypeInfo, std::less<>> _components;
    // Holds names rather than entries, so a search by type takes a second lookup in _components.
    std::map<std::type_index, std::string> _componentNames;
    std::map<std::string, DataAssetTypeInfo, std::less<>> _dataAssets;
};

} // namespace Engine

#include "Engine/Core/Object.h"

template <class T> Engine::Component& Engine::ComponentRegistry::AttachNew(Object& object)
{
    return object.AddComponent<T>();
}

#define LATTE_CONCAT_INNER(a, b) a##b
#define LATTE_CONCAT(a, b) LATTE_CONCAT_INNER(a, b)
// Registers a component type under its simple class name (in one .cpp file only).
#define LATTE_REGISTER_COMPONENT(Type)                                                                       \
    namespace                                                                                                \
    {                                                                                                        \
    [[maybe_unused]] const bool LATTE_CONCAT(latteRegistered_, __LINE__) =                                   \
        ::Engine::ComponentRegistry::Instance().RegisterComponent<Type>();                                   \
    }
// Registers a data-asset type under its simple class name (in one .cpp file only).
#define LATTE_REGISTER_DATA_ASSET(Type)                                                                      \
    namespace                                                                                                \
    {                                                                                                        \
    [[maybe_unused]] const bool LATTE_CONCAT(latteRegistered_, __LINE__) =                                   \
        ::Engine::ComponentRegistry::Instance().RegisterDataAsset<Type>();                                   \
    }
