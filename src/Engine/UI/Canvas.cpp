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

bool HasOwnCanvas(const Object& object)
{
    const auto* canvas = object.GetComponent<Canvas>();
    return canvas != nullptr && canvas->Enabled();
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

const Canvas* Canvas::RootCanvas() const
{
    const Canvas* root = this;
    for (const Object* current = GetObject().ParentObject(); current != nullptr;
         current = current->ParentObject())
    {
        if (const auto* canvas = current->GetComponent<Canvas>(); canvas != nullptr && canvas->Enabled())
        {
            root = canvas;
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
    if (rect.Pivot() != glm::vec2(0.5f))
    {
        rect.SetPivot(glm::vec2(0.5f));
    }
    rect.SetSizeDelta(_space.ScreenSize / _scaleFactor);
    Transform& transform = GetTransform();
    transform.SetLocalScale({_scaleFactor, _scaleFactor, 1.0f});
    transform.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    transform.SetPosition({_space.ScreenSize * 0.5f, 0.0f});
}

template <class Visit>
void Canvas::Walk(Object& object, const glm::mat4& parentToWorld, const GroupState& parentState, Visit& visit)
{
    if (!object.ActiveSelf() || object.IsDestroying() || (&object != &GetObject() && HasOwnCanvas(object)))
    {
        return;
    }
    if (auto* rect = object.GetComponent<RectTransform>())
    {
        rect->Refresh();
    }
    const glm::mat4 toWorld = parentToWorld * object.GetTransform().LocalMatrix();
    const GroupState state = GroupState::Combine(parentState, object);
    for (const auto& component : object.Components())
    {
        auto* graphic = dynamic_cast<Graphic*>(component.get());
        if (graphic != nullptr && graphic->Enabled() && !graphic->IsDestroying())
        {
            visit(*graphic, toWorld, state);
        }
    }
    for (const auto& child : object.Children())
    {
        Walk(*child, toWorld, state, visit);
    }
}

void Canvas::BuildDrawList(Render::DrawList& list, const Render::RenderView& view)
{
    if (!IsActiveAndEnabled())
    {
        return;
    }
    UpdateLayout(view.Width, view.Height);
    _space.WorldToClip = view.WorldToClip;
    CanvasMesh mesh(list, _space);
    auto draw = [&](Graphic& graphic, const glm::mat4& toWorld, const GroupState& state)
    {
        if (state.Alpha <= 0.0f)
        {
            return;
        }
        graphic.Populate(mesh, GraphicContext{toWorld, state.Alpha, _scaleFactor});
    };
    const Object* parent = GetObject().ParentObject();
    Walk(GetObject(), ParentToWorld(), parent != nullptr ? GroupState::Of(*parent) : GroupState{}, draw);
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
    const Object* parent = GetObject().ParentObject();
    Walk(GetObject(), ParentToWorld(), parent != nullptr ? GroupState::Of(*parent) : GroupState{}, test);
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

void Canvas::Unregister()
{
    if (!_registered)
    {
        return;
    }
    _registered = false;
    Render::CanvasDrawSource::Unregister(*this);
    if (Context::HasCurrent())
    {
        std::erase(EnabledList(), this);
    }
}

} // namespace Engine::UI
