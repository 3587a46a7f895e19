// A picture of the HUD pieces over the running game, through the off-screen renderer: the
// money indicator, a coin burst on its way, a floating earn text and the tutorial hand with
// its line. Checks the pixels where each must be; set LATTE_HUD_PNG to keep the picture.
#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/ObjectQueries.h"
#include "Engine/Core/Transform.h"
#include "Engine/Particles/UIParticleEmitter.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/SpriteLibrary.h"
#include "Game/GameId/ResourceType.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Game/ResourcesSystem/ResourceContainer.h"
#include "Game/UISystem/Scripts/Elements/FloatingTextsController.h"
#include "Game/UISystem/Scripts/Elements/MoneyIndicator.h"
#include "Game/UISystem/Scripts/GuideUIController.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"
#include "Support/GameFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{

using namespace Game::UISystem::Scripts;
using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

// Boots the whole game with a renderer attached, so the HUD pieces are drawn over real frames and
// can be checked by reading pixels back.
class HudPictureTest : public Testing::GameFixture
{
protected:
    // Screen and off-screen device share this size, so one UI unit in the sampled coordinates is
    // one pixel of the picture. The fixed sample points in the test depend on it.
    static constexpr int Width = 540;
    static constexpr int Height = 960;

    void SetUp() override
    {
        // Installed before the base set-up and Boot, so player data touched during start-up
        // already goes to this test's own in-memory store.
        OrvikPlayerDataManager::SetStore(&Store);
        GameFixture::SetUp();
        App->SetScreenSize(Width, Height);
        Renderer =
            std::make_unique<Engine::Render::Renderer>(Engine::Render::CreateOffscreenDevice(Width, Height));
        // The callback captures this and dereferences Renderer on each call, so it must be removed
        // before Renderer is reset.
        App->SetRenderer([this] { Renderer->RenderFrame(); });
        // Boot comes after the screen size and renderer are set, and before Place, which needs the
        // UI controller instance to exist.
        App->Boot();
        Run(2);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: first the callback that uses the renderer, then the renderer,
        // then the game, and last the store, which the game may need until it is down.
        App->SetRenderer({});
        Renderer.reset();
        GameFixture::TearDown();
        // The manager holds a plain pointer to a member of this fixture, so it has to be cleared
        // before the fixture is destroyed.
        OrvikPlayerDataManager::SetStore(nullptr);
    }

    // Instantiates a prefab under the main canvas's Panels, where it is laid out and drawn with
    // the game's UI. Call it only after Boot; the reference belongs to the scene, not to the
    // caller.
    Engine::Object& Place(const char* prefab)
    {
        Engine::Transform* panels =
            OrvikUi::Runtime::Scripts::OrvikUIController::Instance()->GetTransform().Find(
                "MainCanvas/Panels");
        return Engine::Instantiate(App->Assets().GetTemplate(prefab), panels);
    }

    // The drawn pixel at a UI point (screen pixels, origin bottom-left).
    glm::u8vec4 PixelAt(glm::vec2 point) const
    {
        // Picture rows count from the top while UI y counts from the bottom, hence the flip: y = 0
        // reads row 959 and y = 959 reads row 0.
        return Renderer->ReadPixel(static_cast<int>(point.x), Height - 1 - static_cast<int>(point.y));
    }

    static glm::vec2 Centre(Engine::Object& object)
    {
        return Engine::UI::RectTransform::Of(object).WorldRect().Center();
    }

    Engine::InMemoryPreferenceStore Store;
    std::unique_ptr<Engine::Render::Renderer> Renderer;
};

TEST_F(HudPictureTest, TheCoinTheBurstTheTextAndTheHandAreDrawnWhereTheyStand)
{
    Game::Player::Scripts::Data::PlayerDataController::Instance()->Currencies()->Add(
        {Game::ResourcesSystem::ResourceType::Coin, 1500});
    auto& money = *Place("Prefabs/UI/MoneyIndicator").GetComponent<Elements::MoneyIndicator>();
    auto& texts = *Place("Prefabs/UI/FloatingTexts").GetComponent<Elements::FloatingTextsController>();
    auto& guide = *Place("Prefabs/UI/Guide").GetComponent<GuideUIController>();

    const glm::vec3 coinsFrom{150.0f, 440.0f, 0.0f};
    money.OnCoinEarnedAt(coinsFrom);
    texts.SpawnResourceEarnText(nullptr, {350.0f, 330.0f, 0.0f}, 25,
                                Engine::UI::SpriteLibrary::Instance().Find("Coin"), {1.0f, 0.86f, 0.3f, 1.0f},
                                40.0f);
    texts.SpawnMidScreenMessageText(nullptr, "Nice route!", 120.0f, 44.0f);
    guide.ToggleVisibility(true);
    guide.SetText("Tap an arrow to send the cup that way");
    const glm::vec3 handAt{380.0f, 240.0f, 0.0f};
    // None keeps the hand from pulsing, so the skin-coloured pixel sampled below stays at a fixed
    // offset from the point.
    guide.MoveHandTo(handAt, HandAnimationType::None);
    // Particles and texts move with time, so the frame count is part of the expected picture: 12
    // frames for 0.2 s means 1/60 s each.
    Run(12); // 0.2 s: the coins are spreading, the texts have risen a little

    // Optional copy for looking at by eye; with the variable unset the test skips this and still
    // checks everything else.
    if (const char* keep = std::getenv("LATTE_HUD_PNG"))
    {
        EXPECT_TRUE(Renderer->SavePng(keep));
    }
    Testing::TemporaryDirectory directory;
    // Saved on every run, so PNG writing is exercised even when no picture is to be kept.
    EXPECT_TRUE(Renderer->SavePng(directory.Path() / "hud.png"));

    // The colour tests are wide ranges and not exact values, which leaves room for shading and
    // blended edges.
    auto golden = [](glm::u8vec4 p) { return p.r > 180 && p.g > 110 && p.b < 160; };
    EXPECT_PRED1(golden, PixelAt(Centre(money.Icon()->GetObject()) + glm::vec2(0.0f, 18.0f)));
    const auto emitters = Engine::FindObjectsOfType<Engine::Particles::UIParticleEmitter>(false);
    // These are assertions because front() and back() below are undefined on empty containers.
    ASSERT_EQ(emitters.size(), 1u);
    ASSERT_FALSE(emitters.front()->Particles().empty());
    // The last particle is sampled because later ones are drawn over earlier ones, so no other
    // coin can cover it.
    EXPECT_PRED1(golden, PixelAt(glm::vec2(emitters.front()->Particles().back().Position) +
                                 glm::vec2(0.0f, 11.0f))); // the last coin drawn, above its bean
    auto skin = [](glm::u8vec4 p) { return p.r > 220 && p.g > 170 && p.b > 120 && p.b < 225; };
    EXPECT_PRED1(skin, PixelAt(glm::vec2(handAt) + glm::vec2(0.0f, -30.0f))); // below the fingertip
    auto cream = [](glm::u8vec4 p) { return p.r > 230 && p.g > 220 && p.b > 190; };
    // Works out to x = 540 - 14 - 184 + 8 = 350 and y = 480 - 150 = 330, which is 8 pixels to the
    // right of x = 342.
    EXPECT_PRED1(cream, PixelAt({540.0f - 14.0f - 184.0f + 8.0f, 480.0f - 150.0f})); // the bubble's left edge
}

} // namespace
