/*
 * Stores item specifications in a map keyed by id value and reads the upgrade table from content.
 * Items enter through AddItemSpecification and are looked up by id; the upgrade table arrives
 * through Reflect. The field readers nest, from table to level row to resource cost, and each
 * rejects members it does not know.
 */
#include "Game/InventorySystem/Data/ItemConfiguration.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Game/GameId/IdentifierFields.h"

#include <utility>

namespace Game::InventorySystem::Scripts::Data
{

namespace
{
// Initial bucket count, not a limit: the map grows beyond it.
constexpr std::size_t CatalogueCapacity = 128;
}

// The same comparer serves as hash and as equality, which keeps the two consistent.
ItemConfiguration::ItemConfiguration() : _allItems(0, ItemId::ValueComparer, ItemId::ValueComparer) {}

void ItemConfiguration::Initialize()
{
    // Replacing the map drops the entries added so far.
    _allItems = decltype(_allItems)(CatalogueCapacity, ItemId::ValueComparer, ItemId::ValueComparer);
}

void ItemConfiguration::AddItemSpecification(std::shared_ptr<const ItemSpecification> entry)
{
    if (entry == nullptr)
    {
        throw Engine::ArgumentException("ItemConfiguration: an item entry is null.");
    }
    // Copied before `entry` is moved from; the insert and the error message below both need the id
    // after that point.
    const ItemId id = entry->Id;
    // emplace does not overwrite, so on a repeated id the first entry stays in place.
    if (!_allItems.emplace(id, std::move(entry)).second)
    {
        throw Engine::ArgumentException("ItemConfiguration: the item [" + id.Value() + "] is listed twice.");
    }
}

const ItemConfiguration::ItemSpecification&
ItemConfiguration::GetSpecificationOfItem(const ItemId& itemId) const
{
    const auto found = _allItems.find(itemId);
    if (found == _allItems.end())
    {
        throw Engine::KeyNotFoundException("No entry for ItemId [" + itemId.Value() + "] in [AllItems]");
    }
    // Never a null dereference, because AddItemSpecification refuses null entries.
    return *found->second;
}

} // namespace Game::InventorySystem::Scripts::Data

namespace Engine
{

template <> struct FieldTraits<Game::Scripts::Data::ResourceData::Resource>
{
    static void Read(const FieldValue& field, Game::Scripts::Data::ResourceData::Resource& value)
    {
        FieldReader reader(field.Value, field.Pointer, field.Context);
        // Zero is a valid amount; a negative one is outside the range.
        reader.Field("Type", value.Type).Field("Amount", value.Amount, Engine::Range::AtLeast(0.0));
        reader.RejectUnknownFields({}, "Resource");
    }
};

template <>
struct FieldTraits<Game::InventorySystem::Scripts::Data::UpgradeSpecifications::LevelSpecification>
{
    static void Read(const FieldValue& field,
                     Game::InventorySystem::Scripts::Data::UpgradeSpecifications::LevelSpecification& value)
    {
        FieldReader reader(field.Value, field.Pointer, field.Context);
        // Levels count from 1, while a row may ask for 0 fragments. The cost is read through the
        // Resource specialisation above.
        reader.Field("Level", value.Level, Engine::Range::AtLeast(1.0))
            .Field("RequiredFragmentAmount", value.RequiredFragmentAmount, Engine::Range::AtLeast(0.0))
            .Field("UpgradeCost", value.UpgradeCost);
        reader.RejectUnknownFields({}, "LevelSpecification");
    }
};

template <> struct FieldTraits<Game::InventorySystem::Scripts::Data::UpgradeSpecifications>
{
    static void Read(const FieldValue& field,
                     Game::InventorySystem::Scripts::Data::UpgradeSpecifications& value)
    {
        FieldReader reader(field.Value, field.Pointer, field.Context);
        reader.Field("LevelSpecifications", value.LevelSpecifications);
        reader.RejectUnknownFields({}, "UpgradeSpecifications");
    }
};

} // namespace Engine

// Defined after the FieldTraits specialisations because C++ requires them to be declared before
// the first use that would instantiate the general template.
void Game::InventorySystem::Scripts::Data::ItemConfiguration::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_upgradeSpecifications", _upgradeSpecifications);
}

LATTE_REGISTER_DATA_ASSET(Game::InventorySystem::Scripts::Data::ItemConfiguration)
