/*
 * Carries one play of a level from the saved selection to the restart of the scene. OnInitialize
 * settles the selection, finds the template and builds the level through the validator;
 * OnAllSystemInitialized then starts whatever was loaded. A level that is missing or refused by
 * the validator is logged and leaves _currentLevel unset, so there is nothing to start. Both
 * endings pass through TryBeginLevelEnd, so one play ends once, while a separate flag lets a win
 * be recorded ahead of the ending.
 */
#include "Game/Level/Scripts/LevelManager.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Log/Log.h"
#include "Engine/Runtime/Application.h"
#include "Engine/Runtime/SceneManager.h"
#include "Game/CoffeeSystem/Scripts/CoffeeConfiguration.h"
#include "Game/Cpi/CpiManager.h"
#include "Game/GameConfigurationSystem/GameConfiguration.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/Level/Scripts/LevelValidator.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Game/QuenbySdkSystem/QuenbySdkHelper.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace Game::Scripts::Level
{

namespace
{
using ::Game::Player::Scripts::Data::PlayerDataController;
using ::Game::QuenbySdkSystem::QuenbySdkHelper;

// Inclusive limit: a name of 64 characters is accepted, one of 65 is refused.
constexpr std::size_t MaxIdentifierLength = 64;

// Builds the level into the active scene and wakes it only once it has passed the validator,
// held against its catalogue entry and the cup template its spawns will use.
Engine::Object& LoadCheckedLevel(const Engine::Template& level)
{
    Engine::Application& application = Engine::Application::Current();
    Engine::Scene* scene = application.Scenes().ActiveScene();
    if (scene == nullptr)
    {
        throw Engine::InvalidOperationException("Cannot load '" + level.Path() + "': no scene is loaded.");
    }
    // Both stay null when there is no game configuration, and the validator is then called without
    // a catalogue or a cup template.
    const LevelValidator::LevelConfiguration* catalogue = nullptr;
    const Engine::Template* cup = nullptr;
    if (const auto configuration = ::Game::GameConfigurationSystem::GameConfiguration::Instance())
    {
        catalogue = &configuration->LevelConfiguration();
        cup = configuration->CoffeeConfiguration().CoffeePrefab().Get();
    }
    return LevelValidator::Load(application.Assets(), level, catalogue, cup, *scene);
}

std::string SelectedLevelText()
{
    // No selection and a selection without a value both become empty text, which
    // IsPlainLevelIdentifier refuses, so callers need no separate case for them.
    const auto& selected = PlayerDataController::Instance()->GetSelectedLevelToPlay();
    return selected && selected->HasValue() ? selected->Value() : std::string();
}
} // namespace

bool LevelManager::IsPlainLevelIdentifier(std::string_view text)
{
    // The empty test must precede front(). The cast to unsigned char is needed because isalpha is
    // undefined for negative char values.
    if (text.empty() || text.size() > MaxIdentifierLength ||
        std::isalpha(static_cast<unsigned char>(text.front())) == 0)
    {
        return false;
    }
    return std::all_of(text.begin(), text.end(),
                       [](char c)
                       {
                           const auto byte = static_cast<unsigned char>(c);
                           // isalnum depends on the locale, so bytes from 0x80 up are excluded
                           // explicitly. "Level_03" passes; a slash, dot or space anywhere fails,
                           // which keeps the name to a single path segment.
                           return byte < 0x80 && (std::isalnum(byte) != 0 || c == '_');
                       });
}

void LevelManager::OnInitialize()
{
    // Sent for every start of the game scene, retries included, before anything can fail.
    QuenbySdkHelper::SendMissionStartEvent();
    // Must come before the load, which reads the selection from the player data again and so picks
    // up the replacement.
    FallBackFromUncataloguedSelection();
    LoadSelectedLevelToPlay();
}

void LevelManager::OnAllSystemInitialized()
{
    InitializeAndStartLevel();
}

void LevelManager::LoadSelectedLevelToPlay()
{
    const std::string text = SelectedLevelText();
    std::string problem;
    const Engine::Template* level = GetLevelToLoad(text, problem);
    if (level == nullptr)
    {
        // One line, and the game scene runs on without a level: the record is left as it is.
        Engine::Log::Error("No level to play: " + problem);
        return;
    }
    LoadLevel(*level);
}

// Returns null and fills problem when the name is malformed or has no template; on success problem
// is left alone.
const Engine::Template* LevelManager::GetLevelToLoad(const std::string& name, std::string& problem) const
{
    // Saved data decides this name: it is checked before it becomes part of a path.
    if (!IsPlainLevelIdentifier(name))
    {
        problem = "the selected level '" + name + "' is not a level name";
        return nullptr;
    }
    const std::string path = std::string(LevelTemplateFolder) + name;
    Engine::AssetDatabase& assets = Engine::Application::Current().Assets();
    if (!assets.Exists(path))
    {
        problem = "the selected level '" + name + "' has no template (" + assets.DisplayName(path) + ")";
        return nullptr;
    }
    return &assets.GetTemplate(path);
}

void LevelManager::LoadLevel(const Engine::Template& orvikLevelToStart)
{
    // A pointer, because the result is assigned inside the try block but used after it, and a
    // reference could not be bound late.
    Engine::Object* loaded = nullptr;
    try
    {
        loaded = &LoadCheckedLevel(orvikLevelToStart);
    }
    catch (const Engine::AssetException& error)
    {
        // A broken level is refused whole, like a missing one: nothing of it enters the scene.
        Engine::Log::Error(std::string("No level to play: ") + error.what());
        return;
    }
    Engine::Object& level = *loaded;
    auto* root = level.GetComponent<OrvikLevelBehaviourBase>();
    if (root == nullptr)
    {
        Engine::Log::Error("No level to play: template '" + orvikLevelToStart.Path() +
                           "' has no level behaviour on its root");
        // By now the validator has already built the level into the scene, so refusing it here
        // means removing it again.
        Engine::Destroy(level);
        return;
    }
    // Set before the cast is tested, so InitializeAndStartLevel can still find the level after the
    // exception below.
    _currentLevel = Engine::Ref<OrvikLevelBehaviourBase>(*root);
    auto* asGame = dynamic_cast<GameSpecificLevelBehaviour*>(root);
    if (asGame == nullptr)
    {
        // The level still plays; only the game's view of it stays empty.
        throw Engine::InvalidCastException("Level template '" + orvikLevelToStart.Path() + "' has a " +
                                           root->TypeName() +
                                           " on its root, not a GameSpecificLevelBehaviour");
    }
    _currentLevelAsGame = Engine::Ref<GameSpecificLevelBehaviour>(*asGame);
}

void LevelManager::InitializeAndStartLevel()
{
    OrvikLevelBehaviourBase* level = _currentLevel.Get();
    if (level == nullptr)
    {
        return; // already reported when the level failed to load
    }
    level->Initialize();
    level->StartLevel();
}

// The first ending wins. If EndLevelWithFail follows CompleteLevelWithSuccess, it gets false, and
// the warning names both requests; the caller must then return without side effects.
bool LevelManager::TryBeginLevelEnd(std::string_view request)
{
    if (_levelEnded)
    {
        Engine::Log::Warning("LevelManager: " + std::string(request) + " ignored: the level already ended (" +
                             _endedBy + ")");
        return false;
    }
    _levelEnded = true;
    _endedBy = std::string(request);
    return true;
}

void LevelManager::CompleteLevelWithSuccess()
{
    if (!TryBeginLevelEnd("CompleteLevelWithSuccess"))
    {
        return;
    }
    // Has no effect if the win was already recorded, so an earlier call with a reward keeps its
    // coins and this zero does not replace them.
    RecordWin(0);
    TearDownCustomerQueue();
    ::Game::GameSystem::Scripts::CustomSceneManager::RestartScene();
}

void LevelManager::EndLevelWithFail()
{
    if (!TryBeginLevelEnd("EndLevelWithFail"))
    {
        return;
    }
    // A loss sends its event but leaves the player's progress and selection alone, so the restart
    // meets the same selection.
    QuenbySdkHelper::SendMissionFailedEvent();
    TearDownCustomerQueue();
    ::Game::GameSystem::Scripts::CustomSceneManager::RestartScene();
}

bool LevelManager::RecordWin(int rewardCoins)
{
    // Kept apart from _levelEnded so that recording a win does not block the ending that follows
    // it.
    if (_winRecorded)
    {
        return false;
    }
    // Set before the steps that can fail, so a later call neither sends the success event twice
    // nor retries the record.
    _winRecorded = true;
    // The selection still names the level just won, so the report does too.
    QuenbySdkHelper::SendMissionSuccessfulEvent();
    PlayerDataController& player = *PlayerDataController::Instance();
    // Held as a copy, so the id handed to the player's RecordWin does not depend on the selection
    // staying unchanged during that call.
    const auto levelId = player.GetSelectedLevelToPlay();
    if (!levelId.has_value())
    {
        Engine::Log::Error("LevelManager: no level is selected, so no progress is recorded");
        return false;
    }
    const auto& catalogue =
        ::Game::GameConfigurationSystem::GameConfiguration::Instance()->LevelConfiguration();
    std::optional<LevelId> nextLevel;
    try
    {
        // The last level has no next: its selection stays and no progress is recorded.
        catalogue.TryGetNextLevel(*levelId, nextLevel);
    }
    catch (const Engine::ArgumentException& error)
    {
        // A won level the catalogue does not know still restarts; it just cannot advance.
        Engine::Log::Error(std::string("LevelManager: no progress recorded: ") + error.what());
        nextLevel.reset();
    }
    // Reached with an empty nextLevel too, both after the last level and for an uncatalogued one;
    // the reward is passed on in either case and the result is true.
    player.RecordWin(*levelId, nextLevel, rewardCoins);
    return true;
}

void LevelManager::FallBackFromUncataloguedSelection()
{
    PlayerDataController& player = *PlayerDataController::Instance();
    const auto configuration = ::Game::GameConfigurationSystem::GameConfiguration::Instance();
    if (!configuration)
    {
        return;
    }
    const auto& levels = configuration->LevelConfiguration().AllLevels();
    const std::string text = SelectedLevelText();
    // Compares plain text, so an empty selection counts as uncatalogued as well and gets a
    // fallback.
    const bool catalogued =
        std::any_of(levels.begin(), levels.end(),
                    [&text](const auto& entry) { return entry.LevelName().Value() == text; });
    // The empty test also protects levels.back() below, which needs at least one entry.
    if (catalogued || levels.empty())
    {
        return;
    }
    // Picks the first entry, in list order, without recorded progress. With progress on the first
    // two of three levels it takes the third; with progress on all three it takes the last.
    const auto notWon = std::find_if(levels.begin(), levels.end(),
                                     [&player](const auto& entry)
                                     { return !player.TryGetProgressOfLevel(entry.LevelName()); });
    const auto& fallback = notWon != levels.end() ? *notWon : levels.back();
    Engine::Log::Warning("The saved selection '" + text + "' names no level of the catalogue; playing " +
                         fallback.LevelName().Value() + " instead");
    // Written to the player data rather than kept locally, so the load and the later win record
    // both see the level actually played.
    player.SetSelectedLevelToPlay(fallback.LevelName());
}

void LevelManager::TearDownCustomerQueue()
{
    // The queue may not exist, in which case there is nothing to tear down. Both endings call this
    // before they restart the scene.
    if (auto queue = ::Game::Cpi::CpiManager::Instance())
    {
        queue->DestroySingleton();
    }
}

} // namespace Game::Scripts::Level

LATTE_REGISTER_COMPONENT(Game::Scripts::Level::LevelManager)
