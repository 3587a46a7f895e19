// Draws a flat-shaded shape built by code (box, cylinder, sphere, quad, or a belt along
// a spline) with the object's transform. Authored fields pick the shape, its size and
// colours; the mesh is built on first use and kept until a field changes. The running
// application's enabled renderers are listed in Enabled() for the world pass (valid until one
// is enabled or disabled; empty when no application runs).
#pragma once

#include "Engine/Assets/EnumNames.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Render/Mesh.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace Engine::Spline
{
class Spline;
}

namespace Engine::Render
{

enum class ShapeKind
{
    Box,
    Cylinder,
    Sphere,
    Quad,
    Belt,
};

class ShapeRenderer : public Component
{
public:
    static std::span<ShapeRenderer* const> Enabled();

    ShapeKind Shape() const { return _shape; }
    void SetShape(ShapeKind shape);
    // Box: the edge lengths. Cylinder: diameter (x) and height (y). Sphere: diameter (x). Quad: x and z.
    const glm::vec3& Size() const { return _size; }
    void SetSize(const glm::vec3& size);
    // Offset of the shape's centre from the object's origin, in local units.
    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color);
    // Belt: the colour of every other band.
    const glm::vec4& StripeColor() const { return _stripeColor; }
    void SetStripeColor(const glm::vec4& color);
    // Cylinder: whether its ends are closed (default). A band around another shape has none:
    // its ends would lie inside what it goes around, where no order of their faces is right.
    bool Capped() const { return _capped; }
    void SetCapped(bool capped);
    // Cylinder: the diameter of a round opening in its top cap (0, the default: none), so that a
    // disc set into it (a bin's dark mouth) lies beside the cap, not on it.
    float Opening() const { return _opening; }
    void SetOpening(float diameter);
    // Lower queues are drawn before higher ones, whatever their depths: a large flat surface
    // (a counter top) in a low queue never paints over what stands on it. Default 0.
    int RenderQueue() const { return _renderQueue; }
    void SetRenderQueue(int queue) { _renderQueue = queue; }
    // Belt: the spline it follows, its width and thickness, and the length of each colour band.
    void SetBelt(Spline::Spline* spline, float width, float thickness, float step);

    // The shape's mesh in local space (of the spline's object for a belt); built on demand.
    const Mesh& GetMesh();
    // The box around GetMesh()'s vertices, kept with the mesh.
    const MeshBounds& LocalBounds()
    {
        GetMesh();
        return _bounds;
    }
    // Local to world of the mesh.
    glm::mat4 LocalToWorldMatrix() const;
    // Rebuilds the mesh at its next use (after moving a belt's waypoints, say).
    void MarkMeshDirty() { _meshDirty = true; }
    // How many times the mesh has been built; a running belt's bands do not rebuild it.
    unsigned MeshBuilds() const { return _meshBuilds; }
    // A number no other build of a mesh, by this renderer or any other, has had: what was made of
    // the mesh while it read the same is still good (0 before the first build).
    std::uint64_t MeshSerial() const { return _meshSerial; }
    // Belt: how fast its colour bands run along it, in units a second (0: still). A belt whose
    // bands run at its cups' speed looks like it carries them.
    float StripeSpeed() const { return _stripeSpeed; }
    void SetStripeSpeed(float unitsPerSecond) { _stripeSpeed = unitsPerSecond; }
    // Belt: the distance its bands have run, within two bands; drawn with the mesh's StripeStep.
    float StripePhase() const { return _stripePhase; }
    // Advances the bands of a running belt; `dt` in seconds, scaled.
    void Update() override;

    void Reflect(FieldReader& reader) override;
    // A belt draws at most ContentLimits::MaxBeltStripes stripes along its spline.
    void Validate() const override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void BuildMesh();

    ShapeKind _shape = ShapeKind::Box;
    glm::vec3 _size{1.0f};
    glm::vec3 _center{0.0f};
    glm::vec4 _color{1.0f};
    glm::vec4 _stripeColor{0.8f, 0.8f, 0.8f, 1.0f};
    int _segments = 16;
    bool _capped = true;
    float _opening = 0.0f;
    int _renderQueue = 0;
    Ref<Spline::Spline> _spline;
    float _beltWidth = 0.6f;
    float _beltThickness = 0.05f;
    float _beltStep = 0.25f;
    float _stripeSpeed = 0.0f;
    float _stripePhase = 0.0f; // distance the bands have run, kept within two bands
    Mesh _mesh;
    MeshBounds _bounds;
    bool _meshDirty = true;
    unsigned _meshBuilds = 0;
    std::uint64_t _meshSerial = 0;
};

} // namespace Engine::Render

template <> struct Engine::EnumNames<Engine::Render::ShapeKind>
{
    static constexpr std::array<std::pair<Engine::Render::ShapeKind, std::string_view>, 5> Values{{
        {Engine::Render::ShapeKind::Box, "Box"},
        {Engine::Render::ShapeKind::Cylinder, "Cylinder"},
        {Engine::Render::ShapeKind::Sphere, "Sphere"},
        {Engine::Render::ShapeKind::Quad, "Quad"},
        {Engine::Render::ShapeKind::Belt, "Belt"},
    }};
};
