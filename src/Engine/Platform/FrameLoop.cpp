/*
 * Calls a frame function until it returns false, then an optional finish function: in a plain loop
 * on the desktop, or from a browser callback whose state lives on the heap.
 */
#include "Engine/Platform/FrameLoop.h"

#include <memory>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace Engine::Platform
{

#ifdef __EMSCRIPTEN__
namespace
{
struct Loop
{
    std::function<bool()> Frame;
    std::function<void()> Finish;
};

void RunOneFrame(void* argument)
{
    auto* loop = static_cast<Loop*>(argument);
    if (loop->Frame())
    {
        return;
    }
    emscripten_cancel_main_loop();
    // Takes ownership only after the loop is cancelled, so no later frame uses the freed Loop; it
    // is deleted once Finish is done.
    std::unique_ptr<Loop> finished(loop);
    if (finished->Finish)
    {
        finished->Finish();
    }
}
} // namespace

void FrameLoop::Run(std::function<bool()> frame, std::function<void()> finish)
{
    // Paced by the browser's animation frames (0), and never returning (1).
    emscripten_set_main_loop_arg(&RunOneFrame, new Loop{std::move(frame), std::move(finish)}, 0, 1);
}
#else
void FrameLoop::Run(std::function<bool()> frame, std::function<void()> finish)
{
    while (frame())
    {
    }
    if (finish)
    {
        finish();
    }
}
#endif

} // namespace Engine::Platform
