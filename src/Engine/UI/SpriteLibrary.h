// Sprites by name, so content can say "_sprite": "Arrow/Left". The built-in ones (see
// SpriteArt) are drawn by code the first time they are asked for and kept for the life
// of the process: the same pixels for every application, never changed once drawn, so one
// cache serves them all. Returned pointers stay valid until process exit.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Render/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI
{

struct Sprite
{
    const Render::Texture* Texture = nullptr;
    // Edges that a sliced Image keeps at their size: left, bottom, right, top, in texture pixels.
    glm::vec4 Border{0.0f};
};

class SpriteLibrary
{
public:
    static SpriteLibrary& Instance();

    // The sprite of that name, drawn now if it is a built-in one not drawn yet; nullptr if unknown.
    const Sprite* Find(std::string_view name);
    // Every name Find knows, sorted.
    std::vector<std::string> Names() const;

private:
    // Keeps a drawn sprite; the library owns the texture.
    const Sprite& Add(std::string name, std::unique_ptr<Render::Texture> texture, const glm::vec4& border);

    struct Entry
    {
        std::unique_ptr<Render::Texture> Owned;
        Sprite View;
    };
    std::map<std::string, Entry, std::less<>> _sprites;
};

} // namespace Engine::UI
