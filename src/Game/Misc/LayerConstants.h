// Physics layer masks the game needs, computed once before the first scene loads.
#pragma once

#include <cstdint>

namespace Game::Misc
{

class LayerConstants
{
public:
    // Mask of the layer "PathAgent" (the cups); 0 when no layer has that name.
    static std::int32_t PathAgent() { return _pathAgent; }

private:
    friend struct LayerConstantsHooks;
    static void Initialize();
    static inline std::int32_t _pathAgent = 0;
};

} // namespace Game::Misc
