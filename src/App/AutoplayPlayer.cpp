/*
 * Plays a level by pointer presses: Update reads the running game, picks at most one button and
 * puts a finger down on it, and the next Update lifts that finger. Per level, BeginLevel clears
 * the records, plans the belts and gathers the zones where cups wait. After that, each look first
 * brings cups and earlier presses up to date, then deals with popups, and only then turns waiting
 * cups into offers, of which Choose takes one. Choose weighs an offer by forecasting the courses
 * of the cups on the line, using the same records of presses and released cups that the watching
 * steps maintain. What happens is told to the listener as events.
 */
#include "App/AutoplayPlayer.h"

#include "Engine/Core/ObjectQueries.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Camera.h"
#include "Engine/Runtime/Application.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/RectTransform.h"
#include "Game/CameraSystem/CameraManager.h"
#include "Game/CoffeeSystem/Scripts/Coffee.h"
#include "Game/CoffeeSystem/Scripts/CoffeeManager.h"
#include "Game/CoffeeSystem/Scripts/CoffeePathConnectionZone.h"
#include "Game/CoffeeSystem/Scripts/CoffeePathSwitchZone.h"
#include "Game/CoffeeSystem/Scripts/CoffeeRefillZone.h"
#include "Game/CoffeeSystem/Scripts/ExitPosition.h"
#include "Game/CoffeeSystem/Scripts/PathSwitchButton.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/Level/Scripts/LevelManager.h"
#include "Game/PathSystem/Scripts/Path.h"
#include "Game/PathSystem/Scripts/PathAgent.h"
#include "Game/PathSystem/Scripts/PathManager.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Orvik/OrvikGameCycle/Runtime/Scripts/OrvikLevelBehaviourBase.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPopupBase.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"

#include <algorithm>
#include <fmt/format.h>

namespace App
{

using Game::CoffeeSystem::Scripts::Coffee;
using Game::CoffeeSystem::Scripts::CoffeeManager;
using Game::CoffeeSystem::Scripts::CoffeePathConnectionZone;
using Game::CoffeeSystem::Scripts::CoffeePathSwitchZone;
using Game::CoffeeSystem::Scripts::CoffeeRefillZone;
using Game::CoffeeSystem::Scripts::CoffeeWaitZone;
using Game::PathSystem::Scripts::Path;
using Game::PathSystem::Scripts::PathAgent;
using Game::PathSystem::Scripts::PathManager;

namespace
{

// Compared with the popup's context key. A popup with another key still pauses play but decides
// nothing.
constexpr const char* VictoryPopupKey = "VictoryPopup";
constexpr const char* DefeatPopupKey = "DefeatPopup";
// The zones' buttons grow to 1.25 when they show; from this size on a player sees one.
constexpr float ShownButtonScale = 1.0f;
// A press reaches the game in two frames (down, then up and the click); the cup moves in the
// third. The player counts on that, and gives up on a press whose effect it has not seen after
// a few more frames (it never reached the button) so that it may press again.
constexpr std::int64_t FramesUntilAPressActs = 2;
constexpr std::int64_t FramesUntilAPressIsLost = 8;
// Cups standing closer than this behind a cup that sees them hold while it holds (their own
// sensors keep them there): a sensor reaches 0.69 ahead of a cup's centre, to the next cup's back.
constexpr float QueueSpacing = 0.95f;
// A cup about to be run into where it waits is let go even when its way is not clear, this
// long (plus the press's frames) before it would be hit: waiting any longer loses for sure.
constexpr float LastMomentSeconds = 0.5f;

// The camera manager's camera comes first and the engine's main camera is the fallback. The result
// can be null, which callers have to check.
Engine::Camera* GameCamera()
{
    if (Engine::Camera* camera = Game::CameraSystem::CameraManager::MainCamera().Get())
    {
        return camera;
    }
    return Engine::Camera::Main();
}

// Where a button shows on screen (pixels, origin bottom-left): its rectangle's centre, through
// the game camera when it stands on a world-space canvas.
std::optional<glm::vec2> ScreenPointOf(Engine::UI::Button& button)
{
    Engine::Object& object = button.GetObject();
    const auto corners = Engine::UI::RectTransform::Of(object).WorldCorners();
    // The mean of the four corners is the centre even when the rectangle is rotated or its pivot
    // is off centre.
    const glm::vec3 centre = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
    const Engine::UI::Canvas* canvas = object.GetComponentInParent<Engine::UI::Canvas>();
    glm::vec2 point(centre.x, centre.y);
    // Only a world-space canvas needs projecting; on other canvases the corners are taken as
    // pixels already.
    if (canvas != nullptr && canvas->IsWorldSpace())
    {
        Engine::Camera* camera = GameCamera();
        if (camera == nullptr)
        {
            return std::nullopt;
        }
        const glm::vec3 screen = camera->WorldToScreenPoint(centre);
        // A point at or behind the camera plane has no usable place on screen, so the button
        // counts as not visible.
        if (screen.z <= 0.0f)
        {
            return std::nullopt;
        }
        point = glm::vec2(screen.x, screen.y);
    }
    // A finger can only touch the screen itself, so a centre outside it gives no point. The edges
    // still count as inside.
    const auto& app = Engine::Application::Current();
    if (point.x < 0.0f || point.y < 0.0f || point.x > static_cast<float>(app.ScreenWidth()) ||
        point.y > static_cast<float>(app.ScreenHeight()))
    {
        return std::nullopt;
    }
    return point;
}

// Null is allowed and means no, so callers can pass on whatever a zone or direction returned.
bool CanPress(const Engine::UI::Button* button)
{
    return button != nullptr && button->IsActiveAndEnabled() && button->GetObject().ActiveInHierarchy() &&
           button->IsInteractable();
}

// A zone's pop-up button a player would see: pressable and grown to its shown size.
bool IsShown(const Engine::UI::Button* button)
{
    return CanPress(button) && button->GetTransform().LocalScale().x >= ShownButtonScale;
}

// Where a cup let go at `distance` is past the stop it held at (it held within its radius).
float PastStopAt(float distance)
{
    return distance + PathAgent::WaitingPointRadius;
}

// Used for the event texts only; a cup may have no belt, hence the null case.
std::string NameOf(const Path* belt)
{
    return belt != nullptr ? belt->GetObject().Name() : std::string("no belt");
}

} // namespace

// The listener may be empty, in which case Report does nothing.
AutoplayPlayer::AutoplayPlayer(Engine::Input& fingers, AutoplayPolicy policy, Listener listener)
    : _fingers(fingers), _policy(policy), _listener(std::move(listener))
{
}

// Zero until a first level has begun. The count does not stop at victory or defeat; it runs on
// until BeginLevel sets a new start.
double AutoplayPlayer::LevelSeconds() const
{
    return _level.empty() ? 0.0 : Engine::Time::Elapsed() - _levelStart;
}

// Call once per frame, before the game's own tick. The order matters: lift the finger, make sure
// there is a level, watch, handle popups, then press.
void AutoplayPlayer::Update()
{
    // Lifting comes before every other check, so a finger put down just before a restart is still
    // released. Returning here spreads press and release over two frames and leaves this frame
    // without a look at the cups.
    if (_press.has_value())
    {
        _fingers.PointerReleased(0, *_press);
        _press.reset();
        return;
    }
    using Game::Scripts::Level::LevelManager;
    // The steps below use the path and coffee managers without checking them again, so nothing may
    // go on until both exist and no restart is under way.
    const auto levelManager = LevelManager::Instance();
    if (!levelManager || levelManager->IsDestroying() ||
        Game::GameSystem::Scripts::CustomSceneManager::IsRestarting() || !PathManager::Instance() ||
        !CoffeeManager::Instance())
    {
        return;
    }
    auto* level = levelManager->LoadedLevel();
    if (level == nullptr)
    {
        return;
    }
    // Levels are told apart by object and not by name, so a level loaded again under the same name
    // still starts with fresh records.
    if (_levelObject.Get() != level)
    {
        BeginLevel(*level);
    }
    if (levelManager->HasLevelEnded())
    {
        return;
    }
    // Once a popup has ended the level nothing on the line matters any more.
    if (!_won && !_lost)
    {
        // Cups come first: this gives new cups the numbers that later event texts and offers use,
        // and counts the last delivery before a popup reports the total.
        WatchCups();
        WatchPending();
    }
    // WatchPopups has to run even after a win or loss, because the popup's button may still need
    // pressing. The line is left alone while a popup is open, and also after it closes once the
    // level is decided.
    if (WatchPopups() || _won || _lost)
    {
        return;
    }
    // The chosen offer points into this vector, so the vector has to live until Take is done.
    const std::vector<Offer> offers = CollectOffers();
    if (const Offer* offer = Choose(offers))
    {
        Take(*offer);
    }
}

// Resets everything kept per level. The name and start time are set before the report at the end,
// since Report stamps each event with both.
void AutoplayPlayer::BeginLevel(Orvik::OrvikGameCycle::Runtime::Scripts::OrvikLevelBehaviourBase& level)
{
    _levelObject = Engine::Ref(level);
    const auto player = Game::Player::Scripts::Data::PlayerDataController::Instance();
    // The player's selected level gives the name; without player data or a selection, the level
    // object's own name stands in.
    const auto& selected = player ? player->GetSelectedLevelToPlay() : std::nullopt;
    _level = selected.has_value() ? selected->ToString() : level.GetObject().Name();
    _levelStart = Engine::Time::Elapsed();
    _deliveries = 0;
    _won = false;
    _lost = false;
    _victoryPressed = false;
    _defeatPressed = false;
    _cups.clear();
    _pending.clear();
    // Numbering starts at 1 because NumberOf answers 0 for a cup not seen yet.
    _nextCupNumber = 1;
    std::vector<glm::vec3> counters;
    for (const auto* counter : Engine::FindObjectsOfType<Game::CoffeeSystem::Scripts::ExitPosition>(false))
    {
        counters.push_back(counter->GetTransform().Position());
    }
    // The forecast needs the counters' positions to tell which belts lead to one, so they are
    // collected first.
    _forecast.Plan(PathManager::Instance()->Paths(), counters);
    // Zones are looked up once per level and CollectOffers goes through this list, so a zone
    // created later would not be played.
    _zones.clear();
    for (auto* zone : Engine::FindObjectsOfType<CoffeeWaitZone>(false))
    {
        _zones.emplace_back(*zone);
    }
    Report(AutoplayEvent::Kind::LevelStarted, "started");
}

// Works in two passes: first it numbers cups not met before, then it refreshes what is known of
// each one. Entries of cups that are gone stay in the list and are skipped, so numbers are not
// reused within a level.
void AutoplayPlayer::WatchCups()
{
    for (const auto& cupRef : CoffeeManager::Instance()->Coffees())
    {
        Coffee* cup = cupRef.Get();
        if (cup == nullptr || NumberOf(*cup) != 0)
        {
            continue;
        }
        SeenCup seen;
        seen.Cup = cupRef;
        seen.Number = _nextCupNumber++;
        seen.Belt = Engine::Ref<Path>(cup->Path());
        _cups.push_back(seen);
        Report(AutoplayEvent::Kind::Spawned,
               fmt::format("cup {} spawned on {}", seen.Number, NameOf(cup->Path())));
    }
    for (SeenCup& seen : _cups)
    {
        const Coffee* cup = seen.Cup.Get();
        if (cup == nullptr)
        {
            continue;
        }
        seen.Belt = Engine::Ref<Path>(cup->Path());
        seen.HandedOver = cup->IsHandedOver();
        // The flag keeps a crash to one event, although the cup goes on reporting itself as
        // crashed in later frames.
        if (cup->HasCrashed() && !seen.Crashed)
        {
            seen.Crashed = true;
            Report(AutoplayEvent::Kind::Crash, fmt::format("cup {} crashed", seen.Number));
        }
    }
    const int delivered = CoffeeManager::Instance()->DeliveredCoffeeCount();
    // The total can rise by more than one between two looks. With 3 known and 5 delivered, this
    // reports delivery 4 and then delivery 5.
    while (_deliveries < delivered)
    {
        ++_deliveries;
        Report(AutoplayEvent::Kind::Delivered, fmt::format("delivery {}", _deliveries));
    }
}

// Settles each press still waiting for its effect: dropped if the cup is out of play, reported if
// the cup was routed or left its place, and given up after too many frames. While an entry stays,
// HasPending keeps the cup from being pressed for again.
void AutoplayPlayer::WatchPending()
{
    const std::int64_t frame = Engine::Time::FrameCount();
    std::erase_if(_pending,
                  [&](const Pending& pending)
                  {
                      const Coffee* cup = pending.Cup.Get();
                      if (cup == nullptr || cup->IsHandedOver() || cup->HasCrashed())
                      {
                          return true;
                      }
                      const int number = NumberOf(*cup);
                      // A switch press has worked once the cup is on the belt it was meant for.
                      // Without a known target belt this cannot be confirmed, and the entry ends
                      // by the frame limit.
                      if (pending.IsSwitch && pending.Toward && cup->Path() == pending.Toward.Get())
                      {
                          Report(AutoplayEvent::Kind::Routed,
                                 fmt::format("cup {} routed at {} onto {}", number, pending.Where,
                                             NameOf(cup->Path())));
                          return true;
                      }
                      // Measured from where the cup stood when the button was pressed. Inside the
                      // radius it may still be held, so only a larger distance counts as leaving.
                      const bool left = glm::distance(cup->GetTransform().Position(), pending.WaitingPoint) >
                                        PathAgent::WaitingPointRadius;
                      if (!pending.IsSwitch && left)
                      {
                          if (SeenCup* seen = Seen(*cup))
                          {
                              // Remembered so that CourseOf does not predict another hold at the
                              // stop this cup has just been released from.
                              seen->LetGoOn = Engine::Ref<Path>(cup->Path());
                              seen->LetGoAt = pending.WaitedAt;
                          }
                          Report(AutoplayEvent::Kind::Released,
                                 fmt::format("cup {} released at {}", number, pending.Where));
                          return true;
                      }
                      // Pressed in frame 100, the entry is kept through frame 108 and dropped in
                      // frame 109, after which the cup can be offered again.
                      return frame - pending.PressedInFrame > FramesUntilAPressIsLost;
                  });
}

// Returns true while any popup is showing, whether or not it was pressed, which tells Update to
// leave the line alone.
bool AutoplayPlayer::WatchPopups()
{
    const auto ui = OrvikUi::Runtime::Scripts::OrvikUIController::Instance();
    auto* popup = ui ? ui->CurrentPopup() : nullptr;
    if (popup == nullptr || !popup->GetObject().ActiveInHierarchy())
    {
        return false;
    }
    const std::string& key = popup->ContextKey();
    const bool victory = key == VictoryPopupKey;
    const bool defeat = key == DefeatPopupKey;
    // The first result stands: once won or lost is set, a later popup cannot change it or report a
    // second one.
    if (victory && !_won && !_lost)
    {
        _won = true;
        Report(AutoplayEvent::Kind::Victory, fmt::format("victory after {} deliveries", _deliveries));
    }
    if (defeat && !_won && !_lost)
    {
        _lost = true;
        Report(AutoplayEvent::Kind::Defeat, fmt::format("defeat after {} deliveries", _deliveries));
    }
    // Victory is always pressed on; defeat only if lost levels are to be retried. Each flag is set
    // only when a finger really went down, so a covered or still inactive button is tried again on
    // a later look.
    const bool press =
        (victory && _won && !_victoryPressed) || (defeat && _lost && _retriesLostLevels && !_defeatPressed);
    if (!press)
    {
        return true;
    }
    for (auto* button : popup->GetObject().GetComponentsInChildren<Engine::UI::Button>())
    {
        if (CanPress(button) && PressDown(*button))
        {
            (victory ? _victoryPressed : _defeatPressed) = true;
            break;
        }
    }
    return true;
}

// Lists every press that would do something now. A refill or connection zone gives at most one
// offer, a switch zone one per pressable direction.
std::vector<AutoplayPlayer::Offer> AutoplayPlayer::CollectOffers() const
{
    std::vector<Offer> offers;
    for (const auto& zoneRef : _zones)
    {
        CoffeeWaitZone* zone = zoneRef.Get();
        Coffee* cup = zone != nullptr ? zone->WaitingCoffee() : nullptr;
        // A cup let go rolls on while its button shrinks away: there is nothing to press for it.
        if (cup == nullptr || cup->IsHandedOver() || cup->HasCrashed() || cup->IsMoving() || HasPending(*cup))
        {
            continue;
        }
        Engine::UI::Button* button = nullptr;
        if (const auto* connection = dynamic_cast<const CoffeePathConnectionZone*>(zone))
        {
            button = connection->ContinueButton();
        }
        else if (const auto* refill = dynamic_cast<const CoffeeRefillZone*>(zone))
        {
            button = refill->MoveButton();
        }
        else
        {
            CollectSwitchOffers(*zone, offers);
            continue;
        }
        // These buttons must also have grown to their shown size; the direction buttons of a
        // switch only have to be pressable.
        if (IsShown(button))
        {
            Offer offer;
            offer.Button = Engine::Ref(*button);
            offer.Cup = Engine::Ref(*cup);
            offer.Where = zone->GetObject().Name();
            offer.CupNumber = NumberOf(*cup);
            offers.push_back(std::move(offer));
        }
    }
    return offers;
}

// The zone's type and cup are checked again here because any zone that is neither connection nor
// refill is passed in.
void AutoplayPlayer::CollectSwitchOffers(CoffeeWaitZone& zone, std::vector<Offer>& offers) const
{
    const auto* switchZone = dynamic_cast<const CoffeePathSwitchZone*>(&zone);
    Coffee* cup = zone.WaitingCoffee();
    if (switchZone == nullptr || cup == nullptr)
    {
        return;
    }
    for (const auto& directionRef : switchZone->PathSwitchButtons())
    {
        const auto* direction = directionRef.Get();
        Engine::UI::Button* button = direction != nullptr ? direction->Button() : nullptr;
        if (!CanPress(button))
        {
            continue;
        }
        // The belt a player sees that arrow point at: the one the game will put the cup on.
        Path* toward = nullptr;
        // The return value is not used. A target left null marks a direction without a belt, and
        // Choose will not take such a direction as its fallback.
        PathManager::Instance()->TryGetConnectedPathInDirection(cup->Path(), direction->WorldDirection(),
                                                                toward);
        Offer offer;
        offer.Button = Engine::Ref(*button);
        offer.Cup = Engine::Ref(*cup);
        offer.Toward = Engine::Ref<Path>(toward);
        offer.IsSwitch = true;
        offer.Where = zone.GetObject().Name();
        offer.CupNumber = NumberOf(*cup);
        offers.push_back(std::move(offer));
    }
}

// Returns a pointer into the given offers, or null when it is better to wait. The careless policy
// takes the first offer without any forecast.
const AutoplayPlayer::Offer* AutoplayPlayer::Choose(const std::vector<Offer>& offers) const
{
    if (offers.empty())
    {
        return nullptr;
    }
    if (_policy == AutoplayPolicy::Careless)
    {
        return &offers.front();
    }
    // A switch offers one button per direction: the player considers those leading to the
    // counter, and for a cup none of whose directions does, the first that leads anywhere.
    std::vector<const Offer*> candidates;
    for (const Offer& offer : offers)
    {
        if (!offer.IsSwitch || _forecast.LeadsToCounter(offer.Toward.Get()))
        {
            candidates.push_back(&offer);
        }
    }
    for (const Offer& offer : offers)
    {
        // Looks at the candidates as they grow, so a cup gets at most one fallback. If neither
        // left nor right leads to a counter but both have a belt, left is added and right then
        // finds its cup already served.
        const bool cupHasCandidate =
            std::any_of(candidates.begin(), candidates.end(),
                        [&](const Offer* chosen) { return chosen->Cup == offer.Cup; });
        if (offer.IsSwitch && offer.Toward && !cupHasCandidate)
        {
            candidates.push_back(&offer);
        }
    }
    // The cup that has been on the line longest goes first, unless another would be run into
    // where it waits. A cup whose way is not clear waits, unless waiting is no better.
    // (Offers of one cup keep the order they were collected in: the pointers run in that order.)
    std::sort(candidates.begin(), candidates.end(),
              [](const Offer* a, const Offer* b)
              { return a->CupNumber != b->CupNumber ? a->CupNumber < b->CupNumber : a < b; });
    // One frame more than a press needs, plus the margin. With frames of 0.02 s that is 3 * 0.02 +
    // 0.5 = 0.56 s.
    const float lastMoment =
        static_cast<float>(FramesUntilAPressActs + 1) * Engine::Time::DeltaTime() + LastMomentSeconds;
    const Offer* firstClear = nullptr;
    const Offer* lastResort = nullptr;
    for (const Offer* offer : candidates)
    {
        const bool clear = IsWayClear(*offer);
        const auto runInto = TimeUntilRunInto(*offer);
        // A clear way out for a cup that would be hit beats everything else. If cups 2 and 5 are
        // both clear but only 5 would be run into, 5 goes; if neither would be, 2 goes.
        if (clear && runInto.has_value())
        {
            return offer;
        }
        firstClear = firstClear == nullptr && clear ? offer : firstClear;
        // Used only when no candidate has a clear way: the lowest-numbered cup that would be hit
        // within the last moment.
        lastResort =
            lastResort == nullptr && runInto.has_value() && *runInto < lastMoment ? offer : lastResort;
    }
    return firstClear != nullptr ? firstClear : lastResort;
}

// The course the cup would take if this button were pressed now, or nothing when its present belt
// or the target belt has no plan.
std::optional<CupCourse> AutoplayPlayer::CourseIfPressed(const Offer& offer) const
{
    const Coffee* cup = offer.Cup.Get();
    if (cup == nullptr || _forecast.PlanOf(cup->Path()) == nullptr)
    {
        return std::nullopt;
    }
    CupCourse course;
    course.Speed = cup->Speed();
    course.StartDelay = static_cast<float>(FramesUntilAPressActs) * Engine::Time::DeltaTime();
    course.Blind = !cup->DetectionEnabled();
    course.Plan = offer.IsSwitch ? _forecast.PlanOf(offer.Toward.Get()) : _forecast.PlanOf(cup->Path());
    if (course.Plan == nullptr)
    {
        return std::nullopt;
    }
    // A switched cup starts at the beginning of its new belt; a released one goes on from where it
    // stands.
    course.From = offer.IsSwitch ? 0.0f : cup->CurrentPosition();
    // Searching from beyond the present stop keeps the cup from being held there again. The belt's
    // length caps the result: on a belt of length 10, a next stop of 14 becomes 10.
    course.Hold = std::min(course.Plan->NextStop(PastStopAt(course.From)), course.Plan->Length);
    return course;
}

// Courses of all other cups, given that this cup starts moving after startDelay. Cups queued
// behind it wait for it instead of driving into it, provided both have detection enabled.
std::vector<CupCourse> AutoplayPlayer::CoursesAround(const Coffee& cup, float startDelay) const
{
    struct Follower
    {
        CupCourse Course;
        float Distance;
    };
    std::vector<CupCourse> others;
    std::vector<Follower> queue; // cups behind this one on its belt that see it
    const float at = cup.CurrentPosition();
    for (const SeenCup& seen : _cups)
    {
        const Coffee* other = seen.Cup.Get();
        if (other == nullptr || other == &cup)
        {
            continue;
        }
        auto course = CourseOf(*other);
        if (!course.has_value())
        {
            continue;
        }
        if (cup.DetectionEnabled() && other->DetectionEnabled() && other->Path() == cup.Path() &&
            !course->StandsAt.has_value() && other->CurrentPosition() < at)
        {
            queue.push_back({*course, other->CurrentPosition()});
            continue;
        }
        others.push_back(*course);
    }
    // A queue behind a cup that sees it moves on only when that cup does.
    std::sort(queue.begin(), queue.end(),
              [](const Follower& a, const Follower& b) { return a.Distance > b.Distance; });
    float leader = at;
    float leaderDelay = startDelay;
    for (Follower& follower : queue)
    {
        // With the cup at 5.0 and followers at 4.2, 3.4 and 1.0, the first two gaps are 0.8, so
        // both inherit the delay. The third gap is 2.4, so that cup keeps its own start.
        if (leader - follower.Distance <= QueueSpacing)
        {
            follower.Course.StartDelay = std::max(follower.Course.StartDelay, leaderDelay);
            leaderDelay = follower.Course.StartDelay;
            leader = follower.Distance;
        }
        others.push_back(follower.Course);
    }
    return others;
}

// No course counts as not clear. The check on mover also guards the cup, because CourseIfPressed
// gives nothing when the cup is gone.
bool AutoplayPlayer::IsWayClear(const Offer& offer) const
{
    const auto mover = CourseIfPressed(offer);
    return mover.has_value() &&
           AutoplayForecast::IsWayClear(*mover, CoursesAround(*offer.Cup, mover->StartDelay));
}

// Forecasts the cup standing still. Passing the whole horizon as the delay holds its queue back
// for that long, so followers that see it are not taken for a threat. The offer's cup must still
// exist, as it does for offers just collected.
std::optional<float> AutoplayPlayer::TimeUntilRunInto(const Offer& offer) const
{
    const Coffee& cup = *offer.Cup;
    CupCourse waiting;
    waiting.StandsAt = cup.GetTransform().Position();
    waiting.Blind = !cup.DetectionEnabled();
    return AutoplayForecast::FirstTouch(waiting, CoursesAround(cup, AutoplayForecast::Horizon));
}

// Where a cup is heading as things stand, including presses that have not acted yet. A cup handed
// over has no course, as it no longer matters to the line.
std::optional<CupCourse> AutoplayPlayer::CourseOf(const Coffee& cup) const
{
    if (cup.IsHandedOver())
    {
        return std::nullopt;
    }
    CupCourse course;
    course.Blind = !cup.DetectionEnabled();
    course.Speed = cup.Speed();
    const BeltPlan* plan = _forecast.PlanOf(cup.Path());
    // A crashed cup, or one on a belt without a plan, is treated as an obstacle standing where it
    // is.
    if (cup.HasCrashed() || plan == nullptr)
    {
        course.Blind = course.Blind || cup.HasCrashed();
        course.StandsAt = cup.GetTransform().Position();
        return course;
    }
    course.Plan = plan;
    course.From = cup.CurrentPosition();
    // A cup holds at a stop from the step that begins within the stop's radius of it, unless
    // the player has let it go from there.
    float after = course.From - PathAgent::WaitingPointRadius;
    // The release counts only on the belt where it happened. The larger value wins, so once the
    // cup is well past that stop its own position decides.
    if (const SeenCup* seen = Seen(cup);
        seen != nullptr && seen->LetGoOn && seen->LetGoOn.Get() == cup.Path())
    {
        after = std::max(after, PastStopAt(seen->LetGoAt));
    }
    const auto pending = std::find_if(_pending.begin(), _pending.end(),
                                      [&](const Pending& press) { return press.Cup.Get() == &cup; });
    if (pending != _pending.end())
    {
        const std::int64_t waited = Engine::Time::FrameCount() - pending->PressedInFrame;
        // Only the frames still missing count: pressed in frame 100, the cup has one frame of
        // delay left in frame 101 and none from 102 on.
        course.StartDelay = static_cast<float>(std::max<std::int64_t>(0, FramesUntilAPressActs - waited)) *
                            Engine::Time::DeltaTime();
        if (pending->IsSwitch)
        {
            if (const BeltPlan* toward = _forecast.PlanOf(pending->Toward.Get()))
            {
                course.Plan = toward;
                course.From = 0.0f;
            }
        }
        // Set after the belt and start may have changed, so that the search begins past the stop
        // on the belt the cup will really be on.
        after = PastStopAt(course.From);
    }
    course.Hold = std::min(course.Plan->NextStop(after), course.Plan->Length);
    return course;
}

// Notes the press only if the finger went down; otherwise nothing is recorded and the same offer
// can come up again. Position and distance are stored now, before the cup moves, as WatchPending
// compares against them.
void AutoplayPlayer::Take(const Offer& offer)
{
    Engine::UI::Button* button = offer.Button.Get();
    const Coffee* cup = offer.Cup.Get();
    if (button == nullptr || cup == nullptr || !PressDown(*button))
    {
        return;
    }
    Pending pending;
    pending.Cup = offer.Cup;
    pending.Toward = offer.Toward;
    pending.IsSwitch = offer.IsSwitch;
    pending.WaitingPoint = cup->GetTransform().Position();
    pending.WaitedAt = cup->CurrentPosition();
    pending.Where = offer.Where;
    pending.PressedInFrame = Engine::Time::FrameCount();
    _pending.push_back(std::move(pending));
}

bool AutoplayPlayer::PressDown(Engine::UI::Button& button)
{
    const auto point = ScreenPointOf(button);
    if (!point.has_value() || !IsUncovered(button, *point))
    {
        return false;
    }
    _fingers.PointerPressed(0, *point);
    // Kept so that the next Update lifts the finger at the same point.
    _press = point;
    return true;
}

bool AutoplayPlayer::IsUncovered(Engine::UI::Button& button, const glm::vec2& point)
{
    // A press goes to whatever the screen shows on top there: a popup, its blocker or a
    // transition may cover the button for a while.
    auto* events = Engine::UI::EventSystem::Current();
    if (events == nullptr)
    {
        return false;
    }
    events->RaycastAll(point, _hits);
    // Only the topmost hit counts. It may be a child of the button, such as its label, so the walk
    // goes up through the parents; no hit at all means no press.
    for (const Engine::Object* hit = _hits.empty() ? nullptr : _hits.front().HitObject; hit != nullptr;
         hit = hit->ParentObject())
    {
        if (hit == &button.GetObject())
        {
            return true;
        }
    }
    return false;
}

void AutoplayPlayer::Report(AutoplayEvent::Kind what, std::string text)
{
    if (!_listener)
    {
        return;
    }
    AutoplayEvent event;
    event.What = what;
    event.Level = _level;
    event.Seconds = LevelSeconds();
    event.Text = std::move(text);
    event.Deliveries = _deliveries;
    _listener(event);
}

// Zero means the cup has not been numbered yet, which is how WatchCups recognises new ones.
int AutoplayPlayer::NumberOf(const Coffee& cup) const
{
    const SeenCup* seen = Seen(cup);
    return seen != nullptr ? seen->Number : 0;
}

// Cups are matched by identity. The pointer leads into _cups, so do not keep it across an addition
// or a clear.
const AutoplayPlayer::SeenCup* AutoplayPlayer::Seen(const Coffee& cup) const
{
    const auto seen = std::find_if(_cups.begin(), _cups.end(),
                                   [&](const SeenCup& known) { return known.Cup.Get() == &cup; });
    return seen != _cups.end() ? &*seen : nullptr;
}

AutoplayPlayer::SeenCup* AutoplayPlayer::Seen(const Coffee& cup)
{
    const auto seen = std::find_if(_cups.begin(), _cups.end(),
                                   [&](const SeenCup& known) { return known.Cup.Get() == &cup; });
    return seen != _cups.end() ? &*seen : nullptr;
}

// Keeps CollectOffers from offering a cup whose last press may still take effect.
bool AutoplayPlayer::HasPending(const Coffee& cup) const
{
    return std::any_of(_pending.begin(), _pending.end(),
                       [&](const Pending& pending) { return pending.Cup.Get() == &cup; });
}

} // namespace App
