// The item catalogue and the upgrade table: configuration content, read once and
// then only queried. The configuration owns the entries; references it
// returns stay valid until the next Initialize().
#pragma once

#include "Engine/Assets/DataAsset.h"
#include "Engine/Core/Exceptions.h"
#include "Game/GameId/ItemId.h"
#include "Game/InventorySystem/Data/UpgradeSpecifications.h"
#include "Game/InventorySystem/ItemSpecification.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace Game::InventorySystem::Scripts::Data
{

class ItemConfiguration : public Engine::DataAsset
{
public:
    using ItemId = Game::Scripts::Data::Item::ItemId;
    using ItemSpecification = Game::Scripts::Data::Item::ItemSpecification;

    ItemConfiguration();

    // Starts an empty catalogue (room for 128 items) keyed by item id value.
    void Initialize();
    // Adds one catalogue entry; ArgumentException for a null entry or a repeated id.
    void AddItemSpecification(std::shared_ptr<const ItemSpecification> entry);

    // KeyNotFoundException when the catalogue lacks the item.
    const ItemSpecification& GetSpecificationOfItem(const ItemId& itemId) const;
    // As above, and InvalidCastException when the entry is of another kind.
    template <class T> const T& GetSpecificationOfItem(const ItemId& itemId) const
    {
        const auto* entry = dynamic_cast<const T*>(&GetSpecificationOfItem(itemId));
        if (entry == nullptr)
        {
            throw Engine::InvalidCastException("The item [" + itemId.Value() +
                                               "] is not of the requested kind.");
        }
        return *entry;
    }
    // True and the entry when present and of kind T; otherwise false and null.
    template <class T> bool TryGetItemSpecification(const ItemId& itemId, const T*& entry) const
    {
        const auto found = _allItems.find(itemId);
        entry = found == _allItems.end() ? nullptr : dynamic_cast<const T*>(found->second.get());
        return entry != nullptr;
    }
    template <class T> bool IsTypeOf(const ItemId& itemId) const
    {
        const T* entry = nullptr;
        return TryGetItemSpecification<T>(itemId, entry);
    }

    bool IsStackable(const ItemId& itemId) const { return GetSpecificationOfItem(itemId).IsStackable; }
    const std::string& GetIconOf(const ItemId& itemId) const { return GetSpecificationOfItem(itemId).Icon; }

    Game::Scripts::Data::ResourceData::Resource GetUpgradeCostOfLevel(std::int32_t level) const
    {
        return _upgradeSpecifications.GetUpgradeCostOfLevel(level);
    }

    // The authored upgrade table, for the content reader.
    UpgradeSpecifications& GetUpgradeSpecifications() { return _upgradeSpecifications; }

    // Content: "_upgradeSpecifications". The catalogue has no authored kinds of items yet.
    void Reflect(Engine::FieldReader& reader) override;

private:
    UpgradeSpecifications _upgradeSpecifications;
    std::unordered_map<ItemId, std::shared_ptr<const ItemSpecification>, ItemId::ValueEqualityComparer,
                       ItemId::ValueEqualityComparer>
        _allItems;
};

} // namespace Game::InventorySystem::Scripts::Data
