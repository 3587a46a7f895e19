// The built-in sprites, drawn by code: rounded rectangle (sliced), circle, ring, arrows,
// coin, pointing hand and latte-art cup tops. SpriteLibrary draws one the first time its
// name is asked for; nothing else needs to call these.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Render/Texture.h"

#include <memory>
#include <span>
#include <string_view>

namespace Engine::UI
{

struct DrawnSprite
{
    std::unique_ptr<Render::Texture> Texture;
    glm::vec4 Border{0.0f}; // left, bottom, right, top
};

struct SpriteRecipe
{
    std::string_view Name;
    DrawnSprite (*Draw)();
};

class SpriteArt
{
public:
    using Drawn = DrawnSprite;
    // "RoundedRect", "Circle", "Ring", "Arrow/Left|Right|Up|Down", "Icon/Continue", "Coin", "Hand",
    // "LatteArt/Heart|Rosetta|Tulip|Swirl".
    static std::span<const SpriteRecipe> Recipes();
};

} // namespace Engine::UI
