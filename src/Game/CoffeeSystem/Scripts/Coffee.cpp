#include "Game/CoffeeSystem/Scripts/Coffee.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Transform.h"
#include "Engine/Log/Log.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/ShapeRenderer.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/SpriteLibrary.h"
#include "Game/CoffeeSystem/Scripts/CoffeeManager.h"
#include "Game/CoffeeSystem/Scripts/CustomerBehaviour.h"
#include "Game/Cpi/CpiManager.h"
#include "Game/GameSystem/Scripts/CustomSceneManager.h"
#include "Game/HapticSystem/Scripts/HapticController.h"
#include "Game/SoundSystem/Scripts/SoundController.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"

namespace Game::CoffeeSystem::Scripts
{

namespace
{
constexpr float DirectionEpsilon = 0.00001f;

const std::string NoArt;

CustomerBehaviour* CurrentCustomer()
{
    const Engine::Ref<Cpi::CpiManager> queue = Cpi::CpiManager::Instance();
    return queue ? queue->CurrentCustomer() : nullptr;
}
} // namespace

void Coffee::Reflect(Engine::FieldReader& reader)
{
    PathAgent::Reflect(reader);
    reader.Field("_cream", _cream)
        .Field("_latteArts", _latteArts)
        .Field("_coffeeImage", _coffeeImage)
        .Field("_rb", _rb)
        .Field("_collider", _collider)
        .Field("_crashHaptic", _crashHaptic);
    for (const std::string& art : _latteArts)
    {
        if (Engine::UI::SpriteLibrary::Instance().Find(art) == nullptr)
        {
            reader.FailField("_latteArts", "unknown sprite '" + art + "'");
        }
    }
}

void Coffee::Validate() const
{
    // Zones, the exit trigger and other cups find the cup on the collider's own object.
    const auto onThisObject = [this](const Engine::Component* component)
    { return component == nullptr || &component->GetObject() == &GetObject(); };
    if (!onThisObject(_rb.Get()) || !onThisObject(_collider.Get()))
    {
        throw Engine::AssetException("Coffee on '" + GetObject().HierarchyPath() +
                                     "' must have its _rb and _collider on its own object");
    }
}

const std::string& Coffee::CurrentArt() const
{
    const Engine::UI::Image* image = _coffeeImage.Get();
    return image != nullptr ? image->SpriteName() : NoArt;
}

void Coffee::ChangeArt()
{
    Engine::UI::Image* image = _coffeeImage.Get();
    if (image == nullptr)
    {
        return;
    }
    if (_latteArts.empty())
    {
        image->SetSprite(static_cast<const Engine::Render::Texture*>(nullptr));
        return;
    }
    const int index = Engine::Random::Range(0, static_cast<int>(_latteArts.size()));
    image->SetSprite(_latteArts[static_cast<std::size_t>(index)]);
}

void Coffee::FillCream()
{
    _fillCreamTween.Kill();
    if (Engine::Object* cream = _cream.Get())
    {
        _fillCreamTween = Engine::Tween::ScaleY(cream->GetTransform(), 1.0f, FillCreamDuration)
                              .SetEase(Engine::Tween::Ease::InOutSine);
    }
}

void Coffee::PlayShakeInnerTween()
{
    _shakeImageTween.Kill();
    Engine::UI::Image* image = _coffeeImage.Get();
    if (image == nullptr)
    {
        return;
    }
    Engine::Transform& picture = image->GetTransform();
    _shakeImageTween =
        Engine::Tween::ShakeRotation(picture, ShakeImageDuration, glm::vec3(ShakeImageStrength),
                                     ShakeImageVibrato, ShakeImageRandomness, true)
            .SetEase(Engine::Tween::Ease::Linear)
            .OnComplete(
                [target = Engine::Ref<Engine::UI::Image>(image)]
                {
                    if (Engine::UI::Image* live = target.Get())
                    {
                        live->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
                    }
                });
}

void Coffee::OnTriggerEnter(Engine::Physics::Collider& other)
{
    // A cup on its way to a customer has left the line; its collider only lingers until the
    // end of the frame.
    if (DetectionEnabled() || _handedOver)
    {
        return;
    }
    Coffee* otherCoffee = other.GetObject().GetComponent<Coffee>();
    if (otherCoffee == nullptr || otherCoffee == this || otherCoffee->_handedOver)
    {
        return;
    }
    // Both cups see the contact; the player hears and feels the crash once.
    const bool firstContact = !_crashed && !otherCoffee->_crashed;
    OnCrashedWithOtherCoffee(*otherCoffee);
    if (firstContact)
    {
        SoundSystem::Controllers::SoundController::IfRunning([](auto& sound) { sound.PlayCrashSound(); });
        HapticSystem::Controllers::HapticController::PlayIfRunning(_crashHaptic);
    }
}

void Coffee::OnCrashedWithOtherCoffee(Coffee& otherCoffee)
{
    otherCoffee.BecomeLooseBody();
    BecomeLooseBody();

    const glm::vec3 position = GetTransform().Position();
    const glm::vec3 otherPosition = otherCoffee.GetTransform().Position();
    const glm::vec3 apart = otherPosition - position;
    const float length = glm::length(apart);
    const glm::vec3 direction = length > DirectionEpsilon ? apart / length : glm::vec3(0.0f);
    // Pushed above the middle, so the cups tip as they fly apart.
    if (Engine::Physics::Rigidbody* body = otherCoffee._rb.Get())
    {
        body->AddForceAtPosition(CrashImpulse * direction,
                                 otherPosition + CrashImpulseHeight * otherCoffee.GetTransform().Up());
    }
    if (Engine::Physics::Rigidbody* body = _rb.Get())
    {
        body->AddForceAtPosition(-CrashImpulse * direction,
                                 position + CrashImpulseHeight * GetTransform().Up());
    }
    Stop();
    otherCoffee.Stop();
    MarkCrashed();
    otherCoffee.MarkCrashed();
    RequestDefeat(0.5f * (position + otherPosition));
}

void Coffee::HoldStill()
{
    if (Engine::Physics::Rigidbody* body = _rb.Get(); body != nullptr && !body->IsKinematic())
    {
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
        body->SetIsKinematic(true);
    }
}

void Coffee::MarkCrashed()
{
    // Both cups of a crash turn red, so the player sees which two touched.
    if (Engine::Transform* body = CoffeeBody())
    {
        if (auto* shape = body->GetObject().GetComponent<Engine::Render::ShapeRenderer>())
        {
            shape->SetColor(CrashedColor);
        }
    }
}

void Coffee::BecomeLooseBody()
{
    _crashed = true;
    if (Engine::Physics::Rigidbody* body = _rb.Get())
    {
        body->SetIsKinematic(false);
    }
    if (Engine::Physics::Collider* collider = _collider.Get())
    {
        collider->SetIsTrigger(false);
    }
}

void Coffee::RequestDefeat(const glm::vec3& crashPoint)
{
    // The level's coffee manager lets only the level's first end through; a cup outside a
    // managed level asks the UI directly.
    if (const Engine::Ref<CoffeeManager> manager = CoffeeManager::Instance();
        manager && !manager->IsDestroying())
    {
        manager->RequestLevelEnd(DefeatPopupKey, crashPoint);
        return;
    }
    // While the scene restarts its level has ended and the cups still rolling go with it: their
    // crash must not greet the next level with a defeat.
    if (GameSystem::Scripts::CustomSceneManager::IsRestarting())
    {
        Engine::Log::Info("Coffee: a crash while the scene restarts ends nothing");
        return;
    }
    if (const auto ui = OrvikUi::Runtime::Scripts::OrvikUIController::Instance())
    {
        ui->OpenPopupWithName(DefeatPopupKey);
    }
}

void Coffee::SendToCustomer()
{
    if (_handedOver)
    {
        return;
    }
    CustomerBehaviour* customer = CurrentCustomer();
    Engine::Object* hand = customer != nullptr ? customer->Hand.Get() : nullptr;
    if (hand == nullptr)
    {
        // Every customer has been served: nobody can take the cup, so it stays on the line.
        if (!_warnedNoCustomer)
        {
            _warnedNoCustomer = true;
            Engine::Log::Warning(
                "Coffee '" + GetObject().Name() +
                "' reached the counter with no customer left to serve; it stays on the line");
        }
        return;
    }
    _handedOver = true;
    SetEnabled(false);
    if (Engine::Physics::Rigidbody* body = _rb.Get())
    {
        Engine::Destroy(*body);
    }
    if (Engine::Physics::Collider* collider = _collider.Get())
    {
        Engine::Destroy(*collider);
    }
    // The hand's position now: a customer who walks off mid-jump is not followed.
    _jumpTween =
        Engine::Tween::Jump(GetTransform(), hand->GetTransform().Position(), JumpPower, 1, JumpDuration)
            .OnComplete(
                [self = Engine::Ref<Coffee>(this)]
                {
                    if (Coffee* coffee = self.Get())
                    {
                        coffee->LandInHand();
                    }
                });
}

void Coffee::LandInHand()
{
    // Whoever is at the counter now takes it, which need not be the customer it jumped to.
    if (CustomerBehaviour* customer = CurrentCustomer())
    {
        customer->ReceiveShape(GetTransform());
    }
    else
    {
        Engine::Log::Warning("Coffee '" + GetObject().Name() +
                             "' landed after the last customer was served; nobody received it");
    }
    Engine::Tween::Scale(GetTransform(), 0.0f, 0.0f);
}

} // namespace Game::CoffeeSystem::Scripts

LATTE_REGISTER_COMPONENT(Game::CoffeeSystem::Scripts::Coffee)
