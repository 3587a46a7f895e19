// What the off-screen renderer draws through Application::Tick: world shapes where the
// camera projects them, nothing from behind the camera, overlay canvases over the
// world, particles, and the ray back through a drawn shape hitting it.
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Render/CanvasDrawSource.h"
#include "Engine/Render/Texture.h"
#include "Support/AllocationCounter.h"
#include "Support/RenderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Engine::Object;
using Testing::RenderFixture;

// A tiny stand-in for a UI canvas: one rectangle in pixels (origin top-left), optionally textured.
class RectangleSource : public Engine::Render::CanvasDrawSource
{
public:
    RectangleSource(glm::vec4 rect, glm::u8vec4 color, int sortOrder = 0, bool worldSpace = false)
        : Rect(rect), Color(color), Order(sortOrder), WorldSpace(worldSpace)
    {
        Engine::Render::CanvasDrawSource::Register(*this);
    }
    ~RectangleSource() override { Engine::Render::CanvasDrawSource::Unregister(*this); }

    void BuildDrawList(Engine::Render::DrawList& list, const Engine::Render::RenderView&) override
    {
        const auto first = static_cast<std::uint32_t>(list.Vertices.size());
        const glm::vec2 corners[4] = {{Rect.x, Rect.y},
                                      {Rect.x + Rect.z, Rect.y},
                                      {Rect.x + Rect.z, Rect.y + Rect.w},
                                      {Rect.x, Rect.y + Rect.w}};
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i)
        {
            list.Vertices.push_back({corners[i], Color, uvs[i]});
        }
        const auto firstIndex = static_cast<std::uint32_t>(list.Indices.size());
        list.Indices.insert(list.Indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        list.Commands.push_back({Source, firstIndex, 6, {0.0f, 0.0f, -1.0f, 0.0f}});
        ++Builds;
    }
    int SortOrder() const override { return Order; }
    bool IsWorldSpace() const override { return WorldSpace; }

    glm::vec4 Rect;
    glm::u8vec4 Color;
    int Order;
    bool WorldSpace;
    const Engine::Render::Texture* Source = nullptr;
    int Builds = 0;
};

// Several rectangles in one untextured command, drawn in the order given.
class QuadsSource : public Engine::Render::CanvasDrawSource
{
public:
    static constexpr float Lean = 6.0f; // pixels the top edge stands right of the bottom one
    struct Quad
    {
        glm::vec4 Rect;
        glm::u8vec4 Color;
    };
    explicit QuadsSource(std::vector<Quad> quads) : Quads(std::move(quads))
    {
        Engine::Render::CanvasDrawSource::Register(*this);
    }
    ~QuadsSource() override { Engine::Render::CanvasDrawSource::Unregister(*this); }

    void BuildDrawList(Engine::Render::DrawList& list, const Engine::Render::RenderView&) override
    {
        const auto firstIndex = static_cast<std::uint32_t>(list.Indices.size());
        for (const Quad& quad : Quads)
        {
            const auto first = static_cast<std::uint32_t>(list.Vertices.size());
            const glm::vec4& r = quad.Rect;
            // Leaning a little, as world triangles do: SDL fills an upright rectangle another way.
            for (const glm::vec2 corner : {glm::vec2(r.x + Lean, r.y), glm::vec2(r.x + r.z + Lean, r.y),
                                           glm::vec2(r.x + r.z, r.y + r.w), glm::vec2(r.x, r.y + r.w)})
            {
                list.Vertices.push_back({corner, quad.Color, {0.0f, 0.0f}});
            }
            list.Indices.insert(list.Indices.end(),
                                {first, first + 1, first + 2, first, first + 2, first + 3});
        }
        list.Commands.push_back(
            {nullptr, firstIndex, static_cast<std::uint32_t>(Quads.size() * 6), {0.0f, 0.0f, -1.0f, 0.0f}});
    }
    int SortOrder() const override { return 0; }
    bool IsWorldSpace() const override { return false; }

    std::vector<Quad> Quads;
};

class RendererTest : public RenderFixture
{
protected:
    // A belt 1 unit wide, banded every 0.5, on a spline running 6 units across the view at depth 8.
    Engine::Render::ShapeRenderer& StraightBelt()
    {
        return AddBelt("Path", {{-3.0f, -2.0f, 8.0f}, {3.0f, -2.0f, 8.0f}}, 1.0f, 0.5f);
    }
};

TEST_F(RendererTest, ARedBoxDrawsRedWhereTheCameraProjectsItAndBackgroundElsewhere)
{
    const glm::vec3 position{1.5f, -2.0f, 10.0f};
    AddBox(position, {1.0f, 0.0f, 0.0f, 1.0f});
    Run(1);
    const glm::vec3 screen = MainCamera->WorldToScreenPoint(position);
    ASSERT_GT(screen.x, 300.0f); // right of centre and below it: the projection is not the identity
    ASSERT_LT(screen.y, 400.0f);
    EXPECT_PRED1(IsRedDominant, PixelAtScreen(screen));
    EXPECT_EQ(PixelAtScreen({40.0f, 900.0f, 0.0f}), Background);
    EXPECT_EQ(PixelAtWorld(position + glm::vec3(-4.0f, 4.0f, 0.0f)), Background);
}

TEST_F(RendererTest, TheNearerOfTwoOverlappingShapesIsOnTopWhateverTheOrderAdded)
{
    AddBox({0.0f, 0.0f, 6.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    AddBox({0.0f, 0.0f, 12.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, glm::vec3(4.0f));
    Run(1);
    EXPECT_PRED1(IsRedDominant, PixelAtWorld({0.0f, 0.0f, 6.0f}));
    const glm::u8vec4 beside = PixelAtWorld({1.5f, 0.0f, 10.0f});
    EXPECT_GT(beside.g, 100);
    EXPECT_LT(beside.r, 40);
}

TEST_F(RendererTest, NothingBehindTheCameraDrawsAndShapesAcrossTheNearPlaneAreCut)
{
    AddBox({0.0f, 0.0f, -5.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, glm::vec3(3.0f));
    Run(1);
    EXPECT_EQ(NonBackgroundPixels(), 0);

    // A long floor from behind the camera to far ahead: what is in front still draws.
    AddBox({0.0f, -2.0f, 10.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {4.0f, 0.2f, 30.0f});
    Run(1);
    EXPECT_GT(NonBackgroundPixels(), 1000);
    EXPECT_GT(PixelAtWorld({0.0f, -1.9f, 5.0f}).g, 100);
}

// A table top is two triangles; sorted by their mean depths alone, the near one paints over a
// cup standing far back on it. In a lower queue the top goes down first, whatever the depths.
TEST_F(RendererTest, ALowerRenderQueueDrawsUnderWhatStandsOnItWhateverTheDepths)
{
    Engine::Render::ShapeRenderer& table =
        AddBox({0.0f, -2.0f, 10.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {4.0f, 0.2f, 30.0f});
    const glm::vec3 cup{0.0f, -1.7f, 21.0f};
    AddBox(cup, {1.0f, 0.0f, 0.0f, 1.0f}, glm::vec3(0.4f));
    Run(1);
    ASSERT_FALSE(IsRedDominant(PixelAtWorld(cup))) << "the depth sort alone hides it";

    table.SetRenderQueue(-1);
    Run(1);
    EXPECT_PRED1(IsRedDominant, PixelAtWorld(cup));
    EXPECT_GT(PixelAtWorld({0.0f, -1.9f, 5.0f}).g, 100) << "the table still draws";
}

TEST_F(RendererTest, AnOverlayCanvasCoversTheWorldUnderIt)
{
    const glm::vec3 position{0.0f, 0.0f, 8.0f};
    AddBox(position, {1.0f, 0.0f, 0.0f, 1.0f}, glm::vec3(2.0f));
    Run(1);
    const glm::vec3 screen = MainCamera->WorldToScreenPoint(position);
    ASSERT_PRED1(IsRedDominant, PixelAtScreen(screen));

    // The left half of the screen, a box's centre included.
    RectangleSource overlay({0.0f, 0.0f, 280.0f, 960.0f}, {255, 255, 255, 255});
    Run(1);
    EXPECT_EQ(PixelAtScreen(screen), glm::u8vec4(255, 255, 255, 255));
    EXPECT_PRED1(IsRedDominant, PixelAtScreen(screen + glm::vec3(20.0f, 0.0f, 0.0f)));
    EXPECT_EQ(overlay.Builds, 1);
}

TEST_F(RendererTest, CanvasesDrawWorldSpaceFirstThenOverlaysBySortOrder)
{
    const glm::vec4 rect{100.0f, 100.0f, 50.0f, 50.0f};
    RectangleSource top(rect, {0, 255, 0, 255}, 5);
    RectangleSource bottom(rect, {255, 0, 0, 255}, -1);
    RectangleSource world(rect, {0, 0, 255, 255}, 100, true);
    Run(1);
    EXPECT_EQ(Renderer->ReadPixel(120, 120), glm::u8vec4(0, 255, 0, 255));
    top.Order = -5;
    Run(1);
    EXPECT_EQ(Renderer->ReadPixel(120, 120), glm::u8vec4(255, 0, 0, 255));
}

// Opaque triangles are drawn unblended, translucent ones blended, in one command's order.
TEST_F(RendererTest, TranslucentTrianglesBlendAndLaterOnesCoverEarlierOnesWithinOneCommand)
{
    const glm::u8vec4 red{255, 0, 0, 255};
    const glm::u8vec4 halfWhite{255, 255, 255, 128};
    const glm::u8vec4 green{0, 255, 0, 255};
    QuadsSource quads({{{100.0f, 100.0f, 100.0f, 100.0f}, red},
                       {{150.0f, 100.0f, 100.0f, 100.0f}, halfWhite},
                       {{230.0f, 100.0f, 100.0f, 100.0f}, green},
                       {{300.0f, 100.0f, 100.0f, 100.0f}, halfWhite}});
    Run(1);
    const auto within2 = [](glm::u8vec4 pixel, glm::ivec3 expected)
    { return glm::all(glm::lessThanEqual(glm::abs(glm::ivec3(pixel) - expected), glm::ivec3(2))); };
    const glm::ivec3 background(Background);
    const glm::ivec3 whiteOverRed = (glm::ivec3(255) + glm::ivec3(255, 0, 0)) / 2;
    const glm::ivec3 whiteOverBackground = (glm::ivec3(255) + background) / 2;
    const glm::ivec3 whiteOverGreen = (glm::ivec3(255) + glm::ivec3(0, 255, 0)) / 2;
    const struct
    {
        int X;
        glm::ivec3 Expected;
        const char* What;
    } cases[] = {
        {120, {255, 0, 0}, "opaque red alone"},
        {170, whiteOverRed, "half white over red"},
        {215, whiteOverBackground, "half white over the background"},
        {240, {0, 255, 0}, "opaque green drawn after the half white covers it"},
        {320, whiteOverGreen, "half white drawn after the green blends over it"},
        {380, whiteOverBackground, "half white past the green"},
    };
    for (const auto& sample : cases)
    {
        const glm::u8vec4 pixel = Renderer->ReadPixel(sample.X, 150);
        EXPECT_PRED2(within2, pixel, sample.Expected) << sample.What << ": got (" << int(pixel.r) << ", "
                                                      << int(pixel.g) << ", " << int(pixel.b) << ")";
    }
}

// An opaque quad (two triangles) fills exactly the pixels whose centres lie inside it, left and
// top edges in, right and bottom ones out: no pixel missed along the shared diagonal, none outside.
TEST_F(RendererTest, AnOpaqueQuadCoversExactlyThePixelsWhoseCentresItHolds)
{
    const glm::u8vec4 red{255, 0, 0, 255};
    const glm::vec4 rect{100.25f, 300.5f, 80.0f, 60.0f};
    QuadsSource quads({{rect, red}});
    Run(1);
    const float lean = QuadsSource::Lean;
    int wrong = 0;
    std::string first;
    for (int y = 296; y < 366; ++y)
    {
        const float centreY = static_cast<float>(y) + 0.5f;
        const float shift = lean * (1.0f - (centreY - rect.y) / rect.w);
        for (int x = 96; x < 194; ++x)
        {
            const float centreX = static_cast<float>(x) + 0.5f;
            const bool inside = centreY >= rect.y && centreY < rect.y + rect.w && centreX >= rect.x + shift &&
                                centreX < rect.x + rect.z + shift;
            const glm::u8vec4 expected = inside ? red : Background;
            if (Renderer->ReadPixel(x, y) != expected && wrong++ == 0)
            {
                first = std::to_string(x);
                first += ", ";
                first += std::to_string(y);
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "first wrong pixel at (" << first << ")";
}

TEST_F(RendererTest, ATexturedCommandDrawsItsPixelsAndDeadTexturesLeaveTheCache)
{
    RectangleSource canvas({10.0f, 10.0f, 64.0f, 64.0f}, {255, 255, 255, 255});
    auto texture = std::make_unique<Engine::Render::Texture>(2, 2);
    for (glm::u8vec4& pixel : texture->Pixels())
    {
        pixel = {250, 200, 0, 255};
    }
    texture->MarkChanged();
    canvas.Source = texture.get();
    Run(1);
    EXPECT_EQ(Renderer->ReadPixel(40, 40), glm::u8vec4(250, 200, 0, 255));
    EXPECT_EQ(Renderer->CachedTextureCount(), 1);

    for (glm::u8vec4& pixel : texture->Pixels())
    {
        pixel = {0, 200, 250, 255};
    }
    texture->MarkChanged();
    Run(1);
    EXPECT_EQ(Renderer->ReadPixel(40, 40), glm::u8vec4(0, 200, 250, 255));

    canvas.Source = nullptr;
    texture.reset();
    Run(1);
    EXPECT_EQ(Renderer->CachedTextureCount(), 0);
}

TEST_F(RendererTest, TheRayThroughABoxsProjectedCentreHitsThatBox)
{
    const glm::vec3 position{-1.0f, 1.5f, 9.0f};
    AddBox(position, {1.0f, 0.0f, 0.0f, 1.0f});
    Object& box = Object::Create("Solid");
    box.GetTransform().SetPosition(position);
    box.AddComponent<Engine::Physics::BoxCollider>().SetSize(glm::vec3(1.0f));
    Object& decoy = Object::Create("Decoy");
    decoy.GetTransform().SetPosition({1.0f, 1.5f, 9.0f});
    decoy.AddComponent<Engine::Physics::BoxCollider>().SetSize(glm::vec3(1.0f));
    Run(1);
    const glm::vec3 screen = MainCamera->WorldToScreenPoint(position);
    ASSERT_PRED1(IsRedDominant, PixelAtScreen(screen));

    const Engine::Ray ray = MainCamera->ScreenPointToRay(screen);
    Engine::Physics::RaycastHit hit;
    ASSERT_TRUE(Engine::Physics::Raycast(ray.Origin, ray.Direction, 100.0f, hit));
    EXPECT_EQ(hit.ColliderObject, &box);
    EXPECT_NEAR(hit.Point.z, position.z - 0.5f, 0.05f);
}

TEST_F(RendererTest, LiveParticlesDrawAndClearedOnesDoNot)
{
    Object& object = Object::Create("Effect");
    object.GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    auto& effect = object.AddComponent<Engine::Particles::ParticleSystem>();
    effect.SetStartSpeed(0.0f);
    effect.SetStartSize(1.0f);
    effect.SetStartColor({1.0f, 0.9f, 0.2f, 1.0f});
    effect.Emit(5);
    Run(1);
    const glm::u8vec4 centre = PixelAtWorld({0.0f, 0.0f, 10.0f});
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 180);
    EXPECT_GT(NonBackgroundPixels(), 50);

    effect.Clear();
    Run(1);
    EXPECT_EQ(NonBackgroundPixels(), 0);
}

TEST_F(RendererTest, ABeltFollowsItsSpline)
{
    auto& belt = StraightBelt();
    belt.SetColor({0.1f, 0.1f, 0.1f, 1.0f});
    Run(1);
    EXPECT_NE(PixelAtWorld({-2.0f, -2.0f, 8.0f}), Background);
    EXPECT_NE(PixelAtWorld({2.0f, -2.0f, 8.0f}), Background);
    EXPECT_EQ(PixelAtWorld({0.0f, -2.0f, 11.0f}), Background);
}

// The bands of a running belt move along it with every frame, by the distance run, not in
// jumps of a band; the mesh is not built again for it.
TEST_F(RendererTest, ARunningBeltsBandsMoveForwardFrameByFrameWithoutRebuildingItsMesh)
{
    auto& belt = StraightBelt();
    belt.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    belt.SetStripeColor({0.0f, 1.0f, 0.0f, 1.0f});
    constexpr float Spacing = 0.05f;
    belt.SetStripeSpeed(Spacing / 0.04f); // one sample spacing a 0.04 s frame
    // Which band shows at each sample along the belt's middle: true for the red ones.
    const auto bands = [&]
    {
        std::vector<bool> red;
        for (float x = -2.5f; x <= 2.5f; x += Spacing)
        {
            const glm::u8vec4 pixel = PixelAtWorld({x, -2.0f, 8.0f});
            EXPECT_NE(pixel, Background);
            red.push_back(pixel.r > pixel.g);
        }
        return red;
    };
    Run(1, 0.04f);
    const unsigned builds = belt.MeshBuilds();
    const std::vector<bool> first = bands();
    ASSERT_GT(std::count(first.begin(), first.end(), true), 20);
    ASSERT_GT(std::count(first.begin(), first.end(), false), 20);
    for (int frame = 1; frame <= 6; ++frame)
    {
        Run(1, 0.04f);
        const std::vector<bool> now = bands();
        EXPECT_NE(now, first) << "frame " << frame;
        // Each sample shows what the one `frame` samples behind it showed: the bands moved on by
        // exactly what they ran. Samples on a band's edge may round either way.
        int moved = 0;
        int compared = 0;
        for (std::size_t i = static_cast<std::size_t>(frame); i < now.size(); ++i, ++compared)
        {
            moved += now[i] == first[i - static_cast<std::size_t>(frame)] ? 1 : 0;
        }
        EXPECT_GE(moved, compared - 12) << "frame " << frame;
    }
    EXPECT_EQ(belt.MeshBuilds(), builds);
}

// A dark running belt seen from above and behind, as the counter's are: its top and its sides
// differ by a step or two of colour. Its outline is a straight line down the frame, band after
// band: no pixel row reaches out past the rows above and below it where a band ends (neither the
// edge between its top and a side stepping there, nor the side turned away peeking out).
TEST_F(RendererTest, ARunningBeltsOutlineRunsStraightPastItsBands)
{
    MainCamera->GetTransform().SetEulerAngles({50.0f, 0.0f, 0.0f});
    auto& belt = AddBelt("Path", {{0.6f, -4.0f, 2.0f}, {0.9f, -4.0f, 9.0f}}, 0.9f, 0.3f);
    belt.SetColor({0.16f, 0.16f, 0.18f, 1.0f});
    belt.SetStripeColor({0.5f, 0.21f, 0.2f, 1.0f});
    belt.SetStripeSpeed(0.37f);
    Run(5);
    // Each row's first and last pixels that are not the background, from the belt's top row down.
    std::vector<int> lefts;
    std::vector<int> rights;
    for (int y = 0; y < Height; ++y)
    {
        int left = -1;
        int right = -1;
        for (int x = 0; x < Width; ++x)
        {
            if (Renderer->ReadPixel(x, y) != Background)
            {
                left = left < 0 ? x : left;
                right = x;
            }
        }
        if (left >= 0)
        {
            lefts.push_back(left);
            rights.push_back(right);
        }
    }
    ASSERT_GT(lefts.size(), 200u);
    int bumps = 0;
    for (std::size_t i = 1; i + 1 < lefts.size(); ++i)
    {
        bumps += lefts[i] < std::min(lefts[i - 1], lefts[i + 1]) ? 1 : 0;
        bumps += rights[i] > std::max(rights[i - 1], rights[i + 1]) ? 1 : 0;
    }
    EXPECT_EQ(bumps, 0);
}

std::vector<glm::u8vec4> EveryPixel(const Engine::Render::Renderer& renderer)
{
    std::vector<glm::u8vec4> pixels;
    pixels.reserve(static_cast<std::size_t>(renderer.Width() * renderer.Height()));
    for (int y = 0; y < renderer.Height(); ++y)
    {
        for (int x = 0; x < renderer.Width(); ++x)
        {
            pixels.push_back(renderer.ReadPixel(x, y));
        }
    }
    return pixels;
}

// Shapes wholly outside the view are left out before their triangles are transformed; the
// picture is the one drawn without them, and a shape reaching into the view from outside draws.
TEST_F(RendererTest, ShapesOutsideTheViewAreCulledAndThePictureIsTheSame)
{
    AddBox({0.0f, 0.0f, 10.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    std::vector<Engine::Render::ShapeRenderer*> hidden;
    for (const glm::vec3 position :
         {glm::vec3(-40.0f, 0.0f, 10.0f), glm::vec3(40.0f, 0.0f, 10.0f), glm::vec3(0.0f, 60.0f, 10.0f),
          glm::vec3(0.0f, -60.0f, 10.0f), glm::vec3(0.0f, 0.0f, -10.0f), glm::vec3(0.0f, 0.0f, 5000.0f)})
    {
        hidden.push_back(&AddBox(position, {0.0f, 1.0f, 0.0f, 1.0f}, glm::vec3(2.0f)));
    }
    Run(1);
    EXPECT_EQ(Renderer->World().CulledCount(), static_cast<int>(hidden.size()));
    const int drawnTriangles = Renderer->World().TriangleCount();
    const std::vector<glm::u8vec4> withHidden = EveryPixel(*Renderer);
    for (Engine::Render::ShapeRenderer* shape : hidden)
    {
        shape->SetEnabled(false);
    }
    Run(1);
    EXPECT_EQ(Renderer->World().CulledCount(), 0);
    EXPECT_EQ(Renderer->World().TriangleCount(), drawnTriangles);
    EXPECT_TRUE(EveryPixel(*Renderer) == withHidden);

    // A box whose centre projects left of the view but whose right side lies inside it.
    float x = -1.0f;
    while (MainCamera->WorldToScreenPoint({x, 0.0f, 10.0f}).x >= 0.0f)
    {
        x -= 0.1f;
    }
    AddBox({x, 0.0f, 10.0f}, {0.0f, 0.0f, 1.0f, 1.0f});
    Run(1);
    EXPECT_EQ(Renderer->World().CulledCount(), 0);
    EXPECT_GT(Renderer->ReadPixel(0, Height / 2).b, 100);
}

// A hub lying a hair above its pad, both flat layers: sorted triangle by triangle, the pad's
// triangles beside the centre line came out nearer and cut a line through the hub.
TEST_F(RendererTest, AFlatLayerLyingOnAnotherCoversItWhole)
{
    const glm::vec3 centre{0.0f, -2.0f, 8.0f};
    Object& pad = Object::Create("Pad");
    pad.GetTransform().SetPosition(centre);
    auto& padShape = pad.AddComponent<Engine::Render::ShapeRenderer>();
    padShape.SetShape(Engine::Render::ShapeKind::Cylinder);
    padShape.SetSize({2.0f, 0.02f, 2.0f});
    padShape.SetCenter({0.0f, 0.01f, 0.0f});
    padShape.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    padShape.SetRenderQueue(-1);
    Object& hub = Object::Create("Hub", &pad.GetTransform());
    auto& hubShape = hub.AddComponent<Engine::Render::ShapeRenderer>();
    hubShape.SetShape(Engine::Render::ShapeKind::Cylinder);
    hubShape.SetSize({1.3f, 0.026f, 1.3f});
    hubShape.SetCenter({0.0f, 0.013f, 0.0f});
    hubShape.SetColor({0.0f, 1.0f, 0.0f, 1.0f});
    hubShape.SetRenderQueue(-1);
    Run(1);
    int padPixelsOnTheHub = 0;
    for (float dx = -0.55f; dx <= 0.55f; dx += 0.05f)
    {
        for (float dz = -0.55f; dz <= 0.55f; dz += 0.05f)
        {
            if (dx * dx + dz * dz < 0.55f * 0.55f)
            {
                const glm::u8vec4 pixel = PixelAtWorld(centre + glm::vec3(dx, 0.026f, dz));
                padPixelsOnTheHub += pixel.r > pixel.g ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(padPixelsOnTheHub, 0);
    EXPECT_PRED1(IsRedDominant, PixelAtWorld(centre + glm::vec3(0.85f, 0.02f, 0.0f))) << "the pad's rim";
}

// A cup's coffee lies in its rim, a hair above it: both thin discs, one standing in the other.
// Sorted slice by slice, the rim's near slices came out nearer than the coffee's middle and
// drew white streaks across it; each disc sorted whole, the coffee shows whole inside the rim.
TEST_F(RendererTest, ACupsCoffeeShowsWholeInsideItsRim)
{
    // Seen from above, as the counter is.
    MainCamera->GetTransform().SetEulerAngles({50.0f, 0.0f, 0.0f});
    const glm::vec3 base = MainCamera->GetTransform().Forward() * 6.0f - glm::vec3(0.0f, 1.9f, 0.0f);
    Object& cup = Object::Create("Cup");
    cup.GetTransform().SetPosition(base);
    const auto addDisc = [&](const char* name, glm::vec3 size, float centre, glm::vec4 color)
    {
        Object& part = Object::Create(name, &cup.GetTransform());
        auto& shape = part.AddComponent<Engine::Render::ShapeRenderer>();
        shape.SetShape(Engine::Render::ShapeKind::Cylinder);
        shape.SetSize(size);
        shape.SetCenter({0.0f, centre, 0.0f});
        shape.SetColor(color);
    };
    const glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
    addDisc("Body", {1.68f, 1.84f, 1.68f}, 0.92f, white);
    addDisc("Rim", {1.76f, 0.08f, 1.76f}, 1.84f, white);
    addDisc("Coffee", {1.44f, 0.08f, 1.44f}, 1.86f, {0.42f, 0.26f, 0.15f, 1.0f});
    Run(1);
    int whiteInTheCoffee = 0;
    int coffee = 0;
    for (float dx = -0.6f; dx <= 0.6f; dx += 0.04f)
    {
        for (float dz = -0.6f; dz <= 0.6f; dz += 0.04f)
        {
            if (dx * dx + dz * dz < 0.6f * 0.6f)
            {
                const glm::u8vec4 pixel = PixelAtWorld(base + glm::vec3(dx, 1.9f, dz));
                whiteInTheCoffee += pixel.r > 200 && pixel.g > 200 && pixel.b > 200 ? 1 : 0;
                ++coffee;
            }
        }
    }
    EXPECT_EQ(whiteInTheCoffee, 0) << "of " << coffee << " points on the coffee";
    EXPECT_GT(PixelAtWorld(base + glm::vec3(0.8f, 1.88f, 0.0f)).b, 200) << "the rim shows around it";
    EXPECT_GT(PixelAtWorld(base + glm::vec3(-0.8f, 1.88f, 0.0f)).b, 200) << "the rim shows around it";
}

// Where a belt runs onto another, the junction reads as one belt lying on the other, frame
// after frame while both belts' stripes run: no pixel there ever shows the belt underneath.
TEST_F(RendererTest, AJunctionOfRunningBeltsShowsOneBeltOnTopInEveryFrame)
{
    const auto addBelt =
        [this](const char* name, glm::vec3 from, glm::vec3 to, glm::vec4 color, glm::vec4 stripe)
    {
        auto& belt = AddBelt(name, {from, to}, 1.0f, 0.3f);
        belt.SetColor(color);
        belt.SetRenderQueue(-2);
        belt.SetStripeColor(stripe);
        belt.SetStripeSpeed(1.6f);
    };
    addBelt("Main", {-3.0f, -2.0f, 8.0f}, {3.0f, -2.0f, 8.0f}, {1.0f, 0.0f, 0.0f, 1.0f},
            {0.6f, 0.1f, 0.0f, 1.0f});
    addBelt("Joining", {-2.0f, -2.0f, 5.0f}, {0.0f, -2.0f, 8.0f}, {0.0f, 0.0f, 1.0f, 1.0f},
            {0.0f, 0.1f, 0.6f, 1.0f});
    const glm::vec3 end{0.0f, -2.0f, 8.0f};
    const glm::vec3 along = glm::normalize(glm::vec3(2.0f, 0.0f, 3.0f));
    const glm::vec3 across{along.z, 0.0f, -along.x};
    std::vector<glm::vec3> junction;
    for (float back = 0.05f; back <= 0.4f; back += 0.05f)
    {
        for (float side = -0.3f; side <= 0.3f; side += 0.1f)
        {
            junction.push_back(end - along * back + across * side);
        }
    }
    int mainOnTop = 0;
    int joiningOnTop = 0;
    for (int frame = 0; frame < 12; ++frame)
    {
        Run(1);
        for (const glm::vec3& point : junction)
        {
            const glm::u8vec4 pixel = PixelAtWorld(point);
            ASSERT_NE(pixel, Background);
            (pixel.r > pixel.b ? mainOnTop : joiningOnTop) += 1;
        }
    }
    EXPECT_TRUE(mainOnTop == 0 || joiningOnTop == 0)
        << mainOnTop << " junction samples showed the main belt, " << joiningOnTop << " the joining one";
}

// Belts that merge run on to the same end along the same waypoints, one lying on the other.
// The junction reads as one belt, frame after frame while they run: the one running straight on
// lies over the one turning into it, and along their shared stretch both show the same bands,
// so the picture there is the same whichever of them is drawn on top.
TEST_F(RendererTest, MergedBeltsReadAsOneBeltAtTheJunctionAndAlongTheirSharedStretchInEveryFrame)
{
    const auto addBelt = [this](const char* name, const std::vector<glm::vec3>& points)
    {
        auto& belt = AddBelt(name, points, 0.7f, 0.3f);
        belt.SetColor({0.18f, 0.18f, 0.2f, 1.0f});
        belt.SetStripeColor({0.6f, 0.6f, 0.65f, 1.0f});
        belt.SetRenderQueue(-2);
        belt.SetStripeSpeed(1.6f);
        return &belt;
    };
    // Different lengths before they meet, so their starts do not line their bands up; the
    // joining belt reaches nearer the camera, so by their depths alone it would lie on top.
    const std::vector<glm::vec3> shared{
        {0.0f, -2.0f, 7.0f}, {0.0f, -2.0f, 8.0f}, {0.0f, -2.0f, 10.0f}, {0.0f, -2.0f, 12.0f}};
    std::vector<glm::vec3> straight{{0.0f, -2.0f, 5.0f}};
    std::vector<glm::vec3> joining{{-2.3f, -2.0f, 3.0f}, {-1.1f, -2.0f, 5.9f}};
    straight.insert(straight.end(), shared.begin(), shared.end());
    joining.insert(joining.end(), shared.begin(), shared.end());
    Engine::Render::ShapeRenderer* const belts[] = {addBelt("Straight", straight),
                                                    addBelt("Joining", joining)};
    // Past the first shared waypoint, where the joining belt has turned into line.
    std::vector<glm::vec3> stretch;
    for (float z = 8.1f; z < 11.5f; z += 0.04f)
    {
        for (const float x : {-0.25f, 0.0f, 0.25f})
        {
            stretch.push_back({x, -2.0f, z});
        }
    }
    // Where the joining belt turns in over the straight one, within the straight one's sides.
    std::vector<glm::vec3> junction;
    for (float z = 6.0f; z < 8.1f; z += 0.04f)
    {
        for (const float x : {-0.2f, 0.0f, 0.2f})
        {
            junction.push_back({x, -2.0f, z});
        }
    }
    const auto pixels = [&](const std::vector<glm::vec3>& points)
    {
        std::vector<glm::u8vec4> drawn;
        for (const glm::vec3& point : points)
        {
            drawn.push_back(PixelAtWorld(point));
        }
        return drawn;
    };
    const auto differing = [](const std::vector<glm::u8vec4>& x, const std::vector<glm::u8vec4>& y)
    {
        int count = 0;
        for (std::size_t i = 0; i < x.size(); ++i)
        {
            count += x[i] != y[i] ? 1 : 0;
        }
        return count;
    };
    std::vector<glm::u8vec4> previous;
    for (int frame = 0; frame < 8; ++frame)
    {
        Run(1);
        const std::vector<glm::u8vec4> both = pixels(stretch);
        const std::vector<glm::u8vec4> bothAtTheJunction = pixels(junction);
        ASSERT_EQ(std::count(both.begin(), both.end(), Background), 0);
        EXPECT_NE(both, previous) << "the bands run";
        previous = both;
        // The same frame again with only one belt or the other drawn.
        for (Engine::Render::ShapeRenderer* alone : belts)
        {
            for (Engine::Render::ShapeRenderer* belt : belts)
            {
                belt->SetEnabled(belt == alone);
            }
            Renderer->RenderFrame();
            EXPECT_EQ(differing(pixels(stretch), both), 0)
                << "frame " << frame << ", " << alone->GetObject().Name() << " alone";
            if (alone == belts[0])
            {
                EXPECT_EQ(differing(pixels(junction), bothAtTheJunction), 0)
                    << "frame " << frame << ": the junction shows the straight belt";
            }
        }
        for (Engine::Render::ShapeRenderer* belt : belts)
        {
            belt->SetEnabled(true);
        }
    }
}

// In memory the world's edges are supersampled: along a box's outline the pixels blend its
// colours with what lies behind, and everywhere else the picture is the one drawn hard.
TEST_F(RendererTest, TheWorldsEdgesAreSmoothAndEverythingElseAsDrawnHard)
{
    AddBox({0.3f, -0.2f, 8.0f}, {0.9f, 0.2f, 0.1f, 1.0f}, glm::vec3(2.0f))
        .GetTransform()
        .SetRotation(glm::quat(glm::radians(glm::vec3(20.0f, 35.0f, 10.0f))));
    ASSERT_TRUE(Renderer->World().SmoothEdges()) << "on by default";
    Renderer->World().SetSmoothEdges(false);
    Run(1);
    const std::vector<glm::u8vec4> hard = EveryPixel(*Renderer);
    Renderer->World().SetSmoothEdges(true);
    Run(1);
    const std::vector<glm::u8vec4> smooth = EveryPixel(*Renderer);
    int edges = 0;
    int blended = 0;
    int wrong = 0;
    for (int y = 2; y + 2 < Height; ++y)
    {
        for (int x = 2; x + 2 < Width; ++x)
        {
            const auto at = [&](int dx, int dy)
            { return hard[static_cast<std::size_t>((y + dy) * Width + x + dx)]; };
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy)
            {
                for (int dx = -1; dx <= 1; ++dx)
                {
                    edge = edge || at(dx, dy) != at(0, 0);
                }
            }
            const glm::u8vec4 pixel = smooth[static_cast<std::size_t>(y * Width + x)];
            if (!edge)
            {
                wrong += pixel != at(0, 0) ? 1 : 0;
                continue;
            }
            ++edges;
            // Between the colours either side of the edge.
            bool between = true;
            for (int channel = 0; channel < 3; ++channel)
            {
                int low = 255;
                int high = 0;
                // A corner or a sliver of a face may reach into a pixel without holding any
                // pixel centre near it: the colours are those within two pixels.
                for (int dy = -2; dy <= 2; ++dy)
                {
                    for (int dx = -2; dx <= 2; ++dx)
                    {
                        low = std::min(low, int(at(dx, dy)[channel]));
                        high = std::max(high, int(at(dx, dy)[channel]));
                    }
                }
                between = between && pixel[channel] + 1 >= low && pixel[channel] <= high + 1;
            }
            wrong += between ? 0 : 1;
            blended += pixel != at(-1, 0) && pixel != at(1, 0) && pixel != at(0, -1) && pixel != at(0, 1) &&
                               pixel != at(0, 0)
                           ? 1
                           : 0;
        }
    }
    ASSERT_GT(edges, 200);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(blended, edges / 4) << "of " << edges << " edge pixels";
}

TEST_F(RendererTest, ASteadyFrameAllocatesNothing)
{
    for (int i = 0; i < 20; ++i)
    {
        AddBox({static_cast<float>(i % 5) - 2.0f, static_cast<float>(i / 5) - 2.0f, 10.0f},
               {0.8f, 0.4f, 0.2f, 1.0f}, glm::vec3(0.5f));
    }
    Object& object = Object::Create("Effect");
    object.GetTransform().SetPosition({0.0f, 0.0f, 8.0f});
    auto& effect = object.AddComponent<Engine::Particles::ParticleSystem>();
    effect.SetLooping(true);
    effect.Emit(50);
    RectangleSource overlay({0.0f, 0.0f, 100.0f, 100.0f}, {255, 255, 255, 128});
    Run(3);
    Testing::AllocationCounter allocations;
    for (int frame = 0; frame < 5; ++frame)
    {
        Renderer->RenderFrame();
    }
    EXPECT_EQ(allocations.Count(), 0u);
}

} // namespace
