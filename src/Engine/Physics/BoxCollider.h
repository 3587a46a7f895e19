// A box collider: `size` along the object's local axes, around Center().
// Sizes are in local units and scale with the object.
#pragma once

#include "Engine/Physics/Collider.h"

namespace Engine::Physics
{

class BoxCollider : public Collider
{
public:
    const glm::vec3& Size() const { return _size; }
    void SetSize(const glm::vec3& size);

    void Reflect(FieldReader& reader) override;

protected:
    ShapeDesc DescribeShape(const glm::vec3& scale) const override;

private:
    glm::vec3 _size{1.0f};
};

} // namespace Engine::Physics
