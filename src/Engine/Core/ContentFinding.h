#pragma once

// Turns what a component's own check raised into an asset finding that names the place its
// content was written (the file and JSON pointer it remembers), so an author knows what to edit.
// Used by the template build, the asset check and the world's wake-time checks alike.

#include "Engine/Core/Exceptions.h"

#include <exception>
#include <string>

namespace Engine
{

class Component;

// The finding at the component's own file and pointer, else at `file` and `pointer`.
AssetException ContentFinding(const Component& component, const std::exception& error,
                              const std::string& file, const std::string& pointer);

} // namespace Engine
