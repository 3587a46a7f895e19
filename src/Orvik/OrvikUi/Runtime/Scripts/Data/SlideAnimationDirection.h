// The eight directions a frame can slide in from (and out to), each with its angle in
// radians, counter-clockwise from screen right. Only the four straight ones are reached by
// an animation type; the diagonals are kept for content that names them.
#pragma once

namespace OrvikUi::Runtime::Scripts::Data
{

enum class SlideAnimationDirection : int
{
    BottomLeft = 0,
    Left = 1,
    TopLeft = 2,
    Top = 3,
    TopRight = 4,
    Right = 5,
    BottomRight = 6,
    Bottom = 7,
};

// The direction's angle; a value outside the enumeration takes 0 (screen right).
constexpr float AngleOf(SlideAnimationDirection direction)
{
    switch (direction)
    {
    case SlideAnimationDirection::BottomLeft:
        return 3.9269907f;
    case SlideAnimationDirection::Left:
        return 3.1415927f;
    case SlideAnimationDirection::TopLeft:
        return 2.3561945f;
    case SlideAnimationDirection::Top:
        return 1.5707964f;
    case SlideAnimationDirection::TopRight:
        return 0.7853982f;
    case SlideAnimationDirection::Right:
        return 0.0f;
    case SlideAnimationDirection::BottomRight:
        return 5.497787f;
    case SlideAnimationDirection::Bottom:
        return 4.712389f;
    }
    return 0.0f;
}

} // namespace OrvikUi::Runtime::Scripts::Data
