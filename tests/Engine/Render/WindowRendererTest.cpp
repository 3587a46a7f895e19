// The renderer on a real window, with each device the platform can choose: the frame drawn
// there is the off-screen one, and on a GL driver that rasterises on the CPU the window draws
// with our own fill. Needs a display (ctest runs these under Xvfb when xvfb-run is there);
// without one they are skipped.
#include "Engine/Log/Log.h"
#include "Engine/Platform/Window.h"
#include "Support/DeviceChecks.h"
#include "Support/RenderFixture.h"
#include "Support/ScopedDeviceChoice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using Engine::Object;

class WindowRendererTest : public Testing::RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        if (const std::string why = Engine::Platform::Window::WhyNoDisplay(); !why.empty())
        {
            GTEST_SKIP() << why;
        }
    }

    std::unique_ptr<Engine::Platform::Window> OpenWindow(const char* choice)
    {
        const Testing::ScopedDeviceChoice device(choice);
        Engine::Platform::WindowSettings settings;
        settings.Width = Width;
        settings.Height = Height;
        settings.Vsync = false;
        std::string failure;
        auto window = Engine::Platform::Window::Open(settings, failure);
        EXPECT_NE(window, nullptr) << failure;
        return window;
    }

    // A lit box standing over a floor in a lower queue.
    void BuildScene()
    {
        AddBox({0.5f, 0.0f, 8.0f}, {0.9f, 0.2f, 0.1f, 1.0f}, glm::vec3(2.0f));
        AddBox({0.0f, -2.0f, 10.0f}, {0.2f, 0.7f, 0.3f, 1.0f}, {6.0f, 0.2f, 30.0f}).SetRenderQueue(-1);
    }

    // Pixels of `window`'s last frame differing from the off-screen frame by more than a
    // rounding step in some channel.
    int PixelsDifferingFromOffscreen(Engine::Render::Renderer& window)
    {
        int differing = 0;
        for (int y = 0; y < Height; ++y)
        {
            for (int x = 0; x < Width; ++x)
            {
                differing +=
                    Testing::DiffersBeyond(window.ReadPixel(x, y), Renderer->ReadPixel(x, y), 2) ? 1 : 0;
            }
        }
        return differing;
    }
};

TEST_F(WindowRendererTest, EachDeviceDrawsTheOffscreenPictureInTheWindow)
{
    BuildScene();
    Run(1); // the off-screen frame
    for (const char* choice : {"software", "gpu"})
    {
        SCOPED_TRACE(choice);
        Engine::LogCapture log;
        auto window = OpenWindow(choice);
        ASSERT_NE(window, nullptr);
        Engine::Render::Renderer& renderer = window->GetRenderer();
        const bool multisampled = log.Contains("samples a pixel");
        if (std::string(choice) == "software")
        {
            ASSERT_TRUE(renderer.DrawsInMemory());
        }
        renderer.KeepFramesForReadBack(true);
        if (renderer.Width() != Width || renderer.Height() != Height)
        {
            GTEST_SKIP() << "the display gave the window " << renderer.Width() << "x" << renderer.Height();
        }
        renderer.RenderFrame();
        renderer.RenderFrame();
        Renderer->RenderFrame(); // the screen size is the window's again
        const int differing = PixelsDifferingFromOffscreen(renderer);
        if (renderer.DrawsInMemory())
        {
            EXPECT_EQ(differing, 0);
        }
        else
        {
            // A GPU rasterises edges its own way: a thin seam of pixels may differ, no more;
            // multisampled, the edges blend the colours either side of them.
            EXPECT_LT(differing, Width * Height / 100);
            if (multisampled)
            {
                EXPECT_GT(differing, 100);
            }
        }
        EXPECT_NE(renderer.ReadPixel(Width / 2, Height / 2), Background);
    }
}

TEST_F(WindowRendererTest, OnAGlDriverThatRasterisesOnTheCpuTheWindowDrawsWithOurFill)
{
    std::string driver;
    {
        Engine::LogCapture log;
        auto window = OpenWindow("gpu");
        ASSERT_NE(window, nullptr);
        for (const std::string& line : log.Messages())
        {
            if (const auto on = line.find("renderer: opengl on "); on != std::string::npos)
            {
                driver = line.substr(on + 20);
            }
        }
    }
    if (driver.empty())
    {
        GTEST_SKIP() << "SDL chose no GL renderer here";
    }
    const bool software = driver.find("llvmpipe") != std::string::npos ||
                          driver.find("softpipe") != std::string::npos ||
                          driver.find("SwiftShader") != std::string::npos;
    {
        // Asking the driver itself.
        Engine::LogCapture log;
        auto window = OpenWindow("probe");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetRenderer().DrawsInMemory(), software) << driver;
        EXPECT_EQ(log.Contains("rasterises on the CPU"), software) << driver;
    }
    // By default: the same choice, perhaps made without loading the driver.
    auto window = OpenWindow(nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetRenderer().DrawsInMemory(), software) << driver;
}

// The same small scene through the off-screen device and each window device, compared pixel by
// pixel: in memory the pictures are the same; a GPU may rasterise and sample edges its own way
// (and blend them when multisampled), so a thin seam may differ and nothing more.
TEST_F(WindowRendererTest, EachDeviceDrawsTheSceneOfTheOffscreenDevice)
{
    using Testing::DeviceScene;
    auto reference = Engine::Render::CreateOffscreenDevice(Width, Height);
    DeviceScene scene;
    scene.Draw(*reference);
    struct Case
    {
        const char* Choice;
        bool InMemory;
        int MostDiffering; // of the frame's pixels
    };
    const int seam = Width * Height / 200;
    for (const Case& device : {Case{"software", true, 0}, Case{"gpu", false, seam}})
    {
        SCOPED_TRACE(device.Choice);
        auto window = OpenWindow(device.Choice);
        ASSERT_NE(window, nullptr);
        Engine::Render::RenderDevice& drawing = window->GetRenderer().Device();
        if (drawing.DrawsInMemory() != device.InMemory)
        {
            // The gpu choice on a machine without GL: SDL fell back to the window's surface.
            GTEST_SKIP() << "no accelerated renderer here: " << drawing.Describe();
        }
        if (drawing.Width() != Width || drawing.Height() != Height)
        {
            GTEST_SKIP() << "the display gave the window " << drawing.Width() << "x" << drawing.Height();
        }
        scene.Draw(drawing);
        scene.Draw(drawing); // the first frame of a new window may still be settling
        int differing = 0;
        for (int y = 0; y < Height; ++y)
        {
            for (int x = 0; x < Width; ++x)
            {
                differing +=
                    Testing::DiffersBeyond(drawing.ReadPixel(x, y), reference->ReadPixel(x, y), 3) ? 1 : 0;
            }
        }
        EXPECT_LE(differing, device.MostDiffering);
    }
}

TEST_F(WindowRendererTest, EachDeviceKeepsTheHandleRulesAndItsCopiesOfTextures)
{
    for (const char* choice : {"software", "gpu"})
    {
        SCOPED_TRACE(choice);
        auto window = OpenWindow(choice);
        ASSERT_NE(window, nullptr);
        Engine::Render::RenderDevice& device = window->GetRenderer().Device();
        Testing::ExpectHandleRules(device);
        // The window's device and the fixture's off-screen one share a texture.
        Testing::ExpectTextureCopies(device, Renderer->Device());
    }
}

} // namespace
