// Reading and writing image files for code-made textures: PNG screenshots and tests
// that read a picture back. The returned texture is the caller's.
#pragma once

#include "Engine/Render/Texture.h"

#include <filesystem>
#include <memory>

namespace Engine::Render
{

// Any format SDL_image reads; nullptr (and a log line) when the file cannot be read.
std::unique_ptr<Texture> LoadImageFile(const std::filesystem::path& file);
// False (and a log line) when the file cannot be written.
bool SavePng(const Texture& texture, const std::filesystem::path& file);

} // namespace Engine::Render
