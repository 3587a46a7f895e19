// The arithmetic the tween manager's frame pass and its start capture share: blends exact at
// both ends, snapping, quaternions packed in a slot's vec4, turns and per-axis vectors.
// Private to the tween module's sources.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Tween/TweenManager.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <variant>

namespace Engine::Tween::Detail
{

inline glm::quat ToQuat(const glm::vec4& value)
{
    return glm::quat(value.w, value.x, value.y, value.z);
}

inline glm::vec4 FromQuat(const glm::quat& rotation)
{
    return {rotation.x, rotation.y, rotation.z, rotation.w};
}

// Exact at both ends, so a finished tween writes its end value bit for bit.
template <class T> T Mix(const T& from, const T& to, float eased)
{
    return from * (1.0f - eased) + to * eased;
}

// The slot's kind says which setter it holds, so the variant's own check is left out.
template <class T, class Slot> void Write(Slot& slot, const T& value)
{
    (*std::get_if<std::function<void(T)>>(&slot.Set))(value);
}

template <class T> T Snap(const T& value)
{
    return glm::round(value);
}

template <> inline float Snap(const float& value)
{
    return std::round(value);
}

// The turn by `change` Euler angles after `increments` whole loops plus `eased` of the next.
// Whole loops are folded modulo 360 degrees per axis, which leaves each axis rotation (and
// so their product) unchanged but keeps an endless spin precise.
inline glm::vec3 TurnAngles(const glm::vec3& change, float eased, std::int32_t increments)
{
    glm::vec3 angles = change * eased;
    if (increments > 0)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            angles[axis] +=
                static_cast<float>(std::fmod(static_cast<double>(change[axis]) * increments, 360.0));
        }
    }
    return angles;
}

// A position or scale at `eased` through loop `increments`. A tween of one axis leaves the
// other two as they are in `current`, where others may be moving them.
template <class Slot>
[[gnu::always_inline]] inline glm::vec3 VectorAt(const Slot& slot, glm::vec3 current, float eased,
                                                 std::int32_t increments, bool snapping)
{
    if (slot.Axis == TweenManager::AllAxes)
    {
        glm::vec3 result = Mix(glm::vec3(slot.From), glm::vec3(slot.To), eased);
        if (increments != 0)
        {
            result += (glm::vec3(slot.To) - glm::vec3(slot.From)) * static_cast<float>(increments);
        }
        return snapping ? Snap(result) : result;
    }
    float result = Mix(slot.From.x, slot.To.x, eased);
    if (increments != 0)
    {
        result += (slot.To.x - slot.From.x) * static_cast<float>(increments);
    }
    current[slot.Axis] = snapping ? Snap(result) : result;
    return current;
}

} // namespace Engine::Tween::Detail
