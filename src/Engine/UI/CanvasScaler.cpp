/*
 * Computes the canvas scale from the screen size and the loaded settings, afresh on each call, so
 * a changed setting or window size counts from the next call on.
 */
#include "Engine/UI/CanvasScaler.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"

#include <algorithm>
#include <cmath>

LATTE_REGISTER_COMPONENT(Engine::UI::CanvasScaler)

namespace Engine::UI
{

float CanvasScaler::ScaleFactorFor(int screenWidth, int screenHeight) const
{
    if (_scaleMode == ScaleMode::ConstantPixelSize)
    {
        // The floor keeps the scale positive even when the setting is zero or negative.
        return std::max(_scaleFactor, 1e-4f);
    }
    // Raising both sizes to at least 1 avoids a division by zero and keeps the ratios positive for
    // log2 below.
    const float widthRatio =
        static_cast<float>(std::max(screenWidth, 1)) / std::max(_referenceResolution.x, 1.0f);
    const float heightRatio =
        static_cast<float>(std::max(screenHeight, 1)) / std::max(_referenceResolution.y, 1.0f);
    switch (_screenMatchMode)
    {
    case ScreenMatchMode::Expand:
        return std::min(widthRatio, heightRatio);
    case ScreenMatchMode::Shrink:
        return std::max(widthRatio, heightRatio);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    // Blending in log space makes halving the width and doubling the height cancel out.
    const float match = std::clamp(_match, 0.0f, 1.0f);
    // Ratios 2 and 0.5 with a match of 0.5 have logs 1 and -1, which blend to 0 and give scale 1;
    // a linear blend would give 1.25.
    return std::exp2(Math::Lerp(std::log2(widthRatio), std::log2(heightRatio), match));
}

void CanvasScaler::Reflect(FieldReader& reader)
{
    reader.Field("uiScaleMode", _scaleMode)
        .Field("screenMatchMode", _screenMatchMode)
        .Field("referenceResolution", _referenceResolution)
        .Field("matchWidthOrHeight", _match)
        .Field("scaleFactor", _scaleFactor);
}

} // namespace Engine::UI
