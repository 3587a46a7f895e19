// A frame kept in memory is drawn again only where it changed: the tiles whose draws differ from
// the last frame's, and nothing else. Through frames of a scene that moves, recolours, changes
// its textures, its clear and its clips, the kept frame is the frame a device draws whole.
#include "Engine/Render/Backend/FrameDamage.h"
#include "Engine/Render/RenderDevice.h"
#include "Engine/Render/Texture.h"
#include "Support/DeviceChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{

using Engine::Render::FrameDamage;
constexpr int T = FrameDamage::TileSize;

std::vector<SDL_Rect> DirtyParts(const FrameDamage& damage, const SDL_Rect& area)
{
    std::vector<SDL_Rect> parts;
    damage.ForEachDirty(area, [&](const SDL_Rect& part) { parts.push_back(part); });
    return parts;
}

bool Same(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(FrameDamageTest, OnlyTheTilesWhoseDrawsChangedAreDrawnAgainInRunsAlongTheirRows)
{
    const SDL_Rect frame{0, 0, 10 * T, 8 * T};
    FrameDamage damage;
    const auto draw = [&](glm::vec2 low, glm::vec2 high, std::uint64_t key)
    { damage.Add(low, high, frame, key); };
    const auto frameOf = [&](const std::function<void()>& draws)
    {
        damage.Begin(frame.w, frame.h, 7);
        draws();
        damage.Finish();
    };

    // The first frame is drawn whole, and so is the same frame after Invalidate.
    const auto scene = [&]
    {
        draw({0.0f, 0.0f}, {10.0f * T, 8.0f * T}, 1);                             // the counter, everywhere
        draw({2.0f * T + 4.0f, T + 4.0f}, {3.0f * T - 4.0f, 2.0f * T - 4.0f}, 2); // within tile (2, 1)
    };
    frameOf(scene);
    EXPECT_TRUE(damage.Whole());
    frameOf(scene);
    EXPECT_FALSE(damage.Any());
    EXPECT_TRUE(DirtyParts(damage, frame).empty());
    damage.Invalidate();
    frameOf(scene);
    EXPECT_TRUE(damage.Whole());

    // The small one moved into tile (3, 1) and grew into (4, 1): both tiles it left and the ones it
    // reached are drawn again, as one run along the row; the one it still reaches, under the
    // margin of a pixel, too.
    frameOf(
        [&]
        {
            draw({0.0f, 0.0f}, {10.0f * T, 8.0f * T}, 1);
            draw({3.0f * T + 4.0f, T + 4.0f}, {5.0f * T - 4.0f, 2.0f * T - 4.0f}, 2);
        });
    ASSERT_FALSE(damage.Whole());
    EXPECT_EQ(damage.DirtyTiles(), 3);
    const std::vector<SDL_Rect> parts = DirtyParts(damage, frame);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(Same(parts[0], {2 * T, T, 3 * T, T}));
    // Asked within a smaller area, the run is clipped to it.
    const std::vector<SDL_Rect> clipped = DirtyParts(damage, {3 * T + 5, T + 3, 10, 7});
    ASSERT_EQ(clipped.size(), 1u);
    EXPECT_TRUE(Same(clipped[0], {3 * T + 5, T + 3, 10, 7}));

    // The same draws in another order change every tile both reach; a new clear changes all.
    frameOf(
        [&]
        {
            draw({3.0f * T + 4.0f, T + 4.0f}, {5.0f * T - 4.0f, 2.0f * T - 4.0f}, 2);
            draw({0.0f, 0.0f}, {10.0f * T, 8.0f * T}, 1);
        });
    EXPECT_EQ(damage.DirtyTiles(), 2);
    damage.Begin(frame.w, frame.h, 8);
    damage.Finish();
    EXPECT_TRUE(damage.Whole());

    // Two runs on a row, and rows apart; past three tiles in four the frame is drawn whole.
    frameOf([] {});
    frameOf(
        [&]
        {
            draw({T + 1.0f, 1.0f}, {T + 2.0f, 2.0f}, 3);
            draw({6.0f * T + 1.0f, 1.0f}, {6.0f * T + 2.0f, 2.0f}, 3);
            draw({6.0f * T + 1.0f, 5.0f * T + 1.0f}, {6.0f * T + 2.0f, 5.0f * T + 2.0f}, 3);
        });
    EXPECT_EQ(DirtyParts(damage, frame).size(), 3u);

    // The same run on the rows below is one part with it; a run that differs, within the area
    // asked, starts a part of its own.
    frameOf([] {});
    frameOf(
        [&]
        {
            draw({2.0f * T + 1.0f, T + 1.0f}, {4.0f * T - 2.0f, 4.0f * T - 2.0f}, 6);        // (2-3, 1-3)
            draw({2.0f * T + 1.0f, 4.0f * T + 1.0f}, {5.0f * T - 2.0f, 5.0f * T - 2.0f}, 6); // (2-4, 4)
            draw({3.0f * T + 1.0f, 5.0f * T + 1.0f}, {5.0f * T - 2.0f, 6.0f * T - 2.0f}, 6); // (3-4, 5)
        });
    ASSERT_FALSE(damage.Whole());
    const std::vector<SDL_Rect> block = DirtyParts(damage, frame);
    ASSERT_EQ(block.size(), 3u);
    EXPECT_TRUE(Same(block[0], {2 * T, T, 2 * T, 3 * T}));
    EXPECT_TRUE(Same(block[1], {2 * T, 4 * T, 3 * T, T}));
    EXPECT_TRUE(Same(block[2], {3 * T, 5 * T, 2 * T, T}));
    const std::vector<SDL_Rect> narrow = DirtyParts(damage, {2 * T, 0, 2 * T, 8 * T});
    ASSERT_EQ(narrow.size(), 2u);
    EXPECT_TRUE(Same(narrow[0], {2 * T, T, 2 * T, 4 * T}));
    EXPECT_TRUE(Same(narrow[1], {3 * T, 5 * T, T, T}));
    frameOf([] {});
    frameOf([&] { draw({0.0f, 0.0f}, {10.0f * T, 6.5f * T}, 4); });
    EXPECT_TRUE(damage.Whole());

    // What is not made of numbers, or lies wholly outside the frame or its clip, reaches no tile.
    frameOf([] {});
    frameOf(
        [&]
        {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            draw({nan, 0.0f}, {5.0f, 5.0f}, 5);
            draw({-50.0f, -50.0f}, {-2.0f, -2.0f}, 5);
            damage.Add({0.0f, 0.0f}, {T * 4.0f, T * 4.0f}, {5 * T, 5 * T, T, T}, 5);
        });
    EXPECT_FALSE(damage.Any());
}

// One frame of the scene: its state, the draws made of it.
struct SceneState
{
    glm::vec4 Clear{0.1f, 0.15f, 0.2f, 1.0f};
    glm::vec2 Square{20.0f, 20.0f};  // a flat square, smooth-edged when Smooth
    glm::vec2 Sprite{120.0f, 60.0f}; // a textured quad
    glm::vec4 Clip{40.0f, 130.0f, 60.0f, 30.0f};
    bool Smooth = true;
    bool WithSquare = true;
};

void DrawScene(Engine::Render::RenderDevice& device, const SceneState& state,
               const Engine::Render::Texture& made, Engine::Render::TextureHandle handle)
{
    using Testing::AddRect;
    Engine::Render::DrawList list;
    AddRect(list, {0.0f, 0.0f, 200.0f, 200.0f}, {180, 150, 110, 255}); // the counter
    const glm::u8vec4 gradient[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    AddRect(list, {100.0f, 100.0f, 60.0f, 60.0f}, gradient);           // drawn by SDL
    AddRect(list, {10.0f, 120.0f, 150.0f, 50.0f}, {20, 20, 250, 128}); // blended by SDL
    if (state.WithSquare)
    {
        const auto first = static_cast<std::uint32_t>(list.Indices.size());
        AddRect(list, {state.Square.x, state.Square.y, 37.5f, 29.25f}, {30, 90, 40, 255});
        list.Commands.back().Smooth = state.Smooth;
        // A slanted triangle beside it, in the same smooth command.
        const auto corner = static_cast<std::uint32_t>(list.Vertices.size());
        for (const glm::vec2 at :
             {state.Square + glm::vec2(40.0f, 0.0f), state.Square + glm::vec2(90.0f, 33.3f),
              state.Square + glm::vec2(45.0f, 61.7f)})
        {
            list.Vertices.push_back({at, {200, 40, 40, 255}});
        }
        list.Indices.insert(list.Indices.end(), {corner, corner + 1, corner + 2});
        list.Commands.back().IndexCount = static_cast<std::uint32_t>(list.Indices.size()) - first;
    }
    AddRect(list, {state.Sprite.x, state.Sprite.y, 40.0f, 40.0f}, {255, 255, 255, 255}, &made);
    AddRect(list, {30.0f, 60.0f, 50.0f, 40.0f}, {255, 255, 255, 200}, nullptr, handle);
    AddRect(list, {20.0f, 120.0f, 120.0f, 60.0f}, {250, 200, 0, 255}, nullptr, {}, state.Clip);
    device.BeginFrame(state.Clear);
    device.Draw(list);
    device.EndFrame();
}

// Pixels where the two devices' last frames differ.
int Differing(const Engine::Render::RenderDevice& a, const Engine::Render::RenderDevice& b)
{
    int count = 0;
    for (int y = 0; y < a.Height(); ++y)
    {
        for (int x = 0; x < a.Width(); ++x)
        {
            count += a.ReadPixel(x, y) != b.ReadPixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

TEST(FrameDamageTest, AKeptFrameIsTheFrameDrawnWholeThroughEveryKindOfChange)
{
    auto kept = Engine::Render::CreateOffscreenDevice(200, 200);
    auto whole = Engine::Render::CreateOffscreenDevice(200, 200);
    Engine::Render::Texture made(2, 2, Testing::Filled(4, {240, 240, 240, 255}));
    const std::vector<glm::u8vec4> stripes = {{0, 160, 60, 255}, {250, 220, 0, 128}};
    const Engine::Render::TextureHandle keptStripe = kept->CreateTexture(2, 1, stripes);
    const Engine::Render::TextureHandle wholeStripe = whole->CreateTexture(2, 1, stripes);
    ASSERT_TRUE(keptStripe && wholeStripe);

    SceneState state;
    struct Step
    {
        const char* What;
        std::function<void()> Change;
    };
    const Step steps[] = {
        {"the first frame", [] {}},
        {"nothing changed", [] {}},
        {"the square moved less than a pixel", [&] { state.Square.x += 0.3f; }},
        {"the square moved across tiles", [&] { state.Square += glm::vec2(47.0f, 11.5f); }},
        {"the sprite moved", [&] { state.Sprite.y += 9.0f; }},
        {"a code-made texture's pixels changed",
         [&]
         {
             made.At(1, 1) = {10, 10, 10, 255};
             made.MarkChanged();
         }},
        {"a handle's texture was updated",
         [&]
         {
             const std::vector<glm::u8vec4> other = {{90, 0, 90, 255}, {0, 0, 0, 60}};
             ASSERT_TRUE(kept->UpdateTexture(keptStripe, other));
             ASSERT_TRUE(whole->UpdateTexture(wholeStripe, other));
         }},
        {"a clip grew", [&] { state.Clip.z += 25.0f; }},
        {"the edges went hard", [&] { state.Smooth = false; }},
        {"the square went", [&] { state.WithSquare = false; }},
        {"the clear changed",
         [&] {
             state.Clear = {0.5f, 0.1f, 0.1f, 1.0f};
         }},
        {"the square came back", [&] { state.WithSquare = true; }},
    };
    for (const Step& step : steps)
    {
        step.Change();
        DrawScene(*kept, state, made, keptStripe);
        whole->RedrawWhole();
        DrawScene(*whole, state, made, wholeStripe);
        EXPECT_EQ(Differing(*kept, *whole), 0) << step.What;
    }

    // A list drawn outside a frame lands at once; the next frame is whole again.
    Engine::Render::DrawList stray;
    Testing::AddRect(stray, {0.0f, 0.0f, 60.0f, 60.0f}, {255, 0, 255, 255});
    kept->Draw(stray);
    EXPECT_EQ(kept->ReadPixel(5, 5), glm::u8vec4(255, 0, 255, 255));
    DrawScene(*kept, state, made, keptStripe);
    EXPECT_EQ(Differing(*kept, *whole), 0) << "after a list drawn outside a frame";
}

} // namespace
