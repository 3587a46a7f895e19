// --screenshot FILE [--level LevelNNN] --at SECONDS: runs the game headless at 60 frames
// a second of game time up to that moment, then draws one frame off-screen at the
// window's size and writes it as PNG. Needs no display; changes no saved data unless
// --data-dir names a folder. With --in-window the moment is drawn in a window instead, by
// the device the window picks (LATTE_RENDERER picks by hand), and what the window shows is
// written: the same moment from each device, to set side by side. In a browser the moment is
// drawn into the page's canvas (the file name is not used), and stays there for the page to
// look at.
#include "App/GameSession.h"
#include "App/Modes.h"

#include "Engine/Platform/BrowserPage.h"
#include "Engine/Platform/Window.h"
#include "Engine/Render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>
#include <string>

namespace App
{

namespace
{
// Runs the frames before the moment headless, then the moment itself, drawn by `renderer`.
void DrawTheMoment(GameSession& session, long frames, Engine::Render::Renderer& renderer)
{
    for (long frame = 1; frame < frames; ++frame)
    {
        session.Tick(FixedFrameDelta);
    }
    Engine::Application& application = session.Application();
    application.SetRenderer([&renderer] { renderer.RenderFrame(); });
    session.Tick(FixedFrameDelta);
    application.SetRenderer({});
}

// Writes what `renderer` drew to the screenshot's file and says so; `drawnBy` names the device
// when it is not the off-screen one.
int WritePicture(const Engine::Render::Renderer& renderer, const Options& options, const std::string& drawnBy)
{
    if (!renderer.SavePng(options.ScreenshotFile))
    {
        std::cerr << "latte-line: could not write " << options.ScreenshotFile.string() << "\n";
        return 1;
    }
    std::cout << "wrote " << options.ScreenshotFile.string() << " (" << renderer.Width() << "x"
              << renderer.Height() << (drawnBy.empty() ? "" : ", drawn in the window by " + drawnBy)
              << ") at " << options.AtSeconds << " s\n";
    return NoLevelInPlay() ? 1 : 0;
}

// Draws the moment in a window. In a browser the canvas keeps the picture for the page; on the
// desktop what the window shows is written to the screenshot's file.
int PictureInWindow(GameSession& session, long frames, const Options& options)
{
    const bool inPage = Engine::Platform::BrowserPage::InBrowser();
    std::string failure;
    Engine::Platform::WindowSettings settings;
    settings.Width = DefaultScreenWidth;
    settings.Height = DefaultScreenHeight;
    auto window = Engine::Platform::Window::Open(settings, failure);
    if (window == nullptr)
    {
        std::cerr << "latte-line: " << failure << "\n";
        return 1;
    }
    session.Application().SetScreenSize(window->PixelWidth(), window->PixelHeight());
    Engine::Render::Renderer& renderer = window->GetRenderer();
    renderer.KeepFramesForReadBack(!inPage);
    DrawTheMoment(session, frames, renderer);
    if (!inPage)
    {
        return WritePicture(renderer, options, renderer.Device().Describe());
    }
    std::cout << "drew the moment " << frames * FixedFrameDelta << " s into the page ("
              << window->PixelWidth() << "x" << window->PixelHeight() << ")\n";
    // The canvas keeps the picture only while its window lives: the page looks at it after this.
    static_cast<void>(window.release());
    return 0;
}
} // namespace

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
        // The last of the frames up to the moment is the pictured one: it runs, then draws.
        const long frames = std::max(1L, std::lround(options.AtSeconds / FixedFrameDelta));
        if (Engine::Platform::BrowserPage::InBrowser() || options.InWindow)
        {
            return PictureInWindow(session, frames, options);
        }
        Engine::Render::Renderer renderer(
            Engine::Render::CreateOffscreenDevice(DefaultScreenWidth, DefaultScreenHeight));
        DrawTheMoment(session, frames, renderer);
        return WritePicture(renderer, options, "");
    }
    catch (const std::exception& error)
    {
        std::cerr << "latte-line: " << error.what() << "\n";
        return 1;
    }
}

} // namespace App
