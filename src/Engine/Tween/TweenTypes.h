// Small value types shared by the tween handles and the tween manager: loop and
// rotation modes, look-at constraints and the generation-checked tween id.
// All are plain values; a TweenId never owns anything.
#pragma once

#include <cstdint>

namespace Engine::Tween
{

// How a tween with more than one loop plays its next loop.
enum class LoopType : std::uint8_t
{
    Restart,     // jumps back to the start value and plays forward again
    Yoyo,        // plays backward, then forward, ... (two loops are out and back)
    Incremental, // each loop continues from where the last one ended
};

// How a rotation tween travels to its end value.
enum class RotateMode : std::uint8_t
{
    Fast,          // the shortest way to the end rotation (never more than 180 degrees)
    FastBeyond360, // interpolates the Euler angles themselves, so 720 spins twice
    LocalAxisAdd,  // turns by the given Euler angles about the object's own axes
    WorldAxisAdd,  // turns by the given Euler angles about the axes of the space being tweened
};

// Axis whose component is removed from a look-at direction: Y keeps the turn to yaw only.
enum class AxisConstraint : std::uint8_t
{
    None,
    X,
    Y,
    Z,
};

// Box2D-style handle: slot index, the slot's generation when the tween was made,
// and the serial of the manager that made it. Generation 0 is the null id.
struct TweenId
{
    std::uint32_t Index = 0;
    std::uint32_t Generation = 0;
    std::uint32_t Manager = 0;

    bool IsNull() const { return Generation == 0; }
    bool operator==(const TweenId&) const = default;
};

} // namespace Engine::Tween
