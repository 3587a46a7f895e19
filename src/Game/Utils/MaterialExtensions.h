// The emission colour of a material: the "_EmissionColor" property, and the "_EMISSION"
// shader keyword that makes the shader use it. Static helpers; they keep no state
// besides the property id, looked up on first use.
#pragma once

#include "Engine/Core/Math.h"

#include <string_view>

namespace Engine
{
class Material;
}

namespace Game::Scripts::Utils
{

class MaterialExtensions
{
public:
    MaterialExtensions() = delete;

    // Sets the emission colour and switches emission on.
    static void SetEmissionColor(Engine::Material& material, const glm::vec4& color);
    static glm::vec4 GetEmissionColor(const Engine::Material& material);
    static void ToggleEmission(Engine::Material& material, bool isEnabled);

private:
    static constexpr std::string_view _materialEmissionToggleKey = "_EMISSION";
    static int EmissionColorKeyword();
};

} // namespace Game::Scripts::Utils
