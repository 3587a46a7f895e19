// What both render devices share: SDL's 2D renderer (an accelerated one on a window, or a
// software one on a surface), the textures it holds by generation-checked handle, the draw calls
// of a draw list, and reading a frame in memory. Where the frame lies in a 32-bit surface the
// device names it as its span target, and the flat-shaded world is filled in by our span fill.
// Private to Engine/Render.
#pragma once

#include "Engine/Render/Backend/FrameDamage.h"
#include "Engine/Render/Backend/MeshProjection.h"
#include "Engine/Render/Backend/SurfaceTriangleFill.h"
#include "Engine/Render/RenderDevice.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Render
{

class SdlDevice : public RenderDevice
{
public:
    ~SdlDevice() override;

    int Width() const override;
    int Height() const override;

    void BeginFrame(const glm::vec4& clearColor) override;
    void Draw(const DrawList& list) override;

    TextureHandle CreateTexture(int width, int height, std::span<const glm::u8vec4> pixels) override;
    bool UpdateTexture(TextureHandle texture, std::span<const glm::u8vec4> pixels) override;
    bool DestroyTexture(TextureHandle texture) override;
    bool IsLive(TextureHandle texture) const override;
    int TextureCount() const override { return _liveTextures; }

    MeshHandle CreateMesh(const Mesh& mesh) override;
    bool UpdateMesh(MeshHandle handle, const Mesh& mesh) override;
    bool DestroyMesh(MeshHandle handle) override;
    bool IsLive(MeshHandle handle) const override;
    int MeshCount() const override { return _liveMeshes; }
    void DrawItems(std::span<const DrawItem> items, const MeshView& view) override;

    bool CanReadBack() const override { return ReadableFrame() != nullptr; }
    glm::u8vec4 ReadPixel(int x, int y) const override;
    bool SavePng(const std::filesystem::path& file) const override;

protected:
    // Takes ownership of `renderer`.
    explicit SdlDevice(SDL_Renderer* renderer);
    SDL_Renderer* Native() const { return _renderer; }
    // Destroys the textures and the renderer; each device calls it first thing in its destructor,
    // before what the renderer draws into goes.
    void Shutdown();

    // The last frame in memory, or nullptr when there is none to read.
    virtual SDL_Surface* ReadableFrame() const = 0;
    // The 32-bit surface the frame is drawn into, for the span fill; nullptr on a GPU.
    virtual SDL_Surface* SpanTarget() const { return nullptr; }

    // For a device that keeps its frame in memory and draws again only where it changed:
    // appends what `list` draws to `record`, as drawn later in the same frame (its textures
    // uploaded now and named by handle, every triangle with its hard edges), and adds each of its
    // triangles to `damage`'s signatures. Commands that would draw nothing are left out.
    void Record(const DrawList& list, DrawList& record, FrameDamage& damage);
    // Draws `list` only within the parts of the frame `damage` names (after its Finish).
    void DrawDamaged(const DrawList& list, const FrameDamage& damage);

private:
    struct Slot
    {
        SDL_Texture* Native = nullptr; // nullptr: free
        std::uint32_t Generation = 1;
        int Width = 0;
        int Height = 0;
        const Texture* Owner = nullptr;  // the code-made texture this is the copy of, if any
        std::uint64_t Serial = 0;        // new with each change of its pixels, device-wide
        std::vector<glm::u8vec4> Pixels; // in memory, a copy of its pixels for our own blend
    };

    struct MeshSlot
    {
        DeviceMesh Mesh;
        std::uint32_t Generation = 1;
        bool Live = false;
    };

    TextureHandle UploadTexture(const Texture& texture, TextureHandle existing) override;
    Slot* Live(TextureHandle texture);
    MeshSlot* Live(MeshHandle handle);
    const Slot* TextureOf(const DrawCommand& command);
    void DrawTextured(const DrawList& list, const DrawCommand& command, const Slot& texture);
    // Blends a textured command into `target` by our own fill; false (nothing drawn) when one of
    // its triangles is not of one tint.
    bool BlendTextured(SDL_Surface& target, const DrawList& list, const std::uint32_t* indices,
                       const DrawCommand& command, const Slot& texture);
    void DrawUntextured(const DrawList& list, const DrawCommand& command);
    // Fills triangles [first, end) of `indices` into `target`, within `clip`; `smooth`: through
    // the sample buffer, with smooth edges.
    void FillRun(SDL_Surface& target, const DrawList& list, const std::uint32_t* indices, std::uint32_t first,
                 std::uint32_t end, const glm::vec4& clip, bool smooth);
    // Calls draw(clip) with `area`; or, while drawing only where a kept frame changed, with each
    // changed part of `area` that the box [low, high] may reach.
    template <class DrawPart>
    void ForEachPart(glm::vec2 low, glm::vec2 high, const SDL_Rect& area, DrawPart draw) const;
    // While drawing only where a kept frame changed: calls geometry() (SDL's draw of a command
    // whose vertices lie within [low, high]) with SDL clipped to each changed part it may reach,
    // then restores the command's own clip.
    template <class Geometry>
    void DrawDamagedBySdl(glm::vec2 low, glm::vec2 high, const DrawCommand& command, Geometry geometry);

    SDL_Renderer* _renderer;
    const FrameDamage* _damage = nullptr; // while drawing only where a kept frame changed
    std::uint64_t _nextSerial = 1;
    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _freeSlots;
    int _liveTextures = 0;
    std::vector<MeshSlot> _meshes;
    std::vector<std::uint32_t> _freeMeshes;
    int _liveMeshes = 0;
    MeshProjection _projection;
    DrawList _projected;                 // the items' triangles, reused frame to frame
    SampleBuffer _samples;               // for smooth runs, kept for its buffers
    std::vector<std::uint32_t> _rebased; // a textured command's indices, from its first vertex
};

// Why SDL failed last, for exceptions and log lines.
std::string SdlError(const char* what);

} // namespace Engine::Render
