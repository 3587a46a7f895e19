// The software device's fills alone, on shapes the size of the busiest level's: a band of a belt
// (a slanted quad some fifty pixels across and fourteen down), a cup's small triangles, the
// counter's big one clipped to a few dirty tiles. Each draw is one run of the sample buffer
// (begun, filled, resolved) or the hard span fill, so the figures are what a row costs and what a
// run's setting up costs, without the passes in front of them. And the textured blend of a
// panel, in ns a pixel.
#include "Engine/Render/Backend/SurfaceTriangleFill.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using Engine::Render::FillTriangle;
using Engine::Render::SampleBuffer;

struct SurfaceDeleter
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
std::unique_ptr<SDL_Surface, SurfaceDeleter> Frame()
{
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
        SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(surface.get(), nullptr, 0xFF806040u);
    return surface;
}

struct Shape
{
    std::vector<glm::vec2> Corners; // a convex polygon; a triangle when three
    SDL_Rect Clip;
    int Rows;
};
// A band of a belt running down the frame, a small triangle of a cup's side, the counter's
// big triangle within a run of three dirty tiles.
const Shape Band{
    {{200.3f, 300.6f}, {251.7f, 302.2f}, {252.9f, 316.4f}, {201.1f, 314.8f}}, {0, 0, 540, 960}, 17};
const Shape CupTriangle{{{300.2f, 400.4f}, {306.9f, 401.3f}, {303.1f, 409.8f}}, {0, 0, 540, 960}, 10};
const Shape Counter{{{-145.0f, 116.0f}, {524.0f, 116.0f}, {-145.0f, 820.0f}}, {96, 320, 96, 32}, 32};

void Smooth(benchmark::State& state, const Shape& shape)
{
    auto frame = Frame();
    SampleBuffer samples;
    for (auto _ : state)
    {
        samples.Begin(*frame, shape.Clip);
        if (shape.Corners.size() == 3)
        {
            samples.Fill(shape.Corners[0], shape.Corners[1], shape.Corners[2], 0xFF2A2A2Fu);
        }
        else
        {
            samples.FillPolygon(shape.Corners.data(), static_cast<int>(shape.Corners.size()), 0xFF2A2A2Fu);
        }
        samples.Resolve();
        benchmark::ClobberMemory();
    }
    state.counters["ns_a_row"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * shape.Rows,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Hard(benchmark::State& state, const Shape& shape)
{
    auto frame = Frame();
    for (auto _ : state)
    {
        for (std::size_t i = 1; i + 1 < shape.Corners.size(); ++i)
        {
            FillTriangle(*frame, shape.Clip, shape.Corners[0], shape.Corners[i], shape.Corners[i + 1],
                         0xFF2A2A2Fu);
        }
        benchmark::ClobberMemory();
    }
    state.counters["ns_a_row"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * shape.Rows,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A panel the size of a level's goal banner (440x150 pixels) blended from a texture of 64x64
// texels over the frame, as two triangles: untinted, and tinted as it fades out.
void Blend(benchmark::State& state, glm::u8vec4 tint)
{
    auto frame = Frame();
    std::vector<glm::u8vec4> texels;
    for (int i = 0; i < 64 * 64; ++i)
    {
        const int x = i % 64;
        const int y = i / 64;
        // Opaque inside, fading to clear at the rim, as a rounded panel's texels do.
        const int rim = std::min(std::min(x, 63 - x), std::min(y, 63 - y));
        texels.push_back({60, 40, 30, static_cast<std::uint8_t>(std::min(255, rim * 64))});
    }
    const Engine::Render::Texels texture{texels.data(), 64, 64};
    const SDL_Rect whole{0, 0, 540, 960};
    const Engine::Render::Vertex corners[4] = {{{50.0f, 400.0f}, tint, {0.0f, 0.0f}},
                                               {{490.0f, 400.0f}, tint, {1.0f, 0.0f}},
                                               {{490.0f, 550.0f}, tint, {1.0f, 1.0f}},
                                               {{50.0f, 550.0f}, tint, {0.0f, 1.0f}}};
    for (auto _ : state)
    {
        Engine::Render::BlendTexturedTriangle(*frame, whole, corners[0], corners[1], corners[2], tint,
                                              texture);
        Engine::Render::BlendTexturedTriangle(*frame, whole, corners[0], corners[2], corners[3], tint,
                                              texture);
        benchmark::ClobberMemory();
    }
    state.counters["ns_a_pixel"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 440.0 * 150.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(Smooth, BeltBand, Band);
BENCHMARK_CAPTURE(Smooth, CupTriangle, CupTriangle);
BENCHMARK_CAPTURE(Smooth, CounterInTiles, Counter);
BENCHMARK_CAPTURE(Hard, BeltBand, Band);
BENCHMARK_CAPTURE(Hard, CupTriangle, CupTriangle);
BENCHMARK_CAPTURE(Hard, CounterInTiles, Counter);
BENCHMARK_CAPTURE(Blend, PanelUntinted, glm::u8vec4(255));
BENCHMARK_CAPTURE(Blend, PanelFading, glm::u8vec4(255, 255, 255, 140));
} // namespace

BENCHMARK_MAIN();
