// The device a window picks, set by hand (LATTE_RENDERER) for one scope, and put back as it
// was when the scope ends: for the window's own tests and for the game's runs they start.
#pragma once

#include <cstdlib>
#include <string>

namespace Testing
{

// nullptr: no choice, the window picks as it would by default.
class ScopedDeviceChoice
{
public:
    explicit ScopedDeviceChoice(const char* choice)
    {
        if (const char* previous = std::getenv("LATTE_RENDERER"))
        {
            _previous = previous;
            _had = true;
        }
        if (choice != nullptr)
        {
            setenv("LATTE_RENDERER", choice, 1);
        }
        else
        {
            unsetenv("LATTE_RENDERER");
        }
    }
    ~ScopedDeviceChoice()
    {
        if (_had)
        {
            setenv("LATTE_RENDERER", _previous.c_str(), 1);
        }
        else
        {
            unsetenv("LATTE_RENDERER");
        }
    }
    ScopedDeviceChoice(const ScopedDeviceChoice&) = delete;
    ScopedDeviceChoice& operator=(const ScopedDeviceChoice&) = delete;

private:
    std::string _previous;
    bool _had = false;
};

} // namespace Testing
