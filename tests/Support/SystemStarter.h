// Starts one game system the way the system manager does (Initialize: Instance, then
// OnInitialize) without the manager's configuration, for tests of a single system
// created from a template or added to an object by hand.
#pragma once

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Object.h"
#include "Engine/Runtime/Application.h"

#include <string>

namespace Testing
{

// Initialize is protected; a class derived from the system may name it and call it on any
// instance through a member pointer.
template <class System> void InitializeSystem(System& system)
{
    struct Access : System
    {
        static void Run(System& target)
        {
            auto initialize = &Access::Initialize;
            (target.*initialize)();
        }
    };
    Access::Run(system);
}

// Instantiates a template whose root carries the system and initialises it.
template <class System> System& StartSystemFromTemplate(const std::string& templatePath)
{
    Engine::Object& object =
        Engine::Instantiate(Engine::Application::Current().Assets().GetTemplate(templatePath));
    auto* system = object.GetComponent<System>();
    if (system == nullptr)
    {
        throw Engine::InvalidOperationException("Template '" + templatePath + "' has no such system.");
    }
    InitializeSystem(*system);
    return *system;
}

} // namespace Testing
