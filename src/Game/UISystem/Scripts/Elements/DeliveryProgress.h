// The HUD's delivery count toward the level's target ("SERVED 3/5"), and a "+1" that rises over the
// counter for every cup a customer takes. It reads the count from the coffee manager of the
// running game scene and the target from the catalogue, so it is right after every restart;
// the label and the parent of the "+1" texts are authored beside it and live as long as it.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"

#include <optional>
#include <string>

namespace Engine::UI
{
class RectTransform;
class Text;
} // namespace Engine::UI

namespace Game::UISystem::Scripts::Elements
{

class DeliveryProgress : public Engine::Component
{
public:
    // The "+1"'s font size, and how far above the counter it starts, in screen pixels.
    static constexpr float EarnTextFontSize = 40.0f;
    static constexpr float EarnTextLift = 70.0f;

    // Rewrites the label from the coffee manager's count and the selected level's target.
    void Refresh();
    const std::string& ShownText() const;
    // Where the "+1" of a delivery starts: the counter (the exit trigger) projected through
    // the main camera, or the screen's centre when the level has no counter.
    static glm::vec3 CounterScreenPosition();

    void Reflect(Engine::FieldReader& reader) override;
    void Validate() const override;
    void Awake() override;
    void OnEnable() override;
    // After the frame's updates, so every delivery of the frame has been counted.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static int DeliveredCount();
    static std::optional<int> TargetCount();
    void OnDemandFulfilled() { ++_pendingEarnTexts; }
    void SpawnEarnText();

    Engine::Ref<Engine::UI::Text> _progressText;
    // Where the "+1" texts are shown; the floating texts' own layer when none.
    Engine::Ref<Engine::UI::RectTransform> _earnTextParent;
    glm::vec4 _earnTextColor{1.0f, 0.93f, 0.55f, 1.0f};
    std::string _earnTextIcon;

    int _shownCount = -1;
    int _pendingEarnTexts = 0;
    Engine::EventHandle _demandFulfilledHandle{};
};

} // namespace Game::UISystem::Scripts::Elements
