// Test harness for the UI: the bare engine with a 540x960 screen, an overlay canvas (with a
// scaler) and an EventSystem, plus helpers to place elements and to tap through Input.
#pragma once

#include "Support/EngineFixture.h"

#include "Engine/Core/Object.h"
#include "Engine/Input/Input.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/RectTransform.h"

#include <string>

namespace Testing
{

class UiFixture : public EngineFixture
{
protected:
    static constexpr int UiLayer = 5;

    void SetUp() override
    {
        EngineFixture::SetUp();
        App->SetScreenSize(540, 960);
        Engine::Object& canvasObject = Engine::Object::Create("Canvas");
        canvasObject.SetLayer(UiLayer);
        Root = &canvasObject.AddComponent<Engine::UI::Canvas>();
        canvasObject.AddComponent<Engine::UI::CanvasScaler>();
        Events = &Engine::Object::Create("EventSystem").AddComponent<Engine::UI::EventSystem>();
    }

    // A UI object under `parent` (the canvas by default), anchored at the parent's centre.
    Engine::Object& AddElement(const std::string& name, glm::vec2 anchoredPosition, glm::vec2 size,
                               Engine::Object* parent = nullptr)
    {
        Engine::Object& object =
            Engine::Object::Create(name, &(parent != nullptr ? *parent : Root->GetObject()).GetTransform());
        object.SetLayer(UiLayer);
        auto& rect = Engine::UI::RectTransform::Of(object);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(anchoredPosition);
        return object;
    }

    // Screen point (origin bottom-left) of an object's rectangle centre.
    static glm::vec2 ScreenCentre(Engine::Object& object)
    {
        return Engine::UI::RectTransform::Of(object).WorldRect().Center();
    }

    void Press(glm::vec2 at)
    {
        App->GetInput().PointerPressed(0, at);
        Run(1);
    }
    void Release(glm::vec2 at)
    {
        App->GetInput().PointerReleased(0, at);
        Run(1);
    }
    void Tap(glm::vec2 at)
    {
        Press(at);
        Release(at);
    }

    Engine::UI::Canvas* Root = nullptr;
    Engine::UI::EventSystem* Events = nullptr;
};

} // namespace Testing
