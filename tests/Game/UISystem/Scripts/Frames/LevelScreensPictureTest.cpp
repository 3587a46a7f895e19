// The level screens as drawn by the off-screen renderer over the running game: the HUD's
// level badge, and the victory, defeat and settings popups, each checked at the pixels
// where its window and button must be. Set LATTE_SCREENS_PNG to a folder to keep the pictures.
#include "Engine/Render/Renderer.h"
#include "Game/UISystem/Scripts/Frames/LevelScreensFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{

class LevelScreensPictureTest : public Testing::LevelScreensFixture
{
protected:
    static constexpr int Width = 540;
    static constexpr int Height = 960;

    void Boot()
    {
        BootWithSelected("Level004");
        App->SetScreenSize(Width, Height);
        Renderer = Engine::Render::Renderer::CreateOffscreen(Width, Height);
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
    EXPECT_PRED1(dark, PixelAt(Centre("MainCanvas/Panels/LevelPanel/LevelBadge") + glm::vec2(-95.0f, 0.0f)));

    auto green = [](glm::u8vec4 p) { return p.g > 140 && p.r < 120 && p.b < 120; };
    ExpectPopup("VictoryPopup", "NextButton", green);
    auto orange = [](glm::u8vec4 p) { return p.r > 200 && p.g > 90 && p.g < 150 && p.b < 90; };
    ExpectPopup("DefeatPopup", "NextButton", orange);
    Ui().OpenPopupWithName("SettingsPopup");
    Run(40);
    Keep("SettingsPopup");
    auto red = [](glm::u8vec4 p) { return p.r > 180 && p.g < 100 && p.b < 100; };
    EXPECT_PRED1(
        red, PixelAt(Centre("MainCanvas/Popups/SettingsPopup/Window/CloseButton") + glm::vec2(-25.0f, 0.0f)));
}

} // namespace
