/*
 * Ties a texture's pixel count to its size at construction, and at destruction has each device
 * still listed as holding a copy destroy it.
 */
#include "Engine/Render/Texture.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Render/RenderDevice.h"

#include <string>
#include <utility>

namespace Engine::Render
{

// A negative side counts as 0 here because the pixels are allocated before the other constructor
// checks the size: -1 by 4 makes an empty vector and then throws, where a cast -1 would ask for a
// huge one.
Texture::Texture(int width, int height)
    : Texture(width, height,
              std::vector<glm::u8vec4>(static_cast<std::size_t>(width > 0 ? width : 0) *
                                           (height > 0 ? height : 0),
                                       glm::u8vec4(0)))
{
}

Texture::Texture(int width, int height, std::vector<glm::u8vec4> pixels)
    : _width(width), _height(height), _pixels(std::move(pixels))
{
    if (width < 1 || height < 1)
    {
        throw ArgumentException("Texture size must be at least 1x1, not " + std::to_string(width) + "x" +
                                std::to_string(height));
    }
    // At() indexes without a check and relies on this match: 4x2 takes exactly 8 pixels.
    if (_pixels.size() != static_cast<std::size_t>(width) * height)
    {
        throw ArgumentException("Texture of " + std::to_string(width) + "x" + std::to_string(height) +
                                " given " + std::to_string(_pixels.size()) + " pixels");
    }
}

Texture::~Texture()
{
    // Taken first: destroying a copy makes its device forget it here.
    for (const DeviceCopy& copy : std::exchange(_copies, {}))
    {
        // Called through a plain pointer, so a device that goes first must already be off the
        // list.
        copy.Device->DestroyTexture(copy.Handle);
    }
}

} // namespace Engine::Render
