// Projection round trips: world to screen and back through a ray, for both projections.
#include "Engine/Render/Camera.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{

using Engine::Camera;

// Checks a camera's conversions between world, screen and viewport, then the choice of main camera
// and the limits on clip planes. Each CameraCase gives a projection and a pose. The parameterised
// fixture builds a camera from it, and three tests place points relative to that camera's own
// axes, so the same expectations hold for every pose. The plain fixture further down serves tests
// that set up their own cameras.
struct CameraCase
{
    const char* Name;
    bool Orthographic;
    glm::vec3 Position;
    glm::vec3 EulerDegrees;
};

// GoogleTest finds this by argument lookup and prints the case's name in messages, where it would
// otherwise dump the struct's bytes.
void PrintTo(const CameraCase& value, std::ostream* out)
{
    *out << value.Name;
}

class CameraProjectionTest : public Testing::EngineFixture, public ::testing::WithParamInterface<CameraCase>
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // The pixel expectations rest on this size: its middle is (270, 480).
        App->SetScreenSize(540, 960);
        Engine::Object& object = Engine::Object::Create("Camera");
        object.GetTransform().SetPosition(GetParam().Position);
        object.GetTransform().SetEulerAngles(GetParam().EulerDegrees);
        View = &object.AddComponent<Camera>();
        View->SetOrthographic(GetParam().Orthographic);
        // Both lens settings are given whatever the projection, so the cases differ only in their
        // parameters.
        View->SetFieldOfView(50.0f);
        View->SetOrthographicSize(4.0f);
    }

    Camera* View = nullptr;
};

TEST_P(CameraProjectionTest, APointAheadOnTheAxisLandsMidScreenAtItsDistance)
{
    const glm::vec3 ahead = View->GetTransform().Position() + View->GetTransform().Forward() * 7.0f;
    const glm::vec3 screen = View->WorldToScreenPoint(ahead);
    EXPECT_NEAR(screen.x, 270.0f, 0.01f);
    EXPECT_NEAR(screen.y, 480.0f, 0.01f);
    // The z of a screen point is the distance along the view in world units, under both
    // projections, and not a normalised depth.
    EXPECT_NEAR(screen.z, 7.0f, 1e-4f);
    const glm::vec3 viewport = View->WorldToViewportPoint(ahead);
    EXPECT_NEAR(viewport.x, 0.5f, 1e-4f);
    EXPECT_NEAR(viewport.y, 0.5f, 1e-4f);
}

TEST_P(CameraProjectionTest, RightAndUpOfTheCameraAreRightAndUpOnScreen)
{
    const Engine::Transform& transform = View->GetTransform();
    const glm::vec3 ahead = transform.Position() + transform.Forward() * 7.0f;
    const glm::vec3 centre = View->WorldToScreenPoint(ahead);
    // One world unit is far more than the pixel asked for: an orthographic view 8 units high on
    // 960 pixels shows it as 120. Screen y grows upwards, like the camera's up.
    EXPECT_GT(View->WorldToScreenPoint(ahead + transform.Right()).x, centre.x + 1.0f);
    EXPECT_GT(View->WorldToScreenPoint(ahead + transform.Up()).y, centre.y + 1.0f);
}

TEST_P(CameraProjectionTest, TheRayThroughAProjectedPointPassesThroughIt)
{
    // Offsets run along the camera's right, up and forward, so z is the depth. The second lies off
    // screen in the orthographic cases: half the width is 4 * 540 / 960 = 2.25 units, less than
    // 2.5. The conversions must therefore not clamp to the screen.
    for (const glm::vec3 offset :
         {glm::vec3(1.5f, -2.0f, 9.0f), glm::vec3(-2.5f, 3.0f, 4.0f), glm::vec3(0.2f, 0.1f, 30.0f)})
    {
        const Engine::Transform& transform = View->GetTransform();
        const glm::vec3 world = transform.Position() + transform.Right() * offset.x +
                                transform.Up() * offset.y + transform.Forward() * offset.z;
        const Engine::Ray ray = View->ScreenPointToRay(View->WorldToScreenPoint(world));
        EXPECT_NEAR(glm::length(ray.Direction), 1.0f, 1e-4f);
        // The dot product gives the distance to the ray's nearest point only because the direction
        // has unit length, checked just above. It must be positive, or the ray would point away
        // from the scene.
        const float along = glm::dot(world - ray.Origin, ray.Direction);
        EXPECT_GT(along, 0.0f);
        // The allowed miss grows with depth, from 0.004 at 4 units to 0.03 at 30.
        EXPECT_LT(glm::length(ray.GetPoint(along) - world), 1e-3f * offset.z) << offset.x << "," << offset.y;
    }
}

// The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Projections, CameraProjectionTest,
    ::testing::Values(CameraCase{"PerspectiveAtOrigin", false, {0, 0, 0}, {0, 0, 0}},
                      CameraCase{"PerspectiveLookingDown", false, {0, 10, -6}, {55, 0, 0}},
                      CameraCase{"PerspectiveTurned", false, {3, 1, 2}, {10, 120, 5}},
                      CameraCase{"OrthographicLookingDown", true, {0, 10, -6}, {55, 0, 0}},
                      CameraCase{"OrthographicTurned", true, {3, 1, 2}, {10, 120, 5}}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

class CameraTest : public Testing::EngineFixture
{
};

TEST_F(CameraTest, PerspectiveShrinksWithDistanceAndOrthographicDoesNot)
{
    App->SetScreenSize(540, 960);
    Camera& camera = Engine::Object::Create("Camera").AddComponent<Camera>();
    // Pixels between x = -1 and x = 1 at a given depth. The camera is left unmoved and unturned,
    // so world z is its depth.
    const auto width = [&](float distance)
    {
        return camera.WorldToScreenPoint({1.0f, 0.0f, distance}).x -
               camera.WorldToScreenPoint({-1.0f, 0.0f, distance}).x;
    };
    EXPECT_NEAR(width(4.0f), 2.0f * width(8.0f), 0.01f);
    // The orthographic size is never set here, so the last check also pins its default of 5: 960 /
    // 10 = 96 pixels a unit, 192 for two.
    camera.SetOrthographic(true);
    EXPECT_NEAR(width(4.0f), width(8.0f), 0.01f);
    // Orthographic size is half the view's height: 2 units of a 5-unit half-height on 960 pixels.
    EXPECT_NEAR(width(4.0f), 2.0f / 10.0f * 960.0f, 0.01f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledMainCameraAndForgetsDisabledOnes)
{
    Camera& first = Engine::Object::Create("First").AddComponent<Camera>();
    Engine::Object& secondObject = Engine::Object::Create("Second");
    Camera& second = secondObject.AddComponent<Camera>();
    // Both cameras qualify without being marked as main, and the one added first wins.
    EXPECT_EQ(Camera::Main(), &first);
    first.GetObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), &second);
    secondObject.SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, RefusesClipPlanesThatCannotProject)
{
    Camera& camera = Engine::Object::Create("Camera").AddComponent<Camera>();
    // A near plane at zero and planes that coincide are the two edge cases: either would bring a
    // division by zero into a perspective matrix.
    EXPECT_THROW(camera.SetClipPlanes(0.0f, 10.0f), Engine::ArgumentException);
    EXPECT_THROW(camera.SetClipPlanes(5.0f, 5.0f), Engine::ArgumentException);
    camera.SetClipPlanes(0.1f, 50.0f);
    EXPECT_FLOAT_EQ(camera.NearClipPlane(), 0.1f);
}

} // namespace
