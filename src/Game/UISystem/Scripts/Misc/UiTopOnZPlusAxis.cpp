/*
 * Forces one fixed world rotation onto the object in each update.
 */
#include "Game/UISystem/Scripts/Misc/UiTopOnZPlusAxis.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Transform.h"

namespace Game::UISystem::Scripts::Misc
{

void UiTopOnZPlusAxis::Update()
{
    // Computed on the first call only and shared by all instances, as both axes are constants.
    static const glm::quat upToForward =
        glm::rotation(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    GetTransform().SetRotation(upToForward);
}

} // namespace Game::UISystem::Scripts::Misc

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Misc::UiTopOnZPlusAxis)
