// The root of a UI tree: it draws the Graphics of its object and descendants (in hierarchy
// order, later on top) into the renderer's draw list, and ray-casts them for the
// EventSystem. A screen-overlay canvas lays itself over the whole screen: its world space
// is screen pixels (origin bottom-left, y up) and a CanvasScaler beside it sets how many
// pixels a canvas unit is. A world-space canvas keeps the Transform and RectTransform its
// content gives it and is projected through the main camera. The canvas registers with the
// renderer while it is enabled. A Canvas below another canvas draws its own subtree with
// its own sort order, in its root canvas's mode.
#pragma once

#include "Engine/Assets/EnumNames.h"
#include "Engine/Core/Component.h"
#include "Engine/Render/CanvasDrawSource.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/CanvasMesh.h"
#include "Engine/UI/CanvasTree.h"
#include "Engine/UI/RaycastResult.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::UI
{

class Graphic;

enum class RenderMode : std::uint8_t
{
    ScreenSpaceOverlay,
    WorldSpace,
};

class Canvas : public Component, public Render::CanvasDrawSource
{
public:
    ~Canvas() override;

    RenderMode Mode() const;
    void SetRenderMode(RenderMode mode) { _renderMode = mode; }
    void SetSortOrder(int order) { _sortOrder = order; }
    // Screen pixels per canvas unit (1 on world-space canvases, unless they say otherwise).
    float ScaleFactor() const { return _scaleFactor; }
    bool IsRootCanvas() const;
    RectTransform& GetRectTransform() { return RectTransform::Of(GetObject()); }

    // A root overlay canvas follows the screen: its rectangle covers it, in canvas units.
    void UpdateLayout(int screenWidth, int screenHeight);
    // How this canvas's world space reaches the screen, as last laid out or drawn.
    const CanvasSpace& Space() const { return _space; }

    // Appends the graphics under `pixel` (origin top-left) that take ray casts, in draw
    // order (bottom-most first). `screenPosition` is copied into the results.
    void Raycast(const glm::vec2& pixel, const glm::vec2& screenPosition, std::vector<RaycastResult>& hits);

    // Enabled canvases in the order they were enabled.
    static const std::vector<Canvas*>& EnabledCanvases();

    // --- CanvasDrawSource ---
    void BuildDrawList(Render::DrawList& list, const Render::RenderView& view) override;
    int SortOrder() const override { return _sortOrder; }
    bool IsWorldSpace() const override { return Mode() == RenderMode::WorldSpace; }

    void Reflect(FieldReader& reader) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    const Canvas* RootCanvas() const;
    // The transform above this canvas's object, identity for a root.
    glm::mat4 ParentToWorld() const;
    // Visits the enabled graphics of the walk's tree in draw order, with their transforms and
    // groups. A visit reads the tree and changes nothing of the hierarchy.
    template <class Visit> void Walk(Visit& visit);
    template <class Visit>
    void Walk(std::uint32_t node, const glm::mat4& parentToWorld, const GroupState& parentState,
              Visit& visit);
    void Unregister();

    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    int _sortOrder = 0;
    float _worldPixelsPerUnit = 1.0f; // text resolution on world-space canvases
    float _scaleFactor = 1.0f;
    CanvasSpace _space;
    bool _registered = false;
    mutable CanvasTree _tree; // of this canvas's object, found again when the hierarchy changes
};

} // namespace Engine::UI

template <> struct Engine::EnumNames<Engine::UI::RenderMode>
{
    static constexpr std::array<std::pair<Engine::UI::RenderMode, std::string_view>, 2> Values{{
        {Engine::UI::RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
        {Engine::UI::RenderMode::WorldSpace, "WorldSpace"},
    }};
};
