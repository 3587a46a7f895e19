// The game's own UI controller template at start-up: an always-on system with the overlay
// canvas, event system, hidden blocker and overlay; the start-up's "LevelPanel" request
// finds no frame yet and is dropped; the touch controller runs as a system of its own,
// converting through the camera system's main camera.
#include "Engine/Input/Input.h"
#include "Engine/Render/Camera.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Game/CameraSystem/CameraManager.h"
#include "Game/GameSystem/Scripts/GameSystemManager.h"
#include "Orvik/OrvikInput/Runtime/Scripts/OrvikInputController.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPanelBase.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"
#include "Support/GameFixture.h"

#include <gtest/gtest.h>

namespace
{

using OrvikPlayerData::Scripts::OrvikPlayerDataManager;
using OrvikUi::Runtime::Scripts::OrvikUIController;
using Touch = Orvik::OrvikInput::Runtime::Scripts::OrvikInputController;

class OrvikUIControllerContentTest : public Testing::GameFixture
{
protected:
    void SetUp() override
    {
        // In place before the game starts, because the manager throws when a preference is written
        // with no store set.
        OrvikPlayerDataManager::SetStore(&Store);
        GameFixture::SetUp();
        App->Boot();
        // Gives the start-up two frames before a test looks at the result.
        Run(2);
    }
    void TearDown() override
    {
        // Reverse of the set-up: the game goes down while the store is still attached, then the
        // pointer is cleared before Store is destroyed.
        GameFixture::TearDown();
        OrvikPlayerDataManager::SetStore(nullptr);
    }

    Engine::InMemoryPreferenceStore Store;
};

TEST_F(OrvikUIControllerContentTest, TheControllerIsAnAlwaysOnSystemWithItsCanvasBlockerAndOverlay)
{
    auto ui = OrvikUIController::Instance();
    ASSERT_TRUE(ui);
    const auto& alwaysOn = Game::GameSystem::Scripts::GameSystemManager::AlwaysOnSystems();
    // The controller is wrapped in a reference to the system base type so that it can be compared
    // with the entries of the list.
    EXPECT_NE(std::find(alwaysOn.begin(), alwaysOn.end(),
                        Engine::Ref<Game::GameSystem::Scripts::GameSystemBase<>>(ui.Get())),
              alwaysOn.end());
    EXPECT_EQ(ui->Name(), "OrvikUIController");

    Engine::Transform* canvasTransform = ui->GetTransform().Find("MainCanvas");
    ASSERT_NE(canvasTransform, nullptr);
    auto* canvas = canvasTransform->GetObject().GetComponent<Engine::UI::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->Mode(), Engine::UI::RenderMode::ScreenSpaceOverlay);
    // The scaler's reference size is the same 540 by 960 that MainCanvasSize must report further
    // down.
    EXPECT_EQ(canvasTransform->GetObject().GetComponent<Engine::UI::CanvasScaler>()->ReferenceResolution(),
              glm::vec2(540.0f, 960.0f));
    EXPECT_NE(Engine::UI::EventSystem::Current(), nullptr);
    ASSERT_NE(ui->PopupBackgroundBlocker(), nullptr);
    EXPECT_FALSE(ui->PopupBackgroundBlocker()->ActiveSelf());
    // Looked up by its path below the controller. The lookup has to find an inactive object, since
    // the overlay is expected to be hidden.
    EXPECT_FALSE(ui->GetTransform().Find("MainCanvas/CrossfadeOverlay")->GetObject().ActiveSelf());
    EXPECT_EQ(ui->MainCanvasSize(), glm::vec2(540.0f, 960.0f));

    // The panel asked for at start-up is already current after the two frames, and nothing waits
    // behind it.
    ASSERT_NE(ui->CurrentPanel(), nullptr) << "start-up opens the level panel";
    EXPECT_EQ(ui->CurrentPanel()->ContextKey(), "LevelPanel");
    EXPECT_EQ(ui->QueuedPanelCount(), 0);
    // Start-up errors are logged, so a captured failure message would reveal a broken
    // initialisation that the other checks might miss.
    EXPECT_FALSE(Log.Contains("Initialization of OrvikUIController failed"));
}

TEST_F(OrvikUIControllerContentTest, TheTouchControllerIsASystemReportingThroughTheMainCamera)
{
    auto touch = Touch::Instance();
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch->Name(), "OrvikInputController");
    // The camera may turn up some frames after the boot. Waiting here matters because the expected
    // position is computed through it.
    ASSERT_TRUE(RunUntil([] { return Game::CameraSystem::CameraManager::MainCamera().Get() != nullptr; }));

    std::vector<glm::vec2> starts;
    Touch::OnTouchStarted.Add([&](glm::vec2 position, bool) { starts.push_back(position); });
    // Press and release are fed in separate frames, so the touch is seen as held for one frame and
    // must be reported as exactly one start.
    App->GetInput().PointerPressed(0, {135.0f, 720.0f});
    Run(1);
    App->GetInput().PointerReleased(0, {135.0f, 720.0f});
    Run(1);
    ASSERT_EQ(starts.size(), 1u) << "driven every frame by the loop dispatcher";
    // Computed with the camera itself and not written as constants, so it follows the real
    // viewport. For a camera filling a 540 by 960 screen it would be (0.25, 0.75).
    const glm::vec3 expected =
        Game::CameraSystem::CameraManager::MainCamera()->ScreenToViewportPoint({135.0f, 720.0f, 0.0f});
    EXPECT_NEAR(starts[0].x, expected.x, 1e-5f);
    EXPECT_NEAR(starts[0].y, expected.y, 1e-5f);
}

} // namespace
