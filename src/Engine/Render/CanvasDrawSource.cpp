#include "Engine/Render/CanvasDrawSource.h"

namespace Engine::Render
{

std::vector<CanvasDrawSource*>& CanvasDrawSource::Registered()
{
    static std::vector<CanvasDrawSource*> sources;
    return sources;
}

} // namespace Engine::Render
