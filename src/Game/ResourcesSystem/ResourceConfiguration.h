// Presentation of the currencies: the coin's icon, named by its sprite's asset path.
#pragma once

#include "Engine/Assets/DataAsset.h"

#include <string>

namespace Game::ResourcesSystem
{

class ResourceConfiguration : public Engine::DataAsset
{
public:
    const std::string& MoneyIcon() const { return _moneyIcon; }

    void Reflect(Engine::FieldReader& reader) override;

private:
    std::string _moneyIcon;
};

} // namespace Game::ResourcesSystem
