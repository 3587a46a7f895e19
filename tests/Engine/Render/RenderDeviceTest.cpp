// The off-screen device's texture handles and its copies of code-made textures, the scene every
// device is compared on, the Renderer's refusal of a missing device, and meshes drawn as items.
// The devices on a window pass the same checks in WindowRendererTest.
#include "Engine/Core/Exceptions.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/SharedEdges.h"
#include "Support/DeviceChecks.h"
#include "Support/RenderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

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
    auto device = Engine::Render::CreateOffscreenDevice(540, 960);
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
        {"between the meshes", {270, 790}, background},
    };
    for (const Landmark& landmark : landmarks)
    {
        SCOPED_TRACE(landmark.What);
        const glm::ivec4 drawn(device->ReadPixel(landmark.At.x, landmark.At.y));
        const glm::ivec4 delta = glm::abs(drawn - glm::ivec4(landmark.Expected));
        EXPECT_LE(std::max({delta.r, delta.g, delta.b}), 12) << drawn.r << "," << drawn.g << "," << drawn.b;
    }
}

// A slanted grid of one colour, each cell a quad drawn as the fan of two triangles, the edges
// inside it found and named hard as the world pass names them: the device fills each quad as one
// polygon, keeping the triangles' hard edges on its outline, so every pixel inside the grid takes
// the colour itself (a hard edge drawn smooth on one side would leave samples of the ground
// there), while the outline stays smooth.
TEST(RenderDeviceTest, AGridOfQuadsOfOneColourShowsNoSeamInsideAndASmoothOutline)
{
    constexpr int Columns = 4;
    constexpr int Rows = 3;
    const glm::vec2 origin(40.3f, 20.6f);
    const glm::vec2 across(23.3f, 4.1f); // flatter than one in two: left smooth between cells
    const glm::vec2 down(-5.2f, 21.7f);  // steep: named hard between cells
    const glm::u8vec4 colour(200, 120, 40, 255);
    const auto at = [&](int i, int j)
    { return origin + across * static_cast<float>(i) + down * static_cast<float>(j); };
    Engine::Render::DrawList list;
    for (int j = 0; j < Rows; ++j)
    {
        for (int i = 0; i < Columns; ++i)
        {
            // Every other cell's fan starts a corner further round, so each edge of a quad's
            // outline, the first triangle's and the second's, is a hard one in some cell.
            const glm::vec2 cell[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
            const int start = (i + j) % 2;
            const glm::vec2 quad[4] = {cell[start], cell[(start + 1) % 4], cell[(start + 2) % 4],
                                       cell[(start + 3) % 4]};
            for (const int k : {1, 2})
            {
                for (const glm::vec2 corner : {quad[0], quad[k], quad[k + 1]})
                {
                    list.Indices.push_back(static_cast<std::uint32_t>(list.Vertices.size()));
                    list.Vertices.push_back({corner, colour, {0.0f, 0.0f}});
                }
                list.HardEdges.push_back(0);
            }
        }
    }
    Engine::Render::SharedEdges().Mark(list.Vertices, 0, static_cast<std::uint32_t>(list.HardEdges.size()),
                                       list.HardEdges);
    ASSERT_GT(std::count_if(list.HardEdges.begin(), list.HardEdges.end(),
                            [](std::uint8_t h) { return (h & 2u) != 0; }),
              0)
        << "no edge between cells named hard: the case this checks is not drawn";
    Engine::Render::DrawCommand command;
    command.IndexCount = static_cast<std::uint32_t>(list.Indices.size());
    command.Smooth = true;
    list.Commands.push_back(command);

    auto device = Engine::Render::CreateOffscreenDevice(160, 120);
    device->BeginFrame(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    device->Draw(list);
    device->EndFrame();
    // Inside: the pixel's square a pixel and more within the grid's outline, in the grid's own
    // coordinates (across and down).
    const glm::mat2 toGrid = glm::inverse(glm::mat2(across, down));
    int seams = 0;
    int inside = 0;
    int blended = 0;
    for (int y = 0; y < 120; ++y)
    {
        for (int x = 0; x < 160; ++x)
        {
            const glm::u8vec4 drawn = device->ReadPixel(x, y);
            const glm::vec2 grid =
                toGrid * (glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - origin);
            const float margin = 1.5f;
            const bool wellInside =
                grid.x * glm::length(across) > margin && (Columns - grid.x) * glm::length(across) > margin &&
                grid.y * glm::length(down) > margin && (Rows - grid.y) * glm::length(down) > margin;
            if (wellInside)
            {
                ++inside;
                seams += drawn != colour ? 1 : 0;
            }
            blended += drawn != colour && drawn != glm::u8vec4(0, 0, 0, 255) ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 3000);
    EXPECT_EQ(seams, 0);
    EXPECT_GT(blended, 100); // the outline's pixels take shares of the colour
}

// A cylinder's cap comes as slices about its centre, all the way round. The device fills it as
// the polygon of its outline: the same pixels as the cap given as a fan from a corner of its own.
// Drawn again where a kept frame changed (around a corner that is not the first slice's), it is
// the frame drawn whole.
TEST(RenderDeviceTest, ACapInSlicesAboutItsCentreIsItsOutlineFilledAsOne)
{
    const glm::u8vec4 colour(230, 180, 60, 255);
    const glm::u8vec4 mark(40, 90, 200, 255);
    const glm::vec2 centre(80.4f, 60.3f);
    // A command of triangles of one colour each, the first `marks` in the mark's colour.
    const auto listOf = [&](const std::vector<std::array<glm::vec2, 3>>& triangles, std::size_t marks)
    {
        Engine::Render::DrawList list;
        for (std::size_t t = 0; t < triangles.size(); ++t)
        {
            for (const glm::vec2 corner : triangles[t])
            {
                list.Indices.push_back(static_cast<std::uint32_t>(list.Vertices.size()));
                list.Vertices.push_back({corner, t < marks ? mark : colour, {0.0f, 0.0f}});
            }
            list.HardEdges.push_back(0);
        }
        Engine::Render::DrawCommand command;
        command.IndexCount = static_cast<std::uint32_t>(list.Indices.size());
        command.Smooth = true;
        list.Commands.push_back(command);
        return list;
    };
    const auto pixels = [](Engine::Render::RenderDevice& device)
    {
        std::vector<glm::u8vec4> all;
        for (int y = 0; y < 120; ++y)
        {
            for (int x = 0; x < 160; ++x)
            {
                all.push_back(device.ReadPixel(x, y));
            }
        }
        return all;
    };
    const auto draw = [](Engine::Render::RenderDevice& device, const Engine::Render::DrawList& list)
    {
        device.BeginFrame(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        device.Draw(list);
        device.EndFrame();
    };
    for (const int segments : {3, 12, 32})
    {
        SCOPED_TRACE(std::to_string(segments) + " segments");
        // The outline of an ellipse, as a cap seen from above and ahead; corner 2 the lowest.
        std::vector<glm::vec2> rim;
        for (int k = 0; k < segments; ++k)
        {
            const float angle =
                1.5707963f + 6.2831853f * static_cast<float>(k - 2) / static_cast<float>(segments);
            rim.push_back(centre + glm::vec2(55.2f * std::cos(angle), 48.7f * std::sin(angle)));
        }
        const auto corner = [&](int k) { return rim[static_cast<std::size_t>((k + segments) % segments)]; };
        std::vector<std::array<glm::vec2, 3>> slices;
        std::vector<std::array<glm::vec2, 3>> fan;
        for (int k = segments - 1; k >= 0; --k)
        {
            slices.push_back({centre, corner(k + 1), corner(k)}); // as a mesh's cap comes
        }
        for (int k = segments - 1; k >= 2; --k)
        {
            fan.push_back({corner(0), corner(k), corner(k - 1)});
        }
        auto inSlices = Engine::Render::CreateOffscreenDevice(160, 120);
        auto asFan = Engine::Render::CreateOffscreenDevice(160, 120);
        draw(*inSlices, listOf(slices, 0));
        draw(*asFan, listOf(fan, 0));
        const std::vector<glm::u8vec4> drawn = pixels(*inSlices);
        EXPECT_TRUE(drawn == pixels(*asFan));
        EXPECT_EQ(drawn[static_cast<std::size_t>(60 * 160 + 80)], colour);

        // Next frame a mark under the cap, at its lowest corner: only the tiles there change.
        const glm::vec2 low = corner(2);
        std::vector<std::array<glm::vec2, 3>> marked{
            {low + glm::vec2(-6.0f, -9.0f), low + glm::vec2(5.0f, -8.0f), low + glm::vec2(0.5f, 4.0f)}};
        marked.insert(marked.end(), slices.begin(), slices.end());
        draw(*inSlices, listOf(marked, 1));
        auto whole = Engine::Render::CreateOffscreenDevice(160, 120);
        draw(*whole, listOf(marked, 1));
        EXPECT_TRUE(pixels(*inSlices) == pixels(*whole));
    }
}

TEST(RenderDeviceTest, TheOffScreenDeviceAndTheRendererRefuseWhatTheyCannotDrawWith)
{
    EXPECT_THROW(Engine::Render::CreateOffscreenDevice(0, 10), Engine::ArgumentException);
    EXPECT_THROW(Engine::Render::CreateOffscreenDevice(10, -1), Engine::ArgumentException);
    EXPECT_THROW(Engine::Render::Renderer(nullptr), Engine::ArgumentException);
}

// A command whose indices run past the list, name a vertex it lacks or are not whole triangles
// draws nothing (our own fills read the vertices named), and the commands after it still draw.
TEST(RenderDeviceTest, ACommandNamingWhatItsListLacksDrawsNothing)
{
    auto device = Engine::Render::CreateOffscreenDevice(64, 64);
    const Engine::Render::Texture texture(1, 1, Testing::Filled(1, {250, 250, 0, 255}));
    struct Case
    {
        const char* What;
        const Engine::Render::Texture* Source;
        void (*Break)(Engine::Render::DrawList&);
    };
    const Case cases[] = {
        {"a vertex past the list", nullptr, [](Engine::Render::DrawList& list) { list.Indices[8] = 999; }},
        {"a textured vertex past the list", &texture,
         [](Engine::Render::DrawList& list) { list.Indices[8] = 999; }},
        {"indices past the list's", nullptr,
         [](Engine::Render::DrawList& list) { list.Commands[1].IndexCount = 60; }},
        {"not whole triangles", &texture,
         [](Engine::Render::DrawList& list) { list.Commands[1].IndexCount = 4; }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.What);
        Engine::Render::DrawList list;
        Testing::AddRect(list, {0.0f, 0.0f, 32.0f, 32.0f}, {200, 30, 20, 255});
        Testing::AddRect(list, {32.0f, 0.0f, 32.0f, 32.0f}, {20, 200, 30, 255}, test.Source); // broken
        Testing::AddRect(list, {0.0f, 32.0f, 64.0f, 32.0f}, {20, 30, 200, 255});
        test.Break(list);
        Testing::DrawFrame(*device, list);
        EXPECT_EQ(device->ReadPixel(10, 10), glm::u8vec4(200, 30, 20, 255));
        EXPECT_EQ(device->ReadPixel(50, 50), glm::u8vec4(20, 30, 200, 255));
        EXPECT_EQ(device->ReadPixel(50, 10), Testing::Background());
    }
}

} // namespace

namespace
{

using Testing::RenderFixture;

class MeshItemsTest : public RenderFixture
{
protected:
    // The pixels of the frame now on the fixture's device.
    std::vector<glm::u8vec4> Picture() const
    {
        std::vector<glm::u8vec4> pixels;
        pixels.reserve(static_cast<std::size_t>(Width) * Height);
        for (int y = 0; y < Height; ++y)
        {
            for (int x = 0; x < Width; ++x)
            {
                pixels.push_back(Renderer->ReadPixel(x, y));
            }
        }
        return pixels;
    }

    Engine::Render::MeshView View() const
    {
        return {MainCamera->WorldToClipMatrix(), Renderer->World().LightDirection(),
                Renderer->World().Ambient(), Renderer->World().SmoothEdges()};
    }

    // `items` alone on the fixture's device, over the camera's background.
    void DrawItems(std::span<const Engine::Render::DrawItem> items)
    {
        Engine::Render::RenderDevice& device = Renderer->Device();
        device.BeginFrame(MainCamera->BackgroundColor());
        device.DrawItems(items, View());
        device.EndFrame();
    }
};

int Differing(const std::vector<glm::u8vec4>& a, const std::vector<glm::u8vec4>& b)
{
    int differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        const glm::ivec3 delta = glm::abs(glm::ivec3(a[i]) - glm::ivec3(b[i]));
        differing += (delta.x > 1 || delta.y > 1 || delta.z > 1) ? 1 : 0;
    }
    return differing;
}

// A mesh drawn as an item shows what the world pass shows of the same shape where it stands:
// the same corners on screen, lit the same, its far faces hidden, cut at the near plane.
TEST_F(MeshItemsTest, AnItemDrawsItsMeshAsTheWorldDrawsTheShape)
{
    struct Case
    {
        const char* What;
        Engine::Render::ShapeKind Kind;
        glm::vec3 Position;
        glm::vec3 Degrees;
        glm::vec3 Size;
    };
    const Case cases[] = {
        {"box turned on two axes",
         Engine::Render::ShapeKind::Box,
         {0.5f, 0.3f, 8.0f},
         {25.0f, 40.0f, 0.0f},
         {2.0f, 1.5f, 2.5f}},
        {"cylinder tipped towards the camera",
         Engine::Render::ShapeKind::Cylinder,
         {-1.0f, 0.0f, 7.0f},
         {60.0f, 0.0f, 20.0f},
         {1.5f, 2.0f, 1.5f}},
        {"sphere",
         Engine::Render::ShapeKind::Sphere,
         {0.0f, -1.0f, 6.0f},
         {0.0f, 0.0f, 0.0f},
         glm::vec3(2.0f)},
        {"two-sided quad seen from below",
         Engine::Render::ShapeKind::Quad,
         {0.0f, 1.0f, 5.0f},
         {-30.0f, 10.0f, 0.0f},
         {3.0f, 1.0f, 2.0f}},
        {"box through the near plane",
         Engine::Render::ShapeKind::Box,
         {0.0f, -0.7f, 0.7f},
         {0.0f, 30.0f, 0.0f},
         {1.0f, 1.0f, 1.5f}},
    };
    for (const Case& shape : cases)
    {
        SCOPED_TRACE(shape.What);
        Engine::Render::ShapeRenderer& renderer =
            AddBox(shape.Position, {0.9f, 0.5f, 0.2f, 1.0f}, shape.Size);
        renderer.SetShape(shape.Kind);
        renderer.GetTransform().SetEulerAngles(shape.Degrees);
        Run(1);
        const std::vector<glm::u8vec4> world = Picture();
        ASSERT_GT(NonBackgroundPixels(), 100);

        Engine::Render::RenderDevice& device = Renderer->Device();
        const Engine::Render::MeshHandle mesh = device.CreateMesh(renderer.GetMesh());
        ASSERT_TRUE(mesh);
        const Engine::Render::DrawItem item{mesh, renderer.GetTransform().LocalToWorldMatrix()};
        DrawItems({&item, 1});
        EXPECT_LE(Differing(Picture(), world), 20);
        EXPECT_TRUE(device.DestroyMesh(mesh));
        Engine::Destroy(renderer.GetObject());
        Run(1);
    }
}

TEST_F(MeshItemsTest, ItemsOfManyMeshesPaintTheNearestLastAndStaleMeshesDrawNothing)
{
    Engine::Render::RenderDevice& device = Renderer->Device();
    Engine::Render::Mesh red;
    red.AddQuad({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    Engine::Render::Mesh green;
    green.AddQuad({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, {0.0f, 1.0f, 0.0f, 1.0f});
    const Engine::Render::MeshHandle near = device.CreateMesh(red);
    const Engine::Render::MeshHandle far = device.CreateMesh(green);
    ASSERT_TRUE(near && far);
    EXPECT_EQ(device.MeshCount(), 2);
    // Quads stand up facing the camera; the nearer one is given first.
    const glm::mat4 standUp = glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    const Engine::Render::DrawItem items[] = {
        {near, glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 5.0f}) * standUp},
        {far, glm::translate(glm::mat4(1.0f), {0.5f, 0.0f, 9.0f}) * standUp},
    };
    DrawItems(items);
    const glm::u8vec4 centre = Renderer->ReadPixel(Width / 2, Height / 2);
    EXPECT_GT(centre.r, 100);
    EXPECT_LT(centre.g, 40);

    // The near mesh gone: its item draws nothing, the far one shows through, and a new mesh in
    // its slot is not drawn by the old handle.
    ASSERT_TRUE(device.DestroyMesh(near));
    EXPECT_FALSE(device.IsLive(near));
    EXPECT_FALSE(device.DestroyMesh(near));
    EXPECT_FALSE(device.UpdateMesh(near, red));
    const Engine::Render::MeshHandle other = device.CreateMesh(red);
    ASSERT_TRUE(other);
    EXPECT_NE(other, near);
    DrawItems(items);
    const glm::u8vec4 through = Renderer->ReadPixel(Width / 2, Height / 2);
    EXPECT_LT(through.r, 40);
    EXPECT_GT(through.g, 100);

    // Updating a mesh changes what its items draw.
    EXPECT_TRUE(device.UpdateMesh(far, red));
    DrawItems(items);
    EXPECT_GT(Renderer->ReadPixel(Width / 2, Height / 2).r, 100);

    Engine::Render::Mesh broken;
    broken.Vertices.resize(2);
    broken.Indices = {0, 1, 2};
    EXPECT_FALSE(device.CreateMesh(broken));
    EXPECT_FALSE(device.UpdateMesh(far, broken));
    broken.Indices = {0, 1};
    EXPECT_FALSE(device.CreateMesh(broken));
    EXPECT_EQ(device.MeshCount(), 2);
}

} // namespace
