// Fills one single-coloured triangle straight into a 32-bit surface, a span per row. The
// off-screen renderer draws the world's opaque flat-shaded triangles this way: SDL's software
// fill tests every pixel of a triangle's bounding box, which for the counter's big triangles
// costs several times the pixels they cover. Private to Engine/Render.
#pragma once

#include <SDL.h>

#include "Engine/Core/Math.h"

namespace Engine::Render
{

// Writes `pixel` to every pixel of `surface` whose centre lies inside the triangle a, b, c
// (in pixels) and inside `clip`. A centre on an edge is filled when the edge is a left or top
// one, so two triangles sharing an edge never both cover a pixel nor leave a gap. Degenerate or
// non-finite triangles fill nothing. The surface must be locked if SDL says it must be.
void FillTriangle(SDL_Surface& surface, const SDL_Rect& clip, glm::vec2 a, glm::vec2 b, glm::vec2 c,
                  Uint32 pixel);

} // namespace Engine::Render
