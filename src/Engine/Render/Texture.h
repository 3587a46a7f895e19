// A texture made by code (sprites, glyph runs, screenshots) as straight-alpha RGBA8 pixels,
// row 0 at the top. Each render device that draws it uploads it on first use and again when
// its Version changes; the devices' copies die with it. Owned by whoever made it; it must
// outlive every draw list that names it.
#pragma once

#include "Engine/Core/Math.h"
#include "Engine/Render/DeviceHandles.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Engine::Render
{

class RenderDevice;

class Texture
{
public:
    // A transparent texture; width and height at least 1.
    Texture(int width, int height);
    Texture(int width, int height, std::vector<glm::u8vec4> pixels);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    std::span<glm::u8vec4> Pixels() { return _pixels; }
    std::span<const glm::u8vec4> Pixels() const { return _pixels; }
    glm::u8vec4& At(int x, int y) { return _pixels[static_cast<std::size_t>(y) * _width + x]; }
    const glm::u8vec4& At(int x, int y) const { return _pixels[static_cast<std::size_t>(y) * _width + x]; }

    // Call after changing pixels, so the renderer uploads them again.
    void MarkChanged() { ++_version; }
    std::uint64_t Version() const { return _version; }

private:
    friend class RenderDevice;

    // A device's copy of this texture, and the version it was last given.
    struct DeviceCopy
    {
        RenderDevice* Device;
        TextureHandle Handle;
        std::uint64_t Version;
    };

    int _width;
    int _height;
    std::vector<glm::u8vec4> _pixels;
    std::uint64_t _version = 1;
    // Kept by the devices (through RenderDevice) as they draw a const texture.
    mutable std::vector<DeviceCopy> _copies;
};

} // namespace Engine::Render
