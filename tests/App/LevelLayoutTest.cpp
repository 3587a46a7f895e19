// Every level as the built-in player plays it, looked at every frame the way a player sees it:
// no shown zone button overlaps another or the HUD's buttons and badges, and no cup spawns or
// rides under the HUD. The HUD's own controls do not overlap each other either.
#include "App/AutoplayPlayer.h"
#include "App/GameSession.h"

#include "Engine/Core/Object.h"
#include "Engine/Core/ObjectQueries.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Camera.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/RectTransform.h"
#include "Game/CoffeeSystem/Scripts/Coffee.h"
#include "Game/CoffeeSystem/Scripts/CoffeeManager.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/Level/Scripts/LevelManager.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"
#include "Support/GameFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{

using Engine::UI::UiRect;

// Plays each level named in the catalogue inside the test process and compares screen rectangles
// after every tick in which the level is in normal play. The names read here become the test
// parameters; the fixture writes a save that selects one of them, then boots the app on it. The
// test measures the HUD once, then alternates the autoplay player's update with an app tick. After
// a tick it projects the world-space buttons and the cups through the main camera, so that they
// can be compared with the HUD in the same screen pixels.
std::vector<std::string> CatalogueLevels()
{
    std::ifstream stream(Testing::RealAssets() / "Configurations" / "LevelConfiguration.json");
    const auto catalogue = nlohmann::json::parse(stream);
    std::vector<std::string> names;
    for (const auto& entry : catalogue["_levelSpecifications"])
    {
        names.push_back(entry["LevelName"].get<std::string>());
    }
    return names;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: for x from 0
// to 10 and from 10 to 20, 0 < 20 holds but 10 < 10 does not. Both axes have to overlap for a true
// result.
bool Overlap(const UiRect& a, const UiRect& b)
{
    return a.Min.x < b.Max.x && b.Min.x < a.Max.x && a.Min.y < b.Max.y && b.Min.y < a.Max.y;
}

std::string Describe(const UiRect& rect)
{
    // Built by appends: GCC 12 at -O3 warns falsely about a chain of string additions.
    std::string text = "(";
    text += std::to_string(rect.Min.x);
    text += ", ";
    text += std::to_string(rect.Min.y);
    text += ")-(";
    text += std::to_string(rect.Max.x);
    text += ", ";
    text += std::to_string(rect.Max.y);
    text += ")";
    return text;
}

// Uses WithParamInterface and not TestWithParam because GameFixture already brings in
// ::testing::Test, and a second copy of that base would be ambiguous.
class LevelLayoutTest : public Testing::GameFixture, public ::testing::WithParamInterface<std::string>
{
protected:
    // Fast enough for the whole catalogue, slow enough that a button's grow-in is seen.
    static constexpr float Speed = 4.0f;

    void SetUp() override
    {
        // Installed before the base set-up and Boot, so that the save written below is in place by
        // the time the game starts.
        OrvikPlayerData::Scripts::OrvikPlayerDataManager::SetStore(&Store);
        Store.SetInt("IsFreshSave", 0);
        // The level's name is spliced unescaped between two raw strings: Level002 gives
        // "selectedLevelToPlay":{"value":"Level002"}. The tutorial is marked as completed.
        Store.SetString(
            "PlayerData",
            std::string(
                R"({"levelProgresses":[],"levelPlayCounts":[],"inventory":{"_currencies":{"Coin":0},"_items":[],"_currentInstanceId":0},"selectedLevelToPlay":{"value":")")
                .append(GetParam())
                .append(R"("},"isTutorialCompleted":true})"));
        GameFixture::SetUp();
        App->SetScreenSize(App::DefaultScreenWidth, App::DefaultScreenHeight);
        App->Boot();
        Engine::Time::SetTimeScale(Speed);
        // At four times the speed, a tick of 1/60 s covers about 0.067 s of game time, and the
        // fixed steps for all of it have to fit in one frame.
        App->SetMaxFixedStepsPerFrame(64);
    }
    // The base tears the game down while the store is still installed. The pointer is cleared
    // afterwards because Store is a member and dies with this fixture.
    void TearDown() override
    {
        GameFixture::TearDown();
        OrvikPlayerData::Scripts::OrvikPlayerDataManager::SetStore(nullptr);
    }

    // The HUD's controls and badges, by name, as drawn on the overlay canvas (screen pixels).
    static std::vector<std::pair<std::string, UiRect>> HudRects()
    {
        std::vector<std::pair<std::string, UiRect>> rects;
        Engine::Transform& panel =
            *OrvikUi::Runtime::Scripts::OrvikUIController::Instance()->GetTransform().Find(
                "MainCanvas/Panels/LevelPanel");
        for (const char* name :
             {"LevelBadge", "DeliveryBadge", "SettingsButton", "RestartButton", "MoneyIndicator"})
        {
            // A missing part is skipped here without complaint; the test's check for five
            // rectangles is what catches a renamed or removed control.
            if (Engine::Transform* part = panel.Find(name))
            {
                rects.emplace_back(name, Engine::UI::RectTransform::Of(part->GetObject()).WorldRect());
            }
        }
        return rects;
    }

    // The screen rectangle of a world-space button as drawn now, or nothing off camera.
    static std::optional<UiRect> ScreenRectOf(Engine::Object& object)
    {
        // Used without a null check, so the caller has to make sure that there is a main camera;
        // the test's loop skips frames without one.
        const Engine::Camera* camera = Engine::Camera::Main();
        // The box starts inside out, so the first corner replaces both bounds. It has to be
        // lowest(), since min() for a float is the smallest positive value.
        glm::vec2 low(std::numeric_limits<float>::max());
        glm::vec2 high(std::numeric_limits<float>::lowest());
        for (const glm::vec3& corner : Engine::UI::RectTransform::Of(object).WorldCorners())
        {
            const glm::vec3 onScreen = camera->WorldToScreenPoint(corner);
            // A corner at or behind the camera has no meaningful screen position, so a single one
            // discards the whole rectangle.
            if (onScreen.z <= 0.0f)
            {
                return std::nullopt;
            }
            low = glm::min(low, glm::vec2(onScreen));
            high = glm::max(high, glm::vec2(onScreen));
        }
        return UiRect{low, high};
    }

    // Climbs to the root of the hierarchy; whatever hangs under the UI controller belongs to the
    // HUD or its panels and is not a zone button. An object without a parent is its own root.
    static bool InLevel(const Engine::Object& object)
    {
        const Engine::Transform* top = &object.GetTransform();
        while (top->Parent() != nullptr)
        {
            top = top->Parent();
        }
        return top->GetObject().Name() != "OrvikUIController";
    }

    // The zone buttons on screen now: active, grown in beyond a speck.
    static std::vector<std::pair<std::string, UiRect>> ShownZoneButtons()
    {
        std::vector<std::pair<std::string, UiRect>> shown;
        for (Engine::UI::Button* button : Engine::FindObjectsOfType<Engine::UI::Button>(false))
        {
            Engine::Object& object = button->GetObject();
            if (!InLevel(object))
            {
                continue;
            }
            // The size is measured after projection, in pixels, and both sides have to exceed 4.
            if (const auto rect = ScreenRectOf(object);
                rect && rect->Size().x > 4.0f && rect->Size().y > 4.0f)
            {
                shown.emplace_back(object.HierarchyPath(), *rect);
            }
        }
        return shown;
    }

    Engine::InMemoryPreferenceStore Store;
};

TEST_P(LevelLayoutTest, NothingShownOverlapsAndNoCupIsUnderTheHud)
{
    using Game::CoffeeSystem::Scripts::CoffeeManager;
    App::AutoplayPlayer player(App->GetInput(), App::AutoplayPolicy::Careful,
                               [](const App::AutoplayEvent&) {});
    const auto hud = HudRects();
    // Stops the test here, because a control missing from the list would simply never be compared.
    ASSERT_EQ(hud.size(), 5u);
    for (std::size_t a = 0; a < hud.size(); ++a)
    {
        // Starting at a + 1 visits each pair once and never compares a rectangle with itself: five
        // controls make ten pairs.
        for (std::size_t b = a + 1; b < hud.size(); ++b)
        {
            EXPECT_FALSE(Overlap(hud[a].second, hud[b].second)) << hud[a].first << " and " << hud[b].first;
        }
    }
    int frames = 0;
    int checkedFrames = 0;
    // The limit is 3600 ticks, 60 s of frame time or 240 s of game time at this speed. A player
    // still undecided by then fails the HasWon check at the end.
    for (; frames < 60 * 60 && !player.HasWon() && !player.HasLost(); ++frames)
    {
        player.Update();
        App->Tick(1.0f / 60.0f);
        const auto manager = CoffeeManager::Instance();
        const auto ui = OrvikUi::Runtime::Scripts::OrvikUIController::Instance();
        // Frames without a running level are passed over: no manager or one being destroyed, a
        // level end already requested, a popup open, or no camera to project through.
        if (!manager || manager->IsDestroying() || !manager->LevelEndRequest().empty() ||
            (ui && ui->CurrentPopup() != nullptr) || Engine::Camera::Main() == nullptr)
        {
            continue;
        }
        ++checkedFrames;
        const auto buttons = ShownZoneButtons();
        for (std::size_t a = 0; a < buttons.size(); ++a)
        {
            for (std::size_t b = a + 1; b < buttons.size(); ++b)
            {
                // Stops at the first overlap, since one that lasts would otherwise be reported
                // again on frame after frame.
                ASSERT_FALSE(Overlap(buttons[a].second, buttons[b].second))
                    << "frame " << frames << ": " << buttons[a].first << " " << Describe(buttons[a].second)
                    << " overlaps " << buttons[b].first << " " << Describe(buttons[b].second);
            }
            for (const auto& [name, rect] : hud)
            {
                ASSERT_FALSE(Overlap(buttons[a].second, rect))
                    << "frame " << frames << ": " << buttons[a].first << " " << Describe(buttons[a].second)
                    << " overlaps the HUD's " << name;
            }
        }
        for (const auto& cup : manager->Coffees())
        {
            if (!cup || cup->IsHandedOver())
            {
                continue;
            }
            // A cup is judged by the single point of its position, not by its outline.
            const glm::vec3 at = Engine::Camera::Main()->WorldToScreenPoint(cup->GetTransform().Position());
            for (const auto& [name, rect] : hud)
            {
                ASSERT_FALSE(rect.Contains(glm::vec2(at)))
                    << "frame " << frames << ": a cup under the HUD's " << name;
            }
        }
    }
    EXPECT_TRUE(player.HasWon()) << GetParam();
    // Keeps the test from passing on a run in which nearly every frame was skipped above.
    EXPECT_GT(checkedFrames, 60);
}

// The catalogue is read while tests are being registered, before any fixture exists. The level
// name becomes part of the test name, so it has to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Catalogue, LevelLayoutTest, ::testing::ValuesIn(CatalogueLevels()),
                         [](const ::testing::TestParamInfo<std::string>& level) { return level.param; });

} // namespace
