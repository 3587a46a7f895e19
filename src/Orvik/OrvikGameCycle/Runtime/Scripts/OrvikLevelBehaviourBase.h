// Root component of a level object: the level manager creates the level from its
// template, then initialises and starts it. Games derive their own level root from it.
// The level object belongs to the game scene and ends with it.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Math.h"

#include <optional>

namespace Orvik::OrvikGameCycle::Runtime::Scripts
{

class OrvikLevelBehaviourBase : public Engine::Component
{
public:
    Engine::Event<> Initialized;
    Engine::Event<> Started;
    Engine::Event<bool> Completed; // isSuccess

    bool IsInitialized() const { return _isInitialized; }
    // Setting true raises Initialized (every time); setting false only stores it.
    void SetIsInitialized(bool value);

    // Puts up the level's sky, then marks the level initialised.
    virtual void Initialize();
    // Raises Started.
    virtual void StartLevel();
    // Room for a level to let go of what it holds before it is thrown away.
    virtual void DoBeforeDispose() {}

    void Complete(bool isSuccess) { Completed.Invoke(isSuccess); }

    // The colour the main camera clears to while the level plays; empty keeps the scene's.
    const std::optional<glm::vec4>& Skybox() const { return _skybox; }

    void Reflect(Engine::FieldReader& reader) override;

protected:
    OrvikLevelBehaviourBase() = default;

private:
    std::optional<glm::vec4> _skybox;
    bool _isInitialized = false;
};

} // namespace Orvik::OrvikGameCycle::Runtime::Scripts
