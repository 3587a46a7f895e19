// The level screens as drawn by the off-screen renderer over the running game: the HUD in
// play, and the victory, defeat and settings popups, each checked at the pixels where its
// window and button must be, and every text of each checked for glyphs of its own colour
// inside its rectangle. Set LATTE_SCREENS_PNG to a folder to keep the pictures.
#include "Engine/Particles/UIParticleEmitter.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Renderer.h"
#include "Engine/UI/Text.h"
#include "Game/CoffeeSystem/Scripts/Coffee.h"
#include "Game/UISystem/Scripts/Frames/LevelScreensFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace
{

class LevelScreensPictureTest : public Testing::LevelScreensFixture
{
protected:
    static constexpr int Width = 540;
    static constexpr int Height = 960;

    void Boot(const std::string& level = "Level004")
    {
        BootWithSelected(level);
        App->SetScreenSize(Width, Height);
        Renderer =
            std::make_unique<Engine::Render::Renderer>(Engine::Render::CreateOffscreenDevice(Width, Height));
        App->SetRenderer([this] { Renderer->RenderFrame(); });
        Run(2);
    }
    void TearDown() override
    {
        if (App)
        {
            App->SetRenderer({});
        }
        Renderer.reset();
        LevelScreensFixture::TearDown();
    }

    glm::u8vec4 PixelAt(glm::vec2 point) const
    {
        return Renderer->ReadPixel(static_cast<int>(point.x), Height - 1 - static_cast<int>(point.y));
    }
    static glm::vec2 Centre(const std::string& path)
    {
        return Engine::UI::RectTransform::Of(UiObject(path)).WorldRect().Center();
    }
    void Keep(const std::string& name)
    {
        if (const char* folder = std::getenv("LATTE_SCREENS_PNG"))
        {
            EXPECT_TRUE(Renderer->SavePng(std::filesystem::path(folder) / (name + ".png")));
        }
        EXPECT_TRUE(Renderer->SavePng(Directory.Path() / (name + ".png")));
    }
    // Pixels inside the text's rectangle drawn in (nearly) the text's own colour: the glyphs,
    // not the plate behind them.
    int GlyphPixels(Engine::UI::Text& text) const
    {
        const Engine::UI::UiRect rect = Engine::UI::RectTransform::Of(text.GetObject()).WorldRect();
        const glm::vec4 want = text.Color() * 255.0f;
        int found = 0;
        for (int y = static_cast<int>(rect.Min.y); y < static_cast<int>(rect.Max.y); ++y)
        {
            for (int x = static_cast<int>(rect.Min.x); x < static_cast<int>(rect.Max.x); ++x)
            {
                if (x < 0 || y < 0 || x >= Width || y >= Height)
                {
                    continue;
                }
                const glm::u8vec4 p = PixelAt({static_cast<float>(x), static_cast<float>(y)});
                found += std::abs(p.r - want.r) < 40.0f && std::abs(p.g - want.g) < 40.0f &&
                                 std::abs(p.b - want.b) < 40.0f
                             ? 1
                             : 0;
            }
        }
        return found;
    }
    // Every shown text under `path` is drawn legibly: enough glyph pixels for its characters.
    void ExpectTextsDrawn(const std::string& path)
    {
        for (Engine::UI::Text* text : UiObject(path).GetComponentsInChildren<Engine::UI::Text>())
        {
            if (text->GetText().empty() || text->Color().a < 0.9f)
            {
                continue; // nothing to read, or a floating text fading out
            }
            const int needed = 4 * text->FontSize() * static_cast<int>(text->GetText().size()) / 10;
            EXPECT_GE(GlyphPixels(*text), needed)
                << text->GetObject().HierarchyPath() << " \"" << text->GetText() << "\"";
        }
    }

    // Opens a popup, lets it grow in and checks its window and its button's face.
    template <class FacePredicate>
    void ExpectPopup(const std::string& key, const std::string& button, FacePredicate face)
    {
        Ui().OpenPopupWithName(key);
        Run(40);
        Keep(key);
        const std::string window = "MainCanvas/Popups/" + key + "/Window";
        auto cream = [](glm::u8vec4 p) { return p.r > 230 && p.g > 215 && p.b > 190; };
        EXPECT_PRED1(cream, PixelAt(Centre(window) + glm::vec2(190.0f, -60.0f))) << key << " window";
        EXPECT_PRED1(face, PixelAt(Centre(window + "/" + button + "/Face") + glm::vec2(-130.0f, 0.0f)))
            << key << " button";
        ExpectTextsDrawn(window);
        Ui().CloseCurrentPopup();
        Run(30);
    }

    std::unique_ptr<Engine::Render::Renderer> Renderer;
    Testing::TemporaryDirectory Directory;
};

TEST_F(LevelScreensPictureTest, TheBadgeAndEachPopupAreDrawnWhereTheyStand)
{
    Boot();
    Keep("LevelPanel");
    auto dark = [](glm::u8vec4 p) { return p.r < 110 && p.g < 80 && p.b < 60; };
    EXPECT_PRED1(dark, PixelAt(Centre("MainCanvas/Panels/LevelPanel/LevelBadge") + glm::vec2(-80.0f, 0.0f)));

    auto green = [](glm::u8vec4 p) { return p.g > 140 && p.r < 120 && p.b < 120; };
    ExpectPopup("VictoryPopup", "NextButton", green);
    auto orange = [](glm::u8vec4 p) { return p.r > 200 && p.g > 90 && p.g < 150 && p.b < 90; };
    ExpectPopup("DefeatPopup", "NextButton", orange);
    Ui().OpenPopupWithName("SettingsPopup");
    Run(40);
    Keep("SettingsPopup");
    ExpectTextsDrawn("MainCanvas/Popups/SettingsPopup/Window");
    auto red = [](glm::u8vec4 p) { return p.r > 180 && p.g < 100 && p.b < 100; };
    EXPECT_PRED1(
        red, PixelAt(Centre("MainCanvas/Popups/SettingsPopup/Window/CloseButton") + glm::vec2(-25.0f, 0.0f)));
}

TEST_F(LevelScreensPictureTest, TheHudInPlayShowsTheLevelTheDeliveriesTheCoinsAndBothButtons)
{
    Boot("Level000");
    ASSERT_TRUE(PlayConnectionsUntil([] { return Delivered() >= 1; }));
    Run(20); // the "+1" on its way up
    Keep("LevelPanelInPlay");
    ExpectTextsDrawn("MainCanvas/Panels/LevelPanel");
    EXPECT_EQ(UiObject("MainCanvas/Panels/LevelPanel/DeliveryBadge/Count")
                  .GetComponent<Engine::UI::Text>()
                  ->GetText(),
              "SERVED 1/3");
    auto dark = [](glm::u8vec4 p) { return p.r < 110 && p.g < 80 && p.b < 60; };
    for (const char* button : {"SettingsButton", "RestartButton"})
    {
        EXPECT_PRED1(dark, PixelAt(Centre(std::string("MainCanvas/Panels/LevelPanel/") + button) +
                                   glm::vec2(-20.0f, 0.0f)))
            << button << " is drawn as pressable";
    }
}

TEST_F(LevelScreensPictureTest, TheVictoryPopupShowsItsCoinsAndTheBalanceAboveTheDimmedLevel)
{
    Boot("Level000");
    Ui().OpenPopupWithName("VictoryPopup");
    Run(34); // grown in, the coins have just left
    Keep("VictoryPopupCoins");
    ExpectTextsDrawn("MainCanvas/Popups/VictoryPopup/Window");
    // Gold or the darker rim over most of the coin's middle, never the cream of the window behind
    // it: the burst leaving the coin covers it with coins of its own, whose shine lands anywhere.
    auto coin = [](glm::u8vec4 p) { return p.r > 150 && p.g > 90 && p.b < 150 && p.r > p.b + 80; };
    const glm::vec2 coinCentre = Centre("MainCanvas/Popups/VictoryPopup/Window/Reward/Coin");
    int golden = 0;
    for (int dy = -7; dy <= 7; ++dy)
    {
        for (int dx = -7; dx <= 7; ++dx)
        {
            golden += coin(PixelAt(coinCentre + glm::vec2(dx, dy))) ? 1 : 0;
        }
    }
    EXPECT_GT(golden, 15 * 15 / 2) << "of the 225 pixels in the coin's middle";
    ASSERT_TRUE(RunUntil(
        [] { return Engine::FindObjectsOfType<Engine::Particles::UIParticleEmitter>(true).empty(); }, 240));
    Run(30);
    Keep("VictoryPopupPaid");
    auto gold = [](glm::u8vec4 p) { return p.r > 180 && p.g > 110 && p.b < 160; };
    // The balance is drawn above the popup's dimming, so the player sees the coins arrive.
    ExpectTextsDrawn("MainCanvas/Panels/LevelPanel/MoneyIndicator");
    EXPECT_PRED1(
        gold, PixelAt(Centre("MainCanvas/Panels/LevelPanel/MoneyIndicator/Icon") + glm::vec2(0.0f, 18.0f)));
}

TEST_F(LevelScreensPictureTest, TheDefeatPopupLeavesBothCrashedCupsInSight)
{
    // The first level left alone runs into a crash.
    Seed = 7;
    Boot("Level000");
    auto crashed = []
    {
        std::vector<Game::CoffeeSystem::Scripts::Coffee*> cups;
        for (const auto& cup : Game::CoffeeSystem::Scripts::CoffeeManager::Instance()->Coffees())
        {
            if (cup && cup->HasCrashed())
            {
                cups.push_back(cup.Get());
            }
        }
        return cups;
    };
    App->SetRenderer({}); // nothing to look at until the crash
    ASSERT_TRUE(RunUntil([&crashed] { return !crashed().empty(); }, 60 * 60));
    App->SetRenderer([this] { Renderer->RenderFrame(); });
    ASSERT_TRUE(RunUntil([] { return Ui().CurrentPopup() != nullptr; }, 60));
    Run(40); // grown in
    Keep("defeat");
    // The cups' red bodies show beside the window, dimmed by the blocker but not covered.
    auto reddish = [](glm::u8vec4 p) { return p.r > p.g + 30 && p.r > p.b + 30; };
    ASSERT_EQ(crashed().size(), 2u);
    for (auto* cup : crashed())
    {
        const glm::vec3 at = Engine::Camera::Main()->WorldToScreenPoint(cup->GetTransform().Position());
        int red = 0;
        for (int dy = -30; dy <= 30; dy += 2)
        {
            for (int dx = -30; dx <= 30; dx += 2)
            {
                const glm::vec2 probe(at.x + static_cast<float>(dx), at.y + static_cast<float>(dy));
                if (probe.x >= 0.0f && probe.y >= 0.0f && probe.x < Width && probe.y < Height)
                {
                    red += reddish(PixelAt(probe)) ? 1 : 0;
                }
            }
        }
        EXPECT_GT(red, 20) << "a marked cup drawn around (" << at.x << ", " << at.y << ")";
    }
}

// The software device draws each frame again only where it differs from the last. Through play,
// a delivery and a popup growing in and going, every frame is the frame drawn whole: an eighth
// of its rows each frame, in turn, and all of it at the end of each part.
TEST_F(LevelScreensPictureTest, EachFrameDrawnOnlyWhereItChangedIsTheFrameDrawnWhole)
{
    Boot("Level000");
    auto whole =
        std::make_unique<Engine::Render::Renderer>(Engine::Render::CreateOffscreenDevice(Width, Height));
    int frame = 0;
    int differing = 0;
    int firstDiffering = -1;
    const auto compare = [&](int firstRow, int step)
    {
        for (int y = firstRow; y < Height; y += step)
        {
            for (int x = 0; x < Width; ++x)
            {
                if (Renderer->ReadPixel(x, y) != whole->ReadPixel(x, y))
                {
                    ++differing;
                    firstDiffering = firstDiffering < 0 ? frame : firstDiffering;
                }
            }
        }
    };
    App->SetRenderer({}); // nothing to look at until the first cup is served
    ASSERT_TRUE(PlayConnectionsUntil([] { return Delivered() >= 1; }));
    App->SetRenderer(
        [&]
        {
            Renderer->RenderFrame();
            whole->Device().RedrawWhole();
            whole->RenderFrame();
            compare(frame++ % 8, 8);
        });
    // The "+1" on its way up, cups riding and being routed.
    ASSERT_TRUE(PlayConnectionsUntil([&frame] { return frame >= 40; }));
    compare(0, 1);
    Ui().OpenPopupWithName("SettingsPopup");
    Run(30);
    Ui().CloseCurrentPopup();
    Run(20);
    compare(0, 1);
    App->SetRenderer({});
    EXPECT_EQ(frame, 90);
    EXPECT_EQ(differing, 0) << "pixels differ, first in frame " << firstDiffering << " of " << frame;
}

} // namespace
