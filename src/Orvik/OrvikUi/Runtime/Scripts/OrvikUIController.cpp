/*
 * Runs panels and popups as two independent lanes, each with a list gathered at start-up, one
 * current reference, one attachment and one request queue. A request resolves a key to a frame,
 * then either opens it or stores a closure for later. Opening records the frame as current,
 * attaches handlers and then calls Open. The frame's CloseStarted event drives the rest: its
 * handler detaches, clears the current reference and runs the next stored closure. Popups also
 * switch the blocker on and off, and crossfade toggles are passed on to the controller's own
 * listeners.
 */
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/EventTrigger.h"
#include "Engine/UI/RectTransform.h"
#include "Orvik/OrvikUi/Runtime/Scripts/CrossfadeBehaviour.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPanelBase.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPopupBase.h"

namespace OrvikUi::Runtime::Scripts
{

using Frames::FrameParameters;
using Frames::OrvikPanelBase;
using Frames::OrvikPopupBase;
using Frames::OrvikUIFrameBase;

void OrvikUIController::Reflect(Engine::FieldReader& reader)
{
    // Only these three references are read in; the panel and popup lists are filled by GetPanels
    // and GetPopups.
    reader.Field("_mainCanvasRectTransform", _mainCanvasRectTransform);
    reader.Field("_crossFadeObject", _crossFadeObject);
    reader.Field("_popupBackgroundBlocker", _popupBackgroundBlocker);
}

void OrvikUIController::OnInitialize()
{
    // Each frame gets its Initialize call before it is switched off. Panels are finished before
    // popups are gathered, so on the first run a popup requested from a panel's Initialize is not
    // found and the request is dropped.
    GetPanels();
    ToggleOfAllPanels();
    GetPopups();
    ToggleOffAllPopups();

    const Engine::Ref<OrvikUIController> self(*this);
    if (Engine::Object* blocker = _popupBackgroundBlocker.Get())
    {
        // Nothing is current yet, so nothing is behind a popup.
        blocker->SetActive(false);
        auto* trigger = blocker->GetComponent<Engine::UI::EventTrigger>();
        if (trigger == nullptr)
        {
            trigger = &blocker->AddComponent<Engine::UI::EventTrigger>();
        }
        // The handler tests its Ref on each click, because OnDestroy removes only the crossfade
        // handler and leaves this one on the trigger.
        trigger->Add(Engine::UI::EventTriggerType::PointerClick,
                     [self](Engine::UI::PointerEventData&)
                     {
                         if (self)
                         {
                             self->OnPopupBackgroundBlockerClicked();
                         }
                     });
    }
    if (CrossfadeBehaviour* overlay = _crossFadeObject.Get())
    {
        _crossfadeToggledHandle = overlay->Toggled.Add(
            [self](bool isToggledOn)
            {
                if (self)
                {
                    self->OnCrossFadeToggled(isToggledOn);
                }
            });
    }
}

void OrvikUIController::OnDestroy()
{
    if (CrossfadeBehaviour* overlay = _crossFadeObject.Get())
    {
        overlay->Toggled.Remove(_crossfadeToggledHandle);
    }
}

void OrvikUIController::GetPanels()
{
    _panels.clear();
    for (OrvikPanelBase* panel : GetObject().GetComponentsInChildren<OrvikPanelBase>(true))
    {
        _panels.emplace_back(panel);
    }
    // A second pass, so that a panel's Initialize can already find every other panel through
    // FindPanel.
    for (const auto& panel : _panels)
    {
        panel->Initialize();
    }
}

void OrvikUIController::ToggleOfAllPanels()
{
    for (const auto& panel : _panels)
    {
        panel->GetObject().SetActive(false);
    }
}

void OrvikUIController::GetPopups()
{
    _popups.clear();
    for (OrvikPopupBase* popup : GetObject().GetComponentsInChildren<OrvikPopupBase>(true))
    {
        _popups.emplace_back(popup);
    }
    for (const auto& popup : _popups)
    {
        popup->Initialize();
    }
}

void OrvikUIController::ToggleOffAllPopups()
{
    for (const auto& popup : _popups)
    {
        popup->GetObject().SetActive(false);
    }
}

// --- Panels ------------------------------------------------------------------------------

void OrvikUIController::OpenPanelWithName(const std::string& contextKey)
{
    TryToOpenPanel(contextKey, nullptr);
}

void OrvikUIController::OpenPanelWithParameters(FrameParameters panelParameters)
{
    TryToOpenPanel(std::string(), std::move(panelParameters));
}

void OrvikUIController::CloseCurrentPanel()
{
    // Only asks the panel to close; _currentPanel is cleared by OnCurrentPanelClosing. With A
    // current and B queued, one call brings up B as soon as A starts closing, and a second call
    // then closes B.
    if (OrvikPanelBase* panel = _currentPanel.Get())
    {
        panel->Close();
    }
}

OrvikPanelBase* OrvikUIController::FindPanel(const std::string& keyword) const
{
    // A linear scan that skips references whose panel is gone. If two panels share a key, the
    // later one cannot be reached by it.
    for (const auto& panel : _panels)
    {
        if (panel && panel->ContextKey() == keyword)
        {
            return panel.Get();
        }
    }
    return nullptr;
}

OrvikPanelBase* OrvikUIController::CurrentPanel() const
{
    return _currentPanel.Get();
}

void OrvikUIController::TryToOpenPanel(const std::string& contextKey, FrameParameters panelParameters)
{
    // Parameters, when given, decide the key and contextKey is ignored. The key may refer into the
    // parameters, so they are moved on only after the lookup.
    const std::string& key = panelParameters != nullptr ? panelParameters->FrameKey() : contextKey;
    OrvikPanelBase* panel = FindPanel(key);
    if (panel == nullptr)
    {
        return;
    }
    if (_currentPanel.Get() == nullptr)
    {
        OpenPanel(*panel, std::move(panelParameters));
        return;
    }
    // With A current, requests for B and then C leave two closures here; A's closing opens B and C
    // keeps waiting. Repeated requests are not merged. The panel is held as a Ref and looked up
    // again when its turn comes, since it may be destroyed while waiting.
    _frameOpenRequestQueue.emplace_back(
        [this, target = Engine::Ref<OrvikPanelBase>(panel), parameters = std::move(panelParameters)]
        {
            if (OrvikPanelBase* live = target.Get())
            {
                OpenPanel(*live, parameters);
            }
        });
}

void OrvikUIController::OpenPanel(OrvikPanelBase& panelToOpen, FrameParameters panelParamsToSend)
{
    // Set before Open, so that a request made while the panel is opening is queued instead of
    // opening a second panel. The handlers also go on first, to catch any event raised inside
    // Open.
    _currentPanel = Engine::Ref<OrvikPanelBase>(panelToOpen);
    Attach(_panelAttachment, panelToOpen, nullptr, [this] { OnCurrentPanelClosing(); });
    panelToOpen.Open(std::move(panelParamsToSend));
}

void OrvikUIController::OnCurrentPanelClosing()
{
    Detach(_panelAttachment);
    if (OrvikPanelBase* closing = _currentPanel.Get())
    {
        // Raised while the panel is still current: listeners can read it from CurrentPanel, and a
        // panel they request joins the end of the queue, which is served below.
        PanelClosed.Invoke(*closing);
    }
    _currentPanel.Reset();
    if (!_frameOpenRequestQueue.empty())
    {
        // Taken out of the queue before it runs, because opening a frame can lead back here or add
        // further requests.
        Callback next = std::move(_frameOpenRequestQueue.front());
        _frameOpenRequestQueue.pop_front();
        next();
    }
}

// --- Popups ------------------------------------------------------------------------------

void OrvikUIController::OpenPopupWithName(const std::string& contextKey)
{
    TryToOpenPopup(contextKey, nullptr);
}

void OrvikUIController::OpenPopupWithParameters(FrameParameters popupParameters)
{
    TryToOpenPopup(std::string(), std::move(popupParameters));
}

void OrvikUIController::CloseCurrentPopup()
{
    if (OrvikPopupBase* popup = _currentPopup.Get())
    {
        popup->Close();
    }
}

OrvikPopupBase* OrvikUIController::FindPopup(const std::string& keyword) const
{
    for (const auto& popup : _popups)
    {
        if (popup && popup->ContextKey() == keyword)
        {
            return popup.Get();
        }
    }
    return nullptr;
}

OrvikPopupBase* OrvikUIController::CurrentPopup() const
{
    return _currentPopup.Get();
}

// Follows the same rules as TryToOpenPanel but looks only at the popup lane, so a popup opens at
// once over a current panel.
void OrvikUIController::TryToOpenPopup(const std::string& contextKey, FrameParameters popupParameters)
{
    const std::string& key = popupParameters != nullptr ? popupParameters->FrameKey() : contextKey;
    OrvikPopupBase* popup = FindPopup(key);
    if (popup == nullptr)
    {
        return;
    }
    if (_currentPopup.Get() == nullptr)
    {
        OpenPopup(*popup, std::move(popupParameters));
        return;
    }
    _popupOpenRequestQueue.emplace_back(
        [this, target = Engine::Ref<OrvikPopupBase>(popup), parameters = std::move(popupParameters)]
        {
            if (OrvikPopupBase* live = target.Get())
            {
                OpenPopup(*live, parameters);
            }
        });
}

void OrvikUIController::OpenPopup(OrvikPopupBase& popupToOpen, FrameParameters popupParamsToSend)
{
    _currentPopup = Engine::Ref<OrvikPopupBase>(popupToOpen);
    // Unlike a panel, a popup needs an opening handler: the blocker is shown on OpenStarted, not
    // when the popup becomes current.
    Attach(
        _popupAttachment, popupToOpen, [this] { OnCurrentPopupOpening(); },
        [this] { OnCurrentPopupClosing(); });
    popupToOpen.Open(std::move(popupParamsToSend));
}

void OrvikUIController::OnCurrentPopupOpening()
{
    if (Engine::Object* blocker = _popupBackgroundBlocker.Get())
    {
        blocker->SetActive(true);
    }
}

void OrvikUIController::OnCurrentPopupClosing()
{
    Detach(_popupAttachment);
    _currentPopup.Reset();
    // The blocker must be hidden before the next request is served. The next popup shows it again
    // as it opens, and the reverse order would leave that popup without one.
    if (Engine::Object* blocker = _popupBackgroundBlocker.Get())
    {
        blocker->SetActive(false);
    }
    if (!_popupOpenRequestQueue.empty())
    {
        Callback next = std::move(_popupOpenRequestQueue.front());
        _popupOpenRequestQueue.pop_front();
        next();
    }
}

void OrvikUIController::OnPopupBackgroundBlockerClicked()
{
    // Once a popup has started closing it is no longer current, so a further click cannot close it
    // twice; it acts on the next popup, if one has taken its place.
    OrvikPopupBase* popup = _currentPopup.Get();
    if (popup != nullptr && popup->UseBackgroundClose())
    {
        popup->Close();
    }
}

// --- Shared ------------------------------------------------------------------------------

void OrvikUIController::Attach(Attachment& attachment, OrvikUIFrameBase& frame, Callback opening,
                               Callback closing)
{
    // The opened and closed handlers have nothing to do; they are attached all the same so
    // that a frame is listened to exactly while it is current.
    auto orNothing = [](Callback callback) { return callback ? std::move(callback) : Callback([] {}); };
    // Earlier handles are overwritten, not removed, so the previous frame must have been detached
    // by now.
    attachment.Frame = Engine::Ref<OrvikUIFrameBase>(frame);
    attachment.Handles = {frame.OpenStarted.Add(orNothing(std::move(opening))), frame.Opened.Add([] {}),
                          frame.CloseStarted.Add(orNothing(std::move(closing))), frame.Closed.Add([] {})};
}

void OrvikUIController::Detach(Attachment& attachment)
{
    if (OrvikUIFrameBase* frame = attachment.Frame.Get())
    {
        // The indices follow the order in which Attach fills the array: OpenStarted, Opened,
        // CloseStarted, Closed. Change both together.
        frame->OpenStarted.Remove(attachment.Handles[0]);
        frame->Opened.Remove(attachment.Handles[1]);
        frame->CloseStarted.Remove(attachment.Handles[2]);
        frame->Closed.Remove(attachment.Handles[3]);
    }
    // Cleared even when the frame is gone, which makes a repeated Detach do nothing.
    attachment = {};
}

void OrvikUIController::DoCrossfadeTransition(Callback doAfterCrossfadeEnabled,
                                              Callback doAfterCrossfadeDisabled)
{
    // Needs _crossFadeObject to be assigned. The overlay's Toggled event comes back through
    // OnCrossFadeToggled.
    _crossFadeObject->DoTransition(std::move(doAfterCrossfadeEnabled), std::move(doAfterCrossfadeDisabled));
}

void OrvikUIController::OnCrossFadeToggled(bool isToggledOn)
{
    CrossfadeToggled.Invoke(isToggledOn);
}

glm::vec2 OrvikUIController::MainCanvasSize() const
{
    return _mainCanvasRectTransform->Rect().Size();
}

} // namespace OrvikUi::Runtime::Scripts

LATTE_REGISTER_COMPONENT(OrvikUi::Runtime::Scripts::OrvikUIController)
