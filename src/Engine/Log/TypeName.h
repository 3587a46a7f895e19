// Readable C++ type names, used for log prefixes and for a system's Name.
#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

namespace Engine
{

// Demangles a name from typeid(...).name(): "Game::CoffeeSystem::Scripts::Coffee".
std::string Demangle(const char* mangled);

// The last segment of a qualified name: "Coffee" for "Game::CoffeeSystem::Scripts::Coffee".
std::string_view SimpleName(std::string_view qualified);

template <class T> std::string TypeNameOf()
{
    return Demangle(typeid(T).name());
}

} // namespace Engine
