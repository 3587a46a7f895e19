// The off-screen device's texture handles and its copies of code-made textures, the scene every
// device is compared on, and the Renderer's refusal of a missing device. The devices on a window
// pass the same checks in WindowRendererTest.
#include "Engine/Core/Exceptions.h"
#include "Engine/Render/Renderer.h"
#include "Support/DeviceChecks.h"

#include <gtest/gtest.h>

namespace
{

TEST(RenderDeviceTest, OffScreenHandlesRefuseStaleAndMadeUpTextures)
{
    auto device = Engine::Render::CreateOffscreenDevice(96, 96);
    Testing::ExpectHandleRules(*device);
}

TEST(RenderDeviceTest, OffScreenCopiesOfATextureFollowItAndDieWithIt)
{
    auto a = Engine::Render::CreateOffscreenDevice(96, 96);
    {
        auto b = Engine::Render::CreateOffscreenDevice(96, 96);
        Testing::ExpectTextureCopies(*a, *b);
    }
    // A device gone before the texture: the texture forgets its copy there.
    auto texture = std::make_unique<Engine::Render::Texture>(2, 2, Testing::Filled(4, {9, 99, 199, 255}));
    {
        auto early = Engine::Render::CreateOffscreenDevice(96, 96);
        EXPECT_EQ(Testing::DrawnWith(*early, *texture), glm::u8vec4(9, 99, 199, 255));
    }
    EXPECT_EQ(Testing::DrawnWith(*a, *texture), glm::u8vec4(9, 99, 199, 255));
    EXPECT_EQ(a->TextureCount(), 1);
    texture.reset();
    EXPECT_EQ(a->TextureCount(), 0);
}

// The scene's landmarks where the off-screen device must put them, so comparing the other
// devices with it compares pictures of something.
TEST(RenderDeviceTest, OffScreenDrawsEachKindOfCommandOfTheScene)
{
    auto device =
        Engine::Render::CreateOffscreenDevice(Testing::DeviceScene::Size, Testing::DeviceScene::Size);
    Testing::DeviceScene scene;
    scene.Draw(*device);
    struct Landmark
    {
        const char* What;
        glm::ivec2 At;
        glm::u8vec4 Expected;
    };
    const glm::u8vec4 background = Testing::Background();
    const Landmark landmarks[] = {
        {"flat red", {20, 20}, {200, 30, 20, 255}},
        {"gradient's red corner", {101, 11}, {250, 5, 5, 255}},
        {"half blue over red", {60, 60}, {110, 25, 135, 255}},
        {"checker's light square", {15, 105}, {240, 240, 240, 255}},
        {"checker's dark square", {45, 105}, {30, 30, 30, 255}},
        {"handle's green texel", {120, 120}, {0, 160, 60, 255}},
        {"handle's yellow texel", {160, 120}, {250, 220, 0, 255}},
        {"orange inside the clip", {130, 170}, {255, 128, 0, 255}},
        {"clipped away", {95, 155}, background},
        {"nothing drawn", {195, 150}, background},
        {"slanted triangle", {120, 215}, {90, 200, 120, 255}},
        {"beside the slanted triangle", {20, 230}, background},
    };
    for (const Landmark& landmark : landmarks)
    {
        SCOPED_TRACE(landmark.What);
        const glm::ivec4 drawn(device->ReadPixel(landmark.At.x, landmark.At.y));
        const glm::ivec4 delta = glm::abs(drawn - glm::ivec4(landmark.Expected));
        EXPECT_LE(std::max({delta.r, delta.g, delta.b}), 12) << drawn.r << "," << drawn.g << "," << drawn.b;
    }
}

TEST(RenderDeviceTest, TheOffScreenDeviceAndTheRendererRefuseWhatTheyCannotDrawWith)
{
    EXPECT_THROW(Engine::Render::CreateOffscreenDevice(0, 10), Engine::ArgumentException);
    EXPECT_THROW(Engine::Render::CreateOffscreenDevice(10, -1), Engine::ArgumentException);
    EXPECT_THROW(Engine::Render::Renderer(nullptr), Engine::ArgumentException);
}

} // namespace
