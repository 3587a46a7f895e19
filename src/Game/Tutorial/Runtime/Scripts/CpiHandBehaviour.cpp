/*
 * Polls the keyboard once per frame to switch a hand object on or off, and moves this component's
 * own object to the pointer while it is on.
 */
#include "Game/Tutorial/Runtime/Scripts/CpiHandBehaviour.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Object.h"
#include "Engine/Input/Input.h"
#include "Engine/Runtime/Application.h"

namespace Game::Tutorial::Runtime::Scripts
{

void CpiHandBehaviour::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_hand", _hand);
}

void CpiHandBehaviour::Awake()
{
    // The hand starts hidden, whatever active state it was authored with.
    ToggleHand(false);
}

void CpiHandBehaviour::Update()
{
    const Engine::Input& input = Engine::Application::Current().GetInput();
    // Both keys in one frame: S, tested second, wins and the hand stays off.
    if (input.GetKeyDown(Engine::Key::A))
    {
        ToggleHand(true);
    }
    if (input.GetKeyDown(Engine::Key::S))
    {
        ToggleHand(false);
    }
    // Tested after the keys, so the frame that turns the hand on already places it at the pointer.
    if (_isOn)
    {
        const glm::vec2 pointer = input.MousePosition();
        GetTransform().SetPosition(glm::vec3(pointer.x, pointer.y, 0.0f));
    }
}

void CpiHandBehaviour::ToggleHand(bool isEnabled)
{
    _isOn = isEnabled;
    if (Engine::Object* hand = _hand.Get())
    {
        hand->SetActive(isEnabled);
    }
}

} // namespace Game::Tutorial::Runtime::Scripts

LATTE_REGISTER_COMPONENT(Game::Tutorial::Runtime::Scripts::CpiHandBehaviour)
