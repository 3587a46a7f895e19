/*
 * Trees are built between the world's BeginConstruction and EndConstruction, then handed to the
 * caller or destroyed. CheckTree chains the other two functions, and destroys the root whether the
 * checks pass or throw. Building and removal both use the world of Context::Current(), so the
 * context must stay the same throughout.
 */
#include "Engine/Assets/StagedBuild.h"

#include "Engine/Assets/Template.h"
#include "Engine/Core/Context.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/World.h"

namespace Engine
{

Object& BuildUnwoken(AssetDatabase& assets, const Json& node, const std::string& pointer,
                     const std::string& file, Scene& scene, Transform* parent)
{
    World& world = Context::Current().GetWorld();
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
            // Reached only when ResolveReferences threw; if BuildNode threw, root was never
            // assigned.
            world.DestroyNow(*root);
        }
        throw;
    }
    world.EndConstruction();
    return *root;
}

void ValidateTree(const Object& root, const std::string& file, const std::string& pointer)
{
    for (const auto& component : root.Components())
    {
        try
        {
            component->Validate();
        }
        catch (const AssetException&)
        {
            // Caught ahead of std::exception so that it passes unchanged, without a second layer
            // of file and pointer text.
            throw;
        }
        catch (const std::exception& error)
        {
            throw AssetException(
                AssetErrorText(file, pointer, "object '" + root.HierarchyPath() + "': " + error.what()));
        }
    }
    for (const auto& child : root.Children())
    {
        // The pointer stays the root's at every depth; HierarchyPath tells which object failed.
        ValidateTree(*child, file, pointer);
    }
}

void CheckTree(AssetDatabase& assets, const Json& node, const std::string& pointer, const std::string& file,
               Scene& scratch, const std::function<void(Object& root)>& inspect)
{
    Object& root = BuildUnwoken(assets, node, pointer, file, scratch);
    World& world = Context::Current().GetWorld();
    try
    {
        ValidateTree(root, file, pointer);
        if (inspect)
        {
            // The root is destroyed after this call, so inspect must not keep the reference.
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
