/*
 * Lays out a canvas, then walks its object tree to draw the graphics or to ray-cast them.
 * UpdateLayout fills `_space` and `_scaleFactor`; BuildDrawList refreshes both before drawing,
 * while Raycast uses them as last set. Both go through the same Walk with a different visitor, so
 * hit order follows draw order. Enabling and disabling keep the canvas listed with the renderer
 * and in the application's roster.
 */
#include "Engine/UI/Canvas.h"

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/FieldReader.h"
#include "Engine/Core/Context.h"
#include "Engine/Core/Object.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Graphic.h"

#include <algorithm>

LATTE_REGISTER_COMPONENT(Engine::UI::Canvas)

namespace Engine::UI
{

namespace
{
// The running application's enabled canvases.
std::vector<Canvas*>& EnabledList()
{
    return Context::Current().Roster<Canvas>();
}
} // namespace

Canvas::~Canvas()
{
    Unregister();
}

const std::vector<Canvas*>& Canvas::EnabledCanvases()
{
    return Context::CurrentRoster<Canvas>();
}

// Doesn't stop at the first match: the last enabled canvas in the Above() list wins. Disabled ones
// are passed over, and with none enabled above, the canvas is its own root.
const Canvas* Canvas::RootCanvas() const
{
    const Canvas* root = this;
    _tree.Refresh(GetObject());
    for (const CanvasTree::Node& above : _tree.Above())
    {
        if (above.OwnCanvas != nullptr && above.OwnCanvas->Enabled())
        {
            root = above.OwnCanvas;
        }
    }
    return root;
}

bool Canvas::IsRootCanvas() const
{
    return RootCanvas() == this;
}

RenderMode Canvas::Mode() const
{
    const Canvas* root = RootCanvas();
    return root == this ? _renderMode : root->_renderMode;
}

glm::mat4 Canvas::ParentToWorld() const
{
    const Object* parent = GetObject().ParentObject();
    return parent != nullptr ? parent->GetTransform().LocalToWorldMatrix() : glm::mat4(1.0f);
}

void Canvas::UpdateLayout(int screenWidth, int screenHeight)
{
    // Clamped to one pixel, so a minimised window can't produce a zero screen size.
    _space.ScreenSize = {static_cast<float>(std::max(screenWidth, 1)),
                         static_cast<float>(std::max(screenHeight, 1))};
    _space.WorldSpace = Mode() == RenderMode::WorldSpace;
    // Ray casts must see a world-space canvas where the main camera shows it now, also before
    // (or without) a renderer drawing it: headless taps on world-space buttons land the same.
    if (_space.WorldSpace)
    {
        if (const Camera* camera = Camera::Main())
        {
            _space.WorldToClip = camera->WorldToClipMatrix();
        }
    }
    const Canvas* root = RootCanvas();
    if (root != this)
    {
        // Copies the root's factor as it stands, so it is as fresh as the root's own last layout.
        // The rectangle of a nested canvas is left alone.
        _scaleFactor = root->_scaleFactor;
        return;
    }
    if (_space.WorldSpace)
    {
        _scaleFactor = _worldPixelsPerUnit;
        return;
    }
    const auto* scaler = GetObject().GetComponent<CanvasScaler>();
    _scaleFactor =
        scaler != nullptr && scaler->Enabled() ? scaler->ScaleFactorFor(screenWidth, screenHeight) : 1.0f;

    RectTransform& rect = GetRectTransform();
    // With the pivot in the middle, the position set below is the centre of the rectangle.
    if (rect.Pivot() != glm::vec2(0.5f))
    {
        rect.SetPivot(glm::vec2(0.5f));
    }
    // Size and scale cancel out to cover the screen: at 1920x1080 with a factor of 2 the rectangle
    // is 960x540 units, scaled by 2 and centred at (960, 540), so it spans 0 to 1920 and 0 to
    // 1080.
    rect.SetSizeDelta(_space.ScreenSize / _scaleFactor);
    Transform& transform = GetTransform();
    transform.SetLocalScale({_scaleFactor, _scaleFactor, 1.0f});
    transform.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    transform.SetPosition({_space.ScreenSize * 0.5f, 0.0f});
}

// Gathers the group state from above this canvas first, stopping when Apply returns true, so a
// nested canvas still obeys the groups over it.
template <class Visit> void Canvas::Walk(Visit& visit)
{
    _tree.Refresh(GetObject());
    GroupState above;
    for (const CanvasTree::Node& node : _tree.Above())
    {
        if (above.Apply(_tree.Groups(node)))
        {
            break;
        }
    }
    Walk(0, ParentToWorld(), above, visit);
}

// Nodes lie in one flat array with each subtree contiguous, ending before SubtreeEnd. Returning
// early therefore drops the object and everything below it.
template <class Visit>
void Canvas::Walk(std::uint32_t index, const glm::mat4& parentToWorld, const GroupState& parentState,
                  Visit& visit)
{
    const auto nodes = _tree.Below();
    const CanvasTree::Node& node = nodes[index];
    // Index 0 is this canvas's own object, which must not be skipped for carrying a canvas.
    const Object& object = *node.Target;
    // A canvas below this one draws its own subtree.
    const bool ownCanvas = index != 0 && node.OwnCanvas != nullptr && node.OwnCanvas->Enabled();
    if (!object.ActiveSelf() || object.IsDestroying() || ownCanvas)
    {
        return;
    }
    if (node.Rect != nullptr)
    {
        // Must come before LocalMatrix is read, so that the matrix reflects the refreshed
        // rectangle.
        node.Rect->Refresh();
    }
    const glm::mat4 toWorld = parentToWorld * object.GetTransform().LocalMatrix();
    const GroupState state = GroupState::Combine(parentState, _tree.Groups(node));
    for (Graphic* graphic : _tree.Graphics(node))
    {
        if (graphic->Enabled() && !graphic->IsDestroying())
        {
            visit(*graphic, toWorld, state);
        }
    }
    // Jumps from sibling to sibling: if node 0 ends at 5, node 1 at 4 and node 4 at 5, the loop
    // visits 1 and 4, and the call for 1 handles 2 and 3.
    for (std::uint32_t child = index + 1; child < node.SubtreeEnd; child = nodes[child].SubtreeEnd)
    {
        Walk(child, toWorld, state, visit);
    }
}

void Canvas::BuildDrawList(Render::DrawList& list, const Render::RenderView& view)
{
    if (!IsActiveAndEnabled())
    {
        return;
    }
    UpdateLayout(view.Width, view.Height);
    // Set after UpdateLayout, which may have put the main camera's matrix here; drawing has to use
    // the matrix of the view being rendered.
    _space.WorldToClip = view.WorldToClip;
    CanvasMesh mesh(list, _space);
    auto draw = [&](Graphic& graphic, const glm::mat4& toWorld, const GroupState& state)
    {
        // Only drawing skips fully transparent graphics. Raycast doesn't look at alpha, so an
        // invisible one can still take a hit.
        if (state.Alpha <= 0.0f)
        {
            return;
        }
        graphic.Populate(mesh, GraphicContext{toWorld, state.Alpha, _scaleFactor});
    };
    Walk(draw);
}

void Canvas::Raycast(const glm::vec2& pixel, const glm::vec2& screenPosition,
                     std::vector<RaycastResult>& hits)
{
    if (!IsActiveAndEnabled())
    {
        return;
    }
    int depth = 0;
    auto test = [&](Graphic& graphic, const glm::mat4& toWorld, const GroupState& state)
    {
        // Counted before any filter, so the depth is the place among all visited graphics: if the
        // second of three isn't a ray-cast target, the others still get 0 and 2.
        const int own = depth++;
        if (!graphic.RaycastTarget() || !state.BlocksRaycasts)
        {
            return;
        }
        glm::vec2 local{0.0f};
        if (_space.PixelToLocal(pixel, toWorld, local) && graphic.HitTest(local))
        {
            Object& object = graphic.GetObject();
            hits.push_back({&object, object.Layer(), &graphic, this, screenPosition, own});
        }
    };
    Walk(test);
}

void Canvas::Reflect(FieldReader& reader)
{
    reader.Field("renderMode", _renderMode)
        .Field("sortingOrder", _sortOrder)
        .Field("dynamicPixelsPerUnit", _worldPixelsPerUnit);
}

void Canvas::Awake()
{
    RectTransform::Of(GetObject());
    if (Context::HasCurrent())
    {
        const auto& application = Context::Current();
        // Gives the canvas a size and scale factor before its first draw, for code that reads them
        // earlier.
        UpdateLayout(application.ScreenWidth(), application.ScreenHeight());
    }
}

void Canvas::OnEnable()
{
    if (_registered)
    {
        return;
    }
    Render::CanvasDrawSource::Register(*this);
    EnabledList().push_back(this);
    _registered = true;
}

void Canvas::OnDisable()
{
    Unregister();
}

// Called from both OnDisable and the destructor. The flag makes the second call do nothing, and
// also covers a canvas that was never enabled.
void Canvas::Unregister()
{
    if (!_registered)
    {
        return;
    }
    _registered = false;
    Render::CanvasDrawSource::Unregister(*this);
    // The canvas may be destroyed when no application is current, and then there is no roster to
    // remove it from.
    if (Context::HasCurrent())
    {
        std::erase(EnabledList(), this);
    }
}

} // namespace Engine::UI
