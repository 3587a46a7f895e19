/*
 * Ties a component to its object and world: the enabled flag is its own, a change of it is
 * reported to the world, and being active also depends on the object.
 */
#include "Engine/Core/Component.h"

#include "Engine/Core/Context.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/World.h"
#include "Engine/Log/TypeName.h"

#include <typeinfo>

namespace Engine
{

Transform& Component::GetTransform() const
{
    return _object->GetTransform();
}

void Component::SetEnabled(bool enabled)
{
    if (_enabled == enabled)
    {
        return;
    }
    // Set before the world is told, so IsActiveAndEnabled already reflects the new value there.
    _enabled = enabled;
    if (_object != nullptr && Context::HasCurrent())
    {
        Context::Current().GetWorld().OnComponentEnabledChanged(*this);
    }
}

bool Component::IsActiveAndEnabled() const
{
    return _enabled && _object != nullptr && _object->ActiveInHierarchy();
}

std::string Component::TypeName() const
{
    return Demangle(typeid(*this).name());
}

void Component::Reflect(FieldReader& reader)
{
    (void)reader;
}

} // namespace Engine
