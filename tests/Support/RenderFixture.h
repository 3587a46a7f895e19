// A bare engine with a camera looking down +z from the origin, a 540x960 off-screen
// renderer attached as the frame's renderer, and helpers to read what it drew.
#pragma once

#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/ShapeRenderer.h"
#include "Engine/Spline/Spline.h"
#include "Support/EngineFixture.h"

#include <memory>
#include <vector>

namespace Testing
{

// Renders a small scene off screen so that tests can check actual pixels. A test fills the scene
// with AddBox and AddBelt, advances it with the inherited Run, then reads results through the
// pixel helpers. The application reaches the renderer only through a callback, while the fixture
// owns the renderer and so controls when each goes away.
class RenderFixture : public EngineFixture
{
protected:
    static constexpr int Width = 540;
    static constexpr int Height = 960;
    static constexpr glm::u8vec4 Background{20, 40, 200, 255};

    void SetUp() override
    {
        // The base must run first: it creates App and the scene, which the calls below use.
        EngineFixture::SetUp();
        App->SetScreenSize(Width, Height);
        Renderer =
            std::make_unique<Engine::Render::Renderer>(Engine::Render::CreateOffscreenDevice(Width, Height));
        App->SetRenderer([this] { Renderer->RenderFrame(); });
        Engine::Object& cameraObject = Engine::Object::Create("Camera");
        MainCamera = &cameraObject.AddComponent<Engine::Camera>();
        // Bytes become fractions, so 20, 40, 200 turn into about 0.078, 0.157, 0.784.
        // NonBackgroundPixels compares for exact equality, so this must match Background.
        MainCamera->SetBackgroundColor(glm::vec4(glm::vec3(Background) / 255.0f, 1.0f));
    }

    void TearDown() override
    {
        // The callback dereferences Renderer at call time, so it is detached before the renderer
        // is destroyed, and both go before the application.
        App->SetRenderer({});
        Renderer.reset();
        EngineFixture::TearDown();
    }

    Engine::Render::ShapeRenderer& AddBox(const glm::vec3& position, const glm::vec4& color,
                                          const glm::vec3& size = glm::vec3(1.0f))
    {
        Engine::Object& object = Engine::Object::Create("Box");
        object.GetTransform().SetPosition(position);
        auto& shape = object.AddComponent<Engine::Render::ShapeRenderer>();
        shape.SetShape(Engine::Render::ShapeKind::Box);
        shape.SetSize(size);
        shape.SetColor(color);
        return shape;
    }

    // A belt `width` wide (0.05 thick) banded every `step`, along a spline through `points`, on an
    // object of its own.
    Engine::Render::ShapeRenderer& AddBelt(const char* name, const std::vector<glm::vec3>& points,
                                           float width, float step)
    {
        Engine::Object& path = Engine::Object::Create(name);
        auto& spline = path.AddComponent<Engine::Spline::Spline>();
        std::vector<Engine::Spline::SplineWaypoint> waypoints;
        for (const glm::vec3& point : points)
        {
            Engine::Spline::SplineWaypoint waypoint;
            waypoint.Position = point;
            waypoints.push_back(waypoint);
        }
        spline.SetWaypoints(waypoints);
        auto& belt = path.AddComponent<Engine::Render::ShapeRenderer>();
        belt.SetBelt(&spline, width, 0.05f, step);
        return belt;
    }

    // The drawn pixel at a screen point (origin bottom-left, as WorldToScreenPoint gives).
    glm::u8vec4 PixelAtScreen(const glm::vec3& screen) const
    {
        const int x = static_cast<int>(screen.x);
        // Flips to rows counted from the top: screen y 0 reads row 959 and y 959.5 reads row 0.
        // Nothing is clamped, so the point must lie on the screen.
        const int y = Height - 1 - static_cast<int>(screen.y);
        return Renderer->ReadPixel(x, y);
    }

    glm::u8vec4 PixelAtWorld(const glm::vec3& world) const
    {
        return PixelAtScreen(MainCamera->WorldToScreenPoint(world));
    }

    // Samples every second column and row, 270 x 480 points, so the result is roughly a quarter of
    // the covered area.
    int NonBackgroundPixels() const
    {
        int count = 0;
        for (int y = 0; y < Height; y += 2)
        {
            for (int x = 0; x < Width; x += 2)
            {
                count += Renderer->ReadPixel(x, y) != Background ? 1 : 0;
            }
        }
        return count;
    }

    // Limits are strict and alpha is ignored: 101, 39, 39 passes, but a red of 100 fails.
    static bool IsRedDominant(glm::u8vec4 pixel) { return pixel.r > 100 && pixel.g < 40 && pixel.b < 40; }

    std::unique_ptr<Engine::Render::Renderer> Renderer;
    Engine::Camera* MainCamera = nullptr;
};

} // namespace Testing
