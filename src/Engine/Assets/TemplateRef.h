// A template referenced from a field ({"asset": "Prefabs/CoffeeCup"}) and the Instantiate
// calls that build one: what a component holding a template needs, without the template
// file's JSON (Template.h).
#pragma once

#include "Engine/Assets/FieldTraits.h"

namespace Engine
{

class Object;
class Template;
class Transform;

class TemplateRef
{
public:
    TemplateRef() = default;
    explicit TemplateRef(const Template* target) : _template(target) {}

    const Template* Get() const { return _template; }
    explicit operator bool() const { return _template != nullptr; }
    // Throws NullReferenceException when empty.
    const Template& operator*() const;

private:
    const Template* _template = nullptr;
};

template <> struct FieldTraits<TemplateRef>
{
    static void Read(const FieldValue& field, TemplateRef& value);
};

// Builds the template under `parent`, or at the root of the active scene, and wakes it.
Object& Instantiate(const Template& source, Transform* parent = nullptr);
Object& Instantiate(const TemplateRef& source, Transform* parent = nullptr);

} // namespace Engine
