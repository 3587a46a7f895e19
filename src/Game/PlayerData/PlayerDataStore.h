// Loads and saves the player record in the preference store: the load rules of
// the player data controller without the system around it. Borrows the store,
// which must outlive it. Load returns a record the caller owns.
#pragma once

#include "Engine/Storage/PreferenceStore.h"
#include "Game/PlayerData/PlayerData.h"

#include <string>
#include <string_view>

namespace Game::Player::Scripts::Data
{

class PlayerDataStore
{
public:
    using PlayerData = Game::Scripts::Player::Data::PlayerData;

    // Stored as 1 until the first start has saved a record, then 0.
    static constexpr std::string_view FreshSaveKey = "IsFreshSave";
    // The whole record as JSON text.
    static constexpr std::string_view PlayerDataKey = "PlayerData";
    // An unusable stored record is kept under this prefix and ".1", ".2", …
    static constexpr std::string_view BackupKeyPrefix = "PlayerData.Unreadable";
    // A readable stored record that a fresh start replaces is kept under this
    // prefix and ".1", ".2", …
    static constexpr std::string_view ReplacedKeyPrefix = "PlayerData.Backup";

    // How the stored fresh-install flag reads.
    enum class FreshFlag
    {
        Fresh,     // absent, a non-zero integer, "1"/"true", 1.0
        NotFresh,  // the integer 0, "0"/"false", 0.0
        Ambiguous, // any other text or real number
    };
    static FreshFlag ReadFreshFlag(const Engine::PreferenceStore& store);

    explicit PlayerDataStore(Engine::PreferenceStore& store) : _store(store) {}

    // A fresh install starts from the template (the new-player record in the save
    // format) and saves it; a record already stored is first kept under a
    // ReplacedKeyPrefix key, with one warning naming it. Otherwise the stored
    // record is read; when it is missing, empty, unreadable or incomplete, one error
    // is logged, its text is kept under a BackupKeyPrefix key, and the template is
    // used and saved instead. AssetException when the template itself is not a
    // complete record; StorageException when the store cannot be read or written.
    PlayerData Load(std::string_view templateJson);

    // Writes the whole record under PlayerDataKey, committed when this returns.
    // StorageException when it cannot be committed.
    void Save(const PlayerData& record);

    // At a quiet moment: lets the store fold its journal back, off the save path.
    void Checkpoint() { _store.Checkpoint(); }

private:
    static PlayerData ReadTemplate(std::string_view templateJson);
    // Keeps the text under the first free key "<prefix>.N" and returns that key.
    std::string BackUp(std::string_view prefix, const std::string& text);
    // Whether the flag calls for a fresh start; sets storeFlagAgain when it reads as
    // not fresh but is not stored as the integer 0.
    bool IsFreshStart(bool& storeFlagAgain) const;
    PlayerData LoadStored(std::string_view templateJson);
    PlayerData StartFresh(std::string_view templateJson);
    PlayerData StartOver(std::string_view templateJson, const std::string& storedText,
                         const std::string& problem);

    Engine::PreferenceStore& _store;
    // One buffer for every save: the record's text is rebuilt in place each time.
    std::string _buffer;
};

} // namespace Game::Player::Scripts::Data
