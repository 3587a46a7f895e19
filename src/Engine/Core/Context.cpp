/*
 * Holds the pointer to the one current Context, set on construction and cleared on destruction,
 * and answers lookups by type with a linear scan of its service and roster lists. A missing
 * service gives null or an exception, whereas a missing roster is made on the spot. Teardown hooks
 * are kept outside the Context, so one registration serves each application run in the process.
 */
#include "Engine/Core/Context.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Log/Log.h"
#include "Engine/Log/TypeName.h"

namespace Engine
{

namespace
{
struct TeardownHook
{
    std::string Name;
    std::function<void()> Run;
};

std::vector<TeardownHook>& TeardownHooks()
{
    // Built on first use, so static initialisers in other source files can register hooks whatever
    // order they run in.
    static std::vector<TeardownHook> hooks;
    return hooks;
}
} // namespace

Context::Context()
{
    if (_current != nullptr)
    {
        // Throwing from the constructor means this object's destructor never runs, so the running
        // application stays current.
        throw InvalidOperationException("An application is already running.");
    }
    _current = this;
}

Context::~Context()
{
    _current = nullptr;
}

Context& Context::Current()
{
    if (_current == nullptr)
    {
        throw InvalidOperationException("No application is running.");
    }
    return *_current;
}

void* Context::FindService(const std::type_info& type) const
{
    for (const auto& [offered, service] : _services)
    {
        if (offered == type)
        {
            return service;
        }
    }
    return nullptr;
}

void* Context::RequireService(const std::type_info& type) const
{
    if (void* service = FindService(type))
    {
        return service;
    }
    throw InvalidOperationException("The application offers no " + Demangle(type.name()) + ".");
}

Context::RosterBase& Context::FindRoster(const std::type_info& type, std::unique_ptr<RosterBase> (*make)())
{
    for (auto& [kept, roster] : _rosters)
    {
        if (kept == type)
        {
            return *roster;
        }
    }
    // Each roster sits behind a unique_ptr, so references returned earlier survive growth of this
    // vector.
    return *_rosters.emplace_back(type, make()).second;
}

void Context::RegisterTeardownHook(std::string name, std::function<void()> hook)
{
    TeardownHooks().push_back({std::move(name), std::move(hook)});
}

void Context::RunTeardownHooks()
{
    for (const auto& hook : TeardownHooks())
    {
        try
        {
            hook.Run();
        }
        catch (...)
        {
            Log::CurrentException();
        }
    }
}

} // namespace Engine
