/*
 * Caches sprites by name over the recipe table. Find looks in the map first, then draws a matching
 * recipe and stores it through Add, so a recipe runs once per name.
 */
#include "Engine/UI/SpriteLibrary.h"

#include "Engine/UI/SpriteArt.h"

#include <algorithm>

namespace Engine::UI
{

SpriteLibrary& SpriteLibrary::Instance()
{
    static SpriteLibrary library;
    return library;
}

// The returned address holds because std::map doesn't move its nodes when others are added.
// Unknown names aren't remembered, so each such call scans the recipes again.
const Sprite* SpriteLibrary::Find(std::string_view name)
{
    if (auto it = _sprites.find(name); it != _sprites.end())
    {
        return &it->second.View;
    }
    for (const SpriteRecipe& recipe : SpriteArt::Recipes())
    {
        if (recipe.Name == name)
        {
            SpriteArt::Drawn drawn = recipe.Draw();
            return &Add(std::string(name), std::move(drawn.Texture), drawn.Border);
        }
    }
    return nullptr;
}

const Sprite& SpriteLibrary::Add(std::string name, std::unique_ptr<Render::Texture> texture,
                                 const glm::vec4& border)
{
    Entry entry;
    // Take the raw pointer before the move below, which leaves `texture` null.
    entry.View = Sprite{texture.get(), border};
    entry.Owned = std::move(texture);
    auto [it, added] = _sprites.insert_or_assign(std::move(name), std::move(entry));
    (void)added;
    return it->second.View;
}

std::vector<std::string> SpriteLibrary::Names() const
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : _sprites)
    {
        names.push_back(name);
    }
    // Adds the recipes not drawn yet, without drawing them.
    for (const SpriteRecipe& recipe : SpriteArt::Recipes())
    {
        if (std::find(names.begin(), names.end(), recipe.Name) == names.end())
        {
            names.emplace_back(recipe.Name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace Engine::UI
