// The frame loop of the windowed game. On the desktop it calls the frame function until it
// returns false, then the finish function, and returns. In a browser a blocking loop would
// freeze the page, so each frame is one of the browser's animation frames instead: the call
// returns to the browser at once and never comes back, and the finish function runs after the
// last frame. Whatever the frame function uses must therefore be owned by it, not by the caller.
#pragma once

#include <functional>

namespace Engine::Platform
{

class FrameLoop
{
public:
    static void Run(std::function<bool()> frame, std::function<void()> finish);
};

} // namespace Engine::Platform
