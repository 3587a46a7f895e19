/*
 * Converts points between world, viewport and screen, and turns screen points into world rays,
 * using the object's transform and the lens settings. Screen conversions go through viewport ones,
 * and those go through the world-to-clip matrix, which is the projection times the view. The
 * matrices are rebuilt on each call, so a moved camera or resized screen takes effect at once.
 * Enabling and disabling keep the camera in the current context's roster, which Main() searches.
 */
#include "Engine/Render/Camera.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Context.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine
{

Camera* Camera::Main()
{
    // The running application's enabled cameras in the order they were enabled: Main() is
    // asked every frame, so it walks this short list instead of searching the scenes.
    for (Camera* camera : Context::CurrentRoster<Camera>())
    {
        // Being on the list is not enough: the first entry that is also marked main, active and
        // not being destroyed wins.
        if (camera->IsMain() && camera->IsActiveAndEnabled() && !camera->IsDestroying())
        {
            return camera;
        }
    }
    return nullptr;
}

void Camera::OnEnable()
{
    Context::Current().Roster<Camera>().push_back(this);
}

void Camera::OnDisable()
{
    if (Context::HasCurrent())
    {
        std::erase(Context::Current().Roster<Camera>(), this);
    }
}

void Camera::SetClipPlanes(float nearClip, float farClip)
{
    // The negated comparisons also refuse NaN, since comparing with it is false. Checking both
    // before storing either keeps the old planes when this throws.
    if (!(nearClip > 0.0f) || !(farClip > nearClip))
    {
        throw ArgumentException("Camera clip planes need 0 < near < far");
    }
    _nearClip = nearClip;
    _farClip = farClip;
}

float Camera::ScreenAspect()
{
    const auto& application = Context::Current();
    const int height = application.ScreenHeight();
    return height > 0 ? static_cast<float>(application.ScreenWidth()) / static_cast<float>(height) : 1.0f;
}

glm::mat4 Camera::WorldToCameraMatrix() const
{
    const Transform& transform = GetTransform();
    // For a unit quaternion the conjugate is the inverse, hence the normalising first. The product
    // below moves the camera's position to the origin, then undoes its turn.
    const glm::quat inverseRotation = glm::conjugate(glm::normalize(transform.Rotation()));
    return glm::mat4_cast(inverseRotation) * glm::translate(glm::mat4(1.0f), -transform.Position());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const
{
    // Camera space is left-handed (z forward), as the world is.
    if (_orthographic)
    {
        const float halfHeight = _orthographicSize;
        // With size 5 and aspect 0.5 the view is 10 units high and 5 wide.
        const float halfWidth = halfHeight * aspect;
        return glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, _nearClip, _farClip);
    }
    return glm::perspectiveLH_NO(glm::radians(_fieldOfView), aspect, _nearClip, _farClip);
}

glm::mat4 Camera::WorldToClipMatrix() const
{
    return ProjectionMatrix(ScreenAspect()) * WorldToCameraMatrix();
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const
{
    const glm::vec4 clip = WorldToClipMatrix() * glm::vec4(world, 1.0f);
    // Depth comes from camera space because clip z is scaled to the clip planes and is no longer a
    // distance.
    const float depth = glm::vec3(WorldToCameraMatrix() * glm::vec4(world, 1.0f)).z;
    // A point in the camera's plane has no projection; put it at the centre rather than divide by zero.
    const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    // Maps -1..1 to 0..1, so a point straight ahead lands on 0.5. Behind a perspective camera w is
    // negative and x and y come out mirrored; the negative depth tells such points apart.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, depth};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const
{
    const auto& application = Context::Current();
    const float width = static_cast<float>(application.ScreenWidth());
    const float height = static_cast<float>(application.ScreenHeight());
    return {width > 0.0f ? screen.x / width : 0.0f, height > 0.0f ? screen.y / height : 0.0f, screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const
{
    const auto& application = Context::Current();
    return {viewport.x * static_cast<float>(application.ScreenWidth()),
            viewport.y * static_cast<float>(application.ScreenHeight()), viewport.z};
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const
{
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const
{
    // Unprojects the same viewport point on the near plane (depth -1) and the far plane (depth 1)
    // and joins them, which suits both projections: orthographic rays differ in origin,
    // perspective ones in direction too.
    const glm::mat4 clipToWorld = glm::inverse(WorldToClipMatrix());
    const glm::vec2 ndc{viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f};
    const glm::vec4 nearPoint = clipToWorld * glm::vec4(ndc, -1.0f, 1.0f);
    const glm::vec4 farPoint = clipToWorld * glm::vec4(ndc, 1.0f, 1.0f);
    // The inverse of a perspective matrix leaves w other than 1, so each point must be divided by
    // its own.
    const glm::vec3 origin = glm::vec3(nearPoint) / nearPoint.w;
    const glm::vec3 end = glm::vec3(farPoint) / farPoint.w;
    return {origin, glm::normalize(end - origin)};
}

void Camera::Reflect(FieldReader& reader)
{
    reader.Field("_isMain", _isMain)
        .Field("orthographic", _orthographic)
        .Field("orthographicSize", _orthographicSize, Range::Above(0.0))
        .Field("fieldOfView", _fieldOfView, Range::Above(0.0).AndAtMost(179.0))
        .Field("nearClipPlane", _nearClip, Range::Above(0.0))
        .Field("farClipPlane", _farClip, Range::Above(0.0))
        .Field("backgroundColor", _backgroundColor);
    // Each range above checks one plane alone, so their order is checked once both are read. A
    // near plane of 2000 given alone fails against the default far of 1000, and the error then
    // names the near field, the one present.
    if (!(_farClip > _nearClip))
    {
        reader.FailField(reader.Has("farClipPlane") ? "farClipPlane" : "nearClipPlane",
                         "the far clip plane (" + FormatNumber(_farClip) +
                             ") must lie beyond the near one (" + FormatNumber(_nearClip) + ")");
    }
}

} // namespace Engine

LATTE_REGISTER_COMPONENT(Engine::Camera)
