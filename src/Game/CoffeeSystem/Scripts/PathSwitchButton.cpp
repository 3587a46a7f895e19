/*
 * Loads a button's direction and control from the template and refuses a binding that could not
 * work. Reflect fills the fields; Validate then judges them.
 */
#include "Game/CoffeeSystem/Scripts/PathSwitchButton.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"

namespace Game::CoffeeSystem::Scripts
{

void PathSwitchButton::Reflect(Engine::FieldReader& reader)
{
    reader.Field("WorldDirection", _worldDirection).Field("Button", _button);
}

void PathSwitchButton::Validate() const
{
    if (!_button)
    {
        throw Engine::AssetException("PathSwitchButton on '" + GetObject().HierarchyPath() +
                                     "' has no Button to tap");
    }
    // An unauthored direction keeps its default (0, 0, 0), whose length 0 is refused here. Unit
    // length is not required: (0, 0, 0.5) passes.
    if (glm::length(_worldDirection) <= 0.00001f)
    {
        throw Engine::AssetException("PathSwitchButton on '" + GetObject().HierarchyPath() +
                                     "' has no WorldDirection: no connected path could ever match it");
    }
}

} // namespace Game::CoffeeSystem::Scripts

LATTE_REGISTER_COMPONENT(Game::CoffeeSystem::Scripts::PathSwitchButton)
