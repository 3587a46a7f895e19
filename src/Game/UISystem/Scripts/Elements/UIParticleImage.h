// Draws the particles of the UIParticleEmitter on the same object as sprites (the coin
// burst's coins), each at its own size and colour times this graphic's colour. The sprite
// comes from SpriteLibrary by name and lives as long as the process; never a ray-cast target.
#pragma once

#include "Engine/UI/Graphic.h"

#include <string>

namespace Engine::Render
{
class Texture;
}

namespace Game::UISystem::Scripts::Elements
{

class UIParticleImage : public Engine::UI::Graphic
{
public:
    void Populate(Engine::UI::CanvasMesh& mesh, const Engine::UI::GraphicContext& context) override;
    bool HitTest(const glm::vec2&) override { return false; }
    void Reflect(Engine::FieldReader& reader) override;

private:
    std::string _spriteName;
    const Engine::Render::Texture* _texture = nullptr;
};

} // namespace Game::UISystem::Scripts::Elements
