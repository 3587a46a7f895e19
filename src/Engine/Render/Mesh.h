// Triangle meshes built by code, in an object's local space: boxes, cylinders, spheres,
// quads and belts extruded along a spline. A Mesh is a plain value owned by whoever
// built it (usually a ShapeRenderer); the renderer shades each triangle flat from its
// face normal, so vertices carry only a position, a colour and, on a striped shape (a belt),
// their distance along it.
#pragma once

#include "Engine/Core/Math.h"

#include <cstdint>
#include <vector>

namespace Engine::Spline
{
class Spline;
}

namespace Engine::Render
{

struct MeshVertex
{
    glm::vec3 Position{0.0f};
    glm::vec4 Color{1.0f};
    // Along a striped mesh: the distance along it, which picks the band (see StripeStep); a
    // belt measures it back from its end, so it runs from -length at its start to 0.
    float Distance = 0.0f;
};

// An axis-aligned box around a mesh's vertices; Empty for a mesh with none.
struct MeshBounds
{
    glm::vec3 Min{0.0f};
    glm::vec3 Max{0.0f};
    bool Empty = true;
};

class Mesh
{
public:
    // Three indices per triangle.
    std::vector<MeshVertex> Vertices;
    std::vector<std::uint32_t> Indices;
    // One per triangle: the unit normal pointing out of a closed shape, so the renderer can
    // skip faces turned away from the camera; zero for a two-sided face (quads, a belt's top).
    std::vector<glm::vec3> FaceNormals;
    // One per triangle: the colour of its odd bands; its own colour for a face without stripes.
    std::vector<glm::vec4> StripeColors;
    // Striped meshes (belts): the length of each band along the vertices' Distance, 0 for none.
    // Band k covers distances [phase + k * step, phase + (k + 1) * step); even bands take the
    // vertices' colour, odd ones the face's stripe colour. The phase is given when drawing, so
    // bands run along a belt without the mesh being built again.
    float StripeStep = 0.0f;
    // A belt's: how far it turns along its length, in radians all told. Where belts merge, the
    // straighter one is laid over the others, so the belt running on reads as one.
    float Turning = 0.0f;

    int TriangleCount() const { return static_cast<int>(Indices.size() / 3); }
    // The box around every vertex, in the mesh's local space (computed on each call).
    MeshBounds Bounds() const;
    void Clear()
    {
        Vertices.clear();
        Indices.clear();
        FaceNormals.clear();
        StripeColors.clear();
        StripeStep = 0.0f;
        Turning = 0.0f;
    }

    // Each builder appends to the mesh, so several shapes can share one.
    // An axis-aligned box of `size` centred on `center`.
    void AddBox(const glm::vec3& center, const glm::vec3& size, const glm::vec4& color);
    // A cylinder along local y, `height` tall, centred on `center`, with capped ends unless
    // `capped` is false (a tube); a top cap with a round opening of `openingRadius` (> 0) is a ring.
    void AddCylinder(const glm::vec3& center, float radius, float height, int segments,
                     const glm::vec4& color, bool capped = true, float openingRadius = 0.0f);
    // A UV sphere; `segments` around, half as many rings.
    void AddSphere(const glm::vec3& center, float radius, int segments, const glm::vec4& color);
    // A flat rectangle in the local x-z plane facing +y.
    void AddQuad(const glm::vec3& center, const glm::vec2& size, const glm::vec4& color);
    // A flat belt `width` wide and `thickness` deep following the spline's curve, sampled
    // every `step` local units, in the spline object's local space (put the renderer on
    // the spline's own object). Alternating `color` and `stripeColor` bands mark each step
    // (StripeStep): the vertices carry their distance along the belt, so the bands are chosen
    // when drawing and a moving phase runs them forward.
    void AddBelt(const Spline::Spline& spline, float width, float thickness, float step,
                 const glm::vec4& color, const glm::vec4& stripeColor);

private:
    // Faces added while set belong to a convex closed shape around this centre.
    const glm::vec3* _closedCenter = nullptr;

    glm::vec3 FaceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) const;
    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& color);
    void AddFace(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                 const glm::vec4& color);
    // A face along a striped mesh: corners a and d lie at distance `from`, b and c at `to`.
    void AddStripedFace(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                        float from, float to, const glm::vec4& color, const glm::vec4& stripeColor);
};

} // namespace Engine::Render
