// The first level's tutorial: while the player has not finished it, the guide's hand points,
// pulsing, up at each zone button of the first level as it appears (never over it), with one
// line of text, and no second cup comes until the first has been sent on; the first cup a
// customer takes marks the tutorial done in the player record and hides the guide for good. It borrows the
// guide from the UI template and keeps Refs to the level's zones for one game-scene life only. The guide
// takes no taps, so every button under it stays pressable.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/UI/RectTransform.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine::UI
{
class Button;
}
namespace Game::Scripts::Level
{
class LevelManager;
}
namespace Game::CoffeeSystem::Scripts
{
class CoffeePathConnectionZone;
class CoffeePathSwitchZone;
} // namespace Game::CoffeeSystem::Scripts
namespace Game::UISystem::Scripts
{
class GuideUIController;
}

namespace Game::Tutorial::Runtime::Scripts
{

class FirstLevelTutorial : public Engine::Component
{
public:
    // A connection zone's button counts as shown once it has grown past this scale.
    static constexpr float ShownButtonScale = 1.0f;

    // The button the hand points at now, or nullptr while the guide is hidden.
    const Engine::UI::Button* PointedButton() const { return _pointedButton.Get(); }
    // The screen point (pixels, origin bottom-left) of a world-space button's centre, or
    // nothing when it is behind the camera or there is no camera.
    static std::optional<glm::vec3> ScreenPositionOf(Engine::UI::Button& button);
    // The screen rectangle (pixels, origin bottom-left) around a world-space button, or nothing.
    static std::optional<Engine::UI::UiRect> ScreenRectOf(Engine::UI::Button& button);
    // Where the hand's fingertip goes to point at a button drawn at `button`.
    static glm::vec3 HandPointFor(const Engine::UI::UiRect& button);
    // Pixels between the button's lower edge and the fingertip; the fingertip's offset right
    // of the button's middle, in button widths.
    static constexpr float HandGap = 10.0f;
    static constexpr float HandOffsetAcross = 0.2f;

    void Reflect(Engine::FieldReader& reader) override;
    void Validate() const override;
    void Awake() override;
    // After the zones' tweens and the camera have moved, so the hand sits on the button drawn.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // The tutorial runs on the catalogue's first level while the record says it is not done.
    static bool IsTutorialLevel();
    static bool IsTutorialPending();
    void CollectZonesOfThisLevel();
    Engine::UI::Button* FindShownZoneButton() const;
    void PointAt(Engine::UI::Button& button, const glm::vec3& screenPosition);
    void HideGuide();
    void OnDemandFulfilled();

    Engine::Ref<UISystem::Scripts::GuideUIController> _guide;
    std::string _text = "Tap to send the cup on!";

    Engine::Ref<::Game::Scripts::Level::LevelManager> _zonesLevel;
    std::vector<Engine::Ref<CoffeeSystem::Scripts::CoffeePathConnectionZone>> _connectionZones;
    std::vector<Engine::Ref<CoffeeSystem::Scripts::CoffeePathSwitchZone>> _switchZones;
    Engine::Ref<Engine::UI::Button> _pointedButton;
    bool _guideShown = false;
    Engine::EventHandle _demandFulfilledHandle{};
};

} // namespace Game::Tutorial::Runtime::Scripts
