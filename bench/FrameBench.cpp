// Cost of one whole frame of the shipped game: Application::Tick at 1/60 s of game time with
// the off-screen renderer attached at 540x960, so each frame is the update (fixed steps, scripts,
// tweens, UI) plus the drawing. First every catalogued level is surveyed: played from its start
// to its end by the game's built-in player, counting cups in play and the triangles drawn
// (world and canvases) each frame. The level with the most triangles per frame on average is the
// busiest; it is then played from its start to its end again, every frame timed, for the median
// and the 99th percentile per frame. Its busiest frame, frozen, is then drawn over and
// over by our renderer and, as the same draw lists, by bare SDL calls, for the ratio.
#include "Engine/Render/Camera.h"
#include "Engine/Render/CanvasDrawSource.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/WorldPass.h"

#include "Support/LevelSession.h"
#include "Support/RepetitionMedian.h"
#include <SDL.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr double FrameBudgetMicros = 1e6 / 60.0;
constexpr double GoalShare = 0.25;
// --hard-edges: the world drawn without smoothing its edges, to weigh what smoothing costs.
bool smoothEdges = true;

// Triangles the canvases hand the renderer this frame (built again, outside any timing).
int CanvasTriangles()
{
    Engine::Render::DrawList list;
    Engine::Render::RenderView view;
    view.Width = Bench::ScreenWidth;
    view.Height = Bench::ScreenHeight;
    int triangles = 0;
    for (Engine::Render::CanvasDrawSource* source : Engine::Render::CanvasDrawSource::Registered())
    {
        list.Clear();
        source->BuildDrawList(list, view);
        for (const auto& command : list.Commands)
        {
            triangles += static_cast<int>(command.IndexCount / 3);
        }
    }
    return triangles;
}

struct LevelSurvey
{
    std::string Level;
    double MeanTriangles = 0.0;
    int PeakTriangles = 0;
    int PeakFrame = 0; // frames after the level started
    double MeanCups = 0.0;
    int PeakCups = 0;
    std::string End; // the level's end popup, or "" when it still played on at Bench::MaxFramesInPlay
    int Frames = 0;  // in play
};

LevelSurvey Survey(const std::string& level)
{
    Bench::LevelSession session(LATTE_ASSETS_DIR, level);
    LevelSurvey survey;
    survey.Level = level;
    double triangles = 0.0;
    double cups = 0.0;
    int frame = 0;
    while (frame < Bench::MaxFramesInPlay && Bench::LevelSession::LevelEnd().empty())
    {
        session.Tick();
        ++frame;
        const int drawn = session.Renderer().World().TriangleCount() + CanvasTriangles();
        const int inPlay = Bench::LevelSession::CupsInPlay();
        triangles += drawn;
        cups += inPlay;
        if (drawn > survey.PeakTriangles)
        {
            survey.PeakTriangles = drawn;
            survey.PeakFrame = frame;
        }
        survey.PeakCups = std::max(survey.PeakCups, inPlay);
    }
    survey.End = Bench::LevelSession::LevelEnd();
    survey.Frames = frame;
    survey.MeanTriangles = triangles / frame;
    survey.MeanCups = cups / frame;
    return survey;
}

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// Per repetition of the whole play: the median and 99th percentile of the frames' times.
struct PlayFigures
{
    std::vector<Bench::Sample> MedianFrame, P99Frame, MedianUpdate, P99Update, MedianRender, P99Render,
        Frames, MedianWorld, P99World;
};
PlayFigures play;

void GameFrame(benchmark::State& state, const std::string& level)
{
    Bench::LevelSession session(LATTE_ASSETS_DIR, level);
    session.Renderer().World().SetSmoothEdges(smoothEdges);
    std::vector<double> frames, updates, renders;
    frames.reserve(Bench::MaxFramesInPlay);
    updates.reserve(Bench::MaxFramesInPlay);
    renders.reserve(Bench::MaxFramesInPlay);
    for (auto _ : state)
    {
        while (static_cast<int>(frames.size()) < Bench::MaxFramesInPlay &&
               Bench::LevelSession::LevelEnd().empty())
        {
            const Bench::FrameTime time = session.Tick();
            frames.push_back(time.UpdateMicros + time.RenderMicros);
            updates.push_back(time.UpdateMicros);
            renders.push_back(time.RenderMicros);
        }
    }
    const auto iterations = state.iterations();
    play.MedianFrame.push_back({iterations, Percentile(frames, 0.5)});
    play.P99Frame.push_back({iterations, Percentile(frames, 0.99)});
    play.MedianUpdate.push_back({iterations, Percentile(updates, 0.5)});
    play.P99Update.push_back({iterations, Percentile(updates, 0.99)});
    play.MedianRender.push_back({iterations, Percentile(renders, 0.5)});
    play.P99Render.push_back({iterations, Percentile(renders, 0.99)});
    play.Frames.push_back({iterations, static_cast<double>(frames.size())});
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["median_us"] = Percentile(frames, 0.5);
    state.counters["p99_us"] = Percentile(frames, 0.99);
}

// The level played to its busiest frame of the survey, then left there: nothing ticks, so every
// draw is of the same picture. Made once and shared by both draws of it; it runs after the timed
// plays, so only one application is current at a time.
std::unique_ptr<Bench::LevelSession> frozen;

Bench::LevelSession& PlayedToBusiestFrame(const LevelSurvey& survey)
{
    if (!frozen)
    {
        frozen = std::make_unique<Bench::LevelSession>(LATTE_ASSETS_DIR, survey.Level);
        frozen->Renderer().World().SetSmoothEdges(smoothEdges);
        for (int frame = 1; frame <= survey.PeakFrame; ++frame)
        {
            frozen->Tick();
        }
    }
    return *frozen;
}

std::map<std::string, std::vector<Bench::Sample>> busiestFrameMicros;
int frozenTriangles = 0;

void RecordBusiestFrame(benchmark::State& state, const char* name, double seconds)
{
    busiestFrameMicros[name].push_back(
        {state.iterations(),
         seconds * 1e6 / static_cast<double>(std::max<std::int64_t>(1, state.iterations()))});
}

void LatteBusiestFrame(benchmark::State& state, const LevelSurvey& survey)
{
    auto& renderer = PlayedToBusiestFrame(survey).Renderer();
    renderer.RenderFrame(); // uploads whatever the last frame changed
    frozenTriangles = renderer.World().TriangleCount() + CanvasTriangles();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        renderer.Device().RedrawWhole(); // the same frame again: drawn whole, as the peers draw it
        renderer.RenderFrame();
    }
    RecordBusiestFrame(state, "LatteBusiestFrame",
                       std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.counters["triangles"] = frozenTriangles;
}

// The world pass alone on the same frame: the camera's view of the frozen world built into a
// draw list over and over, as the renderer builds it each frame.
void WorldPassBusiestFrame(benchmark::State& state, const LevelSurvey& survey)
{
    PlayedToBusiestFrame(survey);
    const Engine::Camera* camera = Engine::Camera::Main();
    Engine::Render::WorldPass world;
    world.SetSmoothEdges(smoothEdges);
    Engine::Render::DrawList list;
    world.Build(*camera, Bench::ScreenWidth, Bench::ScreenHeight, list);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        world.Build(*camera, Bench::ScreenWidth, Bench::ScreenHeight, list);
        benchmark::DoNotOptimize(list.Vertices.data());
    }
    RecordBusiestFrame(state, "WorldPassBusiestFrame",
                       std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.counters["triangles"] = world.TriangleCount();
}

// The world pass alone over a whole play of the level: after each frame's Tick the camera's view
// is built again by a pass of its own (kept from frame to frame, as the renderer keeps its own),
// and only that build is timed, so moving cups and running belts count as they do in play.
void WorldPassPlay(benchmark::State& state, const std::string& level)
{
    std::vector<double> builds;
    builds.reserve(Bench::MaxFramesInPlay);
    for (auto _ : state)
    {
        Bench::LevelSession session(LATTE_ASSETS_DIR, level);
        session.Renderer().World().SetSmoothEdges(smoothEdges);
        Engine::Render::WorldPass world;
        world.SetSmoothEdges(smoothEdges);
        Engine::Render::DrawList list;
        while (static_cast<int>(builds.size()) < Bench::MaxFramesInPlay &&
               Bench::LevelSession::LevelEnd().empty())
        {
            session.Tick();
            const auto start = std::chrono::steady_clock::now();
            world.Build(*Engine::Camera::Main(), Bench::ScreenWidth, Bench::ScreenHeight, list);
            builds.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    play.MedianWorld.push_back({state.iterations(), Percentile(builds, 0.5)});
    play.P99World.push_back({state.iterations(), Percentile(builds, 0.99)});
    state.counters["median_us"] = Percentile(builds, 0.5);
    state.counters["p99_us"] = Percentile(builds, 0.99);
}

// The same frame as the draw lists our renderer made of it (the world through the main camera,
// then world-space canvases, then overlay canvases, each stably sorted by order), drawn by
// SDL_RenderGeometryRaw into an equal surface, command by command with its texture and clip:
// all of it blended (SDL used plainly), or with runs of opaque untextured triangles unblended,
// as our backend draws them (then the ratio is the cost of our passes alone).
void BareSdlBusiestFrame(benchmark::State& state, const LevelSurvey& survey, bool opaqueRuns)
{
    PlayedToBusiestFrame(survey);
    const Engine::Camera* camera = Engine::Camera::Main();
    std::vector<Engine::Render::DrawList> lists(1);
    Engine::Render::WorldPass world;
    world.Build(*camera, Bench::ScreenWidth, Bench::ScreenHeight, lists.front());
    Engine::Render::RenderView view;
    view.Width = Bench::ScreenWidth;
    view.Height = Bench::ScreenHeight;
    view.WorldToClip = camera->WorldToClipMatrix();
    for (const bool worldSpace : {true, false})
    {
        std::vector<Engine::Render::CanvasDrawSource*> sources;
        for (Engine::Render::CanvasDrawSource* source : Engine::Render::CanvasDrawSource::Registered())
        {
            if (source->IsWorldSpace() == worldSpace)
            {
                sources.push_back(source);
            }
        }
        std::stable_sort(sources.begin(), sources.end(),
                         [](const auto* a, const auto* b) { return a->SortOrder() < b->SortOrder(); });
        for (Engine::Render::CanvasDrawSource* source : sources)
        {
            source->BuildDrawList(lists.emplace_back(), view);
        }
    }

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, Bench::ScreenWidth, Bench::ScreenHeight, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    std::map<const Engine::Render::Texture*, SDL_Texture*> textures;
    for (const auto& list : lists)
    {
        for (const auto& command : list.Commands)
        {
            if (command.Source == nullptr || textures.contains(command.Source))
            {
                continue;
            }
            SDL_Texture* texture =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                  command.Source->Width(), command.Source->Height());
            SDL_UpdateTexture(texture, nullptr, command.Source->Pixels().data(), command.Source->Width() * 4);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            textures[command.Source] = texture;
        }
    }
    const glm::u8vec4 background(glm::clamp(camera->BackgroundColor(), 0.0f, 1.0f) * 255.0f + 0.5f);
    const auto frame = [&]
    {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, 255);
        SDL_RenderClear(renderer);
        for (const auto& list : lists)
        {
            const auto* vertices = list.Vertices.data();
            for (const auto& command : list.Commands)
            {
                if (command.Clip.z >= 0.0f)
                {
                    const SDL_Rect rect{static_cast<int>(command.Clip.x), static_cast<int>(command.Clip.y),
                                        static_cast<int>(command.Clip.z), static_cast<int>(command.Clip.w)};
                    SDL_RenderSetClipRect(renderer, &rect);
                }
                else
                {
                    SDL_RenderSetClipRect(renderer, nullptr);
                }
                const std::uint32_t* indices = list.Indices.data() + command.FirstIndex;
                const auto draw = [&](std::uint32_t first, std::uint32_t count, bool blend)
                {
                    SDL_SetRenderDrawBlendMode(renderer, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                    SDL_RenderGeometryRaw(
                        renderer, command.Source != nullptr ? textures[command.Source] : nullptr,
                        &vertices->Position.x, sizeof(Engine::Render::Vertex),
                        reinterpret_cast<const SDL_Color*>(&vertices->Color), sizeof(Engine::Render::Vertex),
                        &vertices->Uv.x, sizeof(Engine::Render::Vertex),
                        static_cast<int>(list.Vertices.size()), indices + first, static_cast<int>(count), 4);
                };
                if (!opaqueRuns || command.Source != nullptr)
                {
                    draw(0, command.IndexCount, true);
                    continue;
                }
                const auto opaque = [&](std::uint32_t corner)
                {
                    return vertices[indices[corner]].Color.a == 255 &&
                           vertices[indices[corner + 1]].Color.a == 255 &&
                           vertices[indices[corner + 2]].Color.a == 255;
                };
                std::uint32_t start = 0;
                for (std::uint32_t corner = 3; corner <= command.IndexCount; corner += 3)
                {
                    if (corner == command.IndexCount || opaque(corner) != opaque(start))
                    {
                        draw(start, corner - start, !opaque(start));
                        start = corner;
                    }
                }
            }
        }
        SDL_RenderFlush(renderer);
    };
    frame();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        frame();
    }
    RecordBusiestFrame(state, opaqueRuns ? "BareSdlOpaqueRunsBusiestFrame" : "BareSdlBusiestFrame",
                       std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    for (const auto& [source, texture] : textures)
    {
        SDL_DestroyTexture(texture);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

const char* Verdict(bool met)
{
    return met ? "met" : "MISSED";
}

void PrintSurvey(const std::vector<LevelSurvey>& surveys, const LevelSurvey& busiest)
{
    std::printf("Levels surveyed from their start to their end (at most %d s of game time), played by the "
                "built-in player:\n",
                Bench::MaxFramesInPlay / 60);
    std::printf("%-10s %16s %15s %10s %10s  %s\n", "level", "triangles/frame", "peak (frame)", "cups mean",
                "cups peak", "level end");
    for (const LevelSurvey& survey : surveys)
    {
        const std::string end = (survey.End.empty() ? std::string("still in play") : survey.End) + " after " +
                                std::to_string(survey.Frames / 60) + " s";
        std::printf("%-10s %16.0f %8d (%4d) %10.1f %10d  %s%s\n", survey.Level.c_str(), survey.MeanTriangles,
                    survey.PeakTriangles, survey.PeakFrame, survey.MeanCups, survey.PeakCups, end.c_str(),
                    survey.Level == busiest.Level ? "   <- busiest" : "");
    }
    std::printf("\n");
}

void PrintSummary(const LevelSurvey& busiest)
{
    if (play.MedianFrame.empty())
    {
        return;
    }
    const double median = Bench::Median(play.MedianFrame);
    const double p99 = Bench::Median(play.P99Frame);
    std::printf(
        "\nFrame of %s (Tick + off-screen render at 540x960, %s edges, start to end, %.0f frames a run; "
        "medians over runs):\n",
        busiest.Level.c_str(), smoothEdges ? "smooth" : "hard", Bench::Median(play.Frames));
    std::printf(
        "  whole frame: median %8.1f us (%4.1f%% of a 60 Hz frame), p99 %8.1f us (%4.1f%%); goal under "
        "%.0f%%: median %s, p99 %s\n",
        median, 100.0 * median / FrameBudgetMicros, p99, 100.0 * p99 / FrameBudgetMicros, 100.0 * GoalShare,
        Verdict(median < GoalShare * FrameBudgetMicros), Verdict(p99 < GoalShare * FrameBudgetMicros));
    std::printf("  update:      median %8.1f us, p99 %8.1f us\n", Bench::Median(play.MedianUpdate),
                Bench::Median(play.P99Update));
    std::printf("  render:      median %8.1f us, p99 %8.1f us\n", Bench::Median(play.MedianRender),
                Bench::Median(play.P99Render));
    if (!play.MedianWorld.empty())
    {
        std::printf("  world pass alone, built again after each Tick: median %8.1f us, p99 %8.1f us\n",
                    Bench::Median(play.MedianWorld), Bench::Median(play.P99World));
    }
    const auto ours = busiestFrameMicros.find("LatteBusiestFrame");
    if (ours == busiestFrameMicros.end())
    {
        return;
    }
    const double oursMicros = Bench::Median(ours->second);
    std::printf("  busiest frame (frame %d of the play, %d triangles) drawn again by our renderer: %.1f us\n",
                busiest.PeakFrame, frozenTriangles, oursMicros);
    if (const auto world = busiestFrameMicros.find("WorldPassBusiestFrame");
        world != busiestFrameMicros.end())
    {
        std::printf("    of which the world pass:              %8.1f us\n", Bench::Median(world->second));
    }
    for (const auto& [name, label] :
         {std::pair{"BareSdlBusiestFrame", "bare SDL, all blended"},
          std::pair{"BareSdlOpaqueRunsBusiestFrame", "bare SDL, opaque runs unblended"}})
    {
        if (const auto bare = busiestFrameMicros.find(name); bare != busiestFrameMicros.end())
        {
            const double bareMicros = Bench::Median(bare->second);
            std::printf("    vs %-32s %8.1f us: ratio %.2f\n", label, bareMicros, oursMicros / bareMicros);
        }
    }
}

// --level=LevelNNN surveys and times that level alone (the survey of the whole catalogue takes
// minutes); it and --hard-edges are taken out of the arguments before the library sees them.
std::optional<std::string> TakeLevelArgument(int& argc, char** argv)
{
    std::optional<std::string> level;
    int kept = 0;
    for (int i = 0; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument.starts_with("--level="))
        {
            level = argument.substr(8);
            continue;
        }
        if (argument == "--hard-edges")
        {
            smoothEdges = false;
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    return level;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<std::string> onlyLevel = TakeLevelArgument(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    std::vector<LevelSurvey> surveys;
    for (const std::string& level : Bench::CataloguedLevels(LATTE_ASSETS_DIR))
    {
        if (!onlyLevel.has_value() || level == *onlyLevel)
        {
            surveys.push_back(Survey(level));
        }
    }
    if (surveys.empty())
    {
        std::fprintf(stderr, "--level=%s is not in the level catalogue\n", onlyLevel.value_or("").c_str());
        return 1;
    }
    const LevelSurvey busiest = *std::max_element(surveys.begin(), surveys.end(),
                                                  [](const LevelSurvey& a, const LevelSurvey& b)
                                                  { return a.MeanTriangles < b.MeanTriangles; });
    PrintSurvey(surveys, busiest);

    // One iteration is one whole play of the level; its frames are timed one by one.
    benchmark::RegisterBenchmark(("GameFrame/" + busiest.Level).c_str(), GameFrame, busiest.Level)
        ->Iterations(1)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("WorldPassPlay/" + busiest.Level).c_str(), WorldPassPlay, busiest.Level)
        ->Iterations(1)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("LatteBusiestFrame/" + busiest.Level).c_str(), LatteBusiestFrame, busiest)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("WorldPassBusiestFrame/" + busiest.Level).c_str(), WorldPassBusiestFrame,
                                 busiest)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BareSdlBusiestFrame/" + busiest.Level).c_str(), BareSdlBusiestFrame,
                                 busiest, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BareSdlOpaqueRunsBusiestFrame/" + busiest.Level).c_str(),
                                 BareSdlBusiestFrame, busiest, true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    frozen.reset();
    PrintSummary(busiest);
    benchmark::Shutdown();
    return 0;
}
