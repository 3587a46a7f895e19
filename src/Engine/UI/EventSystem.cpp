/*
 * Turns mouse and touch input into enter, exit, down, up and click calls on UI objects. Update
 * feeds each pointer's state, kept by id between frames, into Press, Hover and Release; these find
 * the top hit through RaycastAll and climb from it to the nearest object with a fitting handler.
 * What Press records decides who gets the up call and whether Release may send a click. Enabled
 * systems sit in a roster of the running application, whose last entry is the current one.
 */
#include "Engine/UI/EventSystem.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Core/Context.h"
#include "Engine/Core/Object.h"
#include "Engine/Input/Input.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/PointerHandlers.h"

#include <algorithm>

LATTE_REGISTER_COMPONENT(Engine::UI::EventSystem)

namespace Engine::UI
{

namespace
{
// The running application's enabled event systems, the last enabled last.
std::vector<EventSystem*>& EnabledSystems()
{
    return Context::Current().Roster<EventSystem>();
}

template <class Handler> bool HasHandler(const Object& object)
{
    for (const auto& component : object.Components())
    {
        // A disabled or dying handler does not count, so FindHandler climbs past it and an
        // ancestor can take the event.
        if (dynamic_cast<Handler*>(component.get()) != nullptr && component->IsActiveAndEnabled() &&
            !component->IsDestroying())
        {
            return true;
        }
    }
    return false;
}

// The object itself or its nearest ancestor with an active handler of that kind.
template <class Handler> Object* FindHandler(Object* start)
{
    for (Object* current = start; current != nullptr; current = current->ParentObject())
    {
        if (HasHandler<Handler>(*current))
        {
            return current;
        }
    }
    return nullptr;
}

// Calls every active handler of that kind on the object; false when it has none.
template <class Handler, class Call> bool Execute(Object* object, Call call)
{
    if (object == nullptr)
    {
        return false;
    }
    bool handled = false;
    // Index loop: a handler may add components.
    const auto& components = object->Components();
    for (std::size_t i = 0; i < components.size(); ++i)
    {
        Component* component = components[i].get();
        auto* handler = dynamic_cast<Handler*>(component);
        if (handler != nullptr && component->IsActiveAndEnabled() && !component->IsDestroying())
        {
            call(*handler);
            handled = true;
        }
    }
    return handled;
}

// Overlay canvases draw after world-space ones; within a kind, higher sort orders later.
bool DrawsBefore(const Canvas* a, const Canvas* b)
{
    if (a->IsWorldSpace() != b->IsWorldSpace())
    {
        // The kind outranks the sort order: a world-space canvas of order 10 still draws before an
        // overlay canvas of order 0.
        return a->IsWorldSpace();
    }
    return a->SortOrder() < b->SortOrder();
}
} // namespace

EventSystem::~EventSystem()
{
    // Covers destruction while still registered; after OnDisable the flag is already false and the
    // roster is left alone.
    Unregister();
}

EventSystem* EventSystem::Current()
{
    const auto& systems = Context::CurrentRoster<EventSystem>();
    return systems.empty() ? nullptr : systems.back();
}

void EventSystem::OnEnable()
{
    // The flag keeps this system in the roster once, even if OnEnable runs again.
    if (!_registered)
    {
        _registered = true;
        EnabledSystems().push_back(this);
    }
    UiRaycaster::SetCurrent(this);
}

void EventSystem::RaycastAll(glm::vec2 screenPosition, std::vector<UiRaycastHit>& hits)
{
    // Goes through the member list, so an earlier result in _hits is overwritten, while the
    // caller's `hits` keeps what it held.
    RaycastAll(screenPosition, _hits);
    for (const RaycastResult& result : _hits)
    {
        hits.push_back({result.HitObject, result.Layer});
    }
}

void EventSystem::OnDisable()
{
    // Pressed objects get their up call first, while this system is still in the roster.
    ReleaseAll();
    Unregister();
}

void EventSystem::Unregister()
{
    if (_registered)
    {
        _registered = false;
        if (Context::HasCurrent())
        {
            std::erase(EnabledSystems(), this);
        }
    }
    // Must follow the removal above, or Current() could hand back this very system. With none
    // left, the ray caster becomes nullptr.
    if (UiRaycaster::Current() == this)
    {
        UiRaycaster::SetCurrent(Current());
    }
}

void EventSystem::RaycastAll(const glm::vec2& screenPoint, std::vector<RaycastResult>& results)
{
    results.clear();
    const auto& application = Context::Current();
    const int width = application.ScreenWidth();
    const int height = application.ScreenHeight();

    // Insertion sort: stable, allocation-free, and there are only a few canvases.
    _canvases.assign(Canvas::EnabledCanvases().begin(), Canvas::EnabledCanvases().end());
    // Only a canvas that strictly draws before its neighbour moves forward, so canvases of equal
    // kind and order keep their roster order.
    for (std::size_t i = 1; i < _canvases.size(); ++i)
    {
        Canvas* canvas = _canvases[i];
        std::size_t j = i;
        for (; j > 0 && DrawsBefore(canvas, _canvases[j - 1]); --j)
        {
            _canvases[j] = _canvases[j - 1];
        }
        _canvases[j] = canvas;
    }

    // Canvas pixels count y from the top: on a screen 960 high, a point at y 100 becomes 860.
    const glm::vec2 pixel{screenPoint.x, static_cast<float>(height) - screenPoint.y};
    // Visits the canvas drawn last first, so its hits lead the list. Layout is updated before the
    // ray cast so that hits are tested against the current screen size.
    for (auto it = _canvases.rbegin(); it != _canvases.rend(); ++it)
    {
        const std::size_t first = results.size();
        (*it)->UpdateLayout(width, height);
        (*it)->Raycast(pixel, screenPoint, results);
        // Only this canvas's share is turned round, putting its last appended hit first: A, B
        // becomes B, A, behind the hits of the canvases visited before.
        std::reverse(results.begin() + static_cast<std::ptrdiff_t>(first), results.end());
    }
}

bool EventSystem::IsPointerOverUi(int pointerId)
{
    const auto& input = Context::Current().Service<Input>();
    glm::vec2 position = input.MousePosition();
    if (pointerId != PointerEventData::MousePointerId)
    {
        bool found = false;
        for (int i = 0; i < input.TouchCount() && !found; ++i)
        {
            if (input.GetTouch(i).FingerId == pointerId)
            {
                position = input.GetTouch(i).Position;
                found = true;
            }
        }
        // A finger missing from the touch list is over nothing; without this return the mouse
        // position would be tested in its place.
        if (!found)
        {
            return false;
        }
    }
    return TopHit(position) != nullptr;
}

Object* EventSystem::TopHit(const glm::vec2& screenPoint)
{
    RaycastAll(screenPoint, _hits);
    return _hits.empty() ? nullptr : _hits.front().HitObject;
}

EventSystem::PointerState& EventSystem::StateOf(int pointerId)
{
    for (PointerState& state : _pointers)
    {
        if (state.Data.PointerId == pointerId)
        {
            return state;
        }
    }
    // Growing the vector may move the other states, so a reference from an earlier call must not
    // be used after one that adds a pointer. Entries stay after a finger lifts and are reused when
    // its id returns.
    PointerState& added = _pointers.emplace_back();
    added.Data.PointerId = pointerId;
    return added;
}

void EventSystem::Update()
{
    Input& input = Context::Current().Service<Input>();
    for (PointerState& state : _pointers)
    {
        state.SeenThisFrame = false;
    }

    // Counts touches that end in this frame too, so the mouse does not press or hover in the frame
    // the last finger lifts.
    bool touching = input.TouchCount() > 0;
    for (int i = 0; i < input.TouchCount(); ++i)
    {
        const Touch& touch = input.GetTouch(i);
        PointerState& state = StateOf(touch.FingerId);
        state.SeenThisFrame = true;
        switch (touch.Phase)
        {
        case TouchPhase::Began:
            Press(state, touch.Position);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            state.Data.Position = touch.Position;
            Hover(state, TopHit(touch.Position));
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // Only an ended touch may click; a cancelled one still sends the up call. The Hover
            // that follows clears the entered object, since a lifted finger points at nothing.
            Release(state, touch.Position, touch.Phase == TouchPhase::Ended);
            Hover(state, nullptr);
            break;
        }
    }
    // A finger that vanished without an end (the touch list was cut to one) is cancelled.
    for (PointerState& state : _pointers)
    {
        if (state.Data.PointerId != PointerEventData::MousePointerId && !state.SeenThisFrame && state.Pressed)
        {
            Release(state, state.Data.Position, false);
            Hover(state, nullptr);
        }
        touching = touching || (state.Data.PointerId != PointerEventData::MousePointerId && state.Pressed);
    }

    // The platform may report a finger as the mouse as well; while fingers are down the mouse is theirs.
    PointerState& mouse = StateOf(PointerEventData::MousePointerId);
    const glm::vec2 position = input.MousePosition();
    if (!touching)
    {
        if (input.GetMouseButtonDown(0))
        {
            Press(mouse, position);
        }
        else
        {
            // Press does its own hover, so only a frame without a new press needs one here.
            mouse.Data.Position = position;
            Hover(mouse, TopHit(position));
        }
    }
    // Tested outside the touch check, so a mouse press made before a finger came down still gets
    // its release. A button pressed and let go within one frame gets both calls in this Update.
    if (input.GetMouseButtonUp(0) && mouse.Pressed)
    {
        Release(mouse, position, true);
    }
}

void EventSystem::Press(PointerState& state, const glm::vec2& position)
{
    // A press that arrives while another is open first ends the old one, without a click, so each
    // down call is paired with a release.
    if (state.Pressed)
    {
        Release(state, state.Data.Position, false);
    }
    state.Data.Position = position;
    state.Data.PressPosition = position;
    Object* hit = TopHit(position);
    // Hovering first means enter handlers run before the down handler.
    Hover(state, hit);

    // The press goes to the nearest down handler; an object that only clicks still takes it.
    Object* pressed = FindHandler<IPointerDownHandler>(hit);
    Object* click = FindHandler<IPointerClickHandler>(hit);
    if (pressed == nullptr)
    {
        pressed = click;
    }
    // Set even when nothing was hit, so that the release still runs and resets the state. All of
    // it is stored before the down handler is called, which therefore sees the finished event
    // data.
    state.Pressed = true;
    state.Press = pressed;
    state.Click = click;
    state.Data.PointerPress = pressed;
    state.Data.EligibleForClick = click != nullptr;
    Execute<IPointerDownHandler>(pressed,
                                 [&](IPointerDownHandler& handler) { handler.OnPointerDown(state.Data); });
}

void EventSystem::Release(PointerState& state, const glm::vec2& position, bool allowClick)
{
    if (!state.Pressed)
    {
        return;
    }
    // Cleared before any handler runs: if the up handler disables this system, ReleaseAll comes
    // back here and returns at the check above instead of sending a second up call.
    state.Pressed = false;
    state.Data.Position = position;
    Object* pressed = state.Press.Get();
    Object* click = state.Click.Get();
    state.Data.PointerPress = pressed;
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& handler) { handler.OnPointerUp(state.Data); });

    // The ray cast comes after the up handler, so the click is judged by the UI as that handler
    // left it.
    Object* over = allowClick ? TopHit(position) : nullptr;
    if (allowClick)
    {
        Hover(state, over);
    }
    // Compares click handlers, not the graphics hit: pressing a button's label and releasing on
    // its background both lead to the button and count as a click. Releasing over another handler
    // sends none.
    if (allowClick && state.Data.EligibleForClick && click != nullptr &&
        FindHandler<IPointerClickHandler>(over) == click)
    {
        Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& handler)
                                      { handler.OnPointerClick(state.Data); });
    }
    // Reset only after the click, so its handler still finds the pressed object in the event data.
    state.Press.Reset();
    state.Click.Reset();
    state.Data.PointerPress = nullptr;
    state.Data.EligibleForClick = false;
}

void EventSystem::Hover(PointerState& state, Object* over)
{
    Object* previous = state.Enter.Get();
    // An unchanged top hit sends nothing, so a resting pointer does not repeat enter calls each
    // frame.
    if (previous == over)
    {
        return;
    }
    // Stored before the calls, so the exit handler already sees the new object in PointerEnter,
    // and a nested Hover compares against it.
    state.Enter = over;
    state.Data.PointerEnter = over;
    Execute<IPointerExitHandler>(FindHandler<IPointerExitHandler>(previous),
                                 [&](IPointerExitHandler& handler) { handler.OnPointerExit(state.Data); });
    Execute<IPointerEnterHandler>(FindHandler<IPointerEnterHandler>(over),
                                  [&](IPointerEnterHandler& handler) { handler.OnPointerEnter(state.Data); });
}

void EventSystem::ReleaseAll()
{
    for (PointerState& state : _pointers)
    {
        // Uses the last known position and allows no click, so no ray cast is made; pointers that
        // are not pressed return at once.
        Release(state, state.Data.Position, false);
    }
}

} // namespace Engine::UI
