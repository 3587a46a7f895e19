// The level flow of one game-scene life: a game-scene system that loads the level selected
// in the player record from "Levels/<level>", initialises and starts it once every game-scene
// system is up, and ends it exactly once, with success or failure, by reporting the outcome,
// recording progress on success and restarting the game scene. The level object belongs to
// the game scene; CurrentLevel is valid until the scene reloads.
#pragma once

#include "Engine/Core/Ref.h"
#include "Game/Level/Scripts/GameSpecificLevelBehaviour.h"
#include "Orvik/OrvikGameCycle/Runtime/Scripts/GameSystemBase.h"
#include "Orvik/OrvikGameCycle/Runtime/Scripts/OrvikLevelBehaviourBase.h"

#include <string>
#include <string_view>

namespace Engine
{
class Template;
}

namespace Game::Scripts::Level
{

class LevelManager final : public ::Game::GameSystem::Scripts::GameSystemBase<LevelManager>
{
public:
    using OrvikLevelBehaviourBase = Orvik::OrvikGameCycle::Runtime::Scripts::OrvikLevelBehaviourBase;

    // Level templates live under this folder, named by the level's identifier.
    static constexpr std::string_view LevelTemplateFolder = "Levels/";

    // Saved text may name a level only if it could be a level's name: a letter, then letters,
    // digits or '_', at most 64 characters. Nothing else is ever turned into an asset path.
    static bool IsPlainLevelIdentifier(std::string_view text);

    // The level of this game-scene life seen as the game's level, or nullptr (no level, or a
    // level root of another class).
    GameSpecificLevelBehaviour* CurrentLevel() const { return _currentLevelAsGame.Get(); }
    // The level object's root component, whatever its class, or nullptr when none was loaded.
    OrvikLevelBehaviourBase* LoadedLevel() const { return _currentLevel.Get(); }
    // True once CompleteLevelWithSuccess or EndLevelWithFail has been honoured.
    bool HasLevelEnded() const { return _levelEnded; }

    // The win of this game-scene life, once: reports it, and puts `rewardCoins`, the level's
    // progress and the next level's selection in the store in one save. False when it was
    // already recorded (or no level is selected), and nothing is paid.
    bool RecordWin(int rewardCoins);
    // The victory popup's button: record the win if the popup has not, then restart.
    void CompleteLevelWithSuccess();
    // The defeat popup's button: report and restart the same level.
    void EndLevelWithFail();

protected:
    void OnInitialize() override;
    void OnAllSystemInitialized() override;
    // The level object goes with the scene.
    void OnShutdown() override {}

private:
    void LoadSelectedLevelToPlay();
    // The template for a level's text, or nullptr (with `problem` saying why) when the text is
    // refused or no such template exists.
    const Engine::Template* GetLevelToLoad(const std::string& name, std::string& problem) const;
    void LoadLevel(const Engine::Template& orvikLevelToStart);
    void InitializeAndStartLevel();
    // False (with a warning) when this level has already ended.
    bool TryBeginLevelEnd(std::string_view request);
    // A selection that names no catalogued level becomes the first catalogued level not yet
    // won (saved, with one warning); the rest of the record stays as it is.
    static void FallBackFromUncataloguedSelection();
    static void TearDownCustomerQueue();

    Engine::Ref<OrvikLevelBehaviourBase> _currentLevel;
    Engine::Ref<GameSpecificLevelBehaviour> _currentLevelAsGame;
    std::string _endedBy;
    bool _levelEnded = false;
    bool _winRecorded = false;
};

} // namespace Game::Scripts::Level
