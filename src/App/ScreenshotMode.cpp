// --screenshot FILE [--level LevelNNN] --at SECONDS: runs the game headless at 60 frames
// a second of game time up to that moment, then draws one frame off-screen at the
// window's size and writes it as PNG. Needs no display; changes no saved data unless
// --data-dir names a folder. In a browser the moment is drawn into the page's canvas
// instead (the file name is not used), and stays there for the page to look at.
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
int PictureInPage(GameSession& session, long frames)
{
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
    Engine::Application& application = session.Application();
    application.SetScreenSize(window->PixelWidth(), window->PixelHeight());
    for (long frame = 1; frame < frames; ++frame)
    {
        session.Tick(FixedFrameDelta);
    }
    Engine::Render::Renderer& renderer = window->GetRenderer();
    application.SetRenderer([&renderer] { renderer.RenderFrame(); });
    session.Tick(FixedFrameDelta);
    application.SetRenderer({});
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
        if (Engine::Platform::BrowserPage::InBrowser())
        {
            return PictureInPage(session, frames);
        }
        auto renderer = std::make_unique<Engine::Render::Renderer>(
            Engine::Render::CreateOffscreenDevice(DefaultScreenWidth, DefaultScreenHeight));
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
