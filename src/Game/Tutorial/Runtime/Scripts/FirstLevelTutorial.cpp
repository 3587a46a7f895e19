/*
 * Decides afresh each frame whether the guide should show and where its hand goes. LateUpdate runs
 * a chain of gates (tutorial pending, level in play, no popup, a zone button shown, the button in
 * front of the camera), and the first that fails hides the guide. A found button is projected to a
 * screen rectangle, turned into a fingertip position and handed to the guide. The zones are
 * gathered once per level and searched every frame. Completion comes from outside that loop,
 * through the static delivery event subscribed in Awake and released in OnDestroy.
 */
#include "Game/Tutorial/Runtime/Scripts/FirstLevelTutorial.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/ObjectQueries.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/RectTransform.h"
#include "Game/CoffeeSystem/Scripts/CoffeeManager.h"
#include "Game/CoffeeSystem/Scripts/CoffeePathConnectionZone.h"
#include "Game/CoffeeSystem/Scripts/CoffeePathSwitchZone.h"
#include "Game/CoffeeSystem/Scripts/CustomerBehaviour.h"
#include "Game/Level/Scripts/LevelManager.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Game/UISystem/Scripts/Frames/LevelPanel.h"
#include "Game/UISystem/Scripts/GuideUIController.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"

#include <limits>

namespace Game::Tutorial::Runtime::Scripts
{

namespace
{
using CoffeeSystem::Scripts::CoffeePathConnectionZone;
using CoffeeSystem::Scripts::CoffeePathSwitchZone;
using ::Game::Player::Scripts::Data::PlayerDataController;
using ::Game::Scripts::Level::LevelManager;
using UISystem::Scripts::HandAnimationType;
using UISystem::Scripts::Frames::LevelPanel;
} // namespace

void FirstLevelTutorial::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_guide", _guide).Field("_text", _text);
}

void FirstLevelTutorial::Validate() const
{
    // PointAt dereferences _guide without a test and relies on this check.
    if (!_guide)
    {
        throw Engine::InvalidOperationException("FirstLevelTutorial on '" + GetObject().HierarchyPath() +
                                                "' needs '_guide'.");
    }
}

void FirstLevelTutorial::Awake()
{
    _demandFulfilledHandle =
        CoffeeSystem::Scripts::CustomerBehaviour::DemandFulfilled.Add([this] { OnDemandFulfilled(); });
}

void FirstLevelTutorial::OnDestroy()
{
    // The callback holds a bare this, so it must leave the static event before the component is
    // gone.
    CoffeeSystem::Scripts::CustomerBehaviour::DemandFulfilled.Remove(_demandFulfilledHandle);
}

bool FirstLevelTutorial::IsTutorialLevel()
{
    const auto level = LevelPanel::TryGetSelectedLevel();
    // Order counts from zero, so 0 is the first level; with no level selected the answer is false.
    return level && level->LevelOrder() == 0;
}

bool FirstLevelTutorial::IsTutorialPending()
{
    const auto player = PlayerDataController::Instance();
    return player && !player->IsTutorialCompleted() && IsTutorialLevel();
}

void FirstLevelTutorial::LateUpdate()
{
    // Until the player has sent a cup on, no second cup comes to run into the waiting one.
    if (const auto cups = CoffeeSystem::Scripts::CoffeeManager::Instance(); cups && !cups->IsDestroying())
    {
        // Set every frame and ahead of the early returns below, so the limit is lifted as soon as
        // the tutorial is completed or another level is selected, even while the guide is hidden.
        cups->SetOneCupAtATime(IsTutorialPending());
    }
    const auto ui = OrvikUi::Runtime::Scripts::OrvikUIController::Instance();
    // A popup over the level (settings, the level's end) has the player's attention.
    if (!IsTutorialPending() || !LevelPanel::IsLevelInPlay() || (ui && ui->CurrentPopup() != nullptr))
    {
        HideGuide();
        return;
    }
    CollectZonesOfThisLevel();
    Engine::UI::Button* button = FindShownZoneButton();
    // No button and a button that cannot be projected both end as an empty rect, so one test
    // covers them.
    const std::optional<Engine::UI::UiRect> rect = button != nullptr ? ScreenRectOf(*button) : std::nullopt;
    if (!rect)
    {
        HideGuide();
        return;
    }
    PointAt(*button, HandPointFor(*rect));
}

void FirstLevelTutorial::CollectZonesOfThisLevel()
{
    const Engine::Ref<LevelManager> level = LevelManager::Instance();
    // With no level running, _zonesLevel stays empty and this test fails, so the search repeats on
    // each call until a level exists.
    if (_zonesLevel && _zonesLevel.Get() == level.Get())
    {
        return; // once per game-scene life: the zones are placed with the level
    }
    _zonesLevel = level;
    // Both lists are emptied first, so zones of the previous level cannot linger beside the new
    // ones.
    _connectionZones.clear();
    _switchZones.clear();
    for (CoffeePathConnectionZone* zone : Engine::FindObjectsOfType<CoffeePathConnectionZone>(true))
    {
        _connectionZones.emplace_back(zone);
    }
    for (CoffeePathSwitchZone* zone : Engine::FindObjectsOfType<CoffeePathSwitchZone>(true))
    {
        _switchZones.emplace_back(zone);
    }
}

Engine::UI::Button* FirstLevelTutorial::FindShownZoneButton() const
{
    // Connection zones are searched before switch zones and the first match wins, so when several
    // buttons are shown the hand stays with one of them, in list order.
    for (const auto& zone : _connectionZones)
    {
        Engine::UI::Button* button = zone ? zone->ContinueButton() : nullptr;
        // Shown while a cup waits for the tap and the button has grown in; it shrinks away
        // once tapped, and the cup has left by then.
        if (button != nullptr && zone->WaitingCoffee() != nullptr &&
            button->GetObject().ActiveInHierarchy() &&
            button->GetTransform().LocalScale().x >= ShownButtonScale)
        {
            return button;
        }
    }
    for (const auto& zone : _switchZones)
    {
        if (!zone)
        {
            continue;
        }
        for (const auto& choice : zone->PathSwitchButtons())
        {
            Engine::UI::Button* button = choice ? choice->Button() : nullptr;
            // Unlike a connection button, a choice has no waiting cup or scale test: being active
            // and interactable is enough.
            if (button != nullptr && button->GetObject().ActiveInHierarchy() && button->Interactable())
            {
                return button;
            }
        }
    }
    return nullptr;
}

std::optional<glm::vec3> FirstLevelTutorial::ScreenPositionOf(Engine::UI::Button& button)
{
    const std::optional<Engine::UI::UiRect> rect = ScreenRectOf(button);
    if (!rect)
    {
        return std::nullopt;
    }
    const glm::vec2 centre = rect->Center();
    return glm::vec3(centre.x, centre.y, 0.0f);
}

std::optional<Engine::UI::UiRect> FirstLevelTutorial::ScreenRectOf(Engine::UI::Button& button)
{
    const Engine::Camera* camera = Engine::Camera::Main();
    if (camera == nullptr)
    {
        return std::nullopt;
    }
    // The bounds start inverted, so the first corner replaces both. lowest() is needed because
    // min() of a float is the smallest positive value, which would be wrong for negative
    // coordinates.
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (const glm::vec3& corner : Engine::UI::RectTransform::Of(button.GetObject()).WorldCorners())
    {
        const glm::vec3 onScreen = camera->WorldToScreenPoint(corner);
        // A point at or behind the camera plane has no meaningful projection, so a single such
        // corner discards the whole rectangle.
        if (onScreen.z <= 0.0f)
        {
            return std::nullopt;
        }
        // Taking the minimum and maximum over all corners gives an upright box even when the
        // button appears tilted on screen.
        low = glm::min(low, glm::vec2(onScreen));
        high = glm::max(high, glm::vec2(onScreen));
    }
    return Engine::UI::UiRect{low, high};
}

glm::vec3 FirstLevelTutorial::HandPointFor(const Engine::UI::UiRect& button)
{
    // The fingertip just under the button's lower edge, right of its middle: the hand points
    // up at the button without covering it, and stays off the belt the button stands beside.
    return {button.Center().x + HandOffsetAcross * button.Size().x, button.Min.y - HandGap, 0.0f};
}

void FirstLevelTutorial::PointAt(Engine::UI::Button& button, const glm::vec3& screenPosition)
{
    UISystem::Scripts::GuideUIController& guide = *_guide;
    // Text and visibility are set only on the change from hidden to shown, while the hand's
    // position is refreshed on every call, so it follows a button that moves on screen.
    if (!_guideShown)
    {
        guide.SetText(_text);
        guide.ToggleVisibility(true);
        _guideShown = true;
    }
    _pointedButton = Engine::Ref<Engine::UI::Button>(button);
    // A pulse already running goes on where the hand moves to.
    guide.MoveHandTo(screenPosition, HandAnimationType::Click);
}

void FirstLevelTutorial::HideGuide()
{
    // Safe to call every frame: the guide is switched off only if this component had shown it. The
    // flag is cleared even when the guide is gone, so the next PointAt sets text and visibility
    // again.
    _pointedButton = {};
    if (_guideShown && _guide)
    {
        _guide->ToggleVisibility(false);
    }
    _guideShown = false;
}

void FirstLevelTutorial::OnDemandFulfilled()
{
    const auto player = PlayerDataController::Instance();
    // Every later delivery reaches this callback too; the completed record turns it into a no-op.
    if (!player || player->IsTutorialCompleted())
    {
        return;
    }
    // The first cup served shows the player has the idea, whichever level it came on.
    player->SetTutorialAsCompleted();
    // Hides the guide at once instead of waiting for the next LateUpdate.
    HideGuide();
}

} // namespace Game::Tutorial::Runtime::Scripts

LATTE_REGISTER_COMPONENT(Game::Tutorial::Runtime::Scripts::FirstLevelTutorial)
