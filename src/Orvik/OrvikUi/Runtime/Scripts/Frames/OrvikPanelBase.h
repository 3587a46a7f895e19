// A full-screen frame (the in-level HUD, a result screen). At most one panel is current
// at a time; the controller finds panels by their ContextKey.
#pragma once

#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikUIFrameBase.h"

#include <string>

namespace OrvikUi::Runtime::Scripts::Frames
{

class OrvikPanelBase : public OrvikUIFrameBase
{
public:
    virtual const std::string& ContextKey() const = 0;
};

} // namespace OrvikUi::Runtime::Scripts::Frames
