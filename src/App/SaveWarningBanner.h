// One line across the top of the window telling the player that progress cannot be
// saved, shown while the player record cannot be kept. Lives in the persistent scene so
// scene switches do not take it away; the window mode owns it.
#pragma once

#include "Engine/Core/Ref.h"

#include <string>

namespace Engine
{
class Object;
namespace UI
{
class Text;
}
} // namespace Engine

namespace App
{

class SaveWarningBanner
{
public:
    // Shows the banner with `reason`, or hides it when `reason` is empty. Cheap when nothing changes.
    void Show(const std::string& reason);
    bool IsShown() const { return !_shownReason.empty(); }

private:
    void Build();

    Engine::Ref<Engine::Object> _root;
    Engine::Ref<Engine::UI::Text> _text;
    std::string _shownReason;
};

} // namespace App
