// The system that owns every screen of the UI. Frames (panels and popups) are children
// of its object, found once when it initialises; callers open them by key. At most one
// panel and one popup are current; further requests of a kind wait in arrival order and
// are served the moment the current frame of that kind starts to close. A dimming blocker
// sits behind the current popup. Frame references it hands out live as long as its object.
#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Orvik/OrvikGameCycle/Runtime/Scripts/GameSystemBase.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikFrameParameterBase.h"

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace Engine::UI
{
class RectTransform;
}

namespace OrvikUi::Runtime::Scripts
{

class CrossfadeBehaviour;

namespace Frames
{
class OrvikUIFrameBase;
class OrvikPanelBase;
class OrvikPopupBase;
} // namespace Frames

class OrvikUIController : public Game::GameSystem::Scripts::GameSystemBase<OrvikUIController>
{
public:
    using Callback = std::function<void()>;

    Engine::Event<bool> CrossfadeToggled;
    // The panel that has just started closing (it is still visible).
    Engine::Event<Frames::OrvikPanelBase&> PanelClosed;

    void OpenPanelWithName(const std::string& contextKey);
    void OpenPanelWithParameters(Frames::FrameParameters panelParameters);
    void CloseCurrentPanel();
    // The first panel, in hierarchy order, with that key; null when there is none.
    Frames::OrvikPanelBase* FindPanel(const std::string& keyword) const;

    void OpenPopupWithName(const std::string& contextKey);
    void OpenPopupWithParameters(Frames::FrameParameters popupParameters);
    void CloseCurrentPopup();

    void DoCrossfadeTransition(Callback doAfterCrossfadeEnabled, Callback doAfterCrossfadeDisabled);

    // Width and height of the main canvas's rectangle, in canvas units.
    glm::vec2 MainCanvasSize() const;

    Frames::OrvikPanelBase* CurrentPanel() const;
    Frames::OrvikPopupBase* CurrentPopup() const;
    int QueuedPanelCount() const { return static_cast<int>(_frameOpenRequestQueue.size()); }
    int QueuedPopupCount() const { return static_cast<int>(_popupOpenRequestQueue.size()); }
    Engine::Object* PopupBackgroundBlocker() const { return _popupBackgroundBlocker.Get(); }

    // What a click on the blocker does: closes the current popup if it allows that.
    void OnPopupBackgroundBlockerClicked();

    void Reflect(Engine::FieldReader& reader) override;
    void OnDestroy() override;

protected:
    void OnInitialize() override;
    void OnShutdown() override {}

private:
    // The four handlers attached to the current frame of one kind.
    struct Attachment
    {
        Engine::Ref<Frames::OrvikUIFrameBase> Frame;
        std::array<Engine::EventHandle, 4> Handles{};
    };

    void GetPanels();
    void ToggleOfAllPanels();
    void GetPopups();
    void ToggleOffAllPopups();
    void TryToOpenPanel(const std::string& contextKey, Frames::FrameParameters panelParameters);
    void OpenPanel(Frames::OrvikPanelBase& panelToOpen, Frames::FrameParameters panelParamsToSend);
    void TryToOpenPopup(const std::string& contextKey, Frames::FrameParameters popupParameters);
    void OpenPopup(Frames::OrvikPopupBase& popupToOpen, Frames::FrameParameters popupParamsToSend);
    Frames::OrvikPopupBase* FindPopup(const std::string& keyword) const;

    void OnCurrentPanelClosing();
    void OnCurrentPopupOpening();
    void OnCurrentPopupClosing();
    void OnCrossFadeToggled(bool isToggledOn);

    static void Attach(Attachment& attachment, Frames::OrvikUIFrameBase& frame, Callback opening,
                       Callback closing);
    static void Detach(Attachment& attachment);

    Engine::Ref<Engine::UI::RectTransform> _mainCanvasRectTransform;
    Engine::Ref<CrossfadeBehaviour> _crossFadeObject;
    std::deque<Callback> _frameOpenRequestQueue;
    std::vector<Engine::Ref<Frames::OrvikPanelBase>> _panels;
    Engine::Ref<Frames::OrvikPanelBase> _currentPanel;
    Engine::Ref<Engine::Object> _popupBackgroundBlocker;
    std::vector<Engine::Ref<Frames::OrvikPopupBase>> _popups;
    Engine::Ref<Frames::OrvikPopupBase> _currentPopup;
    std::deque<Callback> _popupOpenRequestQueue;

    Attachment _panelAttachment;
    Attachment _popupAttachment;
    Engine::EventHandle _crossfadeToggledHandle;
};

} // namespace OrvikUi::Runtime::Scripts
