// Builds object trees from content without waking them, so that a scene load and
// the asset check can look at a whole tree, and run the content checks of its
// components, before anything in it runs. A built root belongs to its scene.
#pragma once

#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Exceptions.h"

#include <functional>
#include <string>

namespace Engine
{

class AssetDatabase;
class Component;
class Object;
class Scene;
class Transform;

// Builds one root and its subtree into `scene` (under `parent`, when given) and resolves its
// references; wakes nothing. On failure nothing is left behind.
Object& BuildUnwoken(AssetDatabase& assets, const Json& node, const std::string& pointer,
                     const std::string& file, Scene& scene, Transform* parent = nullptr);

// Runs Component::Validate for every component of the tree, inactive parts included.
// A failure becomes an AssetException naming the file, the root's pointer and the object.
void ValidateTree(const Object& root, const std::string& file, const std::string& pointer);

// Builds a tree as a load would, runs its content checks, shows it to `inspect` (when given) and
// removes it again, never woken: raises what loading the node would raise.
void CheckTree(AssetDatabase& assets, const Json& node, const std::string& pointer, const std::string& file,
               Scene& scratch, const std::function<void(Object& root)>& inspect = {});

} // namespace Engine
