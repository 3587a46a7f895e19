// The built-in player. Once a frame it looks at what a player sees — the cups and the belts they
// ride, the zones' shown buttons, the customers being served, the popups — and plays by pressing
// buttons with one finger through an Engine::Input: down in one frame, up in the next, at the
// button's place on screen. It never calls into the game to change it. It keeps only Refs to
// what it watches; the events it reports are valid during the listener's call.
#pragma once

#include "App/AutoplayForecast.h"

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/UI/RaycastResult.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine
{
class Input;
class Object;
} // namespace Engine

namespace Engine::UI
{
class Button;
}

namespace Game::PathSystem::Scripts
{
class Path;
}

namespace Game::CoffeeSystem::Scripts
{
class Coffee;
class CoffeeWaitZone;
} // namespace Game::CoffeeSystem::Scripts

namespace Orvik::OrvikGameCycle::Runtime::Scripts
{
class OrvikLevelBehaviourBase;
}

namespace App
{

enum class AutoplayPolicy
{
    // Routes every cup toward the counter and lets a cup go only when its way there is clear.
    Careful,
    // Presses every button the moment it shows (the first direction at a switch).
    Careless,
};

struct AutoplayEvent
{
    enum class Kind
    {
        LevelStarted,
        Spawned,
        Routed,
        Released,
        Delivered,
        Crash,
        Victory, // the victory popup is up: the level is won
        Defeat,  // the defeat popup is up: the level is lost
    };
    Kind What = Kind::LevelStarted;
    std::string Level;
    double Seconds = 0.0; // game time since the level started
    std::string Text;     // what happened, for a progress line
    int Deliveries = 0;   // cups the customers have received so far in this level
};

class AutoplayPlayer
{
public:
    using Listener = std::function<void(const AutoplayEvent&)>;

    // Taps go to `fingers` (the application's input, unless a test wants them lost).
    AutoplayPlayer(Engine::Input& fingers, AutoplayPolicy policy, Listener listener);

    // Call once before every Application::Tick: looks at the game as the last frame left it and
    // feeds the finger's press or release for the coming frame.
    void Update();

    // On a lost level in the window the player presses the defeat popup's button to try again;
    // headless, the run stops there instead.
    void SetRetriesLostLevels(bool retries) { _retriesLostLevels = retries; }

    // The level being played ("" before the first), its game seconds so far, and its deliveries.
    const std::string& Level() const { return _level; }
    // Whether the level object of the level being played is still in the game: false before
    // the first level, and after a restart until the next level loads (or if it never does).
    bool IsOnALevel() const { return static_cast<bool>(_levelObject); }
    double LevelSeconds() const;
    int Deliveries() const { return _deliveries; }
    // The level's end as the popups showed it; both false while it is being played.
    bool HasWon() const { return _won; }
    bool HasLost() const { return _lost; }
    // The victory button has been pressed and released for this level.
    bool PressedOnAfterVictory() const { return _victoryPressed && !_press.has_value(); }

private:
    struct SeenCup
    {
        Engine::Ref<Game::CoffeeSystem::Scripts::Coffee> Cup;
        int Number = 0;
        Engine::Ref<Game::PathSystem::Scripts::Path> Belt;
        bool HandedOver = false;
        bool Crashed = false;
        // Where the player last let it go: the stop there is behind it.
        Engine::Ref<Game::PathSystem::Scripts::Path> LetGoOn;
        float LetGoAt = 0.0f;
    };
    // A press the player has made for a cup whose effect it has not seen yet.
    struct Pending
    {
        Engine::Ref<Game::CoffeeSystem::Scripts::Coffee> Cup;
        Engine::Ref<Game::PathSystem::Scripts::Path> Toward; // a switch: the belt it was sent to
        bool IsSwitch = false;
        glm::vec3 WaitingPoint{0.0f}; // where it waited when the button was pressed
        float WaitedAt = 0.0f;        // the same, as a distance along its belt
        std::string Where;            // the zone's name
        std::int64_t PressedInFrame = 0;
    };
    // A button on offer and what pressing it would do.
    struct Offer
    {
        Engine::Ref<Engine::UI::Button> Button;
        Engine::Ref<Game::CoffeeSystem::Scripts::Coffee> Cup;
        Engine::Ref<Game::PathSystem::Scripts::Path> Toward; // a switch's direction: where it leads
        bool IsSwitch = false;
        std::string Where;
        int CupNumber = 0;
    };

    void BeginLevel(Orvik::OrvikGameCycle::Runtime::Scripts::OrvikLevelBehaviourBase& level);
    void WatchCups();
    void WatchPending();
    bool WatchPopups();
    std::vector<Offer> CollectOffers() const;
    void CollectSwitchOffers(Game::CoffeeSystem::Scripts::CoffeeWaitZone& zone,
                             std::vector<Offer>& offers) const;
    const Offer* Choose(const std::vector<Offer>& offers) const;
    // Where the offer's cup would go if the button were pressed now, and the other cups'
    // courses meanwhile (those queued behind it held until `startDelay`).
    std::optional<CupCourse> CourseIfPressed(const Offer& offer) const;
    std::vector<CupCourse> CoursesAround(const Game::CoffeeSystem::Scripts::Coffee& cup,
                                         float startDelay) const;
    bool IsWayClear(const Offer& offer) const;
    // Seconds until another cup runs into the offer's cup if it stays where it waits, if one will.
    std::optional<float> TimeUntilRunInto(const Offer& offer) const;
    std::optional<CupCourse> CourseOf(const Game::CoffeeSystem::Scripts::Coffee& cup) const;
    void Take(const Offer& offer);
    // Puts the finger down on the button; false when it is not on screen.
    bool PressDown(Engine::UI::Button& button);
    // Whether the button is what the screen shows on top at `point`.
    bool IsUncovered(Engine::UI::Button& button, const glm::vec2& point);
    void Report(AutoplayEvent::Kind what, std::string text);
    int NumberOf(const Game::CoffeeSystem::Scripts::Coffee& cup) const;
    const SeenCup* Seen(const Game::CoffeeSystem::Scripts::Coffee& cup) const;
    SeenCup* Seen(const Game::CoffeeSystem::Scripts::Coffee& cup);
    bool HasPending(const Game::CoffeeSystem::Scripts::Coffee& cup) const;

    Engine::Input& _fingers;
    AutoplayPolicy _policy;
    Listener _listener;
    bool _retriesLostLevels = false;

    Engine::Ref<Orvik::OrvikGameCycle::Runtime::Scripts::OrvikLevelBehaviourBase> _levelObject;
    std::string _level;
    double _levelStart = 0.0;
    int _deliveries = 0;
    bool _won = false;
    bool _lost = false;
    bool _victoryPressed = false;
    bool _defeatPressed = false;
    AutoplayForecast _forecast;
    std::vector<Engine::Ref<Game::CoffeeSystem::Scripts::CoffeeWaitZone>> _zones;
    std::vector<SeenCup> _cups;
    std::vector<Pending> _pending;
    int _nextCupNumber = 1;
    std::optional<glm::vec2> _press; // the finger is down here; it comes up in the next frame
    std::vector<Engine::UI::RaycastResult> _hits;
};

} // namespace App
