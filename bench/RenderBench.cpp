// Cost of one frame of the renderer into the 540x960 off-screen surface: a full-screen
// background, 2,000 world triangles of about 20 pixels (a grid of code-built quads seen
// by a camera looking down) and 50 texts. The UI's Text component is not part of this
// branch, so each text is a pre-rendered textured quad the size of a glyph run (its own
// 120x18 texture). The same triangles and quads drawn with bare SDL calls into an equal
// surface run in the same program for the ratio. A replaced global operator new counts
// heap allocations per frame.
#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/CanvasDrawSource.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/ShapeRenderer.h"
#include "Engine/Render/Texture.h"
#include "Engine/Runtime/Application.h"
#include "Engine/Runtime/SceneManager.h"

#include "Support/AllocationCounter.h"
#include <SDL.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace
{

// Both benchmarks take their surface size from these two values, and Scene passes them to
// SetScreenSize, so the two draw areas stay equal. The summary text spells out 540x960, 2000
// triangles and 50 texts as literals, so a change to any of these constants needs a change there
// too.
constexpr int Width = 540;
constexpr int Height = 960;
constexpr int QuadColumns = 25;
constexpr int QuadRows = 40; // 1,000 quads: 2,000 triangles
constexpr int TextCount = 50;

// 50 text-sized textured quads, one texture each, in a column down the screen.
class TextOverlay : public Engine::Render::CanvasDrawSource
{
public:
    // Each text gets a texture of its own, so no two neighbouring quads can share one and every
    // text costs a separate draw command.
    TextOverlay()
    {
        for (int i = 0; i < TextCount; ++i)
        {
            auto texture = std::make_unique<Engine::Render::Texture>(120, 18);
            // Ink covers rows 3 to 14 in bars that repeat every 9 pixels and are 2 to 4 pixels
            // wide. For text 0, row 3 gives 2 + 3 % 3 = 2 inked pixels per bar and row 5 gives 4.
            for (int y = 0; y < 18; ++y)
            {
                for (int x = 0; x < 120; ++x)
                {
                    // Glyph-like strokes: thin vertical bars with gaps, anti-aliased edges.
                    const bool ink = (x % 9) < 2 + (i + y) % 3 && y > 2 && y < 15;
                    texture->At(x, y) = {250, 245, 235, static_cast<std::uint8_t>(ink ? 255 : 0)};
                }
            }
            texture->MarkChanged();
            _textures.push_back(std::move(texture));
        }
    }

    // Appends to the list without clearing it. The view is ignored because the positions are fixed
    // screen pixels, which is why BareSdlFrame can pass an empty one.
    void BuildDrawList(Engine::Render::DrawList& list, const Engine::Render::RenderView&) override
    {
        for (int i = 0; i < TextCount; ++i)
        {
            // Four columns start at x = 20, 150, 280 and 410, so the last right edge is 530 of
            // 540. Text 49 falls in row 12 at y = 898 and ends at 916 of 960, so no text is
            // clipped.
            const float x = 20.0f + static_cast<float>(i % 4) * 130.0f;
            const float y = 10.0f + static_cast<float>(i / 4) * 74.0f;
            // Indices are absolute within the list, so they start from the vertex count so far. In
            // an empty list, text 2 gets first = 8 and firstIndex = 12.
            const auto first = static_cast<std::uint32_t>(list.Vertices.size());
            list.Vertices.push_back({{x, y}, {255, 255, 255, 255}, {0.0f, 0.0f}});
            list.Vertices.push_back({{x + 120.0f, y}, {255, 255, 255, 255}, {1.0f, 0.0f}});
            list.Vertices.push_back({{x + 120.0f, y + 18.0f}, {255, 255, 255, 255}, {1.0f, 1.0f}});
            list.Vertices.push_back({{x, y + 18.0f}, {255, 255, 255, 255}, {0.0f, 1.0f}});
            const auto firstIndex = static_cast<std::uint32_t>(list.Indices.size());
            list.Indices.insert(list.Indices.end(),
                                {first, first + 1, first + 2, first, first + 2, first + 3});
            // The command borrows the texture pointer, so this overlay must outlive any list built
            // from it.
            list.Commands.push_back(
                {_textures[static_cast<std::size_t>(i)].get(), firstIndex, 6, {0, 0, -1, 0}});
        }
    }
    int SortOrder() const override { return 0; }
    bool IsWorldSpace() const override { return false; }

private:
    std::vector<std::unique_ptr<Engine::Render::Texture>> _textures;
};

// The bench's world: a camera looking straight down at a background quad filling the
// screen and a grid of small quads above it.
class Scene
{
public:
    Scene()
    {
        Engine::ApplicationSettings settings;
        settings.AssetsRoot = LATTE_ASSETS_DIR;
        settings.RunStartupHooks = false;
        _application = std::make_unique<Engine::Application>(settings);
        _application->Scenes().CreateEmptyScene("Bench");
        _application->SetScreenSize(Width, Height);
        Engine::Object& cameraObject = Engine::Object::Create("Camera");
        cameraObject.GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
        cameraObject.GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
        Camera = &cameraObject.AddComponent<Engine::Camera>();

        // At the scale given below, 960 / 11.5 is about 83.5 pixels per unit and the screen spans
        // about 6.5 by 11.5 units. The 12 by 22 background therefore overfills it, and the grid,
        // about 6.3 by 10.8 units, fits inside.
        AddQuad({0.0f, -0.5f, 0.0f}, {12.0f, 22.0f}, {0.55f, 0.38f, 0.25f, 1.0f}); // the background
        // 11.5 units of view height over 960 pixels: 0.3-unit quads are 25 pixels, their halves ~20.
        for (int row = 0; row < QuadRows; ++row)
        {
            for (int column = 0; column < QuadColumns; ++column)
            {
                const float x = -3.0f + static_cast<float>(column) * 0.25f;
                const float z = -5.4f + static_cast<float>(row) * 0.27f;
                // Shade runs from 0.4 to 0.85 in ten steps. Row 2, column 3 gives 23 % 10 = 3, so
                // 0.55 for red and 0.45 for blue.
                const float shade = 0.4f + 0.5f * static_cast<float>((row * 7 + column * 3) % 10) / 10.0f;
                // Quads are 0.3 wide but only 0.25 and 0.27 apart, so neighbours overlap. A height
                // that grows by 0.0001 per quad gives each its own depth, from 0 up to 0.0999, and
                // so a definite drawing order.
                AddQuad({x, static_cast<float>(row * QuadColumns + column) * 1e-4f, z}, {0.3f, 0.3f},
                        {shade, 0.3f, 1.0f - shade, 1.0f});
            }
        }
        Engine::Render::CanvasDrawSource::Register(Texts);
    }

    // Unregisters in the destructor body, while Texts is still alive. The benchmark library may
    // call a benchmark function several times, and each call builds a new Scene, so a leftover
    // registration would refer to a dead overlay.
    ~Scene() { Engine::Render::CanvasDrawSource::Unregister(Texts); }

    Engine::Camera* Camera = nullptr;
    TextOverlay Texts;

private:
    static void AddQuad(const glm::vec3& position, const glm::vec2& size, const glm::vec4& color)
    {
        Engine::Object& object = Engine::Object::Create("Quad");
        object.GetTransform().SetPosition(position);
        auto& shape = object.AddComponent<Engine::Render::ShapeRenderer>();
        shape.SetShape(Engine::Render::ShapeKind::Quad);
        // The quad lies flat under the camera, so the second size component goes to z and the
        // height is zero.
        shape.SetSize({size.x, 0.0f, size.y});
        shape.SetColor(color);
    }

    std::unique_ptr<Engine::Application> _application;
};

// Stores a value already divided by the iteration count, in a counter without rate flags, so the
// library doesn't divide it again: 300 allocations over 100 frames give 3. The lower bound of 1
// avoids a division by zero.
void RecordAllocations(benchmark::State& state, std::size_t counted)
{
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(counted) / static_cast<double>(std::max<std::int64_t>(1, state.iterations())));
}

void LatteFrame(benchmark::State& state)
{
    // Declared before the renderer so that it is destroyed after it.
    Scene scene;
    auto renderer =
        std::make_unique<Engine::Render::Renderer>(Engine::Render::CreateOffscreenDevice(Width, Height));
    renderer->RenderFrame(); // uploads the textures and sizes every buffer
    renderer->RenderFrame();
    state.counters["world_triangles"] = renderer->World().TriangleCount();
    // Counting is switched on after the counter above is stored and off before the next one is,
    // since adding to the counters map can itself allocate.
    Testing::ResetAllocationCount();
    Testing::SetCountingAllocations(true);
    for (auto _ : state)
    {
        renderer->RenderFrame();
    }
    Testing::SetCountingAllocations(false);
    RecordAllocations(state, Testing::AllocationCount());
}

// The same frame with bare SDL: the triangles our world pass produced, pre-sorted, and
// the 50 textured quads, drawn straight with SDL_RenderGeometryRaw.
void BareSdlFrame(benchmark::State& state)
{
    Scene scene;
    auto ours =
        std::make_unique<Engine::Render::Renderer>(Engine::Render::CreateOffscreenDevice(Width, Height));
    // Both lists are built once, outside the timed loop, so the baseline pays for drawing but not
    // for gathering or sorting triangles.
    Engine::Render::DrawList world;
    ours->World().Build(*scene.Camera, Width, Height, world);
    Engine::Render::DrawList texts;
    scene.Texts.BuildDrawList(texts, {});

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    std::vector<SDL_Texture*> textures;
    for (const auto& command : texts.Commands)
    {
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                                 command.Source->Width(), command.Source->Height());
        // The last argument is the row pitch in bytes: 120 pixels of 4 bytes make 480.
        SDL_UpdateTexture(texture, nullptr, command.Source->Pixels().data(), command.Source->Width() * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        textures.push_back(texture);
    }
    // SDL reads positions, colours and texture coordinates straight from the interleaved vertices,
    // with the vertex size as stride. This relies on Color having the layout of SDL_Color. Each
    // call passes the whole vertex array because the indices are absolute; the final 4 is the size
    // of one index in bytes.
    const auto draw = [&](const Engine::Render::DrawList& list, SDL_Texture* texture,
                          const std::uint32_t* indices, int count)
    {
        const auto* vertices = list.Vertices.data();
        SDL_RenderGeometryRaw(renderer, texture, &vertices->Position.x, sizeof(Engine::Render::Vertex),
                              reinterpret_cast<const SDL_Color*>(&vertices->Color),
                              sizeof(Engine::Render::Vertex), &vertices->Uv.x, sizeof(Engine::Render::Vertex),
                              static_cast<int>(list.Vertices.size()), indices, count, 4);
    };
    const auto frame = [&]
    {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        draw(world, nullptr, world.Indices.data(), static_cast<int>(world.Indices.size()));
        for (std::size_t i = 0; i < texts.Commands.size(); ++i)
        {
            const auto& command = texts.Commands[i];
            draw(texts, textures[i], texts.Indices.data() + command.FirstIndex,
                 static_cast<int>(command.IndexCount));
        }
        // SDL queues render commands, so without the flush the drawing could fall outside the
        // iteration that asked for it.
        SDL_RenderFlush(renderer);
    };
    // One untimed frame lets buffers grow before allocations are counted.
    frame();
    Testing::ResetAllocationCount();
    Testing::SetCountingAllocations(true);
    for (auto _ : state)
    {
        frame();
    }
    Testing::SetCountingAllocations(false);
    RecordAllocations(state, Testing::AllocationCount());
    // Textures go first because destroying the renderer also frees those it still owns, and the
    // surface goes last because the renderer draws into it.
    for (SDL_Texture* texture : textures)
    {
        SDL_DestroyTexture(texture);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// The unit matters beyond the table: GetAdjustedRealTime returns time in it, and the summary
// prints that number as microseconds.
BENCHMARK(LatteFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareSdlFrame)->Unit(benchmark::kMicrosecond);

// Prints the usual table, keeps each benchmark's time per frame for the summary: the
// median when repetitions ran, otherwise the one run.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Mean, deviation and other aggregates would otherwise overwrite the time kept for
            // this name.
            if (run.run_type == Run::RT_Aggregate && !median)
            {
                continue;
            }
            const std::string name = run.run_name.function_name;
            // Plain runs overwrite one another until a median arrives; after that, the median
            // stays.
            if (!median && Medians.contains(name))
            {
                continue;
            }
            if (median)
            {
                Medians.insert(name);
            }
            const auto perFrame = run.counters.find("allocs_per_frame");
            Results[name] = {run.GetAdjustedRealTime(),
                             perFrame != run.counters.end() ? perFrame->second.value : 0.0};
        }
    }

    struct Result
    {
        double MicrosecondsPerFrame;
        double AllocationsPerFrame;
    };
    std::map<std::string, Result> Results;
    std::set<std::string> Medians;
};

// A benchmark left out by a filter has no entry, so its line is skipped, and the ratio needs both.
// A ratio above 1 means the renderer is slower than bare SDL: 1200 us against 1000 us gives 1.20.
void PrintSummary(const SummaryReporter& reporter)
{
    const auto ours = reporter.Results.find("LatteFrame");
    const auto bare = reporter.Results.find("BareSdlFrame");
    std::printf("\n");
    if (ours != reporter.Results.end())
    {
        std::printf(
            "LatteFrame: %.1f us per 540x960 frame (background, 2000 triangles, 50 texts), %.2f allocations "
            "per frame\n",
            ours->second.MicrosecondsPerFrame, ours->second.AllocationsPerFrame);
    }
    if (ours != reporter.Results.end() && bare != reporter.Results.end())
    {
        std::printf("LatteFrame vs BareSdlFrame (%.1f us per frame): time ratio %.2f (goal 1.20 or less)\n",
                    bare->second.MicrosecondsPerFrame,
                    ours->second.MicrosecondsPerFrame / bare->second.MicrosecondsPerFrame);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Initialize removes the flags it knows from argv, so whatever remains is reported as
    // unrecognised and ends the program with code 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintSummary(reporter);
    return 0;
}
