// What travels with an open request: the key of the frame it is meant for, plus whatever
// read-only data a concrete parameter class adds. Shared between the request queue and
// the frame, which keeps the last one it was opened with across closings.
#pragma once

#include <memory>
#include <string>

namespace OrvikUi::Runtime::Scripts::Frames
{

class OrvikFrameParameterBase
{
public:
    virtual ~OrvikFrameParameterBase() = default;

    // The ContextKey of the frame these parameters open.
    virtual const std::string& FrameKey() const = 0;
};

using FrameParameters = std::shared_ptr<const OrvikFrameParameterBase>;

} // namespace OrvikUi::Runtime::Scripts::Frames
