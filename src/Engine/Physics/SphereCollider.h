// A sphere collider of `radius` around Center(). The radius scales with the
// largest axis of the object's scale, so the shape stays a sphere.
#pragma once

#include "Engine/Physics/Collider.h"

namespace Engine::Physics
{

class SphereCollider : public Collider
{
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);

    void Reflect(FieldReader& reader) override;

protected:
    ShapeDesc DescribeShape(const glm::vec3& scale) const override;

private:
    float _radius = 0.5f;
};

} // namespace Engine::Physics
