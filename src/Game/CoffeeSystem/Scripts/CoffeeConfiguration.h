// The coffee cup template from which the coffee manager creates every cup.
#pragma once

#include "Engine/Assets/DataAsset.h"
#include "Engine/Assets/TemplateRef.h"

namespace Game::CoffeeSystem::Scripts
{

class CoffeeConfiguration : public Engine::DataAsset
{
public:
    const Engine::TemplateRef& CoffeePrefab() const { return _coffeePrefab; }

    void Reflect(Engine::FieldReader& reader) override;

private:
    Engine::TemplateRef _coffeePrefab;
};

} // namespace Game::CoffeeSystem::Scripts
