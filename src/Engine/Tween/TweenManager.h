// The tween engine: owns every tween in pooled slots and advances the live ones once per
// frame, after the components' Update. Everything about a tween goes through a TweenId:
// each method checks the id (slot, generation, manager serial) and does nothing for a tween
// that has ended or belongs to another manager, so ids may be kept freely and never keep
// anything alive. Tween.h and Sequence.h wrap these ids in chaining handles. Owned by the
// Application. Its members are defined by seam: TweenManager.cpp (making, options, control),
// TweenManagerSlots.cpp, TweenManagerFrame.cpp, TweenManagerValues.cpp and Sequence.cpp.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Core/Ref.h"
#include "Engine/Tween/Ease.h"
#include "Engine/Tween/TweenTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace Engine
{
class Transform;
}

namespace Engine::Tween
{

// Where a sequence puts a step: after everything so far, with the step added last, or at a time.
enum class Placement : std::uint8_t
{
    Append,
    Join,
    Insert,
};

class TweenManager
{
public:
    // Passed as `axis` to tween all three components of a position or scale.
    static constexpr int AllAxes = 3;

    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Scaled tweens advance by scaledDelta, unscaled ones by unscaledDelta (seconds).
    // Tweens made while this runs (in callbacks) take their first step in the next call.
    // An exception from a tween's callback or setter is logged and kills that tween only.
    // Advancing running tweens allocates nothing; making one reuses a freed slot when there is one.
    void Update(float scaledDelta, float unscaledDelta);

    // --- Making tweens. Durations are seconds, >= 0 (else ArgumentOutOfRangeException). --------

    // Free values, read through `getter` when the tween starts and written through `setter`.
    TweenId CreateValue(std::function<float()> getter, std::function<void(float)> setter, float end,
                        float duration);
    TweenId CreateValue(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                        glm::vec2 end, float duration);
    TweenId CreateValue(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                        glm::vec3 end, float duration);
    TweenId CreateValue(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
                        glm::vec4 end, float duration);
    TweenId CreateValue(std::function<int()> getter, std::function<void(int)> setter, int end,
                        float duration);

    // Transform tweens, linked to the transform's object. `axis` 0..2 tweens one component
    // (end.x is its end value) and leaves the others to whoever else moves them.
    TweenId CreatePosition(Transform& target, const glm::vec3& end, int axis, bool local, float duration);
    TweenId CreateScale(Transform& target, const glm::vec3& end, int axis, float duration);
    TweenId CreateRotation(Transform& target, const glm::vec3& endEulerDegrees, RotateMode mode, bool local,
                           float duration);
    TweenId CreateJump(Transform& target, const glm::vec3& end, float power, int count, float duration);
    TweenId CreateShakeRotation(Transform& target, float duration, const glm::vec3& strength, int vibrato,
                                float randomness, bool fadeOut);
    TweenId CreateLookAt(Transform& target, const glm::vec3& worldPoint, float duration,
                         AxisConstraint constraint, const glm::vec3& up);

    // An empty timeline; sequences start with a Linear ease.
    TweenId CreateSequence();

    // --- Building sequences (before they start; InvalidOperationException after). -------------

    // `tween` must be fresh: not started, in no other sequence, not a sequence itself.
    void AddToSequence(TweenId sequence, Placement placement, float atSeconds, TweenId tween);
    void AddIntervalToSequence(TweenId sequence, float seconds);
    void AddCallbackToSequence(TweenId sequence, Placement placement, float atSeconds,
                               std::function<void()> callback);

    // --- Options, as documented on Tween.h's handles. --------------------------------------------

    void SetEase(TweenId id, Ease ease);
    void SetLoops(TweenId id, int loops, LoopType type);
    void SetDelay(TweenId id, float seconds);
    void SetRelative(TweenId id, bool relative);
    void SetUpdate(TweenId id, bool unscaled);
    void SetSnapping(TweenId id, bool snapping);
    void SetLink(TweenId id, const Trackable& target);
    void OnStart(TweenId id, std::function<void()> callback);
    void OnUpdate(TweenId id, std::function<void()> callback);
    void OnComplete(TweenId id, std::function<void()> callback);

    // --- Control and state. ----------------------------------------------------------------------

    // Ends the tween where it is; with `complete`, first as Complete() does. A tween inside a
    // sequence can only be killed (the sequence plays on without it), not completed.
    void Kill(TweenId id, bool complete = false);
    // Jumps to the end, runs OnUpdate and OnComplete, then ends the tween.
    void Complete(TweenId id);
    // True until the tween has completed or been killed.
    bool IsAlive(TweenId id) const;
    // Alive and started (past its delay).
    bool IsPlaying(TweenId id) const;
    // Seconds of one loop, or of all loops (infinity for endless); 0 when not alive.
    float Duration(TweenId id, bool includeLoops) const;
    int CompletedLoops(TweenId id) const;

    // Tweens and sequences that are alive (not counting tweens held by sequences).
    int ActiveCount() const;
    // Kills (or completes) every tween linked to `target`, and every sequence holding one.
    // Returns how many were ended.
    int KillTweensOf(const Trackable& target, bool complete = false);
    int KillAll(bool complete = false);

    // Ease of new tweens; sequences always start Linear.
    Ease DefaultEase() const { return _defaultEase; }
    void SetDefaultEase(Ease ease) { _defaultEase = ease; }

    // Slots allocated so far, live or free. Slots are never given back to the heap.
    std::size_t Capacity() const { return _blocks.size() * BlockSize; }
    std::uint32_t Serial() const { return _serial; }

private:
    // Free values first, then transforms, then sequences: the pass groups them by range.
    enum class Kind : std::uint8_t
    {
        Float,
        Vec2,
        Vec3,
        Vec4,
        Int,
        // Transform tweens: `Slot::Target` is resolved when the tween is made and checked
        // through the object's life token before every write.
        Position,
        LocalPosition,
        LocalScale,
        Rotation,
        LocalRotation,
        Jump,
        ShakeRotation,
        LookAt,
        Sequence,
    };
    static constexpr bool IsValueKind(Kind kind) { return kind <= Kind::Int; }
    static constexpr bool IsTransformKind(Kind kind)
    {
        return kind >= Kind::Position && kind <= Kind::LookAt;
    }

    enum class State : std::uint8_t
    {
        Free,
        Alive,
        Dead, // killed; the slot returns to the free list at the next Update
    };

    enum Flag : std::uint16_t
    {
        FlagStarted = 1 << 0,
        FlagUnscaled = 1 << 1,
        FlagRelative = 1 << 2,
        FlagSnapping = 1 << 3,
        FlagOnStart = 1 << 4,
        FlagOnUpdate = 1 << 5,
        FlagOnComplete = 1 << 6,
        FlagNested = 1 << 7,     // owned by a sequence
        FlagAtEnd = 1 << 8,      // a nested tween whose completion has fired for the current pass
        FlagCompleting = 1 << 9, // inside Complete(): a second Complete() from a callback does nothing
        FlagSequence = 1 << 10,  // the slot is a sequence (kept as a flag for the pass's one-test fast path)
        FlagListed = 1 << 11,    // an entry in _active or _incoming still names the slot
    };

    static constexpr std::uint32_t NoSlot = 0xFFFFFFFFu;
    static constexpr std::size_t BlockShift = 10;
    static constexpr std::size_t BlockSize = std::size_t{1} << BlockShift;

    using Setter = std::variant<std::monostate, std::function<void(float)>, std::function<void(glm::vec2)>,
                                std::function<void(glm::vec3)>, std::function<void(glm::vec4)>,
                                std::function<void(int)>>;
    using Getter = std::variant<std::monostate, std::function<float()>, std::function<glm::vec2()>,
                                std::function<glm::vec3()>, std::function<glm::vec4()>, std::function<int()>>;

    // Everything one update step of a plain or transform tween reads, kept together for the
    // hot loop: 128 bytes on two whole cache lines.
    struct alignas(64) Slot
    {
        float LoopElapsed = 0.0f; // seconds into the current loop
        float Duration = 0.0f;    // of one loop; a sequence's is set when it starts
        float Rate = 0.0f;        // 1 / Duration (0 for no duration): progress per second
        float Delay = 0.0f;       // start delay still to wait
        std::int32_t Loops = 1;   // total plays, -1 for endless
        std::int32_t CompletedLoops = 0;
        std::uint32_t Generation = 1;
        std::uint16_t Flags = 0;
        Kind Type = Kind::Float;
        State Status = State::Free;
        Ease Curve = Ease::OutQuad;
        LoopType Loop = LoopType::Restart;
        RotateMode Mode = RotateMode::Fast;
        std::uint8_t Axis = AllAxes;            // one component (0..2) of a position or scale, or all of them
        glm::vec4 From{0.0f};                   // start value, captured when the tween starts
        glm::vec4 To{0.0f};                     // end value (for relative and axis-add rotations: the change)
        Transform* Target = nullptr;            // transform tweens only; valid while *Life is set
        const Trackable* const* Life = nullptr; // the link's life token; null when not linked
        Setter Set;
    };
    static_assert(sizeof(Slot) == 128, "a slot is meant to fill exactly two cache lines");

    // One step of a sequence: a nested tween or a callback at a time on its timeline.
    struct SequenceItem
    {
        float Start = 0.0f;
        float End = 0.0f;
        std::uint32_t Child = NoSlot;
        std::uint32_t ChildGeneration = 0;
        std::function<void()> Callback;
    };

    // What only some tweens need, or only at start and end. A freed slot gives its vectors to
    // the manager's spares, and the next shake or sequence takes one, so churn reuses buffers.
    struct Cold
    {
        std::shared_ptr<const Trackable*> LifeToken; // keeps Slot::Life readable
        const Trackable* LinkTarget = nullptr;       // for KillTweensOf; compared, never dereferenced
        std::function<void()> OnStart;
        std::function<void()> OnUpdate;
        std::function<void()> OnComplete;
        Getter Get;
        float JumpPower = 0.0f;
        int JumpCount = 1;
        glm::vec3 LookAtPoint{0.0f};
        glm::vec3 LookAtUp{0.0f, 1.0f, 0.0f};
        AxisConstraint Constraint = AxisConstraint::None;
        std::vector<glm::vec3> ShakeOffsets; // Euler offsets; the last one is zero
        std::vector<SequenceItem> Items;
        float Playhead = -1.0f; // sequence time last rendered; below 0 before the start
        float Cursor = 0.0f;    // where Append puts the next step
        float LastStart = 0.0f; // where Join puts the next step
    };

    struct Block
    {
        std::array<Slot, BlockSize> Slots;
        std::array<Cold, BlockSize> Colds;
    };

    Slot& SlotAt(std::uint32_t index) { return _blocks[index >> BlockShift]->Slots[index & (BlockSize - 1)]; }
    const Slot& SlotAt(std::uint32_t index) const
    {
        return _blocks[index >> BlockShift]->Slots[index & (BlockSize - 1)];
    }
    Cold& ColdAt(std::uint32_t index) { return _blocks[index >> BlockShift]->Colds[index & (BlockSize - 1)]; }
    const Cold& ColdAt(std::uint32_t index) const
    {
        return _blocks[index >> BlockShift]->Colds[index & (BlockSize - 1)];
    }

    // The one answer to "is the object this tween is linked to gone": then it must not be
    // touched again, only killed.
    static bool TargetGone(const Slot& slot) { return slot.Life != nullptr && *slot.Life == nullptr; }

    // Slots and handles.
    std::uint32_t Allocate(Kind kind, float duration);
    template <class T>
    TweenId MakeValue(Kind kind, std::function<T()> getter, std::function<void(T)> setter, glm::vec4 end,
                      float duration);
    std::uint32_t MakeTransform(Kind kind, Transform& target, glm::vec4 end, int axis, float duration);
    TweenId IdOf(std::uint32_t index) const { return {index, SlotAt(index).Generation, _serial}; }
    // The index of the live slot a handle names, or NoSlot.
    std::uint32_t Find(TweenId id) const;
    bool IsLive(std::uint32_t index, std::uint32_t generation) const
    {
        const Slot& slot = SlotAt(index);
        return slot.Status == State::Alive && slot.Generation == generation;
    }
    bool IsLinkedTo(std::uint32_t index, const Trackable& target) const;
    void Link(std::uint32_t index, const Trackable& target);
    void SetFlag(std::uint32_t index, std::uint16_t flag, bool on);
    void SetCallback(TweenId id, std::function<void()> Cold::*member, std::uint16_t flag,
                     std::function<void()> callback);

    // Control.
    // The one kill loop: the top-level tweens linked to `target`, or all of them when it is null.
    int KillWhere(const Trackable* target, bool complete);
    void KillSlot(std::uint32_t index);
    // Back to the free list; only once no list entry names the slot.
    void FreeSlot(std::uint32_t index);
    // A sequence's tween whose own list entry may not have been dropped yet.
    void FreeChild(std::uint32_t index);
    void CompleteSlot(std::uint32_t index);

    // Stepping.
    // The common step, inline in the pass: a started tween with no per-step callback that
    // stays inside its loop. False (and nothing changed) when the full Step is needed.
    bool StepWithinLoop(std::uint32_t index, Slot& slot, float delta);
    void Step(std::uint32_t index, Slot& slot, float delta);
    bool Begin(std::uint32_t index);
    // Moves past the end of the current loop; true when that was the last loop.
    static bool WrapLoops(Slot& slot);
    void Finish(std::uint32_t index);

    // Sequences.
    std::uint32_t EditableSequence(TweenId sequence);
    float PlacementTime(std::uint32_t sequence, Placement placement, float atSeconds) const;
    void StepSequence(std::uint32_t index, float delta);
    bool Traverse(std::uint32_t sequence, float from, float to);
    bool GotoChild(std::uint32_t sequence, const SequenceItem& item, float position, bool forward);
    void Rewind(std::uint32_t sequence);
    float SequencePlayhead(const Slot& slot, std::int32_t loop, float elapsed) const;

    // Values: the start of each kind, captured when the tween starts.
    void CaptureStart(std::uint32_t index);
    static void CaptureValue(Slot& slot, const Getter& get, bool relative);
    static void CaptureVector(Slot& slot, const glm::vec3& current, bool relative);
    static void CaptureRotation(Slot& slot, bool relative);
    static void CaptureLookAt(Slot& slot, const Cold& cold);
    static void SetDuration(Slot& slot, float duration);
    // Writes the value at `progress` (0..1) through loop `loop`. Inline in the frame pass;
    // RenderNested is the same, out of line, for the sequence playback.
    void Render(std::uint32_t index, std::int32_t loop, float progress);
    void RenderNested(std::uint32_t index, std::int32_t loop, float progress);
    void ApplyValue(Slot& slot, float eased, std::int32_t increments);
    void ApplyToTransform(Slot& slot, float eased, std::int32_t increments);
    void ApplyShapedMotion(Slot& slot, std::uint32_t index, float eased, std::int32_t increments);
    glm::quat RotationAt(const Slot& slot, float eased, std::int32_t increments) const;

    std::vector<std::unique_ptr<Block>> _blocks;
    std::vector<std::uint32_t> _free;                       // free slot indices, reused last-in first-out
    std::vector<std::uint32_t> _active;                     // top-level tweens in creation order
    std::vector<std::uint32_t> _incoming;                   // made during Update; join _active at its end
    std::vector<std::vector<glm::vec3>> _spareShakes;       // emptied buffers of freed shakes
    std::vector<std::vector<SequenceItem>> _spareTimelines; // emptied step lists of freed sequences
    std::uint32_t _serial;
    Ease _defaultEase = Ease::OutQuad;
    bool _updating = false;
};

} // namespace Engine::Tween
