// The real game booted into the game scene with a chosen level selected, in-memory
// preferences and recorded analytics, plus scripted taps at a UI object's centre through
// Application::Tick, the way a player reaches the level screens.
#pragma once

#include "Engine/Analytics/RecordingAnalyticsSink.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"
#include "Engine/Input/Input.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Engine/UI/RectTransform.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/GameSystem/Scripts/GameSystemManager.h"
#include "Game/Level/Scripts/LevelManager.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPanelBase.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPopupBase.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"
#include "Support/GameFixture.h"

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
    void BootWithSelected(const std::string& level)
    {
        OrvikPlayerData::Scripts::OrvikPlayerDataManager::SetStore(&Store);
        Store.SetInt("IsFreshSave", 0);
        Store.SetString(
            "PlayerData",
            R"({"levelProgresses":[],"levelPlayCounts":[],"inventory":{"_currencies":{"Coin":0},"_items":[],"_currentInstanceId":0},"selectedLevelToPlay":{"value":")" +
                level + R"("},"isTutorialCompleted":true})");
        GameFixture::SetUp();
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

    int EventCount(const std::string& name) const
    {
        int count = 0;
        for (const auto& event : Analytics.Events())
        {
            count += event.Name == name ? 1 : 0;
        }
        return count;
    }

    Engine::InMemoryPreferenceStore Store;
    Engine::Analytics::RecordingAnalyticsSink Analytics;
};

} // namespace Testing
