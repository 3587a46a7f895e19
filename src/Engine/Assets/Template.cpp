/*
 * Turns JSON nodes into live object trees. BuildNode creates the object for a node, or recurses
 * into another template's root when the node places one, then applies name, layer, transform,
 * components and overrides and recurses into the children. References between objects wait in the
 * build's list with a scope object and a path, and ResolveReferences binds them once the tree
 * stands. The free functions wrap such a run: InstantiateInto wakes the finished root, while
 * CheckTemplateNode destroys it.
 */
#include "Engine/Assets/Template.h"

#include <cstddef>
#include <functional>

#include "Engine/Assets/StagedBuild.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/ContentLimits.h"
#include "Engine/Core/Context.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/World.h"

#include <algorithm>
#include <typeindex>

namespace Engine
{

namespace
{
// Restores a counter when a build step ends, also by an exception.
struct CounterScope
{
    // Held by reference, so the counter must outlive the scope.
    int& Counter;
    int Saved;
    // Saved takes the old value before the body overwrites it: a counter at 3 raised to 4 goes
    // back to 3 however the block is left.
    CounterScope(int& counter, int value) : Counter(counter), Saved(counter) { Counter = value; }
    ~CounterScope() { Counter = Saved; }
    CounterScope(const CounterScope&) = delete;
    CounterScope& operator=(const CounterScope&) = delete;
};

// Compares keys only and leaves the values to the caller. The field must already be known to be an
// object. The failure is raised on the offending member, so the message points at that key and not
// at its parent.
void RejectUnknownKeys(const FieldValue& field, std::initializer_list<std::string_view> allowed,
                       std::string_view what)
{
    for (const auto& [key, value] : field.Value.items())
    {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
        {
            field.Member(key).Fail("unknown key '" + key + "' of " + std::string(what));
        }
    }
}

// Looks the component up by its dynamic type, since typeid on a polymorphic reference sees the
// derived class. The static empty string gives unregistered types something to return by
// reference.
const std::string& RegisteredName(const Component& component)
{
    static const std::string unregistered;
    const ComponentTypeInfo* info =
        ComponentRegistry::Instance().FindComponent(std::type_index(typeid(component)));
    return info != nullptr ? info->Name : unregistered;
}
} // namespace

const Template& TemplateRef::operator*() const
{
    if (_template == nullptr)
    {
        throw NullReferenceException("The template reference is empty.");
    }
    return *_template;
}

void FieldTraits<TemplateRef>::Read(const FieldValue& field, TemplateRef& value)
{
    // Cleared first, so a null field yields an empty reference and a failed load does not leave
    // the previous target behind.
    value = TemplateRef();
    if (field.Value.is_null())
    {
        return;
    }
    value = TemplateRef(&LoadTemplateField(field, ReadReferencePath(field, "asset")));
}

// Writes only the parts that are present. A template instance giving just "position" therefore
// keeps the rotation and scale its template set, because BuildNode calls this on the object the
// template already built.
void TemplateBuild::ReadTransform(const FieldValue& field, Object& object)
{
    if (!field.Value.is_object())
    {
        field.Expected("an object");
    }
    RejectUnknownKeys(field, {"position", "rotation", "scale"}, "a transform");
    Transform& transform = object.GetTransform();
    if (field.Value.contains("position"))
    {
        glm::vec3 position{0.0f};
        FieldTraits<glm::vec3>::Read(field.Member("position"), position);
        transform.SetLocalPosition(position);
    }
    if (field.Value.contains("rotation"))
    {
        // The identity rotation; glm takes w first.
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        FieldTraits<glm::quat>::Read(field.Member("rotation"), rotation);
        transform.SetLocalRotation(rotation);
    }
    if (field.Value.contains("scale"))
    {
        glm::vec3 scale{1.0f};
        FieldTraits<glm::vec3>::Read(field.Member("scale"), scale);
        transform.SetLocalScale(scale);
    }
}

// Adds components in array order. One that fails half-way stays attached to the object, and the
// cleanup in BuildNode disposes of it together with the tree.
void TemplateBuild::ReadComponents(const FieldValue& field, Object& object, Object& scope)
{
    if (!field.Value.is_array())
    {
        field.Expected("an array of components");
    }
    for (std::size_t i = 0; i < field.Value.size(); ++i)
    {
        const FieldValue entry = field.Element(i);
        // The order matters: the key is looked up only on an object, and its type is tested only
        // when the key exists.
        if (!entry.Value.is_object() || !entry.Value.contains("type") || !entry.Value["type"].is_string())
        {
            entry.Fail("a component needs a \"type\" naming its class");
        }
        const std::string typeName = entry.Value["type"].get<std::string>();
        const ComponentTypeInfo* type = ComponentRegistry::Instance().FindComponent(typeName);
        if (type == nullptr)
        {
            entry.Member("type").Fail("unknown component '" + typeName + "'");
        }
        // The component must exist before its fields are read, because Reflect fills a live
        // instance.
        Component& component = type->Create(object);
        if (entry.Value.contains("enabled"))
        {
            bool enabled = true;
            FieldTraits<bool>::Read(entry.Member("enabled"), enabled);
            component.SetEnabled(enabled);
        }
        // Passing the build and the scope along lets a reference field be deferred and later
        // looked up from the right root.
        ReadContext context{&_assets, entry.Context.File, this, &scope};
        FieldReader reader(entry.Value, entry.Pointer, context);
        component.Reflect(reader);
        // Has to follow Reflect, which is what names the component's fields to the reader. "type"
        // and "enabled" are handled here, outside Reflect, and so are exempted by name.
        reader.RejectUnknownFields({"type", "enabled"}, typeName);
    }
}

// Changes components that the placed template already created; it never adds one. The scope is
// that of the placing file, so a reference written in an override is looked up from there and not
// from inside the instance.
void TemplateBuild::ApplyOverrides(const FieldValue& field, Object& instance, Object& scope)
{
    if (!field.Value.is_object())
    {
        field.Expected("an object of \"[child/path:]Component\" keys");
    }
    for (const auto& [key, fields] : field.Value.items())
    {
        const FieldValue entry = field.Member(key);
        // The last colon splits the key: "Lid/Handle:Glow" gives the path "Lid/Handle" and the
        // component "Glow", while "Glow" alone gives an empty path. A path may thus contain
        // colons, but a component name may not.
        const auto colon = key.rfind(':');
        const std::string path = colon == std::string::npos ? std::string() : key.substr(0, colon);
        const std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
        Transform* target = instance.GetTransform().Find(path);
        if (target == nullptr)
        {
            entry.Fail("no object '" + path + "' in the template instance");
        }
        Component* component = nullptr;
        // The first match wins, so of two components of one type on the same object only the
        // earlier can be overridden.
        for (const auto& candidate : target->GetObject().Components())
        {
            if (RegisteredName(*candidate) == typeName)
            {
                component = candidate.get();
                break;
            }
        }
        if (component == nullptr)
        {
            entry.Fail("object '" + target->GetObject().Name() + "' has no component '" + typeName + "'");
        }
        ReadContext context{&_assets, entry.Context.File, this, &scope};
        FieldReader reader(entry.Value, entry.Pointer, context);
        component->Reflect(reader);
        reader.RejectUnknownFields({"enabled"}, typeName);
        if (entry.Value.contains("enabled"))
        {
            bool enabled = true;
            FieldTraits<bool>::Read(entry.Member("enabled"), enabled);
            component->SetEnabled(enabled);
        }
    }
}

// A null outerScope marks the root of a file's tree: that object becomes the scope for references
// written in the file. Suppose file A places template B below its root. B's own references are
// then looked up from B's root, but the overrides and extra children that A writes on the instance
// are looked up from A's root.
Object& TemplateBuild::BuildNode(const Json& node, const std::string& pointer, const std::string& file,
                                 Scene& scene, Transform* parent, Object* outerScope)
{
    ReadContext context{&_assets, file, this, outerScope};
    const FieldValue field{node, pointer, context};
    if (!node.is_object())
    {
        field.Expected("an object");
    }
    // Plain children count within one file; a template instance starts its file's count afresh
    // and counts against the template nesting instead (ContentLimits.h).
    const CounterScope objectDepth(_objectDepth, _objectDepth + 1);
    // The counter is raised before the test, so a file's root counts as level 1, level
    // MaxObjectDepth still passes and the next one fails. No object exists for this node yet, so
    // there is nothing of its own to undo.
    if (_objectDepth > ContentLimits::MaxObjectDepth)
    {
        field.Fail("objects nest more than " + std::to_string(ContentLimits::MaxObjectDepth) +
                   " levels deep in one file (children of children ...); move part of the hierarchy "
                   "into a template of its own");
    }

    const bool nested = node.contains("template");
    if (nested)
    {
        // An instance gets its components from its template, so "components" is refused here and
        // "overrides" is refused on plain objects.
        RejectUnknownKeys(field,
                          {"template", "name", "active", "layer", "transform", "overrides", "children"},
                          "a template instance");
    }
    else
    {
        RejectUnknownKeys(field, {"name", "active", "layer", "transform", "components", "children"},
                          "an object");
    }

    Object* object = nullptr;
    if (nested)
    {
        const FieldValue templateField = field.Member("template");
        if (!templateField.Value.is_string())
        {
            templateField.Expected("a template path");
        }
        // Tested before the template is loaded and built. This is what ends the recursion when a
        // template contains itself, directly or through others: the count goes 0, 1, 2 and so on
        // until it equals the limit.
        if (_templateNesting >= ContentLimits::MaxTemplateNesting)
        {
            templateField.Fail("templates nest more than " +
                               std::to_string(ContentLimits::MaxTemplateNesting) +
                               " deep (a template placing a template placing ...; does one contain itself?)");
        }
        const Template& base = LoadTemplateField(templateField, templateField.Value.get<std::string>());
        // Both scopes end with this block, so the instance's children further down, which belong
        // to the placing file, are counted with that file's own depth again.
        const CounterScope nesting(_templateNesting, _templateNesting + 1);
        const CounterScope freshFile(_objectDepth, 0);
        // The empty pointer and the template's file name make errors inside it refer to that file.
        // The null scope keeps its references within itself.
        object = &BuildNode(base.Root(), "", base.File(), scene, parent, nullptr);
    }
    else
    {
        std::string name = "Object";
        if (node.contains("name"))
        {
            FieldTraits<std::string>::Read(field.Member("name"), name);
        }
        // The object is attached to its parent at once, so destroying the root later also removes
        // this one.
        object = &Object::CreateIn(std::move(name), scene, parent);
    }

    // Starts only after the object exists. If the nested BuildNode above throws, its own handler
    // has already destroyed a parentless root, and staying outside this block avoids destroying it
    // twice.
    try
    {
        Object& scope = outerScope != nullptr ? *outerScope : *object;
        // Plain objects were named at creation; an instance carries its template's name until it
        // is replaced here.
        if (nested && node.contains("name"))
        {
            std::string name;
            FieldTraits<std::string>::Read(field.Member("name"), name);
            object->SetName(std::move(name));
        }
        if (node.contains("layer"))
        {
            const FieldValue layer = field.Member("layer");
            // A layer is given by name or by index. Both ways end in a valid index: a negative
            // look-up result and a number outside 0 to LayerCount - 1 are refused before SetLayer.
            if (layer.Value.is_string())
            {
                const int index = LayerMask::NameToLayer(layer.Value.get<std::string>());
                if (index < 0)
                {
                    layer.Fail("unknown layer '" + layer.Value.get<std::string>() + "'");
                }
                object->SetLayer(index);
            }
            else
            {
                int index = 0;
                FieldTraits<int>::Read(layer, index);
                if (index < 0 || index >= LayerMask::LayerCount)
                {
                    layer.Fail("a layer index must be between 0 and " +
                               std::to_string(LayerMask::LayerCount - 1) + ", got " + layer.Value.dump());
                }
                object->SetLayer(index);
            }
        }
        if (node.contains("transform"))
        {
            ReadTransform(field.Member("transform"), *object);
        }
        if (node.contains("components"))
        {
            ReadComponents(field.Member("components"), *object, scope);
        }
        if (node.contains("overrides"))
        {
            // Runs before this node's children are added, so override paths reach only objects
            // that come from the template.
            ApplyOverrides(field.Member("overrides"), *object, scope);
        }
        if (node.contains("children"))
        {
            const FieldValue children = field.Member("children");
            if (!children.Value.is_array())
            {
                children.Expected("an array of objects");
            }
            for (std::size_t i = 0; i < children.Value.size(); ++i)
            {
                // Children share the file and the scope and have a parent, so a failure in one
                // passes through its own handler without destruction and is cleaned up further
                // out.
                BuildNode(children.Value[i], children.Element(i).Pointer, file, scene,
                          &object->GetTransform(), &scope);
            }
        }
        if (node.contains("active"))
        {
            bool active = true;
            FieldTraits<bool>::Read(field.Member("active"), active);
            object->SetActive(active);
        }
    }
    catch (...)
    {
        // Roots clean up after themselves; children go with their root.
        if (parent == nullptr)
        {
            Context::Current().GetWorld().DestroyNow(*object);
        }
        throw;
    }
    return *object;
}

// The range is half-open. With begin 1000 and end 1048, a target at 1032 is dropped and one at
// 1048 stays. References with an unknown target are kept.
void TemplateBuild::ForgetReferencesInto(const void* begin, const void* end)
{
    const auto* first = static_cast<const std::byte*>(begin);
    const auto* last = static_cast<const std::byte*>(end);
    std::erase_if(_references,
                  [first, last](const PendingReference& reference)
                  {
                      // std::less orders pointers into unrelated memory consistently, which the
                      // built-in < does not guarantee.
                      const auto* target = static_cast<const std::byte*>(reference.Target);
                      return target != nullptr && !std::less<>()(target, first) &&
                             std::less<>()(target, last);
                  });
}

// Runs after the whole tree is built, so a reference may name an object that appears later in the
// file. The scope objects must still be alive. The first failure throws and leaves the list
// uncleared.
void TemplateBuild::ResolveReferences()
{
    for (auto& reference : _references)
    {
        Transform* target = reference.Scope->GetTransform().Find(reference.Path);
        if (target == nullptr)
        {
            throw AssetException(AssetErrorText(reference.File, reference.Pointer,
                                                "dangling reference '" + reference.Path +
                                                    "': no object at that path in the template"));
        }
        // Assign both tests and writes: false means the object was found but lacks what the field
        // wants.
        if (!reference.Assign(target->GetObject()))
        {
            throw AssetException(
                AssetErrorText(reference.File, reference.Pointer,
                               "reference '" + reference.Path + "' has no " + reference.Wanted));
        }
    }
    // Keeps a later call from writing the same fields again.
    _references.clear();
}

namespace
{
// Builds, resolves and hands the unwoken root to `finish`; on any failure nothing is left behind.
template <class Finish>
Object& BuildTree(AssetDatabase& assets, const Json& node, const std::string& pointer,
                  const std::string& file, Scene& scene, Transform* parent, Finish finish)
{
    Object& root = BuildUnwoken(assets, node, pointer, file, scene, parent);
    // The finisher may destroy the root, as the one from CheckTemplateNode does. The reference
    // returned below is then dangling, and that caller ignores it.
    finish(Context::Current().GetWorld(), root);
    return root;
}
} // namespace

Object& InstantiateInto(const Json& node, const std::string& pointer, const std::string& file, Scene& scene,
                        Transform* parent)
{
    return BuildTree(Context::Current().Service<AssetDatabase>(), node, pointer, file, scene, parent,
                     [](World& world, Object& root) { world.WakeHierarchy(root); });
}

void CheckTemplateNode(AssetDatabase& assets, const Json& node, const std::string& pointer,
                       const std::string& file, Scene& scratch)
{
    BuildTree(assets, node, pointer, file, scratch, nullptr,
              [](World& world, Object& root) { world.DestroyNow(root); });
}

Object& Instantiate(const Template& source, Transform* parent)
{
    Context& application = Context::Current();
    // A parent decides the scene, even when another scene is active; the active one matters only
    // for a root.
    Scene* scene = parent != nullptr ? &parent->GetObject().GetScene() : application.ActiveScene();
    if (scene == nullptr)
    {
        throw InvalidOperationException("Cannot instantiate '" + source.Path() + "': no scene is loaded.");
    }
    return InstantiateInto(source.Root(), "", source.File(), *scene, parent);
}

Object& Instantiate(const TemplateRef& source, Transform* parent)
{
    // Dereferencing throws for an empty reference, before anything is built.
    return Instantiate(*source, parent);
}

} // namespace Engine
