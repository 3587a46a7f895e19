/*
 * Keeps a label in step with the delivery count and spawns a rising text for each cup served. The
 * two run on separate signals: the label is rewritten when the polled count differs from the one
 * last shown, while the customers' event only adds to a pending number that LateUpdate later turns
 * into texts. OnEnable drops whatever is pending and redraws the label. Count, target and counter
 * position are looked up anew on each use, so no reference to a game scene is held between frames.
 */
#include "Game/UISystem/Scripts/Elements/DeliveryProgress.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/ObjectQueries.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Camera.h"
#include "Engine/Runtime/Application.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/SpriteLibrary.h"
#include "Engine/UI/Text.h"
#include "Game/CoffeeSystem/Scripts/CoffeeManager.h"
#include "Game/CoffeeSystem/Scripts/CustomerBehaviour.h"
#include "Game/CoffeeSystem/Scripts/ExitPosition.h"
#include "Game/UISystem/Scripts/Elements/FloatingTextsController.h"
#include "Game/UISystem/Scripts/Frames/LevelPanel.h"

#include <fmt/format.h>

namespace Game::UISystem::Scripts::Elements
{

namespace
{
using CoffeeSystem::Scripts::CoffeeManager;
using CoffeeSystem::Scripts::CustomerBehaviour;
} // namespace

void DeliveryProgress::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_progressText", _progressText)
        .Field("_earnTextParent", _earnTextParent)
        .Field("_earnTextColor", _earnTextColor)
        .Field("_earnTextIcon", _earnTextIcon);
}

void DeliveryProgress::Validate() const
{
    if (!_progressText)
    {
        throw Engine::InvalidOperationException("DeliveryProgress on '" + GetObject().HierarchyPath() +
                                                "' needs '_progressText'.");
    }
}

void DeliveryProgress::Awake()
{
    // The event is static and outlives game scenes; the HUD hears every customer of every level.
    _demandFulfilledHandle = CustomerBehaviour::DemandFulfilled.Add([this] { OnDemandFulfilled(); });
}

void DeliveryProgress::OnDestroy()
{
    // The callback captures this, so the subscription must not outlast the component.
    CustomerBehaviour::DemandFulfilled.Remove(_demandFulfilledHandle);
}

void DeliveryProgress::OnEnable()
{
    // Deliveries made while the HUD was away (a popup's level end, a restart) are not news.
    _pendingEarnTexts = 0;
    Refresh();
}

void DeliveryProgress::LateUpdate()
{
    // Any difference counts, not just a rise: a restart that takes the count from 3 back to 0 also
    // redraws the label.
    if (DeliveredCount() != _shownCount)
    {
        Refresh();
    }
    // One text per delivery: two cups served in a frame spawn two, and the loop leaves the number
    // at zero for the next frame.
    for (; _pendingEarnTexts > 0; --_pendingEarnTexts)
    {
        SpawnEarnText();
    }
}

void DeliveryProgress::Refresh()
{
    const int count = DeliveredCount();
    const std::optional<int> target = TargetCount();
    // Remembers what the label shows, which LateUpdate compares against to avoid formatting the
    // text every frame.
    _shownCount = count;
    // With 3 served and a target of 5 the label reads "SERVED 3/5"; with no level selected it is
    // just "SERVED 3".
    _progressText->SetText(target ? fmt::format("SERVED {}/{}", count, *target)
                                  : fmt::format("SERVED {}", count));
}

const std::string& DeliveryProgress::ShownText() const
{
    return _progressText->GetText();
}

int DeliveryProgress::DeliveredCount()
{
    const Engine::Ref<CoffeeManager> manager = CoffeeManager::Instance();
    // A manager that is missing or being torn down, as between game scenes, counts as zero
    // deliveries.
    return manager && !manager->IsDestroying() ? manager->DeliveredCoffeeCount() : 0;
}

std::optional<int> DeliveryProgress::TargetCount()
{
    const auto level = Frames::LevelPanel::TryGetSelectedLevel();
    return level ? std::optional<int>(level->TargetDeliveryCount()) : std::nullopt;
}

glm::vec3 DeliveryProgress::CounterScreenPosition()
{
    const auto& application = Engine::Application::Current();
    const glm::vec3 centre(static_cast<float>(application.ScreenWidth()) * 0.5f,
                           static_cast<float>(application.ScreenHeight()) * 0.5f, 0.0f);
    const Engine::Camera* camera = Engine::Camera::Main();
    const auto exits = Engine::FindObjectsOfType<CoffeeSystem::Scripts::ExitPosition>(false);
    // The centre also serves when there is no camera. With several exits the first one found is
    // used.
    if (camera == nullptr || exits.empty())
    {
        return centre;
    }
    const glm::vec3 onScreen = camera->WorldToScreenPoint(exits.front()->GetTransform().Position());
    if (onScreen.z <= 0.0f)
    {
        return centre; // behind the camera: no sensible place on screen
    }
    // The lift is added after projection, so it is the same number of pixels at any camera
    // distance: an exit at (540, 900) on screen starts its text at (540, 970).
    return {onScreen.x, onScreen.y + EarnTextLift, 0.0f};
}

void DeliveryProgress::SpawnEarnText()
{
    const Engine::Ref<FloatingTextsController> texts = FloatingTextsController::Instance();
    // Without the controller the text is dropped, not postponed, because the caller's loop counts
    // it off regardless.
    if (!texts)
    {
        return;
    }
    // An empty name means no icon, and the sprite library is not asked.
    const Engine::UI::Sprite* icon =
        _earnTextIcon.empty() ? nullptr : Engine::UI::SpriteLibrary::Instance().Find(_earnTextIcon);
    Engine::Transform* parent = _earnTextParent ? &_earnTextParent->GetTransform() : nullptr;
    texts->SpawnResourceEarnText(parent, CounterScreenPosition(), 1, icon, _earnTextColor, EarnTextFontSize);
}

} // namespace Game::UISystem::Scripts::Elements

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Elements::DeliveryProgress)
