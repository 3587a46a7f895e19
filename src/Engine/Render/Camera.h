// A camera component: how the world is projected onto the screen. The main
// camera is the first enabled camera marked "_isMain" on an active object.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

namespace Engine
{

class Camera : public Component
{
public:
    // The main camera of the moment, or nullptr.
    static Camera* Main();

    bool IsMain() const { return _isMain; }
    bool Orthographic() const { return _orthographic; }
    float OrthographicSize() const { return _orthographicSize; }
    float FieldOfView() const { return _fieldOfView; }
    const glm::vec4& BackgroundColor() const { return _backgroundColor; }

    // Screen pixels (origin bottom-left) to viewport coordinates (0..1).
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;

    void Reflect(FieldReader& reader) override;

private:
    bool _isMain = true;
    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    float _fieldOfView = 60.0f;
    float _nearClip = 0.3f;
    float _farClip = 1000.0f;
    glm::vec4 _backgroundColor{0.2f, 0.15f, 0.12f, 1.0f};
};

} // namespace Engine
