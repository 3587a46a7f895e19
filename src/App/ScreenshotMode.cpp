// --screenshot FILE [--level LevelNNN] --at SECONDS: runs the game headless at 60 frames
// a second of game time up to that moment, then draws one frame off-screen at the
// window's size and writes it as PNG. Needs no display; changes no saved data unless
// --data-dir names a folder.
#include "App/GameSession.h"
#include "App/Modes.h"

#include "Engine/Render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>

namespace App
{

int RunScreenshot(const Options& options)
{
    try
    {
        GameSession session(options, SaveData::Throwaway);
        Engine::Application& application = session.Application();
        if (!ApplyLevelOption(options, application))
        {
            return 2;
        }
        auto renderer = Engine::Render::Renderer::CreateOffscreen(DefaultScreenWidth, DefaultScreenHeight);
        // The last of the frames up to the moment is the pictured one: it runs, then draws.
        const long frames = std::max(1L, std::lround(options.AtSeconds / FixedFrameDelta));
        for (long frame = 1; frame < frames; ++frame)
        {
            session.Tick(FixedFrameDelta);
        }
        application.SetRenderer([&renderer] { renderer->RenderFrame(); });
        session.Tick(FixedFrameDelta);
        application.SetRenderer({});
        if (!renderer->SavePng(options.ScreenshotFile))
        {
            std::cerr << "latte-line: could not write " << options.ScreenshotFile.string() << "\n";
            return 1;
        }
        std::cout << "wrote " << options.ScreenshotFile.string() << " (" << renderer->Width() << "x"
                  << renderer->Height() << ") at " << options.AtSeconds << " s\n";
        return NoLevelInPlay() ? 1 : 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "latte-line: " << error.what() << "\n";
        return 1;
    }
}

} // namespace App
