// Fills one single-coloured triangle straight into a 32-bit surface, a span per row. The
// off-screen renderer draws the world's opaque flat-shaded triangles this way: SDL's software
// fill tests every pixel of a triangle's bounding box, which for the counter's big triangles
// costs several times the pixels they cover. Private to Engine/Render.
//
// SampleBuffer draws the same triangles with smooth edges: four samples a pixel, on a rotated
// grid. A pixel a triangle covers wholly simply takes its colour, as in FillTriangle; only a pixel
// an edge crosses is split into its four samples, and when a run of triangles ends each split
// pixel takes the mean of its samples. Edges shared by two triangles show no seam (every sample
// belongs to exactly one of them, as whole pixels do), which blending each triangle's edge
// coverage over the picture could not promise; and the cost over FillTriangle is in the edges.
#pragma once

#include <SDL.h>

#include "Engine/Core/Math.h"
#include "Engine/Render/DrawList.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace Engine::Render
{

// Writes `pixel` to every pixel of `surface` whose centre lies inside the triangle a, b, c
// (in pixels) and inside `clip`. A centre on an edge is filled when the edge is a left or top
// one, so two triangles sharing an edge never both cover a pixel nor leave a gap. Degenerate or
// non-finite triangles fill nothing. The surface must be locked if SDL says it must be.
void FillTriangle(SDL_Surface& surface, const SDL_Rect& clip, glm::vec2 a, glm::vec2 b, glm::vec2 c,
                  Uint32 pixel);

// Straight-alpha RGBA texels, row 0 at the top, as a texture's pixels are kept in memory.
struct Texels
{
    const glm::u8vec4* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
};

// Blends the textured triangle a, b, c (positions in pixels, texture coordinates 0 to 1) over
// `surface` within `clip`, each texel modulated by `tint`: the pixels whose centres it covers, by
// FillTriangle's rule, so the triangles of one quad or nine-slice blend no pixel twice. Each pixel
// takes the nearest texel to its centre's texture coordinates (affine across the screen, as a
// 2D triangle's are). The surface must be locked if SDL says it must be.
void BlendTexturedTriangle(SDL_Surface& surface, const SDL_Rect& clip, const Vertex& a, const Vertex& b,
                           const Vertex& c, glm::u8vec4 tint, const Texels& texels);

class SampleBuffer
{
public:
    // Where sample k (of four) lies within its pixel, from the pixel's top-left corner: one in
    // each quarter of the rows and of the columns, so a nearly level or upright edge still
    // gets five steps of coverage.
    static constexpr float SampleX[4] = {0.375f, 0.875f, 0.125f, 0.625f};
    static constexpr float SampleY[4] = {0.125f, 0.375f, 0.625f, 0.875f};

    // Starts a run of triangles into `surface` (32 bits a pixel, locked if it must be) within
    // `clip`. A pixel's samples start as its colour in the surface when an edge first crosses it.
    void Begin(SDL_Surface& surface, const SDL_Rect& clip);
    // Clips the fills that follow to `clip` (within the surface) instead, for the rest of the run.
    void SetClip(const SDL_Rect& clip);
    // Writes `pixel` to every sample inside the triangle, by the same edge rule as FillTriangle.
    // `hardEdges` names the edges drawn hard (bit 0 a-b, bit 1 b-c, bit 2 c-a): ones inside a
    // shape, with the same shape's triangle on their other side, where smoothing shows nothing.
    // Such an edge splits no pixel; each of its pixels goes wholly to the side its centre lies on,
    // so the triangle on the other side must name the edge hard too, or samples are left out or
    // taken twice.
    void Fill(glm::vec2 a, glm::vec2 b, glm::vec2 c, Uint32 pixel, unsigned hardEdges = 0);
    // Writes `pixel` to every sample inside the convex polygon of `count` corners (3 to
    // MaxCorners, in order around it either way), as Fill does for a triangle; bit i of
    // `hardEdges` names the edge from corner i to the next hard. A quad or a fan filled as one
    // sets up each of its rows once, where its triangles would each set it up again, and the
    // edges between them split no pixel.
    static constexpr int MaxCorners = 32; // a cylinder's cap, of as many segments as any has
    void FillPolygon(const glm::vec2* corners, int count, Uint32 pixel, unsigned hardEdges = 0);
    // Writes the mean of each split pixel's samples into the surface and ends the run.
    void Resolve();

private:
    enum : std::uint8_t
    {
        Uniform, // the surface holds its colour
        Split,   // its samples hold its colours; listed in _split
        Listed,  // whole again since it was split, but still listed
    };

    struct Rows;

    // Pixel `index`'s samples, split first (each sample its colour `colour`) if it is not yet;
    // `at` is where it lies in the surface, in bytes.
    std::uint32_t* SamplesOf(std::size_t index, std::size_t at, Uint32 colour);

    struct SplitPixel
    {
        std::uint32_t Index; // in _state
        std::uint32_t At;    // in the surface, in bytes
    };

    SDL_Surface* _surface = nullptr;
    int _clipLeft = 0;
    int _clipTop = 0;
    int _clipRight = 0;
    int _clipBottom = 0;
    int _width = 0;                                  // of the surface
    std::vector<std::uint8_t> _state;                // a pixel's
    std::vector<std::array<std::uint32_t, 4>> _pool; // a slot's samples, for the pixels split
    std::vector<SplitPixel> _split;                  // a slot's pixel, for the first _splitCount
    std::size_t _splitCount = 0;                     // slots in use in this run
    std::vector<std::uint32_t> _slotOf;              // a split or listed pixel's slot
    std::vector<int> _rowFirst;                      // per row: the columns split in this run, first..end
    std::vector<int> _rowEnd;
    int _rowsTop = std::numeric_limits<int>::max(); // the rows split in this run, top..bottom
    int _rowsBottom = 0;
};

} // namespace Engine::Render
