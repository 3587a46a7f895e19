/*
 * Ties a code-made texture to the copy each device has uploaded of it. The records live on the
 * texture itself, one per device, so Upload finds its own device's entry, compares versions and
 * calls the device's UploadTexture only when there is no copy or an outdated one.
 */
#include "Engine/Render/RenderDevice.h"

#include "Engine/Render/Texture.h"

#include <algorithm>

namespace Engine::Render
{

TextureHandle RenderDevice::Upload(const Texture& texture)
{
    std::uint64_t version = 0;
    const TextureHandle existing = CopyOn(texture, &version);
    if (existing && version == texture.Version())
    {
        return existing;
    }
    // The old handle goes along, null on a first upload, so the device can refresh that copy.
    return UploadTexture(texture, existing);
}

TextureHandle RenderDevice::CopyOn(const Texture& texture, std::uint64_t* version) const
{
    for (const Texture::DeviceCopy& copy : texture._copies)
    {
        if (copy.Device == this)
        {
            if (version != nullptr)
            {
                *version = copy.Version;
            }
            return copy.Handle;
        }
    }
    if (version != nullptr)
    {
        *version = 0;
    }
    return {};
}

void RenderDevice::RecordCopy(const Texture& texture, TextureHandle handle)
{
    // Overwriting the entry in place keeps one per device; CopyOn stops at the first match.
    for (Texture::DeviceCopy& copy : texture._copies)
    {
        if (copy.Device == this)
        {
            copy.Handle = handle;
            copy.Version = texture.Version();
            return;
        }
    }
    texture._copies.push_back({this, handle, texture.Version()});
}

void RenderDevice::ForgetCopy(const Texture& texture)
{
    auto& copies = texture._copies;
    copies.erase(std::remove_if(copies.begin(), copies.end(),
                                [this](const Texture::DeviceCopy& copy) { return copy.Device == this; }),
                 copies.end());
}

} // namespace Engine::Render
