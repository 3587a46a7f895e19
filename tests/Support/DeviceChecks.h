// Checks any render device must pass, whichever the platform picked: the rules of its texture
// handles, its copies of code-made textures, and a small scene of every kind of draw command
// (span-filled flat triangles, a colour gradient, blending, textures by Texture and by handle, a
// clip) for comparing one device's picture with another's.
#pragma once

#include "Engine/Render/DrawList.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/RenderDevice.h"
#include "Engine/Render/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Testing
{

constexpr glm::vec4 DeviceBackground{0.1f, 0.2f, 0.3f, 1.0f};
constexpr glm::vec4 NoClip{0.0f, 0.0f, -1.0f, 0.0f};

// Appends the rectangle (x, y, width, height in pixels) as two triangles in a command of its own.
inline void AddRect(Engine::Render::DrawList& list, const glm::vec4& rect, const glm::u8vec4 (&colors)[4],
                    const Engine::Render::Texture* source = nullptr,
                    Engine::Render::TextureHandle handle = {}, const glm::vec4& clip = NoClip)
{
    const auto first = static_cast<std::uint32_t>(list.Vertices.size());
    const glm::vec2 corners[4] = {{rect.x, rect.y},
                                  {rect.x + rect.z, rect.y},
                                  {rect.x + rect.z, rect.y + rect.w},
                                  {rect.x, rect.y + rect.w}};
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
    {
        list.Vertices.push_back({corners[i], colors[i], uvs[i]});
    }
    const auto firstIndex = static_cast<std::uint32_t>(list.Indices.size());
    list.Indices.insert(list.Indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    list.Commands.push_back({source, firstIndex, 6, clip, handle});
}

inline void AddRect(Engine::Render::DrawList& list, const glm::vec4& rect, glm::u8vec4 color,
                    const Engine::Render::Texture* source = nullptr,
                    Engine::Render::TextureHandle handle = {}, const glm::vec4& clip = NoClip)
{
    const glm::u8vec4 colors[4] = {color, color, color, color};
    AddRect(list, rect, colors, source, handle, clip);
}

// One frame of `list`, kept for reading back.
inline void DrawFrame(Engine::Render::RenderDevice& device, const Engine::Render::DrawList& list)
{
    device.KeepFrames(true);
    device.BeginFrame(DeviceBackground);
    device.Draw(list);
    device.EndFrame();
}

// Whether two pixels' colours lie more than `steps` apart in red, green or blue: how pictures of
// one scene by two devices are compared, each rounding and sampling its own way.
inline bool DiffersBeyond(glm::u8vec4 a, glm::u8vec4 b, int steps)
{
    const glm::ivec3 delta = glm::abs(glm::ivec3(glm::ivec4(a)) - glm::ivec3(glm::ivec4(b)));
    return delta.x > steps || delta.y > steps || delta.z > steps;
}

inline glm::u8vec4 Background()
{
    return glm::u8vec4(glm::vec4(DeviceBackground) * 255.0f + 0.5f);
}

// The pixel at the middle of a 40x40 rectangle at (20, 20) drawn with `handle`'s texture.
inline glm::u8vec4 DrawnWith(Engine::Render::RenderDevice& device, Engine::Render::TextureHandle handle)
{
    Engine::Render::DrawList list;
    AddRect(list, {20.0f, 20.0f, 40.0f, 40.0f}, {255, 255, 255, 255}, nullptr, handle);
    DrawFrame(device, list);
    return device.ReadPixel(40, 40);
}

inline glm::u8vec4 DrawnWith(Engine::Render::RenderDevice& device, const Engine::Render::Texture& texture)
{
    Engine::Render::DrawList list;
    AddRect(list, {20.0f, 20.0f, 40.0f, 40.0f}, {255, 255, 255, 255}, &texture);
    DrawFrame(device, list);
    return device.ReadPixel(40, 40);
}

inline std::vector<glm::u8vec4> Filled(int count, glm::u8vec4 color)
{
    return std::vector<glm::u8vec4>(static_cast<std::size_t>(count), color);
}

// A texture's handle names it until it is destroyed and never after, not even once its slot
// holds another texture; every call given a stale, null or made-up handle refuses it.
inline void ExpectHandleRules(Engine::Render::RenderDevice& device)
{
    using Engine::Render::TextureHandle;
    const glm::u8vec4 green{0, 255, 0, 255};
    const glm::u8vec4 red{255, 0, 0, 255};
    const glm::u8vec4 blue{0, 0, 255, 255};
    const int held = device.TextureCount();

    for (const TextureHandle bad : {TextureHandle{}, TextureHandle{4000, 1}, TextureHandle{0, 77}})
    {
        SCOPED_TRACE(testing::Message() << "handle " << bad.Index << "/" << bad.Generation);
        EXPECT_FALSE(device.IsLive(bad));
        EXPECT_FALSE(device.UpdateTexture(bad, Filled(4, green)));
        EXPECT_FALSE(device.DestroyTexture(bad));
        if (bad)
        {
            EXPECT_EQ(DrawnWith(device, bad), Background()); // the null handle draws untextured
        }
    }

    const TextureHandle first = device.CreateTexture(2, 2, Filled(4, green));
    ASSERT_TRUE(first);
    EXPECT_TRUE(device.IsLive(first));
    EXPECT_EQ(device.TextureCount(), held + 1);
    EXPECT_EQ(DrawnWith(device, first), green);

    ASSERT_TRUE(device.DestroyTexture(first));
    EXPECT_FALSE(device.IsLive(first));
    EXPECT_EQ(device.TextureCount(), held);
    EXPECT_FALSE(device.DestroyTexture(first));
    EXPECT_FALSE(device.UpdateTexture(first, Filled(4, green)));
    EXPECT_EQ(DrawnWith(device, first), Background());

    // The next texture may well take the freed slot: the old handle still names nothing.
    const TextureHandle second = device.CreateTexture(2, 2, Filled(4, red));
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_FALSE(device.IsLive(first));
    EXPECT_EQ(DrawnWith(device, first), Background());
    EXPECT_FALSE(device.DestroyTexture(first));
    EXPECT_TRUE(device.IsLive(second));
    EXPECT_EQ(DrawnWith(device, second), red);

    EXPECT_FALSE(device.UpdateTexture(second, Filled(3, blue)));
    EXPECT_EQ(DrawnWith(device, second), red);
    EXPECT_TRUE(device.UpdateTexture(second, Filled(4, blue)));
    EXPECT_EQ(DrawnWith(device, second), blue);
    EXPECT_TRUE(device.DestroyTexture(second));
    EXPECT_EQ(device.TextureCount(), held);

    struct BadTexture
    {
        int Width;
        int Height;
        int Pixels;
    };
    for (const BadTexture bad :
         {BadTexture{0, 2, 0}, BadTexture{2, -1, 0}, BadTexture{2, 2, 3}, BadTexture{2, 2, 5}})
    {
        SCOPED_TRACE(testing::Message() << bad.Width << "x" << bad.Height << " given " << bad.Pixels);
        EXPECT_FALSE(device.CreateTexture(bad.Width, bad.Height, Filled(bad.Pixels, green)));
    }
    EXPECT_EQ(device.TextureCount(), held);
}

// A code-made texture drawn by two devices: each keeps one copy, brought up to date when the
// texture changes, and the copies die with the texture. A device going first leaves the
// texture whole; a copy destroyed by its handle is made again when next drawn.
inline void ExpectTextureCopies(Engine::Render::RenderDevice& a, Engine::Render::RenderDevice& b)
{
    const glm::u8vec4 orange{250, 200, 0, 255};
    const glm::u8vec4 teal{0, 200, 250, 255};
    const int heldByA = a.TextureCount();
    const int heldByB = b.TextureCount();
    auto texture = std::make_unique<Engine::Render::Texture>(2, 2, Filled(4, orange));

    for (int frame = 0; frame < 2; ++frame)
    {
        EXPECT_EQ(DrawnWith(a, *texture), orange);
        EXPECT_EQ(DrawnWith(b, *texture), orange);
        EXPECT_EQ(a.TextureCount(), heldByA + 1);
        EXPECT_EQ(b.TextureCount(), heldByB + 1);
    }

    std::fill(texture->Pixels().begin(), texture->Pixels().end(), teal);
    texture->MarkChanged();
    EXPECT_EQ(DrawnWith(a, *texture), teal);
    EXPECT_EQ(DrawnWith(b, *texture), teal);
    EXPECT_EQ(a.TextureCount(), heldByA + 1);

    ASSERT_TRUE(a.DestroyTexture(a.Upload(*texture)));
    EXPECT_EQ(a.TextureCount(), heldByA);
    EXPECT_EQ(DrawnWith(a, *texture), teal);
    EXPECT_EQ(a.TextureCount(), heldByA + 1);

    texture.reset();
    EXPECT_EQ(a.TextureCount(), heldByA);
    EXPECT_EQ(b.TextureCount(), heldByB);
}

// Every kind of command a frame holds, within 240x240 pixels at the top left, and two meshes
// drawn as items in the lower half.
class DeviceScene
{
public:
    DeviceScene() : _checker(4, 4)
    {
        for (int y = 0; y < 4; ++y)
        {
            for (int x = 0; x < 4; ++x)
            {
                _checker.At(x, y) =
                    (x + y) % 2 == 0 ? glm::u8vec4(240, 240, 240, 255) : glm::u8vec4(30, 30, 30, 255);
            }
        }
        _checker.MarkChanged();
    }

    void Draw(Engine::Render::RenderDevice& device)
    {
        // A handle names a texture of the device that made it only.
        const std::vector<glm::u8vec4> stripes = {{0, 160, 60, 255}, {250, 220, 0, 255}};
        const Engine::Render::TextureHandle stripe = device.CreateTexture(2, 1, stripes);
        ASSERT_TRUE(stripe);
        Engine::Render::DrawList list;
        AddRect(list, {10.0f, 10.0f, 80.0f, 80.0f}, {200, 30, 20, 255}); // flat and opaque: spans
        const glm::u8vec4 gradient[4] = {
            {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
        AddRect(list, {100.0f, 10.0f, 80.0f, 80.0f}, gradient);
        AddRect(list, {50.0f, 50.0f, 80.0f, 30.0f}, {20, 20, 250, 128}); // half over both
        AddRect(list, {10.0f, 100.0f, 80.0f, 80.0f}, {255, 255, 255, 255}, &_checker);
        AddRect(list, {100.0f, 100.0f, 80.0f, 40.0f}, {255, 255, 255, 255}, nullptr, stripe);
        AddRect(list, {90.0f, 150.0f, 100.0f, 40.0f}, {255, 128, 0, 255}, nullptr, {},
                {110.0f, 160.0f, 40.0f, 20.0f});
        // Slanted edges, where a GPU rasterises its own way.
        const auto first = static_cast<std::uint32_t>(list.Vertices.size());
        for (const glm::vec2 corner :
             {glm::vec2(10.0f, 195.0f), glm::vec2(230.0f, 205.0f), glm::vec2(120.0f, 235.0f)})
        {
            list.Vertices.push_back({corner, {90, 200, 120, 255}});
        }
        list.Commands.push_back({nullptr, static_cast<std::uint32_t>(list.Indices.size()), 3, NoClip});
        list.Indices.insert(list.Indices.end(), {first, first + 1, first + 2});

        // Meshes as items, below the flat part: a lit box turned to show three faces, and a sphere.
        Engine::Render::Mesh box;
        box.AddBox(glm::vec3(0.0f), glm::vec3(1.0f), {0.9f, 0.6f, 0.2f, 1.0f});
        Engine::Render::Mesh ball;
        ball.AddSphere(glm::vec3(0.0f), 0.6f, 16, {0.3f, 0.5f, 0.9f, 1.0f});
        const Engine::Render::MeshHandle boxMesh = device.CreateMesh(box);
        const Engine::Render::MeshHandle ballMesh = device.CreateMesh(ball);
        ASSERT_TRUE(boxMesh && ballMesh);
        const float aspect = static_cast<float>(device.Width()) / static_cast<float>(device.Height());
        Engine::Render::MeshView view;
        view.WorldToClip = glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 100.0f);
        view.LightDirection = glm::normalize(glm::vec3(-0.3f, -1.0f, 0.6f));
        view.Ambient = 0.5f;
        const Engine::Render::DrawItem items[] = {
            {boxMesh, glm::translate(glm::mat4(1.0f), {-0.6f, -1.5f, 6.0f}) *
                          glm::rotate(glm::mat4(1.0f), glm::radians(35.0f), glm::vec3(1.0f, 1.0f, 0.0f))},
            {ballMesh, glm::translate(glm::mat4(1.0f), {0.8f, -1.8f, 5.0f})},
        };

        device.KeepFrames(true);
        device.BeginFrame(DeviceBackground);
        device.Draw(list);
        device.DrawItems(items, view);
        device.EndFrame();
        EXPECT_TRUE(device.DestroyTexture(stripe));
        EXPECT_TRUE(device.DestroyMesh(boxMesh));
        EXPECT_TRUE(device.DestroyMesh(ballMesh));
        EXPECT_FALSE(device.IsLive(boxMesh));
    }

    static constexpr int Size = 240;

private:
    Engine::Render::Texture _checker;
};

} // namespace Testing
