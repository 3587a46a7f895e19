/*
 * Composes a frame as a series of draw lists and passes them to the device it owns. RenderFrame
 * opens the device's frame, draws the world, the world-space canvases, the screen canvases and the
 * extra overlays, then ends it; later lists land over earlier ones. One draw list and one source
 * buffer serve every pass, so each list is drawn before the next is built. Clear, Draw and Finish
 * expose the same steps to callers that compose a frame themselves, in that order.
 */
#include "Engine/Render/Renderer.h"

#include "Engine/Core/Context.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Render/Camera.h"

#include <algorithm>

namespace Engine::Render
{

namespace
{
// Shown where no camera is: a dark roast brown, not a black void.
constexpr glm::vec4 NoCameraBackground{0.12f, 0.09f, 0.07f, 1.0f};
} // namespace

Renderer::Renderer(std::unique_ptr<RenderDevice> device) : _device(std::move(device))
{
    if (_device == nullptr)
    {
        throw ArgumentException("a renderer needs a device");
    }
    // Room set aside up front, so a frame with up to 16 canvases in a pass never grows the buffer.
    _sources.reserve(16);
}

Renderer::~Renderer() = default;

int Renderer::Width() const
{
    return _device->Width();
}

int Renderer::Height() const
{
    return _device->Height();
}

int Renderer::CachedTextureCount() const
{
    return _device->TextureCount();
}

void Renderer::AddOverlay(CanvasDrawSource* overlay)
{
    // A second add of the same overlay is ignored, so it is drawn once and keeps its first place.
    if (std::find(_overlays.begin(), _overlays.end(), overlay) == _overlays.end())
    {
        _overlays.push_back(overlay);
    }
}

void Renderer::RemoveOverlay(CanvasDrawSource* overlay)
{
    _overlays.erase(std::remove(_overlays.begin(), _overlays.end(), overlay), _overlays.end());
}

void Renderer::Clear(const glm::vec4& color)
{
    _device->BeginFrame(color);
}

void Renderer::Draw(const DrawList& list)
{
    _device->Draw(list);
}

void Renderer::Finish()
{
    _device->EndFrame();
}

void Renderer::RenderFrame()
{
    const int width = Width();
    const int height = Height();
    RenderView view;
    view.Width = width;
    view.Height = height;
    if (Context::HasCurrent())
    {
        auto& application = Context::Current();
        // Done before the camera's matrix is read below, since projections depend on the screen
        // size.
        if (application.ScreenWidth() != width || application.ScreenHeight() != height)
        {
            application.SetScreenSize(width, height);
        }
    }

    // Without a current application there is no main camera to ask for; the frame is still
    // cleared, and the canvases and overlays still drawn, with the view's default matrix.
    const Camera* camera = Context::HasCurrent() ? Camera::Main() : nullptr;
    _device->BeginFrame(camera != nullptr ? camera->BackgroundColor() : NoCameraBackground);
    if (camera != nullptr)
    {
        view.WorldToClip = camera->WorldToClipMatrix();
        _world.Build(*camera, width, height, _list);
        _device->Draw(_list);
    }
    DrawCanvases(true, view);
    DrawCanvases(false, view);
    for (CanvasDrawSource* overlay : _overlays)
    {
        _list.Clear();
        overlay->BuildDrawList(_list, view);
        _device->Draw(_list);
    }
    _device->EndFrame();
}

void Renderer::DrawCanvases(bool worldSpace, const RenderView& view)
{
    _sources.clear();
    for (CanvasDrawSource* source : CanvasDrawSource::Registered())
    {
        if (source->IsWorldSpace() == worldSpace)
        {
            _sources.push_back(source);
        }
    }
    // Insertion sort: stable, allocation-free, and there are only a handful of canvases.
    for (std::size_t i = 1; i < _sources.size(); ++i)
    {
        CanvasDrawSource* source = _sources[i];
        std::size_t j = i;
        // The strict comparison keeps equal orders as registered: for orders 2, 0, 2 the 0 moves
        // to the front, and the last 2 stays behind the first.
        for (; j > 0 && _sources[j - 1]->SortOrder() > source->SortOrder(); --j)
        {
            _sources[j] = _sources[j - 1];
        }
        _sources[j] = source;
    }
    for (CanvasDrawSource* source : _sources)
    {
        _list.Clear();
        source->BuildDrawList(_list, view);
        _device->Draw(_list);
    }
}

bool Renderer::DrawsInMemory() const
{
    return _device->DrawsInMemory();
}

void Renderer::KeepFramesForReadBack(bool keep)
{
    _device->KeepFrames(keep);
}

glm::u8vec4 Renderer::ReadPixel(int x, int y) const
{
    return _device->ReadPixel(x, y);
}

bool Renderer::SavePng(const std::filesystem::path& file) const
{
    return _device->SavePng(file);
}

} // namespace Engine::Render
