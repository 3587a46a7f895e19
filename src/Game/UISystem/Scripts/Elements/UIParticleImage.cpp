/*
 * Each Populate call turns the live particles of the emitter on the same object into textured
 * quads, one per particle. Reflect resolves the sprite name to a texture once, so drawing uses the
 * stored pointer and does no lookup by name. Without an emitter, or with no live particles, the
 * mesh is not even begun.
 */
#include "Game/UISystem/Scripts/Elements/UIParticleImage.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"
#include "Engine/Particles/UIParticleEmitter.h"
#include "Engine/UI/SpriteLibrary.h"

#include <algorithm>
#include <cmath>

namespace Game::UISystem::Scripts::Elements
{

void UIParticleImage::Reflect(Engine::FieldReader& reader)
{
    Graphic::Reflect(reader);
    reader.Field("_sprite", _spriteName);
    // Cleared first, so that reading the fields again with an empty name does not keep the texture
    // of an earlier sprite.
    _texture = nullptr;
    if (!_spriteName.empty())
    {
        const Engine::UI::Sprite* sprite = Engine::UI::SpriteLibrary::Instance().Find(_spriteName);
        if (sprite == nullptr)
        {
            reader.FailField("_sprite", "no sprite is called '" + _spriteName + "'");
        }
        _texture = sprite->Texture;
    }
}

void UIParticleImage::Populate(Engine::UI::CanvasMesh& mesh, const Engine::UI::GraphicContext& context)
{
    const auto* emitter = GetObject().GetComponent<Engine::Particles::UIParticleEmitter>();
    if (emitter == nullptr || emitter->Particles().empty())
    {
        return;
    }
    // Particles live in world space; the mesh wants points in this object's space.
    const glm::mat4 worldToLocal = glm::inverse(context.LocalToWorld);
    // The length of the matrix's X axis is the world scale, and both sides of a quad follow it. At
    // scale 2 a particle of size 40 gets a half extent of 40 * 0.5 * 0.5 = 10 local units. The
    // floor keeps a zero scale from dividing by zero.
    const float localPerWorld = 1.0f / std::max(glm::length(glm::vec3(context.LocalToWorld[0])), 1e-6f);
    mesh.Begin(context.LocalToWorld, _texture);
    const Engine::UI::UiRect fullUv{{0.0f, 0.0f}, {1.0f, 1.0f}};
    for (const Engine::Particles::UIParticle& particle : emitter->Particles())
    {
        const glm::vec2 centre = glm::vec2(worldToLocal * glm::vec4(particle.Position, 1.0f));
        const glm::vec2 half(particle.Size * 0.5f * localPerWorld);
        const glm::vec4 tinted = Color() * Tint() * particle.Color;
        // Context alpha fades only the fourth channel. Clamping comes before the conversion to
        // bytes because a product above 1 would not fit: 1.2 becomes 255, and 0.2 becomes 51.
        const glm::vec4 clamped = glm::clamp(tinted * glm::vec4(1.0f, 1.0f, 1.0f, context.Alpha), 0.0f, 1.0f);
        const glm::u8vec4 color(glm::round(clamped * 255.0f));
        mesh.AddQuad({centre - half, centre + half}, fullUv, color);
    }
}

} // namespace Game::UISystem::Scripts::Elements

LATTE_REGISTER_COMPONENT(Game::UISystem::Scripts::Elements::UIParticleImage)
