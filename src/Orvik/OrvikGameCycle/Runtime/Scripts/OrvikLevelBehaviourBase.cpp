/*
 * Raises a level's Initialized and Started events; on initialisation an optional sky colour
 * reaches the main camera first, so listeners run after it is set.
 */
#include "Orvik/OrvikGameCycle/Runtime/Scripts/OrvikLevelBehaviourBase.h"

#include "Engine/Assets/FieldReader.h"
#include "Engine/Render/Camera.h"

namespace Orvik::OrvikGameCycle::Runtime::Scripts
{

void OrvikLevelBehaviourBase::SetIsInitialized(bool value)
{
    // Stored before the event is raised, so a listener that asks IsInitialized already gets true.
    _isInitialized = value;
    if (value)
    {
        Initialized.Invoke();
    }
}

void OrvikLevelBehaviourBase::Initialize()
{
    // The engine's sky is the main camera's clear colour.
    if (_skybox.has_value())
    {
        if (Engine::Camera* camera = Engine::Camera::Main())
        {
            camera->SetBackgroundColor(*_skybox);
        }
    }
    SetIsInitialized(true);
}

void OrvikLevelBehaviourBase::StartLevel()
{
    Started.Invoke();
}

void OrvikLevelBehaviourBase::Reflect(Engine::FieldReader& reader)
{
    reader.Field("_skybox", _skybox);
}

} // namespace Orvik::OrvikGameCycle::Runtime::Scripts
