// Templates: object trees authored as JSON (name, transform, layer, active flag,
// components with fields, children, nested templates with overrides).
// Instantiate builds a fresh copy and resolves its references inside the copy.
// How deep plain children and template instances may nest is in ContentLimits.h.
#pragma once

#include "Engine/Assets/FieldReader.h"
#include "Engine/Assets/TemplateRef.h"

#include <string>
#include <vector>

namespace Engine
{

class Object;
class Scene;
class Transform;

// A parsed template file; owned by the AssetDatabase, valid for its lifetime.
class Template
{
public:
    Template(std::string path, std::string file, const Json& root)
        : _path(std::move(path)), _file(std::move(file)), _root(&root)
    {
    }

    const std::string& Path() const { return _path; }
    const std::string& File() const { return _file; }
    const Json& Root() const { return *_root; }

private:
    std::string _path;
    std::string _file;
    const Json* _root;
};

// One run of building a tree: collects references and resolves them at the end.
class TemplateBuild
{
public:
    explicit TemplateBuild(AssetDatabase& assets) : _assets(assets) {}

    // Builds a node (and its subtree) into `scene` or under `parent`, without waking it.
    Object& BuildNode(const Json& node, const std::string& pointer, const std::string& file, Scene& scene,
                      Transform* parent, Object* outerScope);
    // Resolves every deferred reference; raises for a dangling one.
    void ResolveReferences();

    struct PendingReference
    {
        Object* Scope;
        std::string Path;
        std::string Wanted;
        std::string File;
        std::string Pointer;
        std::function<bool(Object&)> Assign;
        // The field the reference will be written into (nullptr when unknown).
        const void* Target = nullptr;
    };
    void Defer(PendingReference reference) { _references.push_back(std::move(reference)); }
    // Drops the references not yet resolved whose fields lie in [begin, end): an override
    // that rereads an array frees the elements they were to be written into.
    void ForgetReferencesInto(const void* begin, const void* end);

private:
    void ReadTransform(const FieldValue& field, Object& object);
    void ReadComponents(const FieldValue& field, Object& object, Object& scope);
    void ApplyOverrides(const FieldValue& field, Object& instance, Object& scope);

    AssetDatabase& _assets;
    std::vector<PendingReference> _references;
    int _objectDepth = 0;     // plain nesting in the file being read
    int _templateNesting = 0; // template instances around the node being read
};

// Builds a whole tree into a scene and wakes it (scene loads use it). On failure nothing is left behind.
Object& InstantiateInto(const Json& node, const std::string& pointer, const std::string& file, Scene& scene,
                        Transform* parent);

// Builds a node into `scratch` without waking it, resolves its references and removes it again:
// raises exactly what a real Instantiate of it would raise.
void CheckTemplateNode(AssetDatabase& assets, const Json& node, const std::string& pointer,
                       const std::string& file, Scene& scratch);

} // namespace Engine
