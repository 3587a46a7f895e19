// A UI rectangle filled with a colour or a sprite: drawn whole, sliced (a 9-slice whose
// borders keep their size) or partly filled (horizontal, vertical or radial, for timers
// and progress bars). The sprite's texture is not owned: sprites come from SpriteLibrary
// (content names them, "_sprite": "Arrow/Left") or from code that keeps them alive.
#pragma once

#include "Engine/Assets/EnumNames.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/SpriteLibrary.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace Engine::UI
{

enum class ImageType : std::uint8_t
{
    Simple,
    Sliced,
    Filled,
};

enum class FillMethod : std::uint8_t
{
    Horizontal,
    Vertical,
    Radial360,
};

// Where the fill starts: Horizontal uses Left/Right, Vertical Bottom/Top, Radial360 all four.
enum class FillOrigin : std::uint8_t
{
    Bottom,
    Right,
    Top,
    Left,
};

class Image : public Graphic
{
public:
    // nullptr draws a flat rectangle of the colour.
    void SetSprite(const Render::Texture* texture, const glm::vec4& border = {});
    void SetSprite(const Sprite& sprite) { SetSprite(sprite.Texture, sprite.Border); }
    // A sprite of the library by name; throws ArgumentException for an unknown name.
    void SetSprite(std::string_view name);
    const Render::Texture* SpriteTexture() const { return _sprite.Texture; }
    const std::string& SpriteName() const { return _spriteName; }

    ImageType Type() const { return _type; }
    void SetType(ImageType type) { _type = type; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    FillOrigin GetFillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(FillOrigin origin) { _fillOrigin = origin; }
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }
    // Simple sprites keep their aspect, centred in the rectangle.
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }
    // Sliced borders are drawn at border pixels times this, in canvas units.
    void SetPixelsPerUnitMultiplier(float multiplier) { _borderScale = multiplier; }

    void Populate(CanvasMesh& mesh, const GraphicContext& context) override;
    void Reflect(FieldReader& reader) override;

private:
    UiRect DrawnRect();
    void PopulateSliced(CanvasMesh& mesh, const UiRect& rect, const glm::u8vec4& color);
    void PopulateFilled(CanvasMesh& mesh, const UiRect& rect, const glm::u8vec4& color);
    void PopulateRadial(CanvasMesh& mesh, const UiRect& rect, const glm::u8vec4& color);

    Sprite _sprite;
    std::string _spriteName;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Radial360;
    FillOrigin _fillOrigin = FillOrigin::Bottom;
    float _fillAmount = 1.0f;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
    bool _fillCenter = true;
    float _borderScale = 1.0f;
};

} // namespace Engine::UI

template <> struct Engine::EnumNames<Engine::UI::ImageType>
{
    static constexpr std::array<std::pair<Engine::UI::ImageType, std::string_view>, 3> Values{{
        {Engine::UI::ImageType::Simple, "Simple"},
        {Engine::UI::ImageType::Sliced, "Sliced"},
        {Engine::UI::ImageType::Filled, "Filled"},
    }};
};

template <> struct Engine::EnumNames<Engine::UI::FillMethod>
{
    static constexpr std::array<std::pair<Engine::UI::FillMethod, std::string_view>, 3> Values{{
        {Engine::UI::FillMethod::Horizontal, "Horizontal"},
        {Engine::UI::FillMethod::Vertical, "Vertical"},
        {Engine::UI::FillMethod::Radial360, "Radial360"},
    }};
};

template <> struct Engine::EnumNames<Engine::UI::FillOrigin>
{
    static constexpr std::array<std::pair<Engine::UI::FillOrigin, std::string_view>, 4> Values{{
        {Engine::UI::FillOrigin::Bottom, "Bottom"},
        {Engine::UI::FillOrigin::Right, "Right"},
        {Engine::UI::FillOrigin::Top, "Top"},
        {Engine::UI::FillOrigin::Left, "Left"},
    }};
};
