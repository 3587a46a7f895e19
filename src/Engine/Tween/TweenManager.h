// The tween engine: owns every tween in pooled slots and advances the live ones
// once per frame, after the components' Update. Tweens are made and controlled
// through the handles and factory functions of Tween.h; a handle only names a
// slot, so a finished or killed tween simply reads as inactive. Owned by the Application.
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

class TweenAccess;

class TweenManager
{
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Scaled tweens advance by scaledDelta, unscaled ones by unscaledDelta (seconds).
    // Tweens made while this runs (in callbacks) take their first step in the next call.
    // An exception from a tween's callback or setter is logged and kills that tween only.
    // Advancing running tweens allocates nothing; only making tweens may.
    void Update(float scaledDelta, float unscaledDelta);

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
    friend class TweenAccess;

    // Free values first: the pass tells them from transform tweens by `<= Kind::Int`.
    enum class Kind : std::uint8_t
    {
        Float,
        Vec2,
        Vec3,
        Vec4,
        Int,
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
    static constexpr std::uint8_t AllAxes = 3;
    static constexpr std::size_t BlockShift = 10;
    static constexpr std::size_t BlockSize = std::size_t{1} << BlockShift;

    using Setter = std::variant<std::monostate, std::function<void(float)>, std::function<void(glm::vec2)>,
                                std::function<void(glm::vec3)>, std::function<void(glm::vec4)>,
                                std::function<void(int)>>;
    using Getter = std::variant<std::monostate, std::function<float()>, std::function<glm::vec2()>,
                                std::function<glm::vec3()>, std::function<glm::vec4()>, std::function<int()>>;

    // Everything one update step of a plain tween reads, kept together for the hot loop:
    // 128 bytes on two whole cache lines.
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

    // What only some tweens need, or only at start and end.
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

    // Handles.
    TweenId Allocate(Kind kind);
    // The live slot a handle names, or nullptr.
    Slot* Find(TweenId id);
    std::uint32_t IndexOf(TweenId id) { return Find(id) != nullptr ? id.Index : NoSlot; }
    bool IsLive(std::uint32_t index, std::uint32_t generation) const;
    void Link(std::uint32_t index, const Trackable& target);

    // Control.
    void KillSlot(std::uint32_t index);
    // Back to the free list; only once no list entry names the slot.
    void FreeSlot(std::uint32_t index);
    // A sequence's tween whose own list entry may not have been dropped yet.
    void FreeChild(std::uint32_t index);
    void Complete(std::uint32_t index);
    void AddToSequence(std::uint32_t sequence, std::uint32_t child, float start);

    // Stepping.
    // The common step, inline in the pass: a started tween with no per-step callback that
    // stays inside its loop. False (and nothing changed) when the full Step is needed.
    bool StepWithinLoop(std::uint32_t index, Slot& slot, float delta);
    void Step(std::uint32_t index, Slot& slot, float delta);
    bool Begin(std::uint32_t index);
    // Moves past the end of the current loop; true when that was the last loop.
    static bool WrapLoops(Slot& slot);
    void StepSequence(std::uint32_t index, float delta);
    bool Traverse(std::uint32_t sequence, float from, float to);
    bool GotoChild(std::uint32_t sequence, const SequenceItem& item, float position, bool forward);
    void Rewind(std::uint32_t sequence);
    float SequencePlayhead(const Slot& slot, std::int32_t loop, float elapsed) const;
    void Finish(std::uint32_t index);

    // Values.
    void CaptureStart(std::uint32_t index);
    static void SetDuration(Slot& slot, float duration);
    // Writes the value at `progress` (0..1) through loop `loop`.
    void Render(std::uint32_t index, std::int32_t loop, float progress);
    void ApplyValue(Slot& slot, float eased, std::int32_t increments);
    void ApplyToTransform(Slot& slot, std::uint32_t index, float eased, std::int32_t increments);
    glm::quat RotationAt(const Slot& slot, float eased, std::int32_t increments) const;

    std::vector<std::unique_ptr<Block>> _blocks;
    std::vector<std::uint32_t> _free;     // free slot indices, reused last-in first-out
    std::vector<std::uint32_t> _active;   // top-level tweens in creation order
    std::vector<std::uint32_t> _incoming; // made during Update; join _active at its end
    std::uint32_t _serial;
    Ease _defaultEase = Ease::OutQuad;
    bool _updating = false;
};

} // namespace Engine::Tween
