// The configuration registry: the one system through which every part reaches
// the game's configuration assets. It loads nothing itself; its template names
// the assets, which the asset database owns for the whole run.
#pragma once

#include "Engine/Core/Exceptions.h"
#include "Orvik/OrvikGameCycle/Runtime/Scripts/GameSystemBase.h"

namespace Game::Level::Scripts::Configuration
{
// Declarations are enough because this header only stores pointers and returns references; code
// that uses a configuration's members must include that configuration's own header.
class LevelConfiguration;
}
namespace Game::SoundSystem::Scripts::Configurations
{
class SoundConfiguration;
}
namespace Game::ResourcesSystem
{
class ResourceConfiguration;
}
namespace Game::CoffeeSystem::Scripts
{
class CoffeeConfiguration;
}
namespace Game::InventorySystem::Scripts::Data
{
class ItemConfiguration;
}
namespace Game::ParticlesSystem::Scripts::Data
{
class ParticleConfiguration;
}

namespace Game::GameConfigurationSystem
{

// Hands itself to its base as the template argument. Each getter bears the name of the type it
// returns, which is why the types are written with their namespaces: inside the class the bare
// name means the method.
class GameConfiguration : public GameSystem::Scripts::GameSystemBase<GameConfiguration>
{
public:
    // Each raises NullReferenceException when the template left it empty.
    Level::Scripts::Configuration::LevelConfiguration& LevelConfiguration() const
    {
        // The getter is const but the reference is not, so a change made through it reaches
        // everyone who shares the asset.
        return Checked(_levelConfiguration);
    }
    SoundSystem::Scripts::Configurations::SoundConfiguration& SoundConfiguration() const
    {
        return Checked(_soundConfiguration);
    }
    ResourcesSystem::ResourceConfiguration& ResourceConfiguration() const
    {
        return Checked(_resourceConfiguration);
    }
    CoffeeSystem::Scripts::CoffeeConfiguration& CoffeeConfiguration() const
    {
        return Checked(_coffeeConfiguration);
    }
    InventorySystem::Scripts::Data::ItemConfiguration& ItemConfiguration() const
    {
        return Checked(_itemConfiguration);
    }
    ParticlesSystem::Scripts::Data::ParticleConfiguration& ParticleConfiguration() const
    {
        return Checked(_particleConfiguration);
    }

    void Reflect(Engine::FieldReader& reader) override;

protected:
    // Nothing to set up or release: Reflect fills the pointers, and the assets are not owned here.
    void OnInitialize() override {}
    void OnShutdown() override {}

private:
    // Turns a missing asset into an exception at the point of use instead of a null dereference. T
    // is deduced from the pointer, so one helper serves all six getters.
    template <class T> static T& Checked(T* asset)
    {
        if (asset == nullptr)
        {
            throw Engine::NullReferenceException(
                "GameConfiguration: a configuration asset is not set on its template.");
        }
        return *asset;
    }

    // Borrowed pointers, never deleted here. The null default is what lets Checked recognise a
    // field that was not filled.
    Level::Scripts::Configuration::LevelConfiguration* _levelConfiguration = nullptr;
    SoundSystem::Scripts::Configurations::SoundConfiguration* _soundConfiguration = nullptr;
    ResourcesSystem::ResourceConfiguration* _resourceConfiguration = nullptr;
    CoffeeSystem::Scripts::CoffeeConfiguration* _coffeeConfiguration = nullptr;
    InventorySystem::Scripts::Data::ItemConfiguration* _itemConfiguration = nullptr;
    ParticlesSystem::Scripts::Data::ParticleConfiguration* _particleConfiguration = nullptr;
};

} // namespace Game::GameConfigurationSystem
