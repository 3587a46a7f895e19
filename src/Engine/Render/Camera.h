// A camera component: how the world is projected onto the screen. The main camera is
// the first enabled camera marked "_isMain" on an active object. Screen points are in
// pixels of the application's screen (origin bottom-left, y up); viewport points run
// 0..1 over it; a point's z is its distance in front of the camera along its forward axis.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

namespace Engine
{

// A half-line in world space; Direction has unit length.
struct Ray
{
    glm::vec3 Origin{0.0f};
    glm::vec3 Direction{0.0f, 0.0f, 1.0f};

    glm::vec3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

class Camera : public Component
{
public:
    // The running application's main camera of the moment, or nullptr (also when no
    // application runs). Allocates nothing.
    static Camera* Main();

    bool IsMain() const { return _isMain; }
    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
    // Half the view's height in world units, when orthographic.
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    // Vertical field of view in degrees, when perspective.
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float NearClipPlane() const { return _nearClip; }
    float FarClipPlane() const { return _farClip; }
    void SetClipPlanes(float nearClip, float farClip);
    const glm::vec4& BackgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(const glm::vec4& color) { _backgroundColor = color; }

    // World to the camera's own axes (x right, y up, z forward), ignoring the object's scale.
    glm::mat4 WorldToCameraMatrix() const;
    // Camera space to clip space for a screen of the given aspect (width / height); depth
    // maps near..far to -1..1.
    glm::mat4 ProjectionMatrix(float aspect) const;
    // Both at once, for the application's screen.
    glm::mat4 WorldToClipMatrix() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // Screen pixels (origin bottom-left) to viewport coordinates (0..1).
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // The ray from the near plane through a screen point (its z is ignored), for physics ray casts.
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    Ray ViewportPointToRay(const glm::vec3& viewport) const;

    void Reflect(FieldReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static float ScreenAspect();

    bool _isMain = true;
    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    float _fieldOfView = 60.0f;
    float _nearClip = 0.3f;
    float _farClip = 1000.0f;
    glm::vec4 _backgroundColor{0.2f, 0.15f, 0.12f, 1.0f};
};

} // namespace Engine
