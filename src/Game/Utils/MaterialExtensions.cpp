/*
 * Reads and writes the emission colour through one cached property id and switches emission
 * through a shader keyword. Setting a colour also enables the keyword, so to keep emission off,
 * call ToggleEmission with false afterwards.
 */
#include "Game/Utils/MaterialExtensions.h"

#include "Engine/Render/Material.h"

namespace Game::Scripts::Utils
{

int MaterialExtensions::EmissionColorKeyword()
{
    static const int _emissionColorKeyword = Engine::Material::PropertyToId("_EmissionColor");
    return _emissionColorKeyword;
}

void MaterialExtensions::SetEmissionColor(Engine::Material& material, const glm::vec4& color)
{
    material.SetColor(EmissionColorKeyword(), color);
    material.EnableKeyword(_materialEmissionToggleKey);
}

glm::vec4 MaterialExtensions::GetEmissionColor(const Engine::Material& material)
{
    // The keyword is not consulted, so the stored colour is returned even while emission is off.
    return material.GetColor(EmissionColorKeyword());
}

void MaterialExtensions::ToggleEmission(Engine::Material& material, bool isEnabled)
{
    if (isEnabled)
    {
        material.EnableKeyword(_materialEmissionToggleKey);
    }
    else
    {
        material.DisableKeyword(_materialEmissionToggleKey);
    }
}

} // namespace Game::Scripts::Utils
