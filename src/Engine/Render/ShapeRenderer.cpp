/*
 * Keeps a shape's parameters and builds its mesh from them on demand. Setters and Reflect only
 * mark the mesh dirty, so several changes in a row cost one build, made at the next GetMesh.
 * Moving stripes are the exception: Update advances a phase and leaves the mesh alone. Enabled
 * renderers stand in the current application's roster, which OnEnable and OnDisable maintain.
 */
#include "Engine/Render/ShapeRenderer.h"

#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Context.h"
#include "Engine/Core/Time.h"

#include <cmath>

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/ContentLimits.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Transform.h"
#include "Engine/Spline/Spline.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace Engine::Render
{

namespace
{
// Serials of mesh builds, shared by every renderer (applications may run on several threads).
std::atomic<std::uint64_t> meshSerials{0};
} // namespace

std::span<ShapeRenderer* const> ShapeRenderer::Enabled()
{
    return Context::CurrentRoster<ShapeRenderer>();
}

void ShapeRenderer::OnEnable()
{
    Context::Current().Roster<ShapeRenderer>().push_back(this);
}

void ShapeRenderer::OnDisable()
{
    // With no current application there is no roster left to leave.
    if (Context::HasCurrent())
    {
        std::erase(Context::Current().Roster<ShapeRenderer>(), this);
    }
}

void ShapeRenderer::SetShape(ShapeKind shape)
{
    _shape = shape;
    _meshDirty = true;
}

void ShapeRenderer::SetSize(const glm::vec3& size)
{
    _size = size;
    _meshDirty = true;
}

void ShapeRenderer::SetCenter(const glm::vec3& center)
{
    _center = center;
    _meshDirty = true;
}

void ShapeRenderer::SetColor(const glm::vec4& color)
{
    _color = color;
    _meshDirty = true;
}

void ShapeRenderer::SetCapped(bool capped)
{
    _capped = capped;
    _meshDirty = true;
}

void ShapeRenderer::SetOpening(float diameter)
{
    // Held just under the diameter so that the top cap keeps a rim: with size x at 2, an opening
    // of 3 becomes 1.98.
    _opening = std::clamp(diameter, 0.0f, _size.x * 0.99f);
    _meshDirty = true;
}

void ShapeRenderer::SetStripeColor(const glm::vec4& color)
{
    _stripeColor = color;
    _meshDirty = true;
}

void ShapeRenderer::SetBelt(Spline::Spline* spline, float width, float thickness, float step)
{
    // Written as a negated comparison so that a NaN width or step is refused too. The check comes
    // before any assignment, so a refused call leaves the shape as it was.
    if (!(step > 0.0f) || !(width > 0.0f) || thickness < 0.0f)
    {
        throw ArgumentException(
            "ShapeRenderer belt needs a positive width and step and a thickness of at least 0");
    }
    _shape = ShapeKind::Belt;
    _spline = Ref<Spline::Spline>(spline);
    _beltWidth = width;
    _beltThickness = thickness;
    _beltStep = step;
    _meshDirty = true;
}

const Mesh& ShapeRenderer::GetMesh()
{
    if (_meshDirty)
    {
        BuildMesh();
        ++_meshBuilds;
        // Drawn from the counter shared by all renderers, so no two builds carry the same serial,
        // even from different renderers, while _meshBuilds counts this one's alone.
        _meshSerial = ++meshSerials;
        _bounds = _mesh.Bounds();
        // Cleared last: if a build throws, the mesh stays dirty and the next call tries again.
        _meshDirty = false;
    }
    return _mesh;
}

glm::mat4 ShapeRenderer::LocalToWorldMatrix() const
{
    if (_shape == ShapeKind::Belt)
    {
        // A belt's vertices are in its spline's local space, so the spline's matrix places them,
        // not this object's own. A belt without a spline falls back to the transform below.
        if (const Spline::Spline* spline = _spline.Get())
        {
            return spline->LocalToWorldMatrix();
        }
    }
    return GetTransform().LocalToWorldMatrix();
}

void ShapeRenderer::Update()
{
    if (_shape != ShapeKind::Belt || _stripeSpeed == 0.0f)
    {
        return;
    }
    // The mesh stays: the world pass cuts the bands out of it at this phase. Kept within two
    // bands (the pattern's period) so it never loses precision.
    const float step = !_meshDirty && _mesh.StripeStep > 0.0f ? _mesh.StripeStep : _beltStep;
    // With a step of 0.5 the pattern repeats every 1.0, so a phase of 0.9 moved on by 0.3 wraps
    // from 1.2 to 0.2 and the bands don't jump. A negative speed works alike, as fmod keeps the
    // sign.
    _stripePhase = std::fmod(_stripePhase + _stripeSpeed * Time::DeltaTime(), 2.0f * step);
}

void ShapeRenderer::BuildMesh()
{
    // The builders append, so without this the previous shape would remain in the mesh.
    _mesh.Clear();
    switch (_shape)
    {
    case ShapeKind::Box:
        _mesh.AddBox(_center, _size, _color);
        break;
    case ShapeKind::Cylinder:
        // Size x is the diameter, as is the opening, hence the halves; size z plays no part in a
        // cylinder, nor y or z in a sphere.
        _mesh.AddCylinder(_center, _size.x * 0.5f, _size.y, _segments, _color, _capped, _opening * 0.5f);
        break;
    case ShapeKind::Sphere:
        _mesh.AddSphere(_center, _size.x * 0.5f, _segments, _color);
        break;
    case ShapeKind::Quad:
        _mesh.AddQuad(_center, {_size.x, _size.z}, _color);
        break;
    case ShapeKind::Belt:
        // With no spline the mesh stays empty and the belt draws nothing.
        if (const Spline::Spline* spline = _spline.Get())
        {
            _mesh.AddBelt(*spline, _beltWidth, _beltThickness, _beltStep, _color, _stripeColor);
        }
        break;
    }
}

void ShapeRenderer::Reflect(FieldReader& reader)
{
    reader.Field("shape", _shape)
        .Field("size", _size)
        .Field("center", _center)
        .Field("color", _color)
        .Field("stripeColor", _stripeColor)
        .Field("segments", _segments)
        .Field("capped", _capped)
        .Field("opening", _opening)
        .Field("renderQueue", _renderQueue)
        .Field("spline", _spline)
        .Field("beltWidth", _beltWidth)
        .Field("beltThickness", _beltThickness)
        .Field("beltStep", _beltStep, Range::AtLeast(ContentLimits::MinBeltStep))
        .Field("stripeSpeed", _stripeSpeed);
    if (_segments < 3 || _segments > 128)
    {
        reader.Fail("ShapeRenderer segments must lie between 3 and 128");
    }
    // The negated form also catches NaN, which fails every comparison. An opening equal to the
    // diameter is refused, as it would leave no ring.
    if (!(_opening >= 0.0f) || !(_opening < _size.x))
    {
        reader.Fail("ShapeRenderer opening must lie between 0 and the diameter (size x)");
    }
    if (!(_beltStep > 0.0f) || !(_beltWidth > 0.0f) || _beltThickness < 0.0f)
    {
        reader.Fail(
            "ShapeRenderer belt needs a positive beltWidth and beltStep and a beltThickness of at least 0");
    }
    // The reader writes the fields directly, past the setters that would have marked the mesh.
    _meshDirty = true;
}

void ShapeRenderer::Validate() const
{
    const Spline::Spline* spline = _spline.Get();
    if (_shape != ShapeKind::Belt || spline == nullptr)
    {
        return;
    }
    // A spline 100 units long with a beltStep of 0.25 gives 400 stripes. The unrounded quotient is
    // compared with the limit; only the message rounds it up, since a part band still counts as
    // one.
    const double stripes = static_cast<double>(spline->Length()) / static_cast<double>(_beltStep);
    if (stripes > ContentLimits::MaxBeltStripes)
    {
        throw AssetException("ShapeRenderer belt on '" + GetObject().HierarchyPath() + "' would draw " +
                             FormatNumber(std::ceil(stripes)) + " stripes (its spline is " +
                             FormatNumber(spline->Length()) + " units long, beltStep " +
                             FormatNumber(_beltStep) + "), more than the " +
                             std::to_string(ContentLimits::MaxBeltStripes) +
                             " a belt may have; shorten the spline or lengthen beltStep");
    }
}

} // namespace Engine::Render

LATTE_REGISTER_COMPONENT(Engine::Render::ShapeRenderer)
