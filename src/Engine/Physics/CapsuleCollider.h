// A capsule collider around Center(): `height` from end to end (caps included) along
// the local axis `direction` (0 = X, 1 = Y, 2 = Z), with hemispherical caps of `radius`.
#pragma once

#include "Engine/Physics/Collider.h"

namespace Engine::Physics
{

class CapsuleCollider : public Collider
{
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);
    int Direction() const { return _direction; }
    // Throws ArgumentOutOfRangeException for anything but 0, 1 or 2.
    void SetDirection(int axis);

    void Reflect(FieldReader& reader) override;

protected:
    ShapeDesc DescribeShape(const glm::vec3& scale) const override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

} // namespace Engine::Physics
