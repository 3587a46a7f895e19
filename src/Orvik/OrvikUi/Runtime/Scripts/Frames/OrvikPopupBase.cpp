/*
 * Reads a popup's authored fields: the shared frame fields first, then whether a background click
 * may close it.
 */
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPopupBase.h"

#include "Engine/Assets/FieldReader.h"

namespace OrvikUi::Runtime::Scripts::Frames
{

void OrvikPopupBase::Reflect(Engine::FieldReader& reader)
{
    OrvikUIFrameBase::Reflect(reader);
    reader.Field("_useBackgroundClose", _useBackgroundClose);
}

} // namespace OrvikUi::Runtime::Scripts::Frames
