// How big a screen-overlay canvas's units are in pixels. Beside a root Canvas; without one a
// canvas unit is one pixel. The default fits the 540x960 reference layout into any window:
// Expand takes the smaller of the width and height ratios, so the whole reference
// rectangle is visible and the canvas grows along the other axis (a wide window gets a
// wider canvas, never a cropped one). MatchWidthOrHeight blends the two ratios
// logarithmically (0: width decides, 1: height decides); Shrink takes the larger ratio.
#pragma once

#include "Engine/Assets/EnumNames.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace Engine::UI
{

enum class ScaleMode : std::uint8_t
{
    ConstantPixelSize,
    ScaleWithScreenSize,
};

enum class ScreenMatchMode : std::uint8_t
{
    Expand,
    Shrink,
    MatchWidthOrHeight,
};

class CanvasScaler : public Component
{
public:
    // Screen pixels per canvas unit for a screen of that size.
    float ScaleFactorFor(int screenWidth, int screenHeight) const;

    ScaleMode GetScaleMode() const { return _scaleMode; }
    void SetScaleMode(ScaleMode mode) { _scaleMode = mode; }
    ScreenMatchMode GetScreenMatchMode() const { return _screenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode mode) { _screenMatchMode = mode; }
    const glm::vec2& ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(const glm::vec2& resolution) { _referenceResolution = resolution; }
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match) { _match = match; }
    float ScaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float factor) { _scaleFactor = factor; }

    void Reflect(FieldReader& reader) override;

private:
    ScaleMode _scaleMode = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode _screenMatchMode = ScreenMatchMode::Expand;
    glm::vec2 _referenceResolution{540.0f, 960.0f};
    float _match = 0.0f;
    float _scaleFactor = 1.0f; // ConstantPixelSize
};

} // namespace Engine::UI

template <> struct Engine::EnumNames<Engine::UI::ScaleMode>
{
    static constexpr std::array<std::pair<Engine::UI::ScaleMode, std::string_view>, 2> Values{{
        {Engine::UI::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
        {Engine::UI::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"},
    }};
};

template <> struct Engine::EnumNames<Engine::UI::ScreenMatchMode>
{
    static constexpr std::array<std::pair<Engine::UI::ScreenMatchMode, std::string_view>, 3> Values{{
        {Engine::UI::ScreenMatchMode::Expand, "Expand"},
        {Engine::UI::ScreenMatchMode::Shrink, "Shrink"},
        {Engine::UI::ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
    }};
};
