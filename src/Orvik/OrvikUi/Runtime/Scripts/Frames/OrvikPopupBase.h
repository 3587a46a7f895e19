// A dialog shown over the current panel, with the controller's dimming blocker behind it.
// At most one popup is current at a time; a click on the blocker closes it when the
// popup allows that.
#pragma once

#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikUIFrameBase.h"

#include <string>

namespace OrvikUi::Runtime::Scripts::Frames
{

class OrvikPopupBase : public OrvikUIFrameBase
{
public:
    virtual const std::string& ContextKey() const = 0;

    bool UseBackgroundClose() const { return _useBackgroundClose; }

    void Reflect(Engine::FieldReader& reader) override;

protected:
    bool _useBackgroundClose = true;
};

} // namespace OrvikUi::Runtime::Scripts::Frames
