// Name a texture or a mesh held by a render device (RenderDevice.h).
#pragma once

#include <cstdint>

namespace Engine::Render
{

// A texture a device holds, by slot and that slot's generation; the default handle names none.
struct TextureHandle
{
    std::uint32_t Index = 0;
    std::uint32_t Generation = 0; // 0: no texture

    explicit operator bool() const { return Generation != 0; }
    bool operator==(const TextureHandle&) const = default;
};

// A mesh a device holds, by slot and that slot's generation; the default handle names none.
struct MeshHandle
{
    std::uint32_t Index = 0;
    std::uint32_t Generation = 0; // 0: no mesh

    explicit operator bool() const { return Generation != 0; }
    bool operator==(const MeshHandle&) const = default;
};

} // namespace Engine::Render
