// The UI controller started from the test frame set (Prefabs/UI/TestUIController): two
// panels "A" and "B" (and a second "A" nested deeper), popups "P1", "P2" (no background
// close) and "P3", the blocker and the cross-fade overlay, on a 540x960 screen. Every frame
// event and PanelClosed is written to Events as "<frame> <event>".
#pragma once

#include "Engine/Core/Object.h"
#include "Engine/Core/Time.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"
#include "Orvik/OrvikUi/Runtime/Scripts/TestFrames.h"
#include "Support/EngineFixture.h"
#include "Support/SystemStarter.h"

#include <string>
#include <vector>

namespace Testing
{

class UiControllerFixture : public EngineFixture
{
public:
    using Controller = OrvikUi::Runtime::Scripts::OrvikUIController;
    using Types = OrvikUi::Runtime::Scripts::Data::AnimationTypes;

protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        App->SetScreenSize(540, 960);
        Ui = &StartSystemFromTemplate<Controller>("Prefabs/UI/TestUIController");
        for (TestPanel* panel : Ui->GetObject().GetComponentsInChildren<TestPanel>(true))
        {
            Listen(*panel, panel->GetObject().Name());
        }
        for (TestPopup* popup : Ui->GetObject().GetComponentsInChildren<TestPopup>(true))
        {
            Listen(*popup, popup->GetObject().Name());
        }
        Ui->PanelClosed.Add([this](OrvikUi::Runtime::Scripts::Frames::OrvikPanelBase& panel)
                            { Events.push_back("PanelClosed " + panel.GetObject().Name()); });
    }

    void TearDown() override
    {
        Engine::Time::SetTimeScale(1.0f);
        EngineFixture::TearDown();
    }

    template <class Frame> Frame& Find(const std::string& name)
    {
        for (Frame* frame : Ui->GetObject().GetComponentsInChildren<Frame>(true))
        {
            if (frame->GetObject().Name() == name)
            {
                return *frame;
            }
        }
        throw Engine::InvalidOperationException("no frame " + name);
    }
    TestPanel& Panel(const std::string& name) { return Find<TestPanel>(name); }
    TestPopup& Popup(const std::string& name) { return Find<TestPopup>(name); }
    Engine::Object& Blocker() { return *Ui->PopupBackgroundBlocker(); }

    // Frames until no tween is left (at most ten seconds of 20 ms frames).
    void RunTweensOut()
    {
        for (int i = 0; i < 500 && App->Tweens().ActiveCount() > 0; ++i)
        {
            Run(1);
        }
    }

    Controller* Ui = nullptr;
    std::vector<std::string> Events;

private:
    void Listen(OrvikUi::Runtime::Scripts::Frames::OrvikUIFrameBase& frame, const std::string& name)
    {
        frame.OpenStarted.Add([this, name] { Events.push_back(name + " OpenStarted"); });
        frame.Opened.Add([this, name] { Events.push_back(name + " Opened"); });
        frame.CloseStarted.Add([this, name] { Events.push_back(name + " CloseStarted"); });
        frame.Closed.Add([this, name] { Events.push_back(name + " Closed"); });
    }
};

} // namespace Testing
