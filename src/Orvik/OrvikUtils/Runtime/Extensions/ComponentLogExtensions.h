// Studio log calls on a component: the message is prefixed "[<full type name>]: ".
#pragma once

#include "Engine/Core/Component.h"

#include <string_view>

namespace Orvik::OrvikUtils::Runtime::Extensions
{

void OrvikLog(const Engine::Component& component, std::string_view message);
void OrvikLogError(const Engine::Component& component, std::string_view message);
void OrvikLogWarning(const Engine::Component& component, std::string_view message);
void OrvikLogSuccess(const Engine::Component& component, std::string_view message);

} // namespace Orvik::OrvikUtils::Runtime::Extensions
