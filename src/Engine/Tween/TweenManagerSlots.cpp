// The tween manager's slots and handles: taking a slot and giving it back (with its buffers
// to the spares), telling a handle's slot, links, flags, and the one kill loop.
#include "Engine/Tween/TweenManager.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace Engine::Tween
{

namespace
{

// The result is never 0, because Find treats generation 0 as no handle: 4294967295 is followed by
// 1.
std::uint32_t NextGeneration(std::uint32_t generation)
{
    return generation == std::numeric_limits<std::uint32_t>::max() ? 1 : generation + 1;
}

// A freed slot's buffer goes to the spares with its capacity; a new tween takes one back.
template <class T> void GiveBack(std::vector<std::vector<T>>& spares, std::vector<T>& buffer)
{
    // Clearing destroys the elements but keeps the allocation, which is the part worth reusing.
    buffer.clear();
    // A buffer that never allocated has nothing to reuse, so it would only pad the spares.
    if (buffer.capacity() > 0)
    {
        spares.push_back(std::move(buffer));
        // A moved-from vector has no guaranteed contents, so the slot gets a fresh empty one.
        buffer = std::vector<T>();
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Slots

std::uint32_t TweenManager::Allocate(Kind kind, float duration)
{
    if (_free.empty())
    {
        // Read before the block is added, so this is the index of the new block's first slot.
        const auto first = static_cast<std::uint32_t>(Capacity());
        _blocks.push_back(std::make_unique<Block>());
        _free.reserve(Capacity());
        // Pushed from highest to lowest: the pop from the back then hands out the lowest index
        // first.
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
    // The generation outlives the reset. Starting it again would let a handle to an earlier tween
    // in this slot match the new one.
    const std::uint32_t generation = slot.Generation;
    slot = Slot{};
    slot.Generation = generation;
    slot.Type = kind;
    slot.Status = State::Alive;
    slot.Curve = kind == Kind::Sequence ? Ease::Linear : _defaultEase;
    // A sequence is marked in the flags as well as in Type, so that StepWithinLoop can turn it
    // away with its single mask test.
    slot.Flags = FlagListed | (kind == Kind::Sequence ? FlagSequence : 0);
    SetDuration(slot, duration);
    (_updating ? _incoming : _active).push_back(index);
    return index;
}

// ---------------------------------------------------------------------------------------------
// Handles

std::uint32_t TweenManager::Find(TweenId id) const
{
    // The range check has to come before IsLive, which looks the index up.
    if (id.Manager != _serial || id.Generation == 0 || id.Index >= Capacity())
    {
        return NoSlot;
    }
    return IsLive(id.Index, id.Generation) ? id.Index : NoSlot;
}

// Links are compared by address. A sequence also counts as linked when one of its direct children
// is, so killing by target ends the whole sequence.
bool TweenManager::IsLinkedTo(std::uint32_t index, const Trackable& target) const
{
    const Cold& cold = ColdAt(index);
    if (cold.LinkTarget == &target)
    {
        return true;
    }
    if (SlotAt(index).Type != Kind::Sequence)
    {
        return false;
    }
    return std::any_of(cold.Items.begin(), cold.Items.end(),
                       [&](const SequenceItem& item)
                       { return item.Child != NoSlot && ColdAt(item.Child).LinkTarget == &target; });
}

void TweenManager::Link(std::uint32_t index, const Trackable& target)
{
    Cold& cold = ColdAt(index);
    cold.LifeToken = target.LifeToken();
    cold.LinkTarget = &target;
    // The slot holds a plain pointer into the token that the cold data keeps, so the token must be
    // stored first and stay there as long as this pointer does. FreeSlot clears both.
    SlotAt(index).Life = cold.LifeToken.get();
}

void TweenManager::SetFlag(std::uint32_t index, std::uint16_t flag, bool on)
{
    Slot& slot = SlotAt(index);
    slot.Flags = on ? slot.Flags | flag : slot.Flags & static_cast<std::uint16_t>(~flag);
}

void TweenManager::SetCallback(TweenId id, std::function<void()> Cold::*member, std::uint16_t flag,
                               std::function<void()> callback)
{
    const std::uint32_t index = Find(id);
    if (index == NoSlot)
    {
        return;
    }
    // Set before the move, since a moved-from function no longer tells whether it held anything.
    // An empty callback clears the flag, which keeps the pass from calling an empty function.
    SetFlag(index, flag, static_cast<bool>(callback));
    ColdAt(index).*member = std::move(callback);
}

// ---------------------------------------------------------------------------------------------
// Killing

int TweenManager::KillAll(bool complete)
{
    // A null target means no filter: every live tween outside a sequence matches.
    return KillWhere(nullptr, complete);
}

int TweenManager::KillTweensOf(const Trackable& target, bool complete)
{
    return KillWhere(&target, complete);
}

int TweenManager::KillWhere(const Trackable* target, bool complete)
{
    int ended = 0;
    // Tweens made during a running pass wait in the incoming list, so both lists are searched.
    for (auto* list : {&_active, &_incoming})
    {
        // Completions may make new tweens (and grow the list); those are not part of this call.
        const std::size_t count = list->size();
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::uint32_t index = (*list)[i];
            const Slot& slot = SlotAt(index);
            if (slot.Status != State::Alive || (slot.Flags & FlagNested) != 0 ||
                (target != nullptr && !IsLinkedTo(index, *target)))
            {
                continue;
            }
            ++ended;
            if (complete)
            {
                CompleteSlot(index);
            }
            // Does nothing if completing already ended the tween. It is still needed when
            // CompleteSlot returns early, as it does for a tween whose OnComplete is running.
            KillSlot(index);
        }
    }
    return ended;
}

// Killing makes handles stale at once but leaves callbacks, buffers and the list entry in place. A
// callback can therefore kill its own tween while it runs; Update frees the slot when it reaches
// the entry.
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
        // KillWhere skips nested tweens, so children end here, together with their sequence.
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
    // Children go first, because the item list naming them is given away further down.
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
    // KillSlot has already advanced the generation of a dead slot. One still alive needs it here,
    // or its old handles would match the next tween.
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
    GiveBack(_spareShakes, cold.ShakeOffsets);
    GiveBack(_spareTimelines, cold.Items);
    cold.Playhead = -1.0f;
    cold.Cursor = 0.0f;
    cold.LastStart = 0.0f;
    // The index becomes available only after the slot has been cleared.
    _free.push_back(index);
}

void TweenManager::FreeChild(std::uint32_t index)
{
    Slot& slot = SlotAt(index);
    // Update drops this flag when it removes a nested tween's entry. Without an entry no later
    // pass would reach the child, so it is freed now.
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
    // The nested flag must go: with it set, Update would just drop the entry and the slot would
    // never return to the free list. Dead and merely listed, it reaches FreeSlot.
    slot.Flags = FlagListed;
}

} // namespace Engine::Tween
