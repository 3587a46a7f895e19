// The sample buffer's smooth edges: each pixel takes the share of its four samples a triangle
// covers, over what the surface held; pixels wholly inside or outside keep exact colours, and
// two triangles sharing an edge leave no seam along it. And the textured blend of sprites.
#include "Engine/Render/Backend/SurfaceTriangleFill.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Engine::Render::SampleBuffer;

constexpr int Size = 64;
constexpr Uint32 Ground = 0xFF402010; // ARGB
constexpr Uint32 White = 0xFFFFFFFF;

struct SurfaceDeleter
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface MakeSurface()
{
    Surface surface(SDL_CreateRGBSurfaceWithFormat(0, Size, Size, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(surface.get(), nullptr, Ground);
    return surface;
}

Uint32 PixelAt(const SDL_Surface& surface, int x, int y)
{
    return static_cast<const Uint32*>(surface.pixels)[y * (surface.pitch / 4) + x];
}

// How much of the pixel white covers over the ground, from its blue channel (0x10 to 0xFF).
float Coverage(const SDL_Surface& surface, int x, int y)
{
    return static_cast<float>(static_cast<int>(PixelAt(surface, x, y) & 0xFF) - 0x10) / float(0xFF - 0x10);
}

// Which side of the edge from p to q the point lies on (positive inside a counter-clockwise
// triangle in y-down pixels).
float Side(glm::vec2 p, glm::vec2 q, glm::vec2 point)
{
    return (q.x - p.x) * (point.y - p.y) - (q.y - p.y) * (point.x - p.x);
}

// Whether the whole pixel square lies inside (1), outside (-1) or across an edge (0) of the
// triangle, by its four corners.
int PixelSide(const std::array<glm::vec2, 3>& triangle, int x, int y)
{
    const float orientation = Side(triangle[0], triangle[1], triangle[2]) > 0.0f ? 1.0f : -1.0f;
    bool allIn = true;
    for (int edge = 0; edge < 3; ++edge)
    {
        const glm::vec2 p = triangle[static_cast<std::size_t>(edge)];
        const glm::vec2 q = triangle[static_cast<std::size_t>((edge + 1) % 3)];
        int outside = 0;
        for (const glm::vec2 corner :
             {glm::vec2(x, y), glm::vec2(x + 1, y), glm::vec2(x, y + 1), glm::vec2(x + 1, y + 1)})
        {
            const float side = orientation * Side(p, q, corner);
            outside += side < 0.0f ? 1 : 0;
            allIn = allIn && side > 0.0f;
        }
        if (outside == 4)
        {
            return -1;
        }
    }
    return allIn ? 1 : 0;
}

TEST(SampleBufferTest, EdgesTakeTheirCoveredShareAndWholePixelsKeepExactColours)
{
    const struct
    {
        const char* What;
        std::array<glm::vec2, 3> Corners;
    } cases[] = {
        {"a large slanted triangle", {{{4.3f, 3.1f}, {58.7f, 20.4f}, {17.2f, 60.9f}}}},
        {"a nearly level sliver", {{{2.0f, 30.2f}, {61.0f, 32.9f}, {2.5f, 33.6f}}}},
        {"a nearly upright sliver", {{{30.1f, 2.0f}, {33.8f, 61.5f}, {31.2f, 61.0f}}}},
        {"a small triangle inside a few pixels", {{{20.2f, 20.7f}, {23.9f, 21.1f}, {21.0f, 24.6f}}}},
    };
    for (const auto& sample : cases)
    {
        SCOPED_TRACE(sample.What);
        Surface surface = MakeSurface();
        SampleBuffer buffer;
        buffer.Begin(*surface, {0, 0, Size, Size});
        buffer.Fill(sample.Corners[0], sample.Corners[1], sample.Corners[2], White);
        buffer.Resolve();
        const glm::vec2 a = sample.Corners[0];
        const glm::vec2 b = sample.Corners[1];
        const glm::vec2 c = sample.Corners[2];
        const float area = std::fabs(Side(a, b, c)) * 0.5f;
        float covered = 0.0f;
        int wrongWhole = 0;
        int partial = 0;
        for (int y = 0; y < Size; ++y)
        {
            for (int x = 0; x < Size; ++x)
            {
                const int side = PixelSide(sample.Corners, x, y);
                const Uint32 pixel = PixelAt(*surface, x, y);
                wrongWhole += (side == 1 && pixel != White) || (side == -1 && pixel != Ground) ? 1 : 0;
                const float coverage = Coverage(*surface, x, y);
                partial += side == 0 && coverage > 0.0f && coverage < 1.0f ? 1 : 0;
                covered += coverage;
            }
        }
        EXPECT_EQ(wrongWhole, 0);
        EXPECT_GT(partial, 0) << "no edge pixel took a share";
        // Four samples a pixel: each edge pixel errs by at most an eighth or so, and the errors
        // along an edge mostly cancel.
        EXPECT_NEAR(covered, area, 0.03f * area + 1.5f);
    }
}

// An upright or level edge crossing a pixel a quarter at a time covers a quarter more of it each
// step: the samples lie in different columns and rows, so no two steps look alike.
TEST(SampleBufferTest, UprightAndLevelEdgesCoverAPixelInQuarterSteps)
{
    for (const float offset : {0.0f, 0.25f, 0.5f, 0.75f})
    {
        for (const bool upright : {true, false})
        {
            SCOPED_TRACE(std::to_string(offset) + (upright ? " upright" : " level"));
            Surface surface = MakeSurface();
            SampleBuffer buffer;
            buffer.Begin(*surface, {0, 0, Size, Size});
            // A rectangle from 10 + offset to 40 along one axis, 5 to 50 along the other.
            const float from = 10.0f + offset;
            const auto at = [&](float along, float across)
            { return upright ? glm::vec2(along, across) : glm::vec2(across, along); };
            buffer.Fill(at(from, 5.0f), at(40.0f, 5.0f), at(40.0f, 50.0f), White);
            buffer.Fill(at(from, 5.0f), at(40.0f, 50.0f), at(from, 50.0f), White);
            buffer.Resolve();
            const glm::ivec2 edge = upright ? glm::ivec2(10, 20) : glm::ivec2(20, 10);
            EXPECT_NEAR(Coverage(*surface, edge.x, edge.y), 1.0f - offset, 0.01f);
            const glm::ivec2 inside = upright ? glm::ivec2(11, 20) : glm::ivec2(20, 11);
            EXPECT_EQ(PixelAt(*surface, inside.x, inside.y), White);
            const glm::ivec2 outside = upright ? glm::ivec2(9, 20) : glm::ivec2(20, 9);
            EXPECT_EQ(PixelAt(*surface, outside.x, outside.y), Ground);
        }
    }
}

// Blending each triangle's own edge coverage over the picture would leave the ground showing
// through a shared edge (half of it under each half-covered pixel); samples do not.
TEST(SampleBufferTest, TrianglesSharingAnEdgeLeaveNoSeamAndLaterRunsDrawOverEarlierOnes)
{
    Surface surface = MakeSurface();
    SampleBuffer buffer;
    const glm::vec2 a{5.3f, 6.1f};
    const glm::vec2 b{58.2f, 9.7f};
    const glm::vec2 c{55.6f, 57.4f};
    const glm::vec2 d{8.9f, 52.3f};
    buffer.Begin(*surface, {0, 0, Size, Size});
    buffer.Fill(a, b, c, White);
    buffer.Fill(a, c, d, White);
    buffer.Resolve();
    int seams = 0;
    for (int i = 8; i < 56; ++i)
    {
        // Along the shared diagonal a-c, well inside the quad.
        const glm::vec2 point = a + (c - a) * (static_cast<float>(i) / 64.0f);
        seams += PixelAt(*surface, static_cast<int>(point.x), static_cast<int>(point.y)) != White ? 1 : 0;
    }
    EXPECT_EQ(seams, 0);

    // A second run over part of it, in another colour: it covers the quad there, and the quad's
    // own edges elsewhere keep their shares.
    const Uint32 before = PixelAt(*surface, 30, static_cast<int>(std::floor(a.y + (b.y - a.y) * 0.47f)));
    constexpr Uint32 Black = 0xFF000000;
    buffer.Begin(*surface, {0, 0, Size, Size});
    buffer.Fill({20.0f, 20.0f}, {40.0f, 20.0f}, {30.0f, 40.0f}, Black);
    buffer.Resolve();
    EXPECT_EQ(PixelAt(*surface, 30, 25), Black);
    EXPECT_EQ(PixelAt(*surface, 30, static_cast<int>(std::floor(a.y + (b.y - a.y) * 0.47f))), before);
    EXPECT_EQ(PixelAt(*surface, 45, 30), White);
    EXPECT_EQ(PixelAt(*surface, 2, 2), Ground);
}

// A convex polygon filled as one is the picture of its fan's triangles filled one by one in its
// colour, their edges smooth: every sample lies in exactly one of them, so one polygon covers the
// same samples. Over a ground that an earlier run left split, and within a clip.
TEST(SampleBufferTest, APolygonFilledWholeIsItsFanFilledTriangleByTriangle)
{
    struct Case
    {
        const char* What;
        std::vector<glm::vec2> Corners;
        SDL_Rect Clip;
    };
    // A disc's outline, as a cylinder's cap comes: as many corners as a polygon may have.
    std::vector<glm::vec2> disc;
    for (int k = 0; k < SampleBuffer::MaxCorners; ++k)
    {
        const float angle = 6.2831853f * static_cast<float>(k) / static_cast<float>(SampleBuffer::MaxCorners);
        disc.emplace_back(32.3f + 27.1f * std::cos(angle), 31.8f + 26.4f * std::sin(angle));
    }
    const Case cases[] = {
        {"quad turning clockwise",
         {{5.3f, 6.1f}, {58.2f, 9.7f}, {55.6f, 57.4f}, {8.9f, 52.3f}},
         {0, 0, Size, Size}},
        {"quad turning the other way",
         {{8.9f, 52.3f}, {55.6f, 57.4f}, {58.2f, 9.7f}, {5.3f, 6.1f}},
         {0, 0, Size, Size}},
        {"a band across a belt: long and thin, its ends slanting",
         {{2.2f, 30.1f}, {61.7f, 27.9f}, {60.3f, 33.35f}, {3.1f, 35.6f}},
         {0, 0, Size, Size}},
        {"level top and bottom",
         {{10.0f, 12.0f}, {50.0f, 12.0f}, {54.5f, 40.0f}, {6.25f, 40.0f}},
         {0, 0, Size, Size}},
        {"six corners",
         {{32.0f, 3.0f}, {55.0f, 15.0f}, {57.0f, 41.0f}, {33.0f, 60.5f}, {9.0f, 44.0f}, {7.5f, 18.0f}},
         {0, 0, Size, Size}},
        {"clipped through its middle",
         {{5.3f, 6.1f}, {58.2f, 9.7f}, {55.6f, 57.4f}, {8.9f, 52.3f}},
         {17, 9, 23, 31}},
        {"a disc of as many corners as a polygon may have", disc, {0, 0, Size, Size}},
        {"smaller than a pixel",
         {{20.1f, 20.2f}, {20.8f, 20.3f}, {20.7f, 20.9f}, {20.2f, 20.7f}},
         {0, 0, Size, Size}},
    };
    const auto fill = [](SampleBuffer& buffer, SDL_Surface& surface, const Case& shape, bool whole)
    {
        // A ground of split pixels first: a triangle's edges in another colour.
        buffer.Begin(surface, {0, 0, Size, Size});
        buffer.Fill({0.5f, 40.3f}, {63.2f, 18.7f}, {40.1f, 63.5f}, 0xFF2060A0);
        buffer.SetClip(shape.Clip);
        const auto count = static_cast<int>(shape.Corners.size());
        if (whole)
        {
            buffer.FillPolygon(shape.Corners.data(), count, White);
        }
        else
        {
            for (int k = 1; k + 1 < count; ++k)
            {
                buffer.Fill(shape.Corners[0], shape.Corners[static_cast<std::size_t>(k)],
                            shape.Corners[static_cast<std::size_t>(k + 1)], White);
            }
        }
        buffer.Resolve();
    };
    for (const Case& shape : cases)
    {
        SCOPED_TRACE(shape.What);
        Surface byTriangles = MakeSurface();
        Surface asOne = MakeSurface();
        SampleBuffer buffer;
        fill(buffer, *byTriangles, shape, false);
        fill(buffer, *asOne, shape, true);
        int differing = 0;
        int white = 0;
        for (int y = 0; y < Size; ++y)
        {
            for (int x = 0; x < Size; ++x)
            {
                differing += PixelAt(*asOne, x, y) != PixelAt(*byTriangles, x, y) ? 1 : 0;
                white += PixelAt(*asOne, x, y) == White ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_TRUE(white > 0 || shape.Corners[0].x > 20.0f); // only the tiny one covers no pixel whole
    }
}

// A polygon's edges named hard meet its neighbour's at the pixels' centres: two quads of a strip
// sharing a hard edge leave no seam and no blend along it, and each takes the pixels its side
// of the edge holds by their centres.
TEST(SampleBufferTest, PolygonsSharingAHardEdgeLeaveNoSeamAndSplitNoPixelThere)
{
    Surface surface = MakeSurface();
    SampleBuffer buffer;
    constexpr Uint32 Red = 0xFFFF0000;
    const std::array<glm::vec2, 4> upper{{{4.3f, 5.2f}, {59.1f, 7.6f}, {57.4f, 30.35f}, {6.2f, 28.8f}}};
    const std::array<glm::vec2, 4> lower{{{6.2f, 28.8f}, {57.4f, 30.35f}, {55.9f, 58.2f}, {8.7f, 56.1f}}};
    buffer.Begin(*surface, {0, 0, Size, Size});
    buffer.FillPolygon(upper.data(), 4, White, 1u << 2); // its edge from corner 2 to 3 is the shared one
    buffer.FillPolygon(lower.data(), 4, Red, 1u << 0);   // and this one's from corner 0 to 1
    buffer.Resolve();
    int wrong = 0;
    for (int x = 12; x < 52; ++x)
    {
        for (int y = 20; y < 40; ++y)
        {
            const glm::vec2 centre(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Above the shared edge (from corner 3 of the upper to its corner 2) is white, below it red.
            const bool above = Side(upper[3], upper[2], centre) < 0.0f;
            wrong += PixelAt(*surface, x, y) != (above ? White : Red) ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Edges named hard lie inside a shape, between its own triangles: there each pixel goes wholly to
// the triangle its centre lies in, as in the hard fill, so a fan of triangles around a corner
// inside the shape (in colours of their own, to see who took which pixel) leaves inside it the
// very picture FillTriangle makes: no seam, no blend, no gap at the corner; its outline alone
// is smooth.
TEST(SampleBufferTest, EdgesNamedHardInsideAShapeDrawAsTheHardFillDoesWithNoSeamOrBlend)
{
    struct Case
    {
        const char* What;
        glm::vec2 Centre;
        float Radius;
        int Sides;
        float Turn; // radians
    };
    const Case cases[] = {
        {"hexagon, centre anywhere", {31.37f, 30.81f}, 24.0f, 6, 0.21f},
        {"hexagon, centre on a pixel's centre", {32.5f, 32.5f}, 24.0f, 6, 0.0f},
        {"square cut corner to corner, centre on a pixel's corner", {32.0f, 32.0f}, 26.0f, 4, 0.785398f},
        {"many narrow slices", {30.6f, 33.2f}, 25.0f, 13, 0.4f},
    };
    const Uint32 colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                              0xFF00FFFF, 0xFFFF00FF, 0xFF808080};
    for (const Case& shape : cases)
    {
        SCOPED_TRACE(shape.What);
        Surface hard = MakeSurface();
        Surface smooth = MakeSurface();
        SampleBuffer buffer;
        buffer.Begin(*smooth, {0, 0, Size, Size});
        for (int i = 0; i < shape.Sides; ++i)
        {
            const auto corner = [&](int k)
            {
                const float angle =
                    shape.Turn + 6.2831853f * static_cast<float>(k) / static_cast<float>(shape.Sides);
                return shape.Centre + shape.Radius * glm::vec2(std::cos(angle), std::sin(angle));
            };
            const Uint32 colour = colours[static_cast<std::size_t>(i) % std::size(colours)];
            // Centre, rim, rim: the spokes (c-a and a-b) are shared, the rim (b-c) is the outline.
            Engine::Render::FillTriangle(*hard, {0, 0, Size, Size}, shape.Centre, corner(i), corner(i + 1),
                                         colour);
            buffer.Fill(shape.Centre, corner(i), corner(i + 1), colour, 0b101);
        }
        buffer.Resolve();
        int inside = 0;
        int differing = 0;
        int blendedOutline = 0;
        const float innerRadius = shape.Radius * std::cos(3.14159265f / static_cast<float>(shape.Sides));
        for (int y = 0; y < Size; ++y)
        {
            for (int x = 0; x < Size; ++x)
            {
                const float distance = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - shape.Centre);
                const Uint32 drawn = PixelAt(*smooth, x, y);
                if (distance < innerRadius - 1.0f)
                {
                    ++inside;
                    differing += drawn != PixelAt(*hard, x, y) ? 1 : 0;
                }
                else if (drawn != PixelAt(*hard, x, y) &&
                         std::find(std::begin(colours), std::end(colours), drawn) == std::end(colours) &&
                         drawn != Ground)
                {
                    ++blendedOutline;
                }
            }
        }
        ASSERT_GT(inside, 500);
        EXPECT_EQ(differing, 0) << "of " << inside << " pixels inside";
        EXPECT_GT(blendedOutline, 40) << "the outline is still smooth";
    }
}

TEST(SampleBufferTest, DrawsOnlyWithinTheClip)
{
    Surface surface = MakeSurface();
    SampleBuffer buffer;
    buffer.Begin(*surface, {16, 16, 32, 32});
    buffer.Fill({-10.0f, -10.0f}, {80.0f, -10.0f}, {-10.0f, 80.0f}, White);
    buffer.Resolve();
    for (int y = 0; y < Size; ++y)
    {
        for (int x = 0; x < Size; ++x)
        {
            const bool inClip = x >= 16 && x < 48 && y >= 16 && y < 48;
            if (!inClip)
            {
                ASSERT_EQ(PixelAt(*surface, x, y), Ground) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(PixelAt(*surface, 20, 20), White);
}

// The textured blend: nearest texels at pixel centres, tinted, over what the surface holds, and
// the two triangles of a quad meet without blending any pixel twice.
TEST(TexturedBlendTest, AQuadTakesItsNearestTexelsTintedAndBlendsEachPixelOnce)
{
    // Two texels side by side: opaque red and half-transparent white.
    const std::vector<glm::u8vec4> texels = {{255, 0, 0, 255}, {255, 255, 255, 128}};
    const Engine::Render::Texels texture{texels.data(), 2, 1};
    struct Case
    {
        const char* What;
        glm::u8vec4 Tint;
        Uint32 Left;  // a pixel over the first texel
        Uint32 Right; // and over the second
    };
    // Over the ground 0x402010: out = (in * alpha + there * (255 - alpha)) / 255, rounded.
    const Case cases[] = {
        {"untinted", {255, 255, 255, 255}, 0xFFFF0000, 0xFFA09088},
        {"tinted green-blue at half strength", {0, 128, 255, 128}, 0xFF201008, 0xFF30384C},
        {"fully transparent tint", {255, 255, 255, 0}, Ground, Ground},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.What);
        Surface surface = MakeSurface();
        const SDL_Rect whole{0, 0, Size, Size};
        // A quad from (8, 8) to (40, 24), as two triangles sharing its diagonal.
        const Engine::Render::Vertex corners[4] = {{{8.0f, 8.0f}, test.Tint, {0.0f, 0.0f}},
                                                   {{40.0f, 8.0f}, test.Tint, {1.0f, 0.0f}},
                                                   {{40.0f, 24.0f}, test.Tint, {1.0f, 1.0f}},
                                                   {{8.0f, 24.0f}, test.Tint, {0.0f, 1.0f}}};
        Engine::Render::BlendTexturedTriangle(*surface, whole, corners[0], corners[1], corners[2], test.Tint,
                                              texture);
        Engine::Render::BlendTexturedTriangle(*surface, whole, corners[0], corners[2], corners[3], test.Tint,
                                              texture);
        for (int y = 0; y < Size; ++y)
        {
            for (int x = 0; x < Size; ++x)
            {
                const bool inside = x >= 8 && x < 40 && y >= 8 && y < 24;
                const Uint32 expected = !inside ? Ground : x < 24 ? test.Left : test.Right;
                ASSERT_EQ(PixelAt(*surface, x, y), expected) << x << ", " << y;
            }
        }
    }
}

// The blend of every texel, whatever the surface keeps where: each channel over what lies there by
// the same rounding, a pixel's top byte its alpha where the surface has one, and pixels over clear
// texels untouched. The quad is 21 pixels across, so most of each row goes four pixels at a time
// and the rest one by one.
TEST(TexturedBlendTest, EveryTexelBlendsByTheSameRoundingInEverySurfaceFormat)
{
    // 7x5 texels: colours and alphas from clear to opaque, the clear ones coloured too.
    std::vector<glm::u8vec4> texels;
    for (int y = 0; y < 5; ++y)
    {
        for (int x = 0; x < 7; ++x)
        {
            const int i = y * 7 + x;
            const auto alpha = static_cast<std::uint8_t>(i % 6 == 0 ? 0 : i % 6 == 1 ? 255 : (i * 37) % 256);
            texels.push_back({static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i * 5),
                              static_cast<std::uint8_t>((i * 91) % 256), alpha});
        }
    }
    const Engine::Render::Texels texture{texels.data(), 7, 5};
    const Uint32 formats[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB888,
                              SDL_PIXELFORMAT_RGBA8888};
    const glm::u8vec4 tints[] = {{255, 255, 255, 255}, {200, 90, 255, 160}, {255, 255, 255, 3}};
    const auto mix = [](unsigned in, unsigned there, unsigned alpha)
    { return (in * alpha + there * (255u - alpha) + 127u) / 255u; };
    for (const Uint32 format : formats)
    {
        for (const glm::u8vec4 tint : tints)
        {
            SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + ", tint alpha " +
                         std::to_string(tint.a));
            Surface surface(SDL_CreateRGBSurfaceWithFormat(0, Size, Size, 32, format));
            ASSERT_NE(surface, nullptr);
            const SDL_PixelFormat& layout = *surface->format;
            // The ground's bytes, the top one too where it holds no alpha.
            const Uint32 ground = 0x7F000000u | (0x40u << layout.Rshift) | (0x20u << layout.Gshift) |
                                  (0x10u << layout.Bshift) | layout.Amask;
            for (int y = 0; y < Size; ++y)
            {
                auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                      y * surface->pitch);
                std::fill(row, row + Size, ground);
            }
            const glm::vec2 low(3.0f, 2.0f);
            const glm::vec2 high(24.0f, 17.0f); // three pixels a texel each way
            const Engine::Render::Vertex corners[4] = {{low, tint, {0.0f, 0.0f}},
                                                       {{high.x, low.y}, tint, {1.0f, 0.0f}},
                                                       {high, tint, {1.0f, 1.0f}},
                                                       {{low.x, high.y}, tint, {0.0f, 1.0f}}};
            const SDL_Rect whole{0, 0, Size, Size};
            Engine::Render::BlendTexturedTriangle(*surface, whole, corners[0], corners[1], corners[2], tint,
                                                  texture);
            Engine::Render::BlendTexturedTriangle(*surface, whole, corners[0], corners[2], corners[3], tint,
                                                  texture);
            // The byte that holds no colour: the alpha's, or none.
            const int topShift =
                layout.Amask != 0 ? layout.Ashift : 48 - layout.Rshift - layout.Gshift - layout.Bshift;
            for (int y = 0; y < Size; ++y)
            {
                for (int x = 0; x < Size; ++x)
                {
                    Uint32 expected = ground;
                    if (x >= 3 && x < 24 && y >= 2 && y < 17)
                    {
                        const glm::u8vec4 texel =
                            texels[static_cast<std::size_t>((y - 2) / 3 * 7 + (x - 3) / 3)];
                        const auto tinted = [&](int k)
                        { return (unsigned{texel[k]} * tint[k] + 127u) / 255u; };
                        const unsigned alpha = tinted(3);
                        const auto there = [&](int shift) { return ground >> shift & 0xFFu; };
                        expected = mix(tinted(0), there(layout.Rshift), alpha) << layout.Rshift |
                                   mix(tinted(1), there(layout.Gshift), alpha) << layout.Gshift |
                                   mix(tinted(2), there(layout.Bshift), alpha) << layout.Bshift |
                                   mix(layout.Amask != 0 ? 255u : 0u, there(topShift), alpha) << topShift;
                    }
                    ASSERT_EQ(PixelAt(*surface, x, y), expected) << x << ", " << y;
                }
            }
        }
    }
}

} // namespace
