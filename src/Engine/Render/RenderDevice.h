// What the Renderer draws with: a device that clears and shows frames, keeps textures by handle,
// draws 2D draw lists and reads its pixels back. Two devices exist: an accelerated one on a
// window (a GPU through OpenGL, or WebGL in a browser) and a software one that draws into memory
// (an off-screen surface, or the window's own pixels). The platform picks one and hands it to the
// Renderer; nothing above the Renderer knows which it got.
//
// Textures: a code-made Texture named by a draw command is uploaded by each device that draws it,
// on first use and again when its Version changes; the device's copy dies with the Texture or
// with the device, whichever goes first. A device can also hold textures made straight from
// pixels (CreateTexture); those are named in draw commands by their handle. A handle carries the
// generation of its slot: once the texture is destroyed the handle is stale, and every call
// given it refuses it (false, or nothing drawn), even after the slot holds another texture.
//
// Meshes: a device keeps copies of meshes by handle, under the same rules, and draws items (a
// mesh and its model matrix) through a view's world-to-clip matrix: each triangle flat-shaded by
// one directional light from its face normal, faces of closed shapes turned away left out, clipped
// at the near plane and painted back to front by mean depth, as the world is.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Render/DeviceHandles.h"
#include "Engine/Render/DrawList.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace Engine::Render
{

class Mesh;
class Texture;

// A mesh drawn once in a frame: its handle and where it stands.
struct DrawItem
{
    MeshHandle Mesh;
    glm::mat4 Model{1.0f}; // local to world
};

// How draw items are seen and lit.
struct MeshView
{
    glm::mat4 WorldToClip{1.0f};
    glm::vec3 LightDirection{0.0f, -1.0f, 0.0f}; // the way the light travels, in world space, unit
    float Ambient = 1.0f;                        // the light a face turned from it still gets; 1: unlit
    bool SmoothEdges = false;                    // as the world pass's, where the device can
};

class RenderDevice
{
public:
    virtual ~RenderDevice() = default;
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Size of what is drawn into, in pixels (a window's drawable size may change).
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Whether frames are drawn into memory by the CPU rather than on a GPU.
    virtual bool DrawsInMemory() const = 0;
    // What draws, for the log ("software, off screen", "opengl on llvmpipe ..., 4 samples a pixel").
    virtual std::string Describe() const = 0;
    // The GL driver's own name for what draws ("llvmpipe (LLVM 15.0.6, 256 bits)"), or empty
    // when the device draws without GL.
    virtual std::string DriverName() const { return {}; }

    // A frame: begun with a clear to an opaque colour, drawn into, ended (shown on a window).
    // What a frame shows is there once EndFrame returns: a device may draw its lists only then.
    virtual void BeginFrame(const glm::vec4& clearColor) = 0;
    virtual void Draw(const DrawList& list) = 0;
    virtual void EndFrame() = 0;
    // A device that keeps its frame in memory draws each frame again only where it differs from
    // the last; this has the next frame drawn whole (for benchmarks of a whole frame's cost).
    virtual void RedrawWhole() {}

    // A texture of width x height straight-alpha RGBA8 pixels (row 0 at the top); a null handle
    // when the size or the pixel count is wrong or the device cannot make one.
    virtual TextureHandle CreateTexture(int width, int height, std::span<const glm::u8vec4> pixels) = 0;
    // Replaces all of a texture's pixels; false for a stale handle or a wrong pixel count.
    virtual bool UpdateTexture(TextureHandle texture, std::span<const glm::u8vec4> pixels) = 0;
    // False for a stale handle.
    virtual bool DestroyTexture(TextureHandle texture) = 0;
    virtual bool IsLive(TextureHandle texture) const = 0;
    // Textures the device holds now, made from handles or uploaded from Textures.
    virtual int TextureCount() const = 0;
    // The device's copy of `texture`, uploaded or brought up to date first; null when it
    // cannot be made.
    TextureHandle Upload(const Texture& texture);

    // A copy of `mesh`; a null handle for a mesh whose indices are not whole triangles or name
    // vertices it lacks.
    virtual MeshHandle CreateMesh(const Mesh& mesh) = 0;
    // Replaces a mesh's copy; false for a stale handle or a mesh CreateMesh refuses.
    virtual bool UpdateMesh(MeshHandle handle, const Mesh& mesh) = 0;
    virtual bool DestroyMesh(MeshHandle handle) = 0;
    virtual bool IsLive(MeshHandle handle) const = 0;
    virtual int MeshCount() const = 0;
    // Draws the items' meshes within the frame; items with a stale handle draw nothing.
    virtual void DrawItems(std::span<const DrawItem> items, const MeshView& view) = 0;

    // On a GPU: copies every finished frame back before showing it, for ReadPixel and SavePng
    // (costly; for tests and captures). In memory the frame is always there.
    virtual void KeepFrames(bool keep) = 0;
    // Whether the last frame can be read: always in memory, on a GPU while frames are kept.
    virtual bool CanReadBack() const = 0;
    // The last frame's pixel at (x, y), origin top-left. Throws InvalidOperationException when
    // no frame can be read and ArgumentOutOfRangeException outside the frame.
    virtual glm::u8vec4 ReadPixel(int x, int y) const = 0;
    // The last frame as a PNG file; false and a log line when it cannot be written. Throws as
    // ReadPixel when no frame can be read.
    virtual bool SavePng(const std::filesystem::path& file) const = 0;

protected:
    RenderDevice() = default;

    // For the devices' side of a Texture's uploaded copies: the copy this device recorded on
    // `texture`, and the version it holds (null and 0 when none).
    TextureHandle CopyOn(const Texture& texture, std::uint64_t* version = nullptr) const;
    void RecordCopy(const Texture& texture, TextureHandle handle);
    // Forgets this device's copy on `texture` (its copy was destroyed, or the device is going).
    void ForgetCopy(const Texture& texture);

private:
    // Makes or refreshes the device's copy of `texture` and records it there.
    virtual TextureHandle UploadTexture(const Texture& texture, TextureHandle existing) = 0;
};

// The window a device draws into, as the platform opened it: the windowing library's own window,
// kept opaque so that no public header needs that library's types.
struct NativeWindow
{
    void* Handle = nullptr;
};

// Off screen: a width x height surface in memory, drawn by the software device. Throws
// ArgumentException for a size below 1x1, InvalidOperationException when SDL refuses.
std::unique_ptr<RenderDevice> CreateOffscreenDevice(int width, int height);
// The software device on a window: draws into the window's own pixels and shows them. Throws
// InvalidOperationException when SDL refuses.
std::unique_ptr<RenderDevice> CreateWindowSurfaceDevice(NativeWindow window);
// The accelerated device on a window, multisampled where the driver offers it; nullptr (and a log
// line) when the window gets no accelerated renderer.
std::unique_ptr<RenderDevice> CreateAcceleratedDevice(NativeWindow window, bool vsync);

} // namespace Engine::Render
