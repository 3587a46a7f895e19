#include "Engine/Render/Backend/SdlDevice.h"

#include "Engine/Render/Backend/SurfaceTriangleFill.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Log/Log.h"
#include "Engine/Render/Texture.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Engine::Render
{

namespace
{
// Texture and mesh slots alike: a free slot is reused before the list grows.
template <class SlotType>
std::uint32_t TakeSlot(std::vector<SlotType>& slots, std::vector<std::uint32_t>& free)
{
    if (!free.empty())
    {
        const std::uint32_t index = free.back();
        free.pop_back();
        return index;
    }
    slots.emplace_back();
    return static_cast<std::uint32_t>(slots.size() - 1);
}

// Empties a slot and moves its generation on, so every handle to what it held is stale.
// Generation 0 names nothing: a wrapped counter starts again at 1.
template <class SlotType>
void RetireSlot(SlotType& slot, std::uint32_t index, std::vector<std::uint32_t>& free)
{
    const std::uint32_t generation = slot.Generation + 1;
    slot = {};
    slot.Generation = generation != 0 ? generation : 1;
    free.push_back(index);
}
} // namespace

std::string SdlError(const char* what)
{
    return std::string(what) + ": " + SDL_GetError();
}

SdlDevice::SdlDevice(SDL_Renderer* renderer) : _renderer(renderer)
{
    _slots.reserve(256);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

SdlDevice::~SdlDevice()
{
    Shutdown();
}

void SdlDevice::Shutdown()
{
    if (_renderer == nullptr)
    {
        return;
    }
    for (Slot& slot : _slots)
    {
        if (slot.Native != nullptr)
        {
            if (slot.Owner != nullptr)
            {
                ForgetCopy(*slot.Owner);
            }
            SDL_DestroyTexture(slot.Native);
            slot = {};
        }
    }
    _liveTextures = 0;
    SDL_DestroyRenderer(_renderer);
    _renderer = nullptr;
}

int SdlDevice::Width() const
{
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    return width;
}

int SdlDevice::Height() const
{
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    return height;
}

void SdlDevice::BeginFrame(const glm::vec4& clearColor)
{
    const glm::u8vec4 bytes(glm::clamp(clearColor, 0.0f, 1.0f) * 255.0f + 0.5f);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, bytes.r, bytes.g, bytes.b, 255);
    SDL_RenderClear(_renderer);
}

SdlDevice::Slot* SdlDevice::Live(TextureHandle texture)
{
    if (!texture || texture.Index >= _slots.size())
    {
        return nullptr;
    }
    Slot& slot = _slots[texture.Index];
    return slot.Native != nullptr && slot.Generation == texture.Generation ? &slot : nullptr;
}

bool SdlDevice::IsLive(TextureHandle texture) const
{
    return const_cast<SdlDevice*>(this)->Live(texture) != nullptr;
}

TextureHandle SdlDevice::CreateTexture(int width, int height, std::span<const glm::u8vec4> pixels)
{
    if (width < 1 || height < 1 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    {
        Log::Error("a texture of " + std::to_string(width) + "x" + std::to_string(height) + " given " +
                   std::to_string(pixels.size()) + " pixels");
        return {};
    }
    SDL_Texture* native =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (native == nullptr)
    {
        Log::Error(SdlError("SDL could not make a texture"));
        return {};
    }
    SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(native, nullptr, pixels.data(), width * static_cast<int>(sizeof(glm::u8vec4)));
    const std::uint32_t index = TakeSlot(_slots, _freeSlots);
    Slot& slot = _slots[index];
    slot.Native = native;
    slot.Width = width;
    slot.Height = height;
    slot.Owner = nullptr;
    slot.Serial = _nextSerial++;
    if (DrawsInMemory())
    {
        slot.Pixels.assign(pixels.begin(), pixels.end());
    }
    ++_liveTextures;
    return {index, slot.Generation};
}

bool SdlDevice::UpdateTexture(TextureHandle texture, std::span<const glm::u8vec4> pixels)
{
    Slot* slot = Live(texture);
    if (slot == nullptr ||
        pixels.size() != static_cast<std::size_t>(slot->Width) * static_cast<std::size_t>(slot->Height))
    {
        return false;
    }
    if (!slot->Pixels.empty())
    {
        slot->Pixels.assign(pixels.begin(), pixels.end());
    }
    slot->Serial = _nextSerial++;
    return SDL_UpdateTexture(slot->Native, nullptr, pixels.data(),
                             slot->Width * static_cast<int>(sizeof(glm::u8vec4))) == 0;
}

bool SdlDevice::DestroyTexture(TextureHandle texture)
{
    Slot* slot = Live(texture);
    if (slot == nullptr)
    {
        return false;
    }
    if (slot->Owner != nullptr)
    {
        ForgetCopy(*slot->Owner);
    }
    SDL_DestroyTexture(slot->Native);
    RetireSlot(*slot, texture.Index, _freeSlots);
    --_liveTextures;
    return true;
}

TextureHandle SdlDevice::UploadTexture(const Texture& texture, TextureHandle existing)
{
    if (Live(existing) != nullptr)
    {
        if (!UpdateTexture(existing, texture.Pixels()))
        {
            Log::Error(SdlError("SDL could not update a texture"));
        }
        RecordCopy(texture, existing);
        return existing;
    }
    const TextureHandle made = CreateTexture(texture.Width(), texture.Height(), texture.Pixels());
    if (made)
    {
        _slots[made.Index].Owner = &texture;
        RecordCopy(texture, made);
    }
    return made;
}

namespace
{
// Whole triangles, each naming vertices the mesh has.
bool IsDrawable(const Mesh& mesh)
{
    if (mesh.Indices.size() % 3 != 0)
    {
        return false;
    }
    return std::all_of(mesh.Indices.begin(), mesh.Indices.end(),
                       [&](std::uint32_t index) { return index < mesh.Vertices.size(); });
}

void CopyMesh(const Mesh& mesh, DeviceMesh& into)
{
    into.Vertices.assign(mesh.Vertices.begin(), mesh.Vertices.end());
    into.Indices.assign(mesh.Indices.begin(), mesh.Indices.end());
    into.FaceNormals.assign(mesh.FaceNormals.begin(), mesh.FaceNormals.end());
}
} // namespace

SdlDevice::MeshSlot* SdlDevice::Live(MeshHandle handle)
{
    if (!handle || handle.Index >= _meshes.size())
    {
        return nullptr;
    }
    MeshSlot& slot = _meshes[handle.Index];
    return slot.Live && slot.Generation == handle.Generation ? &slot : nullptr;
}

bool SdlDevice::IsLive(MeshHandle handle) const
{
    return const_cast<SdlDevice*>(this)->Live(handle) != nullptr;
}

MeshHandle SdlDevice::CreateMesh(const Mesh& mesh)
{
    if (!IsDrawable(mesh))
    {
        Log::Error("a mesh of " + std::to_string(mesh.Vertices.size()) + " vertices given " +
                   std::to_string(mesh.Indices.size()) + " indices that are not whole triangles of them");
        return {};
    }
    const std::uint32_t index = TakeSlot(_meshes, _freeMeshes);
    MeshSlot& slot = _meshes[index];
    CopyMesh(mesh, slot.Mesh);
    slot.Live = true;
    ++_liveMeshes;
    return {index, slot.Generation};
}

bool SdlDevice::UpdateMesh(MeshHandle handle, const Mesh& mesh)
{
    MeshSlot* slot = Live(handle);
    if (slot == nullptr || !IsDrawable(mesh))
    {
        return false;
    }
    CopyMesh(mesh, slot->Mesh);
    return true;
}

bool SdlDevice::DestroyMesh(MeshHandle handle)
{
    MeshSlot* slot = Live(handle);
    if (slot == nullptr)
    {
        return false;
    }
    RetireSlot(*slot, handle.Index, _freeMeshes);
    --_liveMeshes;
    return true;
}

void SdlDevice::DrawItems(std::span<const DrawItem> items, const MeshView& view)
{
    _projection.Begin(view, Width(), Height());
    for (const DrawItem& item : items)
    {
        if (const MeshSlot* slot = Live(item.Mesh))
        {
            _projection.Add(slot->Mesh, item.Model);
        }
    }
    _projection.Emit(_projected);
    Draw(_projected);
}

const SdlDevice::Slot* SdlDevice::TextureOf(const DrawCommand& command)
{
    const TextureHandle handle = command.Source != nullptr ? Upload(*command.Source) : command.Handle;
    return Live(handle);
}

namespace
{
// A command's clip rectangle in whole pixels, as SDL clips by it; the whole width x height target
// when it has none.
SDL_Rect ClipRect(const glm::vec4& clip, int width, int height)
{
    return clip.z >= 0.0f ? SDL_Rect{static_cast<int>(clip.x), static_cast<int>(clip.y),
                                     static_cast<int>(clip.z), static_cast<int>(clip.w)}
                          : SDL_Rect{0, 0, width, height};
}

// Whether the command's indices lie within the list, make whole triangles and name only
// vertices the list has: a command that does not draws nothing (our own fills read the vertices
// its indices name).
bool NamesOnlyWhatTheListHas(const DrawList& list, const DrawCommand& command)
{
    if (command.IndexCount % 3 != 0 ||
        static_cast<std::size_t>(command.FirstIndex) + command.IndexCount > list.Indices.size())
    {
        return false;
    }
    const std::uint32_t* indices = list.Indices.data() + command.FirstIndex;
    return *std::max_element(indices, indices + command.IndexCount) < list.Vertices.size();
}
} // namespace

namespace
{
// A vertex's bytes, folded into a signature.
std::uint64_t WithVertex(std::uint64_t h, const Vertex& v)
{
    std::uint64_t position = 0;
    std::uint64_t uv = 0;
    std::uint32_t color = 0;
    std::memcpy(&position, &v.Position, sizeof position);
    std::memcpy(&uv, &v.Uv, sizeof uv);
    std::memcpy(&color, &v.Color, sizeof color);
    h = (h ^ position) * 0x9E3779B97F4A7C15ull;
    h = (h ^ uv) * 0xC2B2AE3D27D4EB4Full;
    return (h ^ color) * 0x165667B19E3779F9ull;
}

// The corners' box.
glm::vec2 Low(glm::vec2 a, glm::vec2 b, glm::vec2 c)
{
    return glm::min(glm::min(a, b), c);
}
glm::vec2 High(glm::vec2 a, glm::vec2 b, glm::vec2 c)
{
    return glm::max(glm::max(a, b), c);
}

// A convex polygon of one colour, gathered from a fan of triangles.
struct Fan
{
    std::array<glm::vec2, SampleBuffer::MaxCorners> Corners{};
    int Count = 3;
    unsigned HardEdges = 0; // bit i: the edge from corner i to the next, as SampleBuffer::FillPolygon takes
};

// Gathers into `fan` the fan of one colour that starts at triangle `first` of `indices` (a quad's
// two triangles, a face's band, a cap's slices): each next triangle, before `end`, starts at the
// fan's first corner and its last, turns the same way and keeps the outline convex; or, all the
// way round, the outline of them all. The outline keeps the triangles' hard edges (`hardEdges`
// per triangle, or nullptr for none). Returns the triangle after the fan.
std::uint32_t GatherFan(const Vertex* vertices, const std::uint32_t* indices, const std::uint8_t* hardEdges,
                        std::uint32_t first, std::uint32_t end, Fan& fan)
{
    const auto position = [&](std::uint32_t triangle, std::size_t k)
    { return vertices[indices[std::size_t{triangle} * 3 + k]].Position; };
    const auto colourOf = [&](std::uint32_t triangle)
    { return vertices[indices[std::size_t{triangle} * 3]].Color; };
    const auto hardOf = [&](std::uint32_t triangle)
    { return hardEdges != nullptr ? unsigned{hardEdges[triangle]} : 0u; };
    const auto turn = [](glm::vec2 p, glm::vec2 q, glm::vec2 r)
    { return (q.x - p.x) * (r.y - q.y) - (q.y - p.y) * (r.x - q.x); };
    auto& corners = fan.Corners;
    // A fan that runs all the way round its first corner (a cylinder's cap, in slices about its
    // centre) is the polygon of its outer corners, when that is convex: one polygon, where slices
    // of less than half a turn each would be several.
    const glm::vec2 centre = position(first, 0);
    const float way = turn(centre, position(first, 1), position(first, 2));
    const auto agrees = [&](float t) { return way > 0.0f ? t > 0.0f : t < 0.0f; };
    std::uint32_t ring = first;
    for (int count = 0; ring < end && count < SampleBuffer::MaxCorners && way != 0.0f; ++ring, ++count)
    {
        corners[static_cast<std::size_t>(count)] = position(ring, 1);
        if (position(ring, 0) != centre || colourOf(ring) != colourOf(first) ||
            (ring > first && position(ring, 1) != position(ring - 1, 2)) ||
            !agrees(turn(centre, position(ring, 1), position(ring, 2))))
        {
            break;
        }
        if (position(ring, 2) == position(first, 1))
        {
            fan.Count = count + 1;
            bool convex = fan.Count >= 3;
            fan.HardEdges = 0;
            for (int k = 0; k < fan.Count && convex; ++k)
            {
                const glm::vec2 p = corners[static_cast<std::size_t>(k)];
                const glm::vec2 q = corners[static_cast<std::size_t>((k + 1) % fan.Count)];
                const glm::vec2 r = corners[static_cast<std::size_t>((k + 2) % fan.Count)];
                convex = agrees(turn(p, q, r));
                fan.HardEdges |= (hardOf(first + static_cast<std::uint32_t>(k)) >> 1 & 1u)
                                 << k; // its outer edge
            }
            if (convex)
            {
                return ring + 1;
            }
            break;
        }
    }
    corners[0] = centre;
    corners[1] = position(first, 1);
    corners[2] = position(first, 2);
    fan.Count = 3;
    const unsigned hard = hardOf(first);
    unsigned outline = hard & 3u;      // a-b and b-c
    unsigned closing = hard >> 2 & 1u; // the edge back to the first corner, the last triangle's
    std::uint32_t next = first + 1;
    for (; next < end && fan.Count < SampleBuffer::MaxCorners && way != 0.0f; ++next)
    {
        const auto count = static_cast<std::size_t>(fan.Count);
        const glm::vec2 last = corners[count - 1];
        const glm::vec2 added = position(next, 2);
        if (position(next, 0) != corners[0] || position(next, 1) != last ||
            colourOf(next) != colourOf(first) || !agrees(turn(corners[count - 2], last, added)) ||
            !agrees(turn(last, added, corners[0])) || !agrees(turn(added, corners[0], corners[1])))
        {
            break;
        }
        const unsigned nextHard = hardOf(next);
        outline |= (nextHard >> 1 & 1u) << (count - 1); // last to added
        closing = nextHard >> 2 & 1u;
        corners[count] = added;
        ++fan.Count;
    }
    fan.HardEdges = outline | closing << (fan.Count - 1);
    return next;
}

// The clip SDL draws a command with: its own, or none.
void RestoreClip(SDL_Renderer* renderer, const DrawCommand& command, int width, int height)
{
    if (command.Clip.z >= 0.0f)
    {
        const SDL_Rect rect = ClipRect(command.Clip, width, height);
        SDL_RenderSetClipRect(renderer, &rect);
    }
    else
    {
        SDL_RenderSetClipRect(renderer, nullptr);
    }
}
} // namespace

void SdlDevice::Record(const DrawList& list, DrawList& record, FrameDamage& damage)
{
    const int width = Width();
    const int height = Height();
    const auto vertexBase = static_cast<std::uint32_t>(record.Vertices.size());
    const bool marked = list.HardEdges.size() * 3 == list.Indices.size();
    bool anyDrawn = false;
    for (const DrawCommand& command : list.Commands)
    {
        if (command.IndexCount == 0 || !NamesOnlyWhatTheListHas(list, command))
        {
            continue;
        }
        DrawCommand recorded = command;
        std::uint64_t key = FrameDamage::Mix(0, command.Smooth ? 2 : 1);
        if (command.Source != nullptr || command.Handle)
        {
            const Slot* texture = TextureOf(command);
            if (texture == nullptr)
            {
                continue; // a texture that could not be made, or a stale handle
            }
            recorded.Source = nullptr;
            recorded.Handle = {static_cast<std::uint32_t>(texture - _slots.data()), texture->Generation};
            key = FrameDamage::Mix(key, texture->Serial);
        }
        const SDL_Rect clip = ClipRect(command.Clip, width, height);
        key = FrameDamage::Mix(key, static_cast<std::uint64_t>(static_cast<std::uint32_t>(clip.x)) << 32 |
                                        static_cast<std::uint32_t>(clip.y));
        key = FrameDamage::Mix(key, static_cast<std::uint64_t>(static_cast<std::uint32_t>(clip.w)) << 32 |
                                        static_cast<std::uint32_t>(clip.h));
        recorded.FirstIndex = static_cast<std::uint32_t>(record.Indices.size());
        const std::uint32_t* indices = list.Indices.data() + command.FirstIndex;
        for (std::uint32_t i = 0; i < command.IndexCount; i += 3)
        {
            const Vertex& a = list.Vertices[indices[i]];
            const Vertex& b = list.Vertices[indices[i + 1]];
            const Vertex& c = list.Vertices[indices[i + 2]];
            const std::uint8_t hard = marked ? list.HardEdges[command.FirstIndex / 3 + i / 3] : 0;
            record.Indices.insert(record.Indices.end(), {indices[i] + vertexBase, indices[i + 1] + vertexBase,
                                                         indices[i + 2] + vertexBase});
            record.HardEdges.push_back(hard);
            const std::uint64_t triangle = WithVertex(WithVertex(WithVertex(key ^ hard, a), b), c);
            damage.Add(Low(a.Position, b.Position, c.Position), High(a.Position, b.Position, c.Position),
                       clip, triangle);
        }
        record.Commands.push_back(recorded);
        anyDrawn = true;
    }
    if (anyDrawn)
    {
        record.Vertices.insert(record.Vertices.end(), list.Vertices.begin(), list.Vertices.end());
    }
}

void SdlDevice::DrawDamaged(const DrawList& list, const FrameDamage& damage)
{
    _damage = damage.Whole() ? nullptr : &damage; // drawn whole, nothing is clipped to it
    SdlDevice::Draw(list);
    _damage = nullptr;
}

template <class DrawPart>
void SdlDevice::ForEachPart(glm::vec2 low, glm::vec2 high, const SDL_Rect& area, DrawPart draw) const
{
    if (_damage == nullptr)
    {
        draw(area);
    }
    else if (SDL_Rect reach; _damage->Reach(low, high, area, reach))
    {
        _damage->ForEachDirty(reach, draw);
    }
}

template <class Geometry>
void SdlDevice::DrawDamagedBySdl(glm::vec2 low, glm::vec2 high, const DrawCommand& command, Geometry geometry)
{
    ForEachPart(low, high, ClipRect(command.Clip, Width(), Height()),
                [&](const SDL_Rect& part)
                {
                    SDL_RenderSetClipRect(_renderer, &part);
                    geometry();
                });
    RestoreClip(_renderer, command, Width(), Height());
}

void SdlDevice::Draw(const DrawList& list)
{
    static_assert(sizeof(glm::u8vec4) == sizeof(SDL_Color));
    if (list.Vertices.empty())
    {
        return;
    }
    bool clipped = false;
    for (const DrawCommand& command : list.Commands)
    {
        if (command.IndexCount == 0 || !NamesOnlyWhatTheListHas(list, command))
        {
            continue;
        }
        const bool textured = command.Source != nullptr || command.Handle;
        const Slot* texture = textured ? TextureOf(command) : nullptr;
        if (textured && texture == nullptr)
        {
            continue; // a texture that could not be made, or a stale handle
        }
        if (command.Clip.z >= 0.0f)
        {
            const SDL_Rect rect = ClipRect(command.Clip, Width(), Height());
            SDL_RenderSetClipRect(_renderer, &rect);
            clipped = true;
        }
        else if (clipped)
        {
            SDL_RenderSetClipRect(_renderer, nullptr);
            clipped = false;
        }
        if (texture == nullptr)
        {
            DrawUntextured(list, command);
            continue;
        }
        DrawTextured(list, command, *texture);
    }
    if (clipped)
    {
        SDL_RenderSetClipRect(_renderer, nullptr);
    }
}

void SdlDevice::DrawTextured(const DrawList& list, const DrawCommand& command, const Slot& texture)
{
    // SDL checks every texture coordinate of the vertices it is handed, on each call: handed the
    // whole list (the world's thousands of vertices) for each sprite, that check alone took a
    // sixth of a busy frame. So it gets only the vertices the command's triangles use, with the
    // indices counted from the first of them.
    const std::uint32_t* indices = list.Indices.data() + command.FirstIndex;
    const auto [lowest, highest] = std::minmax_element(indices, indices + command.IndexCount);
    const std::uint32_t base = *lowest;
    _rebased.resize(command.IndexCount);
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (std::uint32_t i = 0; i < command.IndexCount; ++i)
    {
        _rebased[i] = indices[i] - base;
        low = glm::min(low, list.Vertices[indices[i]].Position);
        high = glm::max(high, list.Vertices[indices[i]].Position);
    }
    // A sprite wholly off the frame or its clip, or seen edge on, covers no pixel: SDL would
    // still set each of its triangles up.
    const SDL_Rect area = ClipRect(command.Clip, Width(), Height());
    if (high.x <= static_cast<float>(area.x) || high.y <= static_cast<float>(area.y) ||
        low.x >= static_cast<float>(area.x + area.w) || low.y >= static_cast<float>(area.y + area.h) ||
        !(high.x > low.x && high.y > low.y))
    {
        return;
    }
    if (SDL_Surface* target = SpanTarget(); target != nullptr && !texture.Pixels.empty() &&
                                            BlendTextured(*target, list, indices, command, texture))
    {
        return;
    }
    const Vertex* vertices = list.Vertices.data() + base;
    const int used = static_cast<int>(*highest - base + 1); // a structured binding no lambda may name
    const auto geometry = [&]
    {
        SDL_RenderGeometryRaw(_renderer, texture.Native, &vertices->Position.x, sizeof(Vertex),
                              reinterpret_cast<const SDL_Color*>(&vertices->Color), sizeof(Vertex),
                              &vertices->Uv.x, sizeof(Vertex), used, _rebased.data(),
                              static_cast<int>(command.IndexCount), sizeof(std::uint32_t));
    };
    if (_damage == nullptr)
    {
        geometry();
        return;
    }
    DrawDamagedBySdl(low, high, command, geometry);
}

// SDL's software renderer blends a textured triangle through its generic per-pixel blitter, which
// made a nine-slice panel of the HUD cost more than a hundred microseconds; in memory our own
// blend draws the same. Each triangle must be of one tint; a command that is not is left to SDL.
bool SdlDevice::BlendTextured(SDL_Surface& target, const DrawList& list, const std::uint32_t* indices,
                              const DrawCommand& command, const Slot& texture)
{
    const Vertex* vertices = list.Vertices.data();
    for (std::uint32_t i = 0; i < command.IndexCount; i += 3)
    {
        const glm::u8vec4 tint = vertices[indices[i]].Color;
        if (vertices[indices[i + 1]].Color != tint || vertices[indices[i + 2]].Color != tint)
        {
            return false;
        }
    }
    SDL_RenderFlush(_renderer); // what SDL was given before lands first
    const SDL_Rect area = ClipRect(command.Clip, target.w, target.h);
    const bool locked = SDL_MUSTLOCK(&target) && SDL_LockSurface(&target) == 0;
    const Texels texels{texture.Pixels.data(), texture.Width, texture.Height};
    for (std::uint32_t i = 0; i < command.IndexCount; i += 3)
    {
        const Vertex& a = vertices[indices[i]];
        const Vertex& b = vertices[indices[i + 1]];
        const Vertex& c = vertices[indices[i + 2]];
        ForEachPart(Low(a.Position, b.Position, c.Position), High(a.Position, b.Position, c.Position), area,
                    [&](const SDL_Rect& part)
                    { BlendTexturedTriangle(target, part, a, b, c, a.Color, texels); });
    }
    if (locked)
    {
        SDL_UnlockSurface(&target);
    }
    return true;
}

// SDL's software renderer blends a triangle by filling a temporary surface the size of its
// bounding box and blending all of that over the frame; an opaque triangle drawn without
// blending is written straight in, with the same pixels. So the command is drawn as runs of
// consecutive triangles, opaque ones unblended, keeping their order (the world is painted back
// to front). Into a surface, opaque single-coloured triangles (the flat-shaded world) are filled
// a span per row, after SDL has drawn what it was given before them.
void SdlDevice::DrawUntextured(const DrawList& list, const DrawCommand& command)
{
    enum class Run
    {
        Blended,
        Opaque,
        Spans,
    };
    const Vertex* vertices = list.Vertices.data();
    const std::uint32_t* indices = list.Indices.data() + command.FirstIndex;
    SDL_Surface* const target = SpanTarget();
    const auto kind = [&](std::uint32_t triangle)
    {
        const std::uint32_t* corner = indices + static_cast<std::size_t>(triangle) * 3;
        const glm::u8vec4 color = vertices[corner[0]].Color;
        if (color.a != 255 || vertices[corner[1]].Color.a != 255 || vertices[corner[2]].Color.a != 255)
        {
            return Run::Blended;
        }
        const bool flat = vertices[corner[1]].Color == color && vertices[corner[2]].Color == color;
        return flat && target != nullptr ? Run::Spans : Run::Opaque;
    };
    const auto drawRun = [&](std::uint32_t first, std::uint32_t end, Run run)
    {
        if (run == Run::Spans)
        {
            FillRun(*target, list, indices, first, end, command.Clip, command.Smooth);
            return;
        }
        SDL_SetRenderDrawBlendMode(_renderer, run == Run::Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        const auto geometry = [&]
        {
            SDL_RenderGeometryRaw(_renderer, nullptr, &vertices->Position.x, sizeof(Vertex),
                                  reinterpret_cast<const SDL_Color*>(&vertices->Color), sizeof(Vertex),
                                  &vertices->Uv.x, sizeof(Vertex), static_cast<int>(list.Vertices.size()),
                                  indices + static_cast<std::size_t>(first) * 3,
                                  static_cast<int>((end - first) * 3), sizeof(std::uint32_t));
        };
        if (_damage == nullptr)
        {
            geometry();
            return;
        }
        glm::vec2 low(std::numeric_limits<float>::max());
        glm::vec2 high(std::numeric_limits<float>::lowest());
        for (std::size_t i = static_cast<std::size_t>(first) * 3; i < static_cast<std::size_t>(end) * 3; ++i)
        {
            low = glm::min(low, vertices[indices[i]].Position);
            high = glm::max(high, vertices[indices[i]].Position);
        }
        DrawDamagedBySdl(low, high, command, geometry);
    };
    const std::uint32_t triangles = command.IndexCount / 3;
    std::uint32_t runStart = 0;
    Run runKind = triangles > 0 ? kind(0) : Run::Blended;
    for (std::uint32_t triangle = 1; triangle < triangles; ++triangle)
    {
        if (const Run next = kind(triangle); next != runKind)
        {
            drawRun(runStart, triangle, runKind);
            runStart = triangle;
            runKind = next;
        }
    }
    if (triangles > 0)
    {
        drawRun(runStart, triangles, runKind);
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void SdlDevice::FillRun(SDL_Surface& target, const DrawList& list, const std::uint32_t* indices,
                        std::uint32_t first, std::uint32_t end, const glm::vec4& clip, bool smooth)
{
    // SDL queues its draws; what it was given before this run must land first.
    SDL_RenderFlush(_renderer);
    const SDL_Rect area = ClipRect(clip, target.w, target.h);
    const bool locked = SDL_MUSTLOCK(&target) && SDL_LockSurface(&target) == 0;
    const Vertex* vertices = list.Vertices.data();
    const auto firstTriangle = static_cast<std::size_t>(indices - list.Indices.data()) / 3;
    const bool marked = smooth && list.HardEdges.size() * 3 == list.Indices.size();
    if (smooth)
    {
        _samples.Begin(target, area);
    }
    const std::uint8_t* hardEdges = marked ? list.HardEdges.data() + firstTriangle : nullptr;
    Fan fan;
    for (std::uint32_t triangle = first; triangle < end;)
    {
        const std::uint32_t* corner = indices + static_cast<std::size_t>(triangle) * 3;
        const glm::vec2 a = vertices[corner[0]].Position;
        const glm::vec2 b = vertices[corner[1]].Position;
        const glm::vec2 c = vertices[corner[2]].Position;
        const glm::u8vec4 color = vertices[corner[0]].Color;
        const Uint32 pixel = SDL_MapRGBA(target.format, color.r, color.g, color.b, color.a);
        if (!smooth)
        {
            ForEachPart(Low(a, b, c), High(a, b, c), area,
                        [&](const SDL_Rect& part) { FillTriangle(target, part, a, b, c, pixel); });
            ++triangle;
            continue;
        }
        // A fan of one colour is filled as one polygon: its rows are set up once, and the edges
        // inside it split no pixel.
        const std::uint32_t next = GatherFan(vertices, indices, hardEdges, triangle, end, fan);
        // A cap's outline need not hold its first triangle's corners: its centre is not one.
        glm::vec2 low = fan.Corners[0];
        glm::vec2 high = low;
        for (int k = 1; k < fan.Count; ++k)
        {
            low = glm::min(low, fan.Corners[static_cast<std::size_t>(k)]);
            high = glm::max(high, fan.Corners[static_cast<std::size_t>(k)]);
        }
        const auto fill = [&](const SDL_Rect& part)
        {
            _samples.SetClip(part);
            if (fan.Count > 3)
            {
                _samples.FillPolygon(fan.Corners.data(), fan.Count, pixel, fan.HardEdges);
            }
            else
            {
                _samples.Fill(fan.Corners[0], fan.Corners[1], fan.Corners[2], pixel, fan.HardEdges);
            }
        };
        ForEachPart(low, high, area, fill);
        triangle = next;
    }
    if (smooth)
    {
        _samples.Resolve();
    }
    if (locked)
    {
        SDL_UnlockSurface(&target);
    }
}

namespace
{
SDL_Surface* FrameToRead(SDL_Surface* frame, const char* what)
{
    if (frame == nullptr)
    {
        throw InvalidOperationException(std::string(what) +
                                        " needs a frame in memory; on a GPU keep frames for read-back first");
    }
    return frame;
}
} // namespace

glm::u8vec4 SdlDevice::ReadPixel(int x, int y) const
{
    SDL_Surface* surface = FrameToRead(ReadableFrame(), "ReadPixel");
    if (x < 0 || y < 0 || x >= surface->w || y >= surface->h)
    {
        throw ArgumentOutOfRangeException("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                          ") lies outside the " + std::to_string(surface->w) + "x" +
                                          std::to_string(surface->h) + " frame");
    }
    const auto* row =
        static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    Uint32 pixel = 0;
    SDL_memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof pixel);
    glm::u8vec4 color;
    SDL_GetRGBA(pixel, surface->format, &color.r, &color.g, &color.b, &color.a);
    return color;
}

bool SdlDevice::SavePng(const std::filesystem::path& file) const
{
    SDL_Surface* surface = FrameToRead(ReadableFrame(), "SavePng");
    if (IMG_SavePNG(surface, file.string().c_str()) != 0)
    {
        Log::Error("could not write " + file.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

} // namespace Engine::Render
