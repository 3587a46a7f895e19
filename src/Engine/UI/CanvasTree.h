// What a canvas's walks need of the objects under it and above it, found once and kept until
// the hierarchy changes (Object::HierarchySerial): the objects below in walk order, each with
// its rect transform, canvas groups, graphics and own canvas, and the same of the objects above.
// What changes without the hierarchy changing (active and enabled flags, a group's alpha) is
// read by each walk. Owned by its canvas; what it returns is valid until the next Refresh.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Engine
{
class Object;
}

namespace Engine::UI
{

class Canvas;
class CanvasGroup;
class Graphic;
class RectTransform;

class CanvasTree
{
public:
    struct Node
    {
        Object* Target = nullptr;
        RectTransform* Rect = nullptr; // its first, if it has one
        Canvas* OwnCanvas = nullptr;   // its first, if it has one
        std::uint32_t FirstGroup = 0;
        std::uint32_t GroupEnd = 0;
        std::uint32_t FirstGraphic = 0;
        std::uint32_t GraphicEnd = 0;
        std::uint32_t SubtreeEnd = 0; // below: the node after its last descendant
    };

    // Finds again what lies under and above `root` if the hierarchy changed since the last call.
    void Refresh(Object& root);
    // The root's subtree depth first, the root itself first; a node's children follow it.
    std::span<const Node> Below() const { return _below; }
    // The root's ancestors, its parent first.
    std::span<const Node> Above() const { return _above; }
    std::span<CanvasGroup* const> Groups(const Node& node) const
    {
        return std::span(_groups).subspan(node.FirstGroup, node.GroupEnd - node.FirstGroup);
    }
    std::span<Graphic* const> Graphics(const Node& node) const
    {
        return std::span(_graphics).subspan(node.FirstGraphic, node.GraphicEnd - node.FirstGraphic);
    }

private:
    Node Find(Object& object);
    void AddBelow(Object& object);

    const Object* _root = nullptr;
    std::uint64_t _serial = 0;
    std::vector<Node> _below;
    std::vector<Node> _above;
    std::vector<CanvasGroup*> _groups;
    std::vector<Graphic*> _graphics;
};

} // namespace Engine::UI
