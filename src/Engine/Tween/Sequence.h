// Sequences: a timeline of tweens, intervals and callbacks, played as one tween. Like a
// Tween handle, a Sequence only names its slot in the TweenManager: it stays safe to use
// after the sequence has ended and keeps nothing alive. The manager owns the tweens a
// sequence holds from the moment they are added.
//
//   Tween::Sequence hop = Tween::NewSequence()
//                             .Append(Tween::MoveY(t, 1.0f, 0.25f).SetRelative())
//                             .Join(Tween::Scale(t, 1.2f, 0.25f))
//                             .AppendCallback([] { ... })
//                             .SetLoops(2, Tween::LoopType::Yoyo);
#pragma once

#include "Engine/Tween/Tween.h"

#include <functional>

namespace Engine::Tween
{

// Append places a tween after everything added so far, Join runs it together with the step
// added last, Insert puts it at a time; intervals and callbacks take their places the same
// way. A sequence is built before it starts (its first update) and the tweens it takes must
// be fresh (not yet started, in no other sequence, not sequences). Callbacks run each time
// the playhead passes them, also when a yoyo loop plays backward. A tween in a sequence keeps
// its own ease and loops (endless counts as one) but runs on the sequence's clock: the
// sequence's delay, time setting and loops; its own delay moves it along the timeline.
// Killing it skips it; completing it from its handle does nothing. A sequence dies with the
// target of any tween it holds.
class Sequence final : public TweenControls<Sequence>
{
public:
    Sequence() = default;
    explicit Sequence(TweenId id) : TweenControls(id) {}
    operator Tween() const { return Tween(_id); }

    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& JoinCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

private:
    Sequence& Add(Placement placement, float atSeconds, const Tween& tween);
    Sequence& AddCallback(Placement placement, float atSeconds, std::function<void()> callback);
};

// A new, empty sequence (Linear ease); needs a running Application.
Sequence NewSequence();

} // namespace Engine::Tween
