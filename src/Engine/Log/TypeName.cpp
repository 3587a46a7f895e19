/*
 * Turns the compiler's type names into readable ones and shortens a qualified name to its last
 * segment.
 */
#include "Engine/Log/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace Engine
{

std::string Demangle(const char* mangled)
{
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with std::free.
    std::unique_ptr<char, void (*)(void*)> result(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                  std::free);
    // A name that can't be demangled is returned unchanged.
    return status == 0 && result ? std::string(result.get()) : std::string(mangled);
}

std::string_view SimpleName(std::string_view qualified)
{
    // Template arguments may hold "::" too; only look before the first '<'.
    const auto templateStart = qualified.find('<');
    const auto head = qualified.substr(0, templateStart);
    const auto separator = head.rfind("::");
    // "A::List<B::C>" gives "List<B::C>". The result views the caller's text and must not outlive
    // it.
    return separator == std::string_view::npos ? qualified : qualified.substr(separator + 2);
}

} // namespace Engine
