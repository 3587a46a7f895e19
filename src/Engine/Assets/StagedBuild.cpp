#include "Engine/Assets/StagedBuild.h"

#include "Engine/Assets/Template.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/World.h"

namespace Engine
{

Object& BuildUnwoken(AssetDatabase& assets, const Json& node, const std::string& pointer,
                     const std::string& file, Scene& scene, Transform* parent)
{
    World& world = Application::Current().GetWorld();
    TemplateBuild build(assets);
    world.BeginConstruction();
    Object* root = nullptr;
    try
    {
        // A root whose own build fails removes itself; one whose references dangle is removed here.
        root = &build.BuildNode(node, pointer, file, scene, parent, nullptr);
        build.ResolveReferences();
    }
    catch (...)
    {
        world.EndConstruction();
        if (root != nullptr)
        {
            world.DestroyNow(*root);
        }
        throw;
    }
    world.EndConstruction();
    return *root;
}

AssetException ContentFinding(const Component& component, const std::exception& error,
                              const std::string& file, const std::string& pointer)
{
    // A check's own text names the component and its object; other errors get the object.
    const bool named = dynamic_cast<const AssetException*>(&error) != nullptr;
    const std::string text = named
                                 ? std::string(error.what())
                                 : "object '" + component.GetObject().HierarchyPath() + "': " + error.what();
    if (!component.ContentFile().empty())
    {
        return AssetException(AssetErrorText(component.ContentFile(), component.ContentPointer(), text));
    }
    return AssetException(AssetErrorText(file, pointer, text));
}

void ValidateTree(const Object& root, const std::string& file, const std::string& pointer)
{
    for (const auto& component : root.Components())
    {
        try
        {
            component->Validate();
        }
        catch (const std::exception& error)
        {
            throw ContentFinding(*component, error, file, pointer);
        }
    }
    for (const auto& child : root.Children())
    {
        ValidateTree(*child, file, pointer);
    }
}

void CheckTree(AssetDatabase& assets, const Json& node, const std::string& pointer, const std::string& file,
               Scene& scratch, const std::function<void(Object& root)>& inspect)
{
    Object& root = BuildUnwoken(assets, node, pointer, file, scratch);
    World& world = Application::Current().GetWorld();
    try
    {
        ValidateTree(root, file, pointer);
        if (inspect)
        {
            inspect(root);
        }
    }
    catch (...)
    {
        world.DestroyNow(root);
        throw;
    }
    world.DestroyNow(root);
}

} // namespace Engine
