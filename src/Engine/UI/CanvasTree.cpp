/*
 * Flattens the objects under a root into one depth-first array and lists its ancestors in another,
 * so that walks need not search components again. Refresh rebuilds everything when the root or the
 * hierarchy serial differs. Find describes one object and appends its groups and graphics to two
 * arrays shared by all nodes, which refer to them by index ranges.
 */
#include "Engine/UI/CanvasTree.h"

#include "Engine/Core/Object.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

namespace Engine::UI
{

void CanvasTree::Refresh(Object& root)
{
    const std::uint64_t serial = Object::HierarchySerial();
    if (_root == &root && _serial == serial && !_below.empty())
    {
        return;
    }
    _root = &root;
    _serial = serial;
    _below.clear();
    _above.clear();
    _groups.clear();
    _graphics.clear();
    AddBelow(root);
    for (Object* current = root.ParentObject(); current != nullptr; current = current->ParentObject())
    {
        _above.push_back(Find(*current));
    }
}

void CanvasTree::AddBelow(Object& object)
{
    // An index is kept rather than a reference, since the recursive calls grow _below and may move
    // its elements.
    const std::size_t index = _below.size();
    _below.push_back(Find(object));
    for (const auto& child : object.Children())
    {
        AddBelow(*child);
    }
    // Set once all descendants are in: a leaf at index 3 gets 4, and a walk can jump to this index
    // to skip the subtree.
    _below[index].SubtreeEnd = static_cast<std::uint32_t>(_below.size());
}

CanvasTree::Node CanvasTree::Find(Object& object)
{
    // As GetComponent finds them: the first of each kind, none that is being destroyed (which
    // changes the hierarchy's serial).
    Node node;
    node.Target = &object;
    // Find finishes one object before the next begins, so each node's entries lie side by side; an
    // object without groups gets an empty range, with equal start and end.
    node.FirstGroup = static_cast<std::uint32_t>(_groups.size());
    node.FirstGraphic = static_cast<std::uint32_t>(_graphics.size());
    for (const auto& owned : object.Components())
    {
        Component* component = owned.get();
        if (component->IsDestroying())
        {
            continue;
        }
        if (auto* graphic = dynamic_cast<Graphic*>(component))
        {
            _graphics.push_back(graphic);
        }
        if (auto* group = dynamic_cast<CanvasGroup*>(component))
        {
            _groups.push_back(group);
        }
        if (auto* rect = dynamic_cast<RectTransform*>(component); rect != nullptr && node.Rect == nullptr)
        {
            node.Rect = rect;
        }
        if (auto* canvas = dynamic_cast<Canvas*>(component); canvas != nullptr && node.OwnCanvas == nullptr)
        {
            node.OwnCanvas = canvas;
        }
    }
    node.GroupEnd = static_cast<std::uint32_t>(_groups.size());
    node.GraphicEnd = static_cast<std::uint32_t>(_graphics.size());
    return node;
}

} // namespace Engine::UI
