// --headless --autoplay: the built-in player plays the selected level (or, with --all-levels,
// the whole catalogue from its first level) with no window, at 60 frames a second of real
// time, each frame --speed times 1/60 s of game time. One line per thing that happens, one
// summary line per level. A level ends won when the player has pressed the victory popup's
// button, lost at a crash or when it runs past a generous time limit.
#include "App/AutoplayPlayer.h"
#include "App/GameSession.h"
#include "App/Modes.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Core/Time.h"
#include "Engine/Log/Log.h"
#include "Engine/Runtime/Application.h"
#include "Game/Level/Scripts/Configuration/LevelConfiguration.h"
#include "Game/Level/Scripts/LevelManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <fmt/format.h>
#include <iostream>
#include <optional>
#include <ostream>
#include <set>

namespace App
{

namespace
{

using Clock = std::chrono::steady_clock;

// Game seconds a level may take before it counts as lost: three times what its target needs at
// its spawn interval, and never less than three minutes.
double TimeLimitOf(Engine::Application& application, const std::string& level)
{
    using Game::Level::Scripts::Configuration::LevelConfiguration;
    const auto& catalogue =
        application.Assets().Load<LevelConfiguration>("Configurations/LevelConfiguration");
    for (const auto& entry : catalogue.AllLevels())
    {
        if (entry.LevelName().ToString() == level)
        {
            return std::max(180.0, 3.0 * entry.CoffeeSpawnInterval() * entry.TargetDeliveryCount() + 60.0);
        }
    }
    return 180.0;
}

// Frames without a level to play before the run gives up: the game never reached one.
constexpr int FramesToWaitForALevel = 600;

class HeadlessRun
{
public:
    // `log` takes one line per thing that happens and per level played (nullptr: none).
    HeadlessRun(const Options& options, GameSession& session, std::ostream* log = &std::cout)
        : _options(options), _session(session), _log(log), _application(session.Application()),
          _catalogue(CatalogueLevels(_application)),
          _player(_application.GetInput(), AutoplayPolicy::Careful,
                  [this](const AutoplayEvent& event) { OnEvent(event); })
    {
    }

    // The exit code: 0 when every level played was won.
    int Play()
    {
        int idleFrames = 0;
        for (;;)
        {
            _player.Update();
            _session.Tick(FixedFrameDelta);
            // Also after a win: a restart whose next level is refused leaves nothing to play.
            idleFrames = _player.IsOnALevel() ? 0 : idleFrames + 1;
            if (idleFrames > FramesToWaitForALevel)
            {
                _outcome = _player.Level().empty() ? "the game never started a level"
                                                   : "no level started after " + _player.Level();
                std::cerr << "latte-line: --autoplay: " << _outcome << "\n";
                return 1;
            }
            if (!_failure.empty())
            {
                _outcome = _failure;
                std::cerr << "latte-line: --autoplay: " << _failure << "\n";
                return 1;
            }
            if (_player.HasLost())
            {
                return 1;
            }
            if (!_player.Level().empty() && !_player.HasWon() && _player.LevelSeconds() > _timeLimit)
            {
                Summarise("lost (timed out)");
                return 1;
            }
            if (_player.HasWon() && _player.PressedOnAfterVictory() && LevelEnded())
            {
                const bool more = _options.AllLevels && _player.Level() != _catalogue.back();
                if (!more)
                {
                    return 0;
                }
            }
        }
    }

    // How the last level played ended: "lost (crash), 2 deliveries, ...", or empty.
    const std::string& Outcome() const { return _outcome; }

private:
    static bool LevelEnded()
    {
        const auto manager = Game::Scripts::Level::LevelManager::Instance();
        return !manager || manager->HasLevelEnded();
    }

    void OnEvent(const AutoplayEvent& event)
    {
        if (_log != nullptr)
        {
            *_log << fmt::format("{} {:8.2f} s  {}\n", event.Level, event.Seconds, event.Text);
        }
        switch (event.What)
        {
        case AutoplayEvent::Kind::LevelStarted:
            if (_options.AllLevels && !_played.insert(event.Level).second)
            {
                _failure = "the level after the last one won is " + event.Level + " again";
            }
            _levelWallStart = Clock::now();
            _timeLimit = TimeLimitOf(_application, event.Level);
            break;
        case AutoplayEvent::Kind::Victory:
            Summarise("won");
            break;
        case AutoplayEvent::Kind::Defeat:
            Summarise("lost (crash)");
            break;
        default:
            break;
        }
    }

    void Summarise(const std::string& outcome)
    {
        _outcome = fmt::format("{}, {} deliveries, {:.1f} s simulated", outcome, _player.Deliveries(),
                               _player.LevelSeconds());
        if (_log == nullptr)
        {
            return;
        }
        const double wall = std::chrono::duration<double>(Clock::now() - _levelWallStart).count();
        // Standard output stays the same from run to run of one seed; the wall time is the log's.
        *_log << fmt::format("{}: {}, {} deliveries, {:.1f} s simulated, seed {}\n", _player.Level(), outcome,
                             _player.Deliveries(), _player.LevelSeconds(), _options.Seed.value_or(0));
        Engine::Log::Info(fmt::format("{}: {:.3f} s wall", _player.Level(), wall));
    }

    const Options& _options;
    GameSession& _session;
    std::ostream* _log;
    std::string _outcome;
    Engine::Application& _application;
    std::vector<std::string> _catalogue;
    AutoplayPlayer _player;
    std::set<std::string> _played;
    std::string _failure;
    Clock::time_point _levelWallStart = Clock::now();
    double _timeLimit = 180.0;
};

} // namespace

void ApplyAutoplaySpeed(const Options& options, Engine::Application& application)
{
    Engine::Time::SetTimeScale(static_cast<float>(options.Speed));
    // The longest frame the clocks accept, sped up, in physics steps, and one for the carry.
    const double steps =
        std::ceil(options.Speed * Engine::Time::MaximumDeltaTime() / Engine::Time::FixedDeltaTime()) + 1.0;
    application.SetMaxFixedStepsPerFrame(
        std::max(Engine::Application::DefaultMaxFixedStepsPerFrame, static_cast<int>(steps)));
}

std::optional<std::string> PlayLevelToTheEnd(const Options& options, const std::string& level)
{
    Options run = options;
    run.RunMode = Mode::Headless;
    run.Autoplay = true;
    run.AllLevels = false;
    run.Speed = MaxSpeed;
    run.Level = level;
    run.DataDir.reset();
    try
    {
        GameSession session(run, SaveData::Throwaway);
        if (!ApplyLevelOption(run, session.Application()))
        {
            return "not in the catalogue";
        }
        ApplyAutoplaySpeed(run, session.Application());
        HeadlessRun play(run, session, nullptr);
        if (play.Play() == 0)
        {
            return std::nullopt;
        }
        return play.Outcome().empty() ? std::string("not won") : play.Outcome();
    }
    catch (const std::exception& error)
    {
        return std::string("stopped: ") + error.what();
    }
}

int RunAutoplay(const Options& options)
{
    try
    {
        GameSession session(options, SaveData::DataDir);
        if (const auto stop = StartHeadlessRun(options, session))
        {
            return *stop;
        }
        ApplyAutoplaySpeed(options, session.Application());
        Engine::Log::Info(fmt::format("Random seed {} (replay with --seed)", options.Seed.value_or(0)));
        HeadlessRun run(options, session);
        const int code = run.Play();
        return ProgressKept() ? code : 1;
    }
    catch (const std::exception& error)
    {
        std::cerr << "latte-line: " << error.what() << "\n";
        return 1;
    }
}

} // namespace App
