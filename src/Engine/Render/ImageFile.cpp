/*
 * Moves pictures between image files and textures by way of SDL surfaces. Both directions use four
 * bytes a pixel in the order R, G, B, A, so pixels need no conversion of their own here. Failures
 * are logged with SDL's reason and reported through the return value.
 */
#include "Engine/Render/ImageFile.h"
#include "Engine/Render/SdlLog.h"

#include "Engine/Log/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <vector>

namespace Engine::Render
{

std::unique_ptr<Texture> LoadImageFile(const std::filesystem::path& file)
{
    RouteSdlLogToEngineLog();
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (loaded == nullptr)
    {
        Log::Error("could not read " + file.string() + ": " + IMG_GetError());
        return nullptr;
    }
    // RGBA32 names a byte order, the same on little- and big-endian machines, which is what lets
    // rows be copied straight into u8vec4.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr)
    {
        Log::Error("could not convert " + file.string() + ": " + SDL_GetError());
        return nullptr;
    }
    std::vector<glm::u8vec4> pixels(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h));
    for (int y = 0; y < rgba->h; ++y)
    {
        // Copied row by row because a surface's pitch may include padding after each row, while
        // the texture's rows are packed.
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w),
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * sizeof(glm::u8vec4));
    }
    auto texture = std::make_unique<Texture>(rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    return texture;
}

bool SavePng(const Texture& texture, const std::filesystem::path& file)
{
    RouteSdlLogToEngineLog();
    // The surface borrows the texture's pixels instead of copying them, so the texture must
    // outlive it, and freeing the surface leaves them alone. The cast only satisfies SDL's
    // signature; saving reads them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<glm::u8vec4*>(texture.Pixels().data()), texture.Width(), texture.Height(), 32,
        texture.Width() * static_cast<int>(sizeof(glm::u8vec4)), SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr)
    {
        Log::Error("could not wrap a texture for " + file.string() + ": " + SDL_GetError());
        return false;
    }
    const bool saved = IMG_SavePNG(surface, file.string().c_str()) == 0;
    if (!saved)
    {
        Log::Error("could not write " + file.string() + ": " + IMG_GetError());
    }
    SDL_FreeSurface(surface);
    return saved;
}

} // namespace Engine::Render
