#include "Engine/Render/Camera.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/ObjectQueries.h"

namespace Engine
{

Camera* Camera::Main()
{
    for (Camera* camera : FindObjectsOfType<Camera>(false))
    {
        if (camera->IsMain() && camera->IsActiveAndEnabled())
        {
            return camera;
        }
    }
    return nullptr;
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const
{
    const auto& application = Application::Current();
    const float width = static_cast<float>(application.ScreenWidth());
    const float height = static_cast<float>(application.ScreenHeight());
    return {width > 0.0f ? screen.x / width : 0.0f, height > 0.0f ? screen.y / height : 0.0f, screen.z};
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
    if (!(_farClip > _nearClip))
    {
        reader.FailField(reader.Has("farClipPlane") ? "farClipPlane" : "nearClipPlane",
                         "the far clip plane (" + FormatNumber(_farClip) +
                             ") must lie beyond the near one (" + FormatNumber(_nearClip) + ")");
    }
}

} // namespace Engine

LATTE_REGISTER_COMPONENT(Engine::Camera)
