// Registers the test frames so that the test templates can name them.
#include "Orvik/OrvikUi/Runtime/Scripts/TestFrames.h"

#include "Engine/Assets/ComponentRegistry.h"

LATTE_REGISTER_COMPONENT(Testing::TestPanel)
LATTE_REGISTER_COMPONENT(Testing::TestPopup)
