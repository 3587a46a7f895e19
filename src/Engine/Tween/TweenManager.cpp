#include "Engine/Tween/TweenManager.h"

#include "Engine/Log/Log.h"
#include "Engine/Core/Transform.h"

#include <glm/ext/quaternion_exponential.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Engine::Tween
{

namespace
{
// More loop ends than this in one step (a tiny looping sequence after a long frame)
// skip the callbacks of the loops in between instead of replaying each of them.
constexpr int MaxLoopsWalkedPerStep = 16;

std::uint32_t NextSerial()
{
    static std::uint32_t serial = 0;
    return ++serial;
}

std::uint32_t NextGeneration(std::uint32_t generation)
{
    return generation == std::numeric_limits<std::uint32_t>::max() ? 1 : generation + 1;
}

glm::quat ToQuat(const glm::vec4& value)
{
    return glm::quat(value.w, value.x, value.y, value.z);
}

glm::vec4 FromQuat(const glm::quat& rotation)
{
    return {rotation.x, rotation.y, rotation.z, rotation.w};
}

// Exact at both ends, so a finished tween writes its end value bit for bit.
template <class T> T Mix(const T& from, const T& to, float eased)
{
    return from * (1.0f - eased) + to * eased;
}

// The slot's kind says which setter it holds, so the variant's own check is left out.
template <class T, class Slot> void Write(Slot& slot, const T& value)
{
    (*std::get_if<std::function<void(T)>>(&slot.Set))(value);
}

template <class T> T Snap(const T& value)
{
    return glm::round(value);
}

template <> float Snap(const float& value)
{
    return std::round(value);
}

// The turn by `change` Euler angles after `increments` whole loops plus `eased` of the next.
// Whole loops are folded modulo 360 degrees per axis, which leaves each axis rotation (and
// so their product) unchanged but keeps an endless spin precise.
glm::vec3 TurnAngles(const glm::vec3& change, float eased, std::int32_t increments)
{
    glm::vec3 angles = change * eased;
    if (increments > 0)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            angles[axis] +=
                static_cast<float>(std::fmod(static_cast<double>(change[axis]) * increments, 360.0));
        }
    }
    return angles;
}
} // namespace

TweenManager::TweenManager() : _serial(NextSerial())
{
    _blocks.push_back(std::make_unique<Block>());
    _free.reserve(BlockSize);
    for (std::size_t i = BlockSize; i-- > 0;)
    {
        _free.push_back(static_cast<std::uint32_t>(i));
    }
    _active.reserve(BlockSize);
    _incoming.reserve(BlockSize);
}

TweenManager::~TweenManager() = default;

int TweenManager::ActiveCount() const
{
    int count = 0;
    for (const auto* list : {&_active, &_incoming})
    {
        for (const std::uint32_t index : *list)
        {
            const Slot& slot = SlotAt(index);
            count += slot.Status == State::Alive && (slot.Flags & FlagNested) == 0 ? 1 : 0;
        }
    }
    return count;
}

TweenId TweenManager::Allocate(Kind kind)
{
    if (_free.empty())
    {
        const auto first = static_cast<std::uint32_t>(Capacity());
        _blocks.push_back(std::make_unique<Block>());
        _free.reserve(Capacity());
        for (std::uint32_t i = static_cast<std::uint32_t>(BlockSize); i-- > 0;)
        {
            _free.push_back(first + i);
        }
        _active.reserve(Capacity());
        _incoming.reserve(Capacity());
    }
    const std::uint32_t index = _free.back();
    _free.pop_back();
    Slot& slot = SlotAt(index);
    const std::uint32_t generation = slot.Generation;
    slot = Slot{};
    slot.Generation = generation;
    slot.Type = kind;
    slot.Status = State::Alive;
    slot.Curve = kind == Kind::Sequence ? Ease::Linear : _defaultEase;
    slot.Flags = FlagListed | (kind == Kind::Sequence ? FlagSequence : 0);
    (_updating ? _incoming : _active).push_back(index);
    return {index, generation, _serial};
}

TweenManager::Slot* TweenManager::Find(TweenId id)
{
    if (id.Manager != _serial || id.Generation == 0 || id.Index >= Capacity())
    {
        return nullptr;
    }
    Slot& slot = SlotAt(id.Index);
    return slot.Status == State::Alive && slot.Generation == id.Generation ? &slot : nullptr;
}

bool TweenManager::IsLive(std::uint32_t index, std::uint32_t generation) const
{
    const Slot& slot = SlotAt(index);
    return slot.Status == State::Alive && slot.Generation == generation;
}

void TweenManager::Link(std::uint32_t index, const Trackable& target)
{
    Cold& cold = ColdAt(index);
    cold.LifeToken = target.LifeToken();
    cold.LinkTarget = &target;
    SlotAt(index).Life = cold.LifeToken.get();
}

void TweenManager::KillSlot(std::uint32_t index)
{
    Slot& slot = SlotAt(index);
    if (slot.Status != State::Alive)
    {
        return;
    }
    slot.Status = State::Dead;
    slot.Generation = NextGeneration(slot.Generation);
    if (slot.Type == Kind::Sequence)
    {
        for (const SequenceItem& item : ColdAt(index).Items)
        {
            if (item.Child != NoSlot)
            {
                KillSlot(item.Child);
            }
        }
    }
}

void TweenManager::FreeSlot(std::uint32_t index)
{
    Slot& slot = SlotAt(index);
    Cold& cold = ColdAt(index);
    if (slot.Type == Kind::Sequence)
    {
        for (const SequenceItem& item : cold.Items)
        {
            if (item.Child != NoSlot)
            {
                FreeChild(item.Child);
            }
        }
    }
    if (slot.Status == State::Alive)
    {
        slot.Generation = NextGeneration(slot.Generation);
    }
    slot.Status = State::Free;
    slot.Flags = 0;
    slot.Target = nullptr;
    slot.Life = nullptr;
    slot.Set = std::monostate{};
    cold.LifeToken.reset();
    cold.LinkTarget = nullptr;
    cold.OnStart = nullptr;
    cold.OnUpdate = nullptr;
    cold.OnComplete = nullptr;
    cold.Get = std::monostate{};
    cold.ShakeOffsets.clear();
    cold.Items.clear();
    cold.Playhead = -1.0f;
    cold.Cursor = 0.0f;
    cold.LastStart = 0.0f;
    _free.push_back(index);
}

void TweenManager::FreeChild(std::uint32_t index)
{
    Slot& slot = SlotAt(index);
    if ((slot.Flags & FlagListed) == 0)
    {
        FreeSlot(index);
        return;
    }
    // Its entry from before it joined the sequence is still in a list: that entry frees it.
    if (slot.Status == State::Alive)
    {
        slot.Generation = NextGeneration(slot.Generation);
    }
    slot.Status = State::Dead;
    slot.Flags = FlagListed;
}

// ---------------------------------------------------------------------------------------------
// The frame pass

void TweenManager::Update(float scaledDelta, float unscaledDelta)
{
    if (_updating)
    {
        // From inside a tween callback: the running pass already covers this frame.
        return;
    }
    _updating = true;
    std::size_t kept = 0;
    const std::size_t count = _active.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t index = _active[i];
        Slot& slot = SlotAt(index);
        if ((slot.Flags & FlagNested) != 0)
        {
            // Taken by a sequence after it was made: the sequence owns it now.
            slot.Flags &= static_cast<std::uint16_t>(~FlagListed);
            continue;
        }
        if (slot.Status == State::Alive)
        {
            const std::uint32_t generation = slot.Generation;
            const float delta = (slot.Flags & FlagUnscaled) != 0 ? unscaledDelta : scaledDelta;
            try
            {
                if (StepWithinLoop(index, slot, delta))
                {
                    _active[kept++] = index;
                    continue;
                }
                Step(index, slot, delta);
            }
            catch (...)
            {
                Log::CurrentException();
                if (IsLive(index, generation))
                {
                    KillSlot(index);
                }
            }
            if (IsLive(index, generation))
            {
                _active[kept++] = index;
                continue;
            }
        }
        FreeSlot(index);
    }
    _active.resize(kept);
    _active.insert(_active.end(), _incoming.begin(), _incoming.end());
    _incoming.clear();
    _updating = false;
}

[[gnu::always_inline]] inline bool TweenManager::StepWithinLoop(std::uint32_t index, Slot& slot, float delta)
{
    // A started tween has no delay left: delays are waited for before the start.
    constexpr std::uint16_t mask = FlagStarted | FlagOnUpdate | FlagNested | FlagSequence;
    if ((slot.Flags & mask) != FlagStarted)
    {
        return false;
    }
    const float elapsed = slot.LoopElapsed + delta;
    if (!(elapsed < slot.Duration) || (slot.Life != nullptr && *slot.Life == nullptr))
    {
        return false;
    }
    slot.LoopElapsed = elapsed;
    Render(index, slot.CompletedLoops, elapsed * slot.Rate);
    return true;
}

void TweenManager::Step(std::uint32_t index, Slot& slot, float delta)
{
    if (slot.Life != nullptr && *slot.Life == nullptr)
    {
        KillSlot(index);
        return;
    }
    if (slot.Delay > 0.0f)
    {
        slot.Delay -= delta;
        if (slot.Delay > 0.0f)
        {
            return;
        }
        delta = -slot.Delay;
        slot.Delay = 0.0f;
    }
    if ((slot.Flags & FlagStarted) == 0 && !Begin(index))
    {
        return;
    }
    if (slot.Type == Kind::Sequence)
    {
        StepSequence(index, delta);
        return;
    }
    // Most steps stay inside the current loop.
    slot.LoopElapsed += delta;
    const bool finished = slot.LoopElapsed >= slot.Duration && WrapLoops(slot);
    if (finished)
    {
        Render(index, slot.CompletedLoops - 1, 1.0f);
    }
    else
    {
        Render(index, slot.CompletedLoops, slot.LoopElapsed * slot.Rate);
    }
    if ((slot.Flags & FlagOnUpdate) == 0 && !finished)
    {
        return;
    }
    const std::uint32_t generation = slot.Generation;
    if ((slot.Flags & FlagOnUpdate) != 0)
    {
        ColdAt(index).OnUpdate();
        if (!IsLive(index, generation))
        {
            return;
        }
    }
    if (finished)
    {
        Finish(index);
    }
}

bool TweenManager::Begin(std::uint32_t index)
{
    Slot& slot = SlotAt(index);
    const std::uint32_t generation = slot.Generation;
    slot.Flags |= FlagStarted;
    if (slot.Type == Kind::Sequence)
    {
        // Steps in time order (insertion order among equal times), sorted in place.
        auto& items = ColdAt(index).Items;
        for (std::size_t i = 1; i < items.size(); ++i)
        {
            for (std::size_t j = i; j > 0 && items[j].Start < items[j - 1].Start; --j)
            {
                std::swap(items[j], items[j - 1]);
            }
        }
        SetDuration(slot, ColdAt(index).Cursor);
        ColdAt(index).Playhead = -1.0f;
    }
    else
    {
        CaptureStart(index);
    }
    if ((slot.Flags & FlagOnStart) != 0)
    {
        ColdAt(index).OnStart();
        return IsLive(index, generation) && (slot.Life == nullptr || *slot.Life != nullptr);
    }
    return true;
}

bool TweenManager::WrapLoops(Slot& slot)
{
    if (slot.Duration <= 0.0f)
    {
        slot.CompletedLoops = slot.Loops < 0 ? slot.CompletedLoops + 1 : slot.Loops;
        slot.LoopElapsed = 0.0f;
        return true;
    }
    // At least one: the caller saw the loop end reached, whatever the product rounds to.
    const float crossed = std::max(1.0f, std::floor(slot.LoopElapsed * slot.Rate));
    if (slot.Loops >= 0 && crossed >= static_cast<float>(slot.Loops - slot.CompletedLoops))
    {
        slot.CompletedLoops = slot.Loops;
        slot.LoopElapsed = slot.Duration;
        return true;
    }
    const auto whole = static_cast<std::int32_t>(std::min(crossed, 1.0e6f));
    slot.CompletedLoops = slot.CompletedLoops > std::numeric_limits<std::int32_t>::max() - whole
                              ? std::numeric_limits<std::int32_t>::max()
                              : slot.CompletedLoops + whole;
    slot.LoopElapsed =
        std::clamp(slot.LoopElapsed - crossed * slot.Duration, 0.0f, std::nextafter(slot.Duration, 0.0f));
    return false;
}

void TweenManager::SetDuration(Slot& slot, float duration)
{
    slot.Duration = duration;
    slot.Rate = duration > 0.0f ? 1.0f / duration : 0.0f;
}

void TweenManager::Finish(std::uint32_t index)
{
    Slot& slot = SlotAt(index);
    const std::uint32_t generation = slot.Generation;
    // A Complete() from inside OnComplete must not complete a second time.
    slot.Flags |= FlagCompleting;
    if ((slot.Flags & FlagOnComplete) != 0)
    {
        try
        {
            ColdAt(index).OnComplete();
        }
        catch (...)
        {
            if (IsLive(index, generation))
            {
                KillSlot(index);
            }
            throw;
        }
    }
    if (IsLive(index, generation))
    {
        KillSlot(index);
    }
}

void TweenManager::Complete(std::uint32_t index)
{
    Slot& slot = SlotAt(index);
    if (slot.Status != State::Alive || (slot.Flags & (FlagNested | FlagCompleting)) != 0)
    {
        return;
    }
    const std::uint32_t generation = slot.Generation;
    if (slot.Life != nullptr && *slot.Life == nullptr)
    {
        // Nothing left to complete onto.
        KillSlot(index);
        return;
    }
    slot.Flags |= FlagCompleting;
    try
    {
        slot.Delay = 0.0f;
        if ((slot.Flags & FlagStarted) == 0 && !Begin(index))
        {
            return;
        }
        // An endless tween ends with the loop it is in.
        const std::int32_t lastLoop = slot.Loops < 0 ? slot.CompletedLoops : slot.Loops - 1;
        if (slot.Type == Kind::Sequence)
        {
            Cold& cold = ColdAt(index);
            if (!Traverse(index, cold.Playhead, SequencePlayhead(slot, slot.CompletedLoops, slot.Duration)))
            {
                return;
            }
            const float finalPlayhead = SequencePlayhead(slot, lastLoop, slot.Duration);
            if (finalPlayhead != cold.Playhead && !Traverse(index, cold.Playhead, finalPlayhead))
            {
                return;
            }
        }
        else
        {
            Render(index, lastLoop, 1.0f);
        }
        slot.CompletedLoops = lastLoop + 1;
        slot.LoopElapsed = slot.Duration;
        if ((slot.Flags & FlagOnUpdate) != 0)
        {
            ColdAt(index).OnUpdate();
            if (!IsLive(index, generation))
            {
                return;
            }
        }
        Finish(index);
    }
    catch (...)
    {
        if (IsLive(index, generation))
        {
            KillSlot(index);
        }
        throw;
    }
}

int TweenManager::KillAll(bool complete)
{
    int ended = 0;
    for (auto* list : {&_active, &_incoming})
    {
        // Completions may make new tweens (and grow the list); those are not part of this call.
        const std::size_t count = list->size();
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::uint32_t index = (*list)[i];
            const Slot& slot = SlotAt(index);
            if (slot.Status != State::Alive || (slot.Flags & FlagNested) != 0)
            {
                continue;
            }
            ++ended;
            if (complete)
            {
                Complete(index);
            }
            KillSlot(index);
        }
    }
    return ended;
}

int TweenManager::KillTweensOf(const Trackable& target, bool complete)
{
    int ended = 0;
    for (auto* list : {&_active, &_incoming})
    {
        const std::size_t count = list->size();
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::uint32_t index = (*list)[i];
            const Slot& slot = SlotAt(index);
            if (slot.Status != State::Alive || (slot.Flags & FlagNested) != 0)
            {
                continue;
            }
            bool linked = ColdAt(index).LinkTarget == &target;
            if (!linked && slot.Type == Kind::Sequence)
            {
                for (const SequenceItem& item : ColdAt(index).Items)
                {
                    linked = linked || (item.Child != NoSlot && ColdAt(item.Child).LinkTarget == &target);
                }
            }
            if (!linked)
            {
                continue;
            }
            ++ended;
            if (complete)
            {
                Complete(index);
            }
            KillSlot(index);
        }
    }
    return ended;
}

// ---------------------------------------------------------------------------------------------
// Sequences

void TweenManager::AddToSequence(std::uint32_t sequence, std::uint32_t child, float start)
{
    Slot& childSlot = SlotAt(child);
    Cold& cold = ColdAt(sequence);
    childSlot.Flags |= FlagNested;
    // The child's own delay moves it along the timeline instead of being waited for.
    start += childSlot.Delay;
    childSlot.Delay = 0.0f;
    if (childSlot.Loops < 0)
    {
        Log::Warning("A tween with endless loops was put in a sequence; it plays one loop there.");
        childSlot.Loops = 1;
    }
    const float length = childSlot.Duration * static_cast<float>(childSlot.Loops);
    SequenceItem item;
    item.Start = start;
    item.End = start + length;
    item.Child = child;
    item.ChildGeneration = childSlot.Generation;
    cold.Items.push_back(std::move(item));
    cold.LastStart = start;
    cold.Cursor = std::max(cold.Cursor, start + length);
}

float TweenManager::SequencePlayhead(const Slot& slot, std::int32_t loop, float elapsed) const
{
    if (slot.Duration <= 0.0f)
    {
        return 0.0f;
    }
    float progress = elapsed / slot.Duration;
    if (slot.Loop == LoopType::Yoyo && (loop & 1) != 0)
    {
        progress = 1.0f - progress;
    }
    return Evaluate(slot.Curve, progress) * slot.Duration;
}

void TweenManager::StepSequence(std::uint32_t index, float delta)
{
    Slot& slot = SlotAt(index);
    Cold& cold = ColdAt(index);
    const std::uint32_t generation = slot.Generation;
    bool finished = false;
    if (slot.Duration <= 0.0f)
    {
        // Only zero-time steps: one pass, whatever the loops.
        if (!Traverse(index, cold.Playhead, 0.0f))
        {
            return;
        }
        finished = true;
    }
    else
    {
        std::int32_t loop = slot.CompletedLoops;
        slot.LoopElapsed += delta;
        finished = slot.LoopElapsed >= slot.Duration && WrapLoops(slot);
        const std::int32_t toLoop = finished ? slot.Loops - 1 : slot.CompletedLoops;
        const float toElapsed = finished ? slot.Duration : slot.LoopElapsed;
        loop = std::max(loop, toLoop - MaxLoopsWalkedPerStep);
        for (; loop < toLoop; ++loop)
        {
            if (!Traverse(index, cold.Playhead, SequencePlayhead(slot, loop, slot.Duration)))
            {
                return;
            }
            if (slot.Loop != LoopType::Yoyo)
            {
                Rewind(index);
                cold.Playhead = -1.0f;
            }
        }
        if (!Traverse(index, cold.Playhead, SequencePlayhead(slot, toLoop, toElapsed)))
        {
            return;
        }
    }
    if ((slot.Flags & FlagOnUpdate) != 0)
    {
        cold.OnUpdate();
        if (!IsLive(index, generation))
        {
            return;
        }
    }
    if (finished)
    {
        Finish(index);
    }
}

bool TweenManager::Traverse(std::uint32_t sequence, float from, float to)
{
    Cold& cold = ColdAt(sequence);
    const std::uint32_t generation = SlotAt(sequence).Generation;
    if (from == to)
    {
        return true;
    }
    const bool forward = to > from;
    const std::size_t count = cold.Items.size();
    for (std::size_t k = 0; k < count; ++k)
    {
        const SequenceItem& item = cold.Items[forward ? k : count - 1 - k];
        // Forward the playhead covers (from, to]; backward [to, from).
        const bool reached =
            forward ? item.Start <= to && item.End > from : item.End >= to && item.Start < from;
        if (!reached)
        {
            continue;
        }
        if (item.Child == NoSlot)
        {
            if (item.Callback)
            {
                item.Callback();
                if (!IsLive(sequence, generation))
                {
                    return false;
                }
            }
            continue;
        }
        const float position = std::clamp(to - item.Start, 0.0f, item.End - item.Start);
        if (!GotoChild(sequence, item, position, forward))
        {
            return false;
        }
    }
    cold.Playhead = to;
    return true;
}

bool TweenManager::GotoChild(std::uint32_t sequence, const SequenceItem& item, float position, bool forward)
{
    const std::uint32_t generation = SlotAt(sequence).Generation;
    Slot& child = SlotAt(item.Child);
    if (child.Status != State::Alive || child.Generation != item.ChildGeneration)
    {
        // Killed on its own: the rest of the timeline plays without it.
        return true;
    }
    if (child.Life != nullptr && *child.Life == nullptr)
    {
        KillSlot(sequence);
        return false;
    }
    if ((child.Flags & FlagStarted) == 0 && !Begin(item.Child))
    {
        return IsLive(sequence, generation);
    }
    std::int32_t loop = child.Loops - 1;
    float elapsed = child.Duration;
    if (child.Duration > 0.0f)
    {
        loop = std::min(static_cast<std::int32_t>(position / child.Duration), child.Loops - 1);
        elapsed = std::min(position - static_cast<float>(loop) * child.Duration, child.Duration);
    }
    // Divided, not multiplied by Rate: a step that ends in the sequence must land exactly.
    Render(item.Child, loop, child.Duration > 0.0f ? elapsed / child.Duration : 1.0f);
    if ((child.Flags & FlagOnUpdate) != 0)
    {
        ColdAt(item.Child).OnUpdate();
        if (!IsLive(sequence, generation))
        {
            return false;
        }
    }
    const bool atEnd = position >= item.End - item.Start;
    if (!atEnd)
    {
        child.Flags &= static_cast<std::uint16_t>(~FlagAtEnd);
    }
    else if (forward && (child.Flags & FlagAtEnd) == 0 && IsLive(item.Child, item.ChildGeneration))
    {
        child.Flags |= FlagAtEnd;
        if ((child.Flags & FlagOnComplete) != 0)
        {
            ColdAt(item.Child).OnComplete();
        }
    }
    return IsLive(sequence, generation);
}

void TweenManager::Rewind(std::uint32_t sequence)
{
    const auto& items = ColdAt(sequence).Items;
    for (std::size_t k = items.size(); k-- > 0;)
    {
        const SequenceItem& item = items[k];
        if (item.Child == NoSlot || !IsLive(item.Child, item.ChildGeneration))
        {
            continue;
        }
        Slot& child = SlotAt(item.Child);
        child.Flags &= static_cast<std::uint16_t>(~FlagAtEnd);
        if ((child.Flags & FlagStarted) != 0 && (child.Life == nullptr || *child.Life != nullptr))
        {
            Render(item.Child, 0, 0.0f);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Values

void TweenManager::CaptureStart(std::uint32_t index)
{
    Slot& slot = SlotAt(index);
    Cold& cold = ColdAt(index);
    const bool relative = (slot.Flags & FlagRelative) != 0;
    auto startVector = [&](const glm::vec3& current)
    {
        if (slot.Axis == AllAxes)
        {
            slot.From = glm::vec4(current, 0.0f);
            if (relative)
            {
                slot.To += slot.From;
            }
        }
        else
        {
            slot.From.x = current[slot.Axis];
            if (relative)
            {
                slot.To.x += slot.From.x;
            }
        }
    };
    auto startScalar = [&](float current)
    {
        slot.From.x = current;
        if (relative)
        {
            slot.To.x += current;
        }
    };
    switch (slot.Type)
    {
    case Kind::Float:
        startScalar(std::get<std::function<float()>>(cold.Get)());
        break;
    case Kind::Int:
        startScalar(static_cast<float>(std::get<std::function<int()>>(cold.Get)()));
        break;
    case Kind::Vec2:
        slot.From = glm::vec4(std::get<std::function<glm::vec2()>>(cold.Get)(), 0.0f, 0.0f);
        slot.To += relative ? slot.From : glm::vec4(0.0f);
        break;
    case Kind::Vec3:
        slot.From = glm::vec4(std::get<std::function<glm::vec3()>>(cold.Get)(), 0.0f);
        slot.To += relative ? slot.From : glm::vec4(0.0f);
        break;
    case Kind::Vec4:
        slot.From = std::get<std::function<glm::vec4()>>(cold.Get)();
        slot.To += relative ? slot.From : glm::vec4(0.0f);
        break;
    case Kind::Position:
        startVector(slot.Target->Position());
        break;
    case Kind::LocalPosition:
        startVector(slot.Target->LocalPosition());
        break;
    case Kind::LocalScale:
        startVector(slot.Target->LocalScale());
        break;
    case Kind::Jump:
        slot.Axis = AllAxes;
        startVector(slot.Target->Position());
        break;
    case Kind::Rotation:
    case Kind::LocalRotation:
    {
        const glm::quat current =
            slot.Type == Kind::Rotation ? slot.Target->Rotation() : slot.Target->LocalRotation();
        if (relative && (slot.Mode == RotateMode::Fast || slot.Mode == RotateMode::FastBeyond360))
        {
            // A relative rotation is a turn: about the world axes for a world rotation,
            // about the object's own axes for a local one.
            slot.Mode = slot.Type == Kind::Rotation ? RotateMode::WorldAxisAdd : RotateMode::LocalAxisAdd;
        }
        switch (slot.Mode)
        {
        case RotateMode::Fast:
            slot.From = FromQuat(current);
            slot.To = FromQuat(Math::Euler(glm::vec3(slot.To)));
            break;
        case RotateMode::FastBeyond360:
            slot.From = glm::vec4(Math::EulerAngles(current), 0.0f);
            break;
        case RotateMode::LocalAxisAdd:
        case RotateMode::WorldAxisAdd:
            slot.From = FromQuat(current);
            break;
        }
        break;
    }
    case Kind::ShakeRotation:
        slot.From = FromQuat(slot.Target->LocalRotation());
        break;
    case Kind::LookAt:
    {
        const glm::quat current = slot.Target->Rotation();
        slot.From = FromQuat(current);
        glm::vec3 direction = cold.LookAtPoint - slot.Target->Position();
        if (cold.Constraint != AxisConstraint::None)
        {
            direction[static_cast<int>(cold.Constraint) - 1] = 0.0f;
        }
        slot.To = glm::length(direction) > 1e-6f ? FromQuat(Math::LookRotation(direction, cold.LookAtUp))
                                                 : slot.From;
        break;
    }
    case Kind::Sequence:
        break;
    }
}

// Inlined into the pass with Apply and the curve: a call per tween costs more than the work.
[[gnu::always_inline]] inline void TweenManager::Render(std::uint32_t index, std::int32_t loop,
                                                        float progress)
{
    Slot& slot = SlotAt(index);
    if (slot.Loop == LoopType::Yoyo && (loop & 1) != 0)
    {
        progress = 1.0f - progress;
    }
    const std::int32_t increments = slot.Loop == LoopType::Incremental ? loop : 0;
    const float eased = Evaluate(slot.Curve, progress);
    if (slot.Type <= Kind::Int)
    {
        ApplyValue(slot, eased, increments);
    }
    else
    {
        ApplyToTransform(slot, index, eased, increments);
    }
}

glm::quat TweenManager::RotationAt(const Slot& slot, float eased, std::int32_t increments) const
{
    const glm::quat from = ToQuat(slot.From);
    switch (slot.Mode)
    {
    case RotateMode::Fast:
    {
        const glm::quat to = ToQuat(slot.To);
        glm::quat rotation = eased <= 0.0f ? from : eased >= 1.0f ? to : glm::slerp(from, to, eased);
        if (increments > 0)
        {
            rotation = glm::pow(to * glm::inverse(from), static_cast<float>(increments)) * rotation;
        }
        return rotation;
    }
    case RotateMode::FastBeyond360:
    {
        const glm::vec3 start(slot.From);
        const glm::vec3 end(slot.To);
        return Math::Euler(Mix(start, end, eased) + (end - start) * static_cast<float>(increments));
    }
    case RotateMode::LocalAxisAdd:
        return from * Math::Euler(TurnAngles(glm::vec3(slot.To), eased, increments));
    case RotateMode::WorldAxisAdd:
        return Math::Euler(TurnAngles(glm::vec3(slot.To), eased, increments)) * from;
    }
    return from;
}

// Free values: inlined into the pass, the common case there.
[[gnu::always_inline]] inline void TweenManager::ApplyValue(Slot& slot, float eased, std::int32_t increments)
{
    const bool snapping = (slot.Flags & FlagSnapping) != 0;
    auto value = [&](const auto& from, const auto& to)
    {
        auto result = Mix(from, to, eased);
        if (increments != 0)
        {
            result += (to - from) * static_cast<float>(increments);
        }
        return snapping ? Snap(result) : result;
    };
    switch (slot.Type)
    {
    case Kind::Float:
        Write<float>(slot, value(slot.From.x, slot.To.x));
        break;
    case Kind::Vec2:
        Write<glm::vec2>(slot, value(glm::vec2(slot.From), glm::vec2(slot.To)));
        break;
    case Kind::Vec3:
        Write<glm::vec3>(slot, value(glm::vec3(slot.From), glm::vec3(slot.To)));
        break;
    case Kind::Vec4:
        Write<glm::vec4>(slot, value(slot.From, slot.To));
        break;
    case Kind::Int:
        Write<int>(slot, static_cast<int>(std::lround(value(slot.From.x, slot.To.x))));
        break;
    default:
        break;
    }
}

// Transforms: out of line, so their quaternion work does not crowd the pass's registers.
[[gnu::noinline]] void TweenManager::ApplyToTransform(Slot& slot, std::uint32_t index, float eased,
                                                      std::int32_t increments)
{
    const bool snapping = (slot.Flags & FlagSnapping) != 0;
    auto value = [&](const auto& from, const auto& to)
    {
        auto result = Mix(from, to, eased);
        if (increments != 0)
        {
            result += (to - from) * static_cast<float>(increments);
        }
        return snapping ? Snap(result) : result;
    };
    // A position or scale tween of one axis leaves the other two as they are at that moment.
    auto vector = [&](glm::vec3 current)
    {
        if (slot.Axis == AllAxes)
        {
            return value(glm::vec3(slot.From), glm::vec3(slot.To));
        }
        current[slot.Axis] = value(slot.From.x, slot.To.x);
        return current;
    };
    switch (slot.Type)
    {
    case Kind::Position:
        slot.Target->SetPosition(vector(slot.Axis == AllAxes ? glm::vec3(0.0f) : slot.Target->Position()));
        break;
    case Kind::LocalPosition:
        slot.Target->SetLocalPosition(vector(slot.Target->LocalPosition()));
        break;
    case Kind::LocalScale:
        slot.Target->SetLocalScale(vector(slot.Target->LocalScale()));
        break;
    case Kind::Rotation:
        slot.Target->SetRotation(RotationAt(slot, eased, increments));
        break;
    case Kind::LocalRotation:
        slot.Target->SetLocalRotation(RotationAt(slot, eased, increments));
        break;
    case Kind::Jump:
    {
        const Cold& cold = ColdAt(index);
        glm::vec3 position = value(glm::vec3(slot.From), glm::vec3(slot.To));
        const float hops = eased * static_cast<float>(cold.JumpCount);
        const float hop = hops - std::floor(hops);
        position.y += cold.JumpPower * 4.0f * hop * (1.0f - hop);
        slot.Target->SetPosition(position);
        break;
    }
    case Kind::ShakeRotation:
    {
        const auto& offsets = ColdAt(index).ShakeOffsets;
        const float along = eased * static_cast<float>(offsets.size());
        const auto segment = static_cast<std::size_t>(along);
        glm::vec3 offset(0.0f);
        if (segment < offsets.size())
        {
            const glm::vec3 previous = segment == 0 ? glm::vec3(0.0f) : offsets[segment - 1];
            offset = Mix(previous, offsets[segment], along - static_cast<float>(segment));
        }
        slot.Target->SetLocalRotation(ToQuat(slot.From) * Math::Euler(offset));
        break;
    }
    case Kind::LookAt:
    {
        const glm::quat from = ToQuat(slot.From);
        const glm::quat to = ToQuat(slot.To);
        slot.Target->SetRotation(eased <= 0.0f ? from : eased >= 1.0f ? to : glm::slerp(from, to, eased));
        break;
    }
    default:
        break;
    }
}

} // namespace Engine::Tween
