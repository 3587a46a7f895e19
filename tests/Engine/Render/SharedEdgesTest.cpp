// Which edges between a shape's own triangles are drawn hard: only one two triangles of (all but)
// one colour share, lying either side of it and not too level; never an outline.
#include "Engine/Render/SharedEdges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using Engine::Render::Vertex;

struct Triangle
{
    glm::vec2 Corners[3];
    glm::u8vec4 Colour;
};

// Gives one byte of edge bits per triangle, in input order. A new SharedEdges is used on each
// call, so no case can lean on what an earlier one left.
std::vector<std::uint8_t> Marked(const std::vector<Triangle>& triangles)
{
    std::vector<Vertex> vertices;
    for (const Triangle& triangle : triangles)
    {
        for (const glm::vec2 corner : triangle.Corners)
        {
            // Each triangle brings its own three vertices, so triangle i starts at vertex 3 * i
            // and a shared edge shows only as equal or nearly equal corner positions.
            vertices.push_back({corner, triangle.Colour, {0.0f, 0.0f}});
        }
    }
    // One zeroed byte per triangle must be there before the call; an unmarked triangle is expected
    // to read 0.
    std::vector<std::uint8_t> hard(triangles.size(), 0);
    Engine::Render::SharedEdges edges;
    edges.Mark(vertices, 0, static_cast<std::uint32_t>(triangles.size()), hard);
    return hard;
}

TEST(SharedEdgesTest, MarksOnlyEdgesInsideAShapeBetweenOneColour)
{
    const glm::u8vec4 red{200, 40, 30, 255};
    // Off from red by 2, 1 and 1, which must still count as one colour.
    const glm::u8vec4 nearlyRed{202, 39, 31, 255};
    const glm::u8vec4 blue{30, 40, 200, 255};
    // In the quad a, b, c, d the diagonal a-c falls 45.5 over 27.9 across, steep enough to be
    // marked, with b and d on opposite sides.
    const glm::vec2 a{10.2f, 5.1f};
    const glm::vec2 b{40.7f, 8.3f};
    const glm::vec2 c{38.1f, 50.6f};
    const glm::vec2 d{12.4f, 47.9f};
    struct Case
    {
        const char* What;
        std::vector<Triangle> Triangles;
        std::vector<std::uint8_t> Expected; // bit 0 corner 0 to 1, 1 corner 1 to 2, 2 corner 2 to 0
    };
    // In {a, b, c} the diagonal runs from corner 2 to 0, so bit 2 gives 0b100; in {a, c, d} it
    // runs from corner 0 to 1, so bit 0 gives 0b001. The level case shares (0, 0) to (30, 10),
    // with its third corners on opposite sides and one colour, so only its slope of 1 in 3 keeps
    // it unmarked.
    const Case cases[] = {
        {"a quad's diagonal", {{{a, b, c}, red}, {{a, c, d}, red}}, {0b100, 0b001}},
        {"the diagonal wound the other way in one", {{{a, b, c}, red}, {{c, a, d}, red}}, {0b100, 0b001}},
        {"colours a step apart", {{{a, b, c}, red}, {{a, c, d}, nearlyRed}}, {0b100, 0b001}},
        {"two colours", {{{a, b, c}, red}, {{a, c, d}, blue}}, {0, 0}},
        {"both on one side of the edge (a fold)",
         {{{a, b, c}, red}, {{a, c, b + glm::vec2(-3.0f, 6.0f)}, red}},
         {0, 0}},
        {"an edge three share",
         {{{a, b, c}, red}, {{a, c, d}, red}, {{a, c, d + glm::vec2(2.0f, 3.0f)}, red}},
         {0, 0, 0}},
        {"corners a rounding apart", {{{a, b, c}, red}, {{a + glm::vec2(1e-5f), c, d}, red}}, {0b100, 0b001}},
        {"a level edge",
         {{{{0.0f, 0.0f}, {30.0f, 10.0f}, {20.0f, -20.0f}}, red},
          {{{0.0f, 0.0f}, {10.0f, 30.0f}, {30.0f, 10.0f}}, red}},
         {0, 0}},
        {"triangles apart", {{{a, b, c}, red}, {{a + glm::vec2(1.0f, 0.0f), c, d}, red}}, {0, 0}},
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(Marked(test.Triangles), test.Expected) << test.What;
    }
}

} // namespace
