// The first five levels as a player meets them: each is laid out so that it can be won (a
// scripted player taps what a sensible person would, through the event system, and reaches the
// target with no crash), each teaches its one thing (the bin takes a cup sent the wrong way; two
// gates opened together crash at the merge; a waiting cup left too long on the timed belts is hit),
// and each holds what its catalogue entry needs. Drawn off-screen, the belts, zones and counter
// show where the camera puts them; set LATTE_LEVEL_SHOTS to a folder to keep the pictures.
#include "Engine/Analytics/RecordingAnalyticsSink.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/ShapeRenderer.h"
#include "Engine/Spline/Spline.h"
#include "Engine/UI/Image.h"
#include "Game/CoffeeSystem/Scripts/CoffeePathConnectionZone.h"
#include "Game/CoffeeSystem/Scripts/CoffeePathSwitchZone.h"
#include "Game/CoffeeSystem/Scripts/CoffeeRefillZone.h"
#include "Game/CoffeeSystem/Scripts/CoffeeWaitZone.h"
#include "Game/CoffeeSystem/Scripts/CustomerBehaviour.h"
#include "Game/CoffeeSystem/Scripts/ExitPosition.h"
#include "Game/CoffeeSystem/Scripts/ZoneTestContent.h"
#include "Game/GameConfigurationSystem/GameConfiguration.h"
#include "Game/GameId/LevelId.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/Level/Scripts/LevelManager.h"
#include "Game/PathSystem/Scripts/PathManager.h"
#include "Game/PlayerData/PlayerDataController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace
{

using namespace Testing::Zones;
using Game::CoffeeSystem::Scripts::CoffeePathConnectionZone;
using Game::CoffeeSystem::Scripts::CoffeePathSwitchZone;
using Game::CoffeeSystem::Scripts::CoffeeRefillZone;
using Game::CoffeeSystem::Scripts::CoffeeWaitZone;
using Game::PathSystem::Scripts::PathManager;
using Game::PathSystem::Scripts::WaypointType;
using SpawnType = Game::Level::Data::LevelSpecification::CoffeeSpawnType;

const std::vector<std::string> Levels{"Level000", "Level001", "Level002", "Level003", "Level004"};

class LevelContentTest : public ZoneFixture, public ::testing::WithParamInterface<std::string>
{
protected:
    Game::Level::Data::LevelSpecification CatalogueEntry()
    {
        return Game::GameConfigurationSystem::GameConfiguration::Instance()
            ->LevelConfiguration()
            .GetSpecificationOfLevel(Game::Scripts::Level::LevelId(GetParam()));
    }
    glm::vec3 ExitPoint() { return InLevel("Zones/Exit").GetTransform().Position(); }

    template <class T> std::vector<T*> All()
    {
        std::vector<T*> found;
        Collect(LevelRoot(), found);
        return found;
    }
    template <class T> static void Collect(Engine::Object& object, std::vector<T*>& found)
    {
        for (const auto& component : object.Components())
        {
            if (auto* wanted = dynamic_cast<T*>(component.get()))
            {
                found.push_back(wanted);
            }
        }
        for (const auto& child : object.Children())
        {
            Collect(*child, found);
        }
    }

    // Whether the path's cups end at the counter: it runs through the exit trigger.
    bool ReachesCounter(const Path& path)
    {
        const auto* spline = path.SplinePath();
        const float length = spline->Length();
        for (float d = 0.0f; d <= length; d += 0.05f)
        {
            if (glm::distance(spline->WorldPositionAt(d), ExitPoint()) < 0.2f)
            {
                return true;
            }
        }
        return false;
    }

    static bool Offered(const CoffeePathConnectionZone& zone)
    {
        return zone.ContinueButton()->GetTransform().LocalScale().x > 1.2f &&
               zone.ContinueButton()->OnClick.RuntimeListenerCount() == 1;
    }
    static bool Offered(const CoffeeRefillZone& zone)
    {
        return zone.MoveButton()->GetTransform().LocalScale().x > 1.2f &&
               zone.MoveButton()->OnClick.RuntimeListenerCount() == 1;
    }

    bool AnyCrash()
    {
        for (Coffee* cup : Cups())
        {
            if (cup->HasCrashed())
            {
                return true;
            }
        }
        return false;
    }

    // The sensible player, one physics step: sends each waiting cup toward the counter, and lets
    // cups go one at a time, a good second apart, so that two never meet where belts merge.
    void PlayOneStep(float releaseSpacing)
    {
        _sinceRelease += Step;
        for (CoffeePathSwitchZone* zone : All<CoffeePathSwitchZone>())
        {
            for (const auto& button : zone->PathSwitchButtons())
            {
                Path* next = nullptr;
                Coffee* cup = zone->WaitingCoffee();
                if (button->GetObject().ActiveSelf() && cup != nullptr &&
                    PathManager::Instance()->TryGetConnectedPathInDirection(cup->Path(),
                                                                            button->WorldDirection(), next) &&
                    ReachesCounter(*next))
                {
                    Tap(button->Button()->GetObject());
                    return;
                }
            }
        }
        if (_sinceRelease < releaseSpacing)
        {
            Steps(1);
            return;
        }
        for (CoffeePathConnectionZone* zone : All<CoffeePathConnectionZone>())
        {
            if (Offered(*zone))
            {
                Tap(zone->ContinueButton()->GetObject());
                _sinceRelease = 0.0f;
                return;
            }
        }
        for (CoffeeRefillZone* zone : All<CoffeeRefillZone>())
        {
            if (Offered(*zone))
            {
                Tap(zone->MoveButton()->GetObject());
                _sinceRelease = 0.0f;
                return;
            }
        }
        Steps(1);
    }

    float _sinceRelease = 10.0f;
};

TEST_P(LevelContentTest, HoldsWhatItsCatalogueEntryNeedsAndEveryStopHasAWayOut)
{
    Play(GetParam());
    const auto entry = CatalogueEntry();
    EXPECT_GT(static_cast<int>(Game::Cpi::CpiManager::Instance()->Customers.size()),
              entry.TargetDeliveryCount())
        << "more customers than cups the level asks for";
    ASSERT_FALSE(PathManager::Instance()->Paths().empty());

    const auto zones = All<CoffeeWaitZone>();
    for (const auto& pathRef : PathManager::Instance()->Paths())
    {
        const Path& path = *pathRef;
        SCOPED_TRACE(path.GetObject().Name());
        if (entry.SpawnType() != SpawnType::Random)
        {
            EXPECT_EQ(path.Type(), Game::PathSystem::Scripts::PathType::Entry)
                << "every path gets cups under this spawn rule; a connection path would too";
        }
        const auto& waypoints = path.SplinePath()->Waypoints();
        for (std::size_t i = 0; i < path.waypointTypes().size(); ++i)
        {
            const WaypointType type = path.waypointTypes()[i];
            if (type != WaypointType::Stop && type != WaypointType::WaitForExit)
            {
                continue;
            }
            const glm::vec3 point = path.SplinePath()->TransformPoint(waypoints[i].Position);
            int holding = 0;
            for (CoffeeWaitZone* zone : zones)
            {
                holding += glm::distance(zone->GetTransform().Position(), point) < 0.05f ? 1 : 0;
            }
            EXPECT_EQ(holding, 1) << "waypoint " << i << ": one zone must release a cup stopping there";
        }
        // Where a cup ends: at the counter, at a fork that sends it on, or (a wrong turn) at an
        // Exit waypoint that removes it.
        EXPECT_TRUE(ReachesCounter(path) || !path.ConnectedPaths().empty() ||
                    path.waypointTypes().back() == WaypointType::Exit);
    }
    for (CoffeePathSwitchZone* zone : All<CoffeePathSwitchZone>())
    {
        // Every direction offered has its path, and at least one of them leads to the counter.
        const Path* arriving = nullptr;
        for (const auto& pathRef : PathManager::Instance()->Paths())
        {
            if (pathRef->waypointTypes().back() == WaypointType::Stop &&
                glm::distance(pathRef->EndPoint(), zone->GetTransform().Position()) < 0.05f)
            {
                arriving = pathRef.Get();
            }
        }
        ASSERT_NE(arriving, nullptr);
        bool toCounter = false;
        for (const auto& button : zone->PathSwitchButtons())
        {
            Path* next = nullptr;
            ASSERT_TRUE(PathManager::Instance()->TryGetConnectedPathInDirection(
                arriving, button->WorldDirection(), next))
                << button->GetObject().Name();
            toCounter = toCounter || ReachesCounter(*next);
            // The arrow drawn points the way the path leaves the zone, as the camera shows it.
            const auto& points = next->SplinePath()->Waypoints();
            const glm::vec3 ahead = next->SplinePath()->TransformPoint(points[1].Position);
            const glm::vec3 from =
                Engine::Camera::Main()->WorldToScreenPoint(zone->GetTransform().Position());
            const glm::vec3 to = Engine::Camera::Main()->WorldToScreenPoint(ahead);
            const glm::vec2 onScreen = glm::normalize(glm::vec2(to - from));
            const std::string arrow = button->GetObject()
                                          .GetTransform()
                                          .Find("Button/Arrow")
                                          ->GetObject()
                                          .GetComponent<Engine::UI::Image>()
                                          ->SpriteName();
            const glm::vec2 drawn = arrow == "Arrow/Left"    ? glm::vec2(-1, 0)
                                    : arrow == "Arrow/Right" ? glm::vec2(1, 0)
                                    : arrow == "Arrow/Up"    ? glm::vec2(0, 1)
                                                             : glm::vec2(0, -1);
            EXPECT_GT(glm::dot(onScreen, drawn), 0.9f) << arrow;
        }
        EXPECT_TRUE(toCounter);
    }
}

TEST_P(LevelContentTest, ASensiblePlayerWinsWithoutACrash)
{
    Play(GetParam());
    const int target = CatalogueEntry().TargetDeliveryCount();
    const int maxSteps = 150 * 50; // two and a half minutes of play
    int steps = 0;
    while (Manager().DeliveredCoffeeCount() < target && !AnyCrash() && steps++ < maxSteps)
    {
        PlayOneStep(1.2f);
    }
    EXPECT_FALSE(AnyCrash());
    EXPECT_GE(Manager().DeliveredCoffeeCount(), target);
    EXPECT_EQ(Manager().LevelEndRequest(), CoffeeManager::VictoryPopupKey);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelContentTest, ::testing::ValuesIn(Levels),
                         [](const auto& level) { return level.param; });

class LevelLessonTest : public LevelContentTest
{
};

// The whole road of the first level: played to its target, then ended the way the victory
// popup's button ends it (the popup itself comes with the level screens), the level is recorded,
// the next one selected and saved, and the missions reported start, complete, start of the next.
TEST_F(LevelLessonTest, WinningTheFirstLevelRecordsItSelectsTheNextAndReportsTheMissions)
{
    Engine::Analytics::RecordingAnalyticsSink analytics;
    Play("Level000");
    const int target = Game::GameConfigurationSystem::GameConfiguration::Instance()
                           ->LevelConfiguration()
                           .GetSpecificationOfLevel(Game::Scripts::Level::LevelId("Level000"))
                           .TargetDeliveryCount();
    for (int steps = 0; Manager().DeliveredCoffeeCount() < target && !AnyCrash() && steps < 150 * 50; ++steps)
    {
        PlayOneStep(1.2f);
    }
    ASSERT_EQ(Manager().LevelEndRequest(), CoffeeManager::VictoryPopupKey);

    Game::Scripts::Level::LevelManager::Instance()->CompleteLevelWithSuccess();
    ASSERT_TRUE(RunUntil(
        []
        {
            const auto level = Game::Scripts::Level::LevelManager::Instance();
            return !Game::GameSystem::Scripts::CustomSceneManager::IsRestarting() && level &&
                   level->CurrentLevel() != nullptr && !level->HasLevelEnded();
        }));

    auto player = Game::Player::Scripts::Data::PlayerDataController::Instance();
    EXPECT_TRUE(player->TryGetProgressOfLevel(Game::Scripts::Level::LevelId("Level000")));
    EXPECT_EQ(player->GetSelectedLevelToPlay(), Game::Scripts::Level::LevelId("Level001"));
    const std::string saved = Store.GetString("PlayerData", "");
    EXPECT_NE(saved.find(R"("levelProgresses":[{"levelName":{"value":"Level000"}}])"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find(R"("selectedLevelToPlay":{"value":"Level001"})"), std::string::npos) << saved;

    std::vector<std::string> reported;
    for (const auto& event : analytics.Events())
    {
        std::string line = event.Name;
        if (event.MissionId)
        {
            line += ' ';
            line += std::to_string(*event.MissionId);
        }
        line += ' ';
        line += event.Values.at("missionName").get<std::string>();
        reported.push_back(line);
    }
    EXPECT_EQ(reported, (std::vector<std::string>{"missionStarted 1 Level_1", "missionComplete Level_1",
                                                  "missionStarted 2 Level_2"}));
}

TEST_F(LevelLessonTest, AtTheForkTheWrongWayDropsTheCupInTheBin)
{
    Play("Level001");
    auto& zone = ComponentInLevel<CoffeePathSwitchZone>("Zones/Switch");
    ASSERT_TRUE(StepUntil([&] { return InLevel("Zones/Switch/Left").ActiveSelf(); }, 600));
    Coffee* cup = zone.WaitingCoffee();
    ASSERT_NE(cup, nullptr);
    Tap(InLevel("Zones/Switch/Left/Button"));
    ASSERT_TRUE(StepUntil(
        [&] { return Manager().Coffees().empty() || Manager().Coffees().front().Get() != cup; }, 300));
    EXPECT_EQ(Manager().DeliveredCoffeeCount(), 0) << "a binned cup is not delivered";
}

TEST_F(LevelLessonTest, TwoGatesOpenedTogetherCrashTheirCupsAtTheMerge)
{
    Play("Level003");
    auto& left = ComponentInLevel<CoffeePathConnectionZone>("Zones/LeftGate");
    auto& right = ComponentInLevel<CoffeePathConnectionZone>("Zones/RightGate");
    ASSERT_TRUE(StepUntil([&] { return Offered(left) && Offered(right); }, 900));
    Tap(left.ContinueButton()->GetObject());
    Tap(right.ContinueButton()->GetObject());
    ASSERT_TRUE(StepUntil([&] { return AnyCrash(); }, 300));
    EXPECT_EQ(Manager().LevelEndRequest(), "DefeatPopup");
}

TEST_F(LevelLessonTest, OnTheTimedBeltsACupLeftWaitingIsHitByTheNext)
{
    Play("Level004");
    ASSERT_TRUE(StepUntil([&] { return AnyCrash(); }, 50 * 12));
    EXPECT_EQ(Manager().DeliveredCoffeeCount(), 0);
    EXPECT_EQ(Manager().LevelEndRequest(), "DefeatPopup");
}

class LevelPictureTest : public LevelContentTest
{
};

TEST_P(LevelPictureTest, BeltsZonesAndTheCounterShowWhereTheCameraPutsThem)
{
    Play(GetParam());
    App->SetScreenSize(540, 960);
    auto renderer =
        std::make_unique<Engine::Render::Renderer>(Engine::Render::CreateOffscreenDevice(540, 960));
    Steps(50 * 5);
    App->SetRenderer([&renderer] { renderer->RenderFrame(); });
    Steps(1);
    App->SetRenderer({});
    auto pixel = [&](const glm::vec3& world)
    {
        const glm::vec3 screen = Engine::Camera::Main()->WorldToScreenPoint(world);
        return renderer->ReadPixel(static_cast<int>(screen.x), 959 - static_cast<int>(screen.y));
    };
    // The belts are dark and never hidden by the counter top they lie on (which is light wood).
    for (const auto& pathRef : PathManager::Instance()->Paths())
    {
        const auto* spline = pathRef->SplinePath();
        for (float t : {0.15f, 0.5f, 0.85f})
        {
            const glm::vec3 at = spline->WorldPositionAt(spline->Length() * t);
            if (glm::distance(at, ExitPoint()) < 0.6f)
            {
                continue; // the belt runs in under the counter's tray
            }
            const glm::u8vec4 colour = pixel(at);
            if (colour.r > 200 && colour.g > 200)
            {
                continue; // a cup on the belt
            }
            EXPECT_LT(colour.r, 150) << pathRef->GetObject().Name() << " at " << t << ": " << int(colour.r)
                                     << "," << int(colour.g) << "," << int(colour.b);
        }
    }
    // Every cup on the line shows as a white cup where the camera puts it.
    int cupsSeen = 0;
    for (const auto& coffee : Manager().Coffees())
    {
        if (!coffee || glm::distance(coffee->GetTransform().Position(), ExitPoint()) < 0.6f)
        {
            continue; // on the counter's tray, which is light too
        }
        const glm::vec3 screen =
            Engine::Camera::Main()->WorldToScreenPoint(coffee->GetTransform().Position());
        // The cup stands up from its base, so look from the base up to a cup's height on screen for
        // its light, nearly colourless body (the wooden counter around it is orange-brown).
        bool white = false;
        for (int dy = -30; dy <= 4 && !white; dy += 2)
        {
            for (int dx = -8; dx <= 8 && !white; dx += 2)
            {
                const glm::u8vec4 colour = renderer->ReadPixel(static_cast<int>(screen.x) + dx,
                                                               959 - static_cast<int>(screen.y) + dy);
                const int lowest = std::min({colour.r, colour.g, colour.b});
                const int highest = std::max({colour.r, colour.g, colour.b});
                white = lowest > 170 && highest - lowest < 30;
            }
        }
        EXPECT_TRUE(white) << coffee->GetObject().Name() << " at " << screen.x << "," << screen.y;
        ++cupsSeen;
    }
    EXPECT_GT(cupsSeen, 0) << "five seconds in, cups are on the belts";
    // A bin's red band reads as one clean ring on its side facing the camera: red all the way up
    // it, and none of it above or below (no face of the band or of the bin poking through).
    const glm::vec3 eye = Engine::Camera::Main()->GetTransform().Position();
    const auto red = [](glm::u8vec4 c) { return c.r > c.g + 60 && c.r > c.b + 60; };
    for (Engine::Render::ShapeRenderer* band : Engine::Render::ShapeRenderer::Enabled())
    {
        if (band->GetObject().Name() != "Band")
        {
            continue;
        }
        const glm::mat4& toWorld = band->GetTransform().LocalToWorldMatrix();
        const float radius = band->Size().x * 0.5f;
        const float half = band->Size().y * 0.5f;
        int facing = 0;
        for (int step = 0; step < 48; ++step)
        {
            const float azimuth = 2.0f * std::numbers::pi_v<float> * static_cast<float>(step) / 48.0f;
            const glm::vec3 out(std::cos(azimuth), 0.0f, std::sin(azimuth));
            const auto at = [&](float up) {
                return glm::vec3(toWorld *
                                 glm::vec4(band->Center() + out * radius + glm::vec3(0.0f, up, 0.0f), 1.0f));
            };
            const glm::vec3 side = at(0.0f);
            const glm::vec3 normal = glm::normalize(glm::vec3(toWorld * glm::vec4(out, 0.0f)));
            if (glm::dot(normal, glm::normalize(eye - side)) < 0.5f)
            {
                continue; // turned away, or seen too edge on to tell
            }
            ++facing;
            for (const float up : {-0.5f * half, 0.0f, 0.5f * half})
            {
                const glm::u8vec4 colour = pixel(at(up));
                EXPECT_TRUE(red(colour)) << "in the band at " << step << ": " << int(colour.r) << ","
                                         << int(colour.g) << "," << int(colour.b);
            }
            for (const float beyond : {half + 0.06f, -half - 0.06f})
            {
                const glm::u8vec4 colour = pixel(at(beyond));
                EXPECT_FALSE(red(colour)) << "beyond the band at " << step << ": " << int(colour.r) << ","
                                          << int(colour.g) << "," << int(colour.b);
            }
        }
        EXPECT_GT(facing, 5) << "a band's side faces the camera";
    }
    // And its mouth is dark all over: no face of the rim's top shows in it.
    for (Engine::Render::ShapeRenderer* mouth : Engine::Render::ShapeRenderer::Enabled())
    {
        if (mouth->GetObject().Name() != "Hole")
        {
            continue;
        }
        const glm::mat4& toWorld = mouth->GetTransform().LocalToWorldMatrix();
        const glm::vec3 top = mouth->Center() + glm::vec3(0.0f, mouth->Size().y * 0.5f, 0.0f);
        for (int step = 0; step < 16; ++step)
        {
            const float azimuth = 2.0f * std::numbers::pi_v<float> * static_cast<float>(step) / 16.0f;
            for (const float reach : {0.2f, 0.5f, 0.8f})
            {
                const glm::vec3 out =
                    glm::vec3(std::cos(azimuth), 0.0f, std::sin(azimuth)) * (reach * mouth->Size().x * 0.5f);
                const glm::u8vec4 colour = pixel(glm::vec3(toWorld * glm::vec4(top + out, 1.0f)));
                EXPECT_LT(std::max({colour.r, colour.g, colour.b}), 50)
                    << "in the mouth at " << step << ", " << reach << ": " << int(colour.r) << ","
                    << int(colour.g) << "," << int(colour.b);
            }
        }
    }
    if (const char* folder = std::getenv("LATTE_LEVEL_SHOTS"))
    {
        renderer->SavePng(std::filesystem::path(folder) / (GetParam() + ".png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPictureTest, ::testing::ValuesIn(Levels),
                         [](const auto& level) { return level.param; });

} // namespace
