// The real game booted into the game scene with a chosen level selected, in-memory
// preferences and recorded analytics, plus scripted taps at a UI object's centre through
// Application::Tick, the way a player reaches the level screens.
#pragma once

#include "Engine/Analytics/RecordingAnalyticsSink.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/ObjectQueries.h"
#include "Engine/Core/Transform.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Camera.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/RectTransform.h"
#include "Game/CoffeeSystem/Scripts/CoffeeManager.h"
#include "Game/CoffeeSystem/Scripts/CoffeePathConnectionZone.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/GameSystem/Scripts/GameSystemManager.h"
#include "Game/Level/Scripts/LevelManager.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPanelBase.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPopupBase.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"
#include "Support/GameFixture.h"

#include <optional>
#include <string>

namespace Testing
{

class LevelScreensFixture : public GameFixture
{
protected:
    using OrvikUIController = OrvikUi::Runtime::Scripts::OrvikUIController;
    using CustomSceneManager = Game::GameSystem::Scripts::CustomSceneManager;
    using LevelManager = Game::Scripts::Level::LevelManager;

    // The application is made by BootWithSelected, once the save it reads is in place.
    void SetUp() override {}
    void TearDown() override
    {
        GameFixture::TearDown();
        OrvikPlayerData::Scripts::OrvikPlayerDataManager::SetStore(nullptr);
    }

    // Boots with `level` selected and runs until its game scene is up.
    void BootWithSelected(const std::string& level, bool tutorialCompleted = true)
    {
        OrvikPlayerData::Scripts::OrvikPlayerDataManager::SetStore(&Store);
        Store.SetInt("IsFreshSave", 0);
        Store.SetString(
            "PlayerData",
            R"({"levelProgresses":[],"levelPlayCounts":[],"inventory":{"_currencies":{"Coin":0},"_items":[],"_currentInstanceId":0},"selectedLevelToPlay":{"value":")" +
                level + R"("},"isTutorialCompleted":)" + (tutorialCompleted ? "true" : "false") + "}");
        GameFixture::SetUp();
        Analytics.emplace();
        App->Boot();
        ASSERT_TRUE(WaitForGameScene());
    }

    bool WaitForGameScene()
    {
        return RunUntil(
            []
            {
                return CustomSceneManager::CurrentSceneName() == CustomSceneManager::GameSceneName &&
                       !CustomSceneManager::IsRestarting() && LevelManager::Instance() &&
                       !LevelManager::Instance()->IsDestroying() && LevelManager::Instance()->LoadedLevel();
            });
    }

    static OrvikUIController& Ui() { return *OrvikUIController::Instance(); }

    // A child of the UI controller's object by its path ("MainCanvas/Popups/VictoryPopup/...").
    static Engine::Object& UiObject(const std::string& path)
    {
        Engine::Transform* found = Ui().GetTransform().Find(path);
        if (found == nullptr)
        {
            throw std::runtime_error("no UI object " + path);
        }
        return found->GetObject();
    }

    // One press and release at the object's centre as it stands now.
    void Tap(Engine::Object& object)
    {
        const glm::vec2 at = Engine::UI::RectTransform::Of(object).WorldRect().Center();
        App->GetInput().PointerPressed(0, at);
        Run(1);
        App->GetInput().PointerReleased(0, at);
        Run(1);
    }

    // Where a world-space button is drawn, in screen pixels (origin bottom-left).
    static glm::vec2 ScreenPointOf(const Engine::Object& button)
    {
        const glm::vec3 screen = Engine::Camera::Main()->WorldToScreenPoint(button.GetTransform().Position());
        return {screen.x, screen.y};
    }
    void TapAt(glm::vec2 at)
    {
        App->GetInput().PointerPressed(0, at);
        Run(1);
        App->GetInput().PointerReleased(0, at);
        Run(1);
    }

    // The first level's continue button, once grown in and waiting for its tap.
    static Engine::UI::Button* OfferedContinueButton()
    {
        for (auto* zone :
             Engine::FindObjectsOfType<Game::CoffeeSystem::Scripts::CoffeePathConnectionZone>(false))
        {
            Engine::UI::Button* button = zone->ContinueButton();
            if (button->GetTransform().LocalScale().x > 1.2f && button->OnClick.RuntimeListenerCount() == 1)
            {
                return button;
            }
        }
        return nullptr;
    }
    // Plays a line of connection zones as a patient player does, tapping each offered
    // button at its place on screen, until `done` holds or `maxFrames` pass.
    template <class Predicate> bool PlayConnectionsUntil(Predicate done, int maxFrames = 60 * 60)
    {
        for (int frame = 0; frame < maxFrames; ++frame)
        {
            if (done())
            {
                return true;
            }
            if (Engine::UI::Button* button = OfferedContinueButton())
            {
                TapAt(ScreenPointOf(button->GetObject()));
                continue;
            }
            Run(1);
        }
        return done();
    }
    static int Delivered()
    {
        const auto manager = Game::CoffeeSystem::Scripts::CoffeeManager::Instance();
        return manager ? manager->DeliveredCoffeeCount() : -1;
    }

    int EventCount(const std::string& name) const
    {
        int count = 0;
        for (const auto& event : Analytics->Events())
        {
            count += event.Name == name ? 1 : 0;
        }
        return count;
    }

    Engine::InMemoryPreferenceStore Store;
    std::optional<Engine::Analytics::RecordingAnalyticsSink> Analytics; // the application's
};

} // namespace Testing
