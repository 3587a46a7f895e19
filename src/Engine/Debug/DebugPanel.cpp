/*
 * Draws the debug options window with ImGui and turns the result into the renderer's own draw
 * list. The private Context owns the ImGui state and the font texture, while DebugPanel holds the
 * visibility flag and decides whether to build. Each visible frame feeds size, time and pointer to
 * ImGui, lays out the window, runs a clicked command, then converts the triangles.
 */
#include "Engine/Debug/DebugPanel.h"

#include "Engine/Core/Time.h"
#include "Engine/Debug/DebugOptions.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Texture.h"
#include "Engine/Runtime/Application.h"

#include <imgui.h>

#include <cstring>
#include <string>
#include <vector>

namespace Engine::Debug
{

class DebugPanel::Context
{
public:
    Context()
    {
        _imgui = ImGui::CreateContext();
        ImGui::SetCurrentContext(_imgui);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr; // nothing written next to the executable
        io.LogFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        // ImGui owns the atlas pixels, so the texture is given its own copy, four bytes a pixel.
        std::vector<glm::u8vec4> copy(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        std::memcpy(copy.data(), pixels, copy.size() * sizeof(glm::u8vec4));
        _font = std::make_unique<Render::Texture>(width, height, std::move(copy));
        // ImGui hands this pointer back in a draw command's TextureId, where Convert casts it to a
        // Texture, so _font must live as long as the context draws.
        io.Fonts->SetTexID(static_cast<ImTextureID>(_font.get()));
        ImGui::StyleColorsDark();
    }

    ~Context() { ImGui::DestroyContext(_imgui); }

    void Build(Render::DrawList& list, const Render::RenderView& view)
    {
        // ImGui keeps its current context in a global, so it is selected again in case another was
        // made current since.
        ImGui::SetCurrentContext(_imgui);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(view.Width), static_cast<float>(view.Height));
        const float delta = Time::UnscaledDeltaTime();
        // ImGui needs a positive time step, so a frame with zero delta counts as 1/60 s.
        io.DeltaTime = delta > 0.0f ? delta : 1.0f / 60.0f;
        const Input& input = Application::Current().GetInput();
        const glm::vec2 pointer = input.MousePosition();
        // Input measures y from the bottom and ImGui from the top: with a height of 720, a pointer
        // at y 700 becomes 20.
        io.MousePos = ImVec2(pointer.x, static_cast<float>(view.Height) - pointer.y);
        for (int button = 0; button < Input::PointerButtonCount; ++button)
        {
            io.MouseDown[button] = input.GetMouseButton(button);
        }

        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(8.0f, 8.0f), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(view.Width) * 0.8f, 0.0f), ImGuiCond_FirstUseEver);
        const DebugCommand* chosen = nullptr;
        if (ImGui::Begin("Debug options"))
        {
            const auto& commands = DebugOptions::Commands();
            if (commands.empty())
            {
                ImGui::TextUnformatted("No commands registered.");
            }
            for (const std::string& category : DebugOptions::Categories())
            {
                if (!ImGui::CollapsingHeader(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
                {
                    continue;
                }
                for (const DebugCommand& command : commands)
                {
                    if (command.Category == category && ImGui::Button(command.Name.c_str()))
                    {
                        chosen = &command;
                    }
                }
            }
        }
        // End must be matched with Begin even when Begin returned false for a collapsed window.
        ImGui::End();
        ImGui::Render();
        // Run the command after the layout, so it may change the registry freely.
        if (chosen != nullptr)
        {
            const std::string category = chosen->Category;
            const std::string name = chosen->Name;
            DebugOptions::Run(category, name);
        }
        Convert(*ImGui::GetDrawData(), list);
    }

private:
    static void Convert(const ImDrawData& data, Render::DrawList& list)
    {
        for (int n = 0; n < data.CmdListsCount; ++n)
        {
            const ImDrawList& source = *data.CmdLists[n];
            // Each ImGui list numbers its vertices from zero, so indices are shifted by what the
            // shared list already holds: with 100 vertices there, index 3 becomes 103.
            const auto base = static_cast<std::uint32_t>(list.Vertices.size());
            for (const ImDrawVert& vertex : source.VtxBuffer)
            {
                Render::Vertex converted;
                converted.Position = {vertex.pos.x, vertex.pos.y};
                converted.Uv = {vertex.uv.x, vertex.uv.y};
                // The packed colour is copied byte for byte, so Color must keep ImGui's size and
                // channel order.
                std::memcpy(&converted.Color, &vertex.col, sizeof(converted.Color));
                list.Vertices.push_back(converted);
            }
            const auto firstIndex = static_cast<std::uint32_t>(list.Indices.size());
            for (const ImDrawIdx index : source.IdxBuffer)
            {
                list.Indices.push_back(base + index);
            }
            for (const ImDrawCmd& command : source.CmdBuffer)
            {
                if (command.UserCallback != nullptr)
                {
                    continue;
                }
                const ImVec4& clip = command.ClipRect;
                // ClipRect holds two corners while our command takes a corner and a size: (10, 20,
                // 110, 70) becomes (10, 20, 100, 50).
                list.Commands.push_back({static_cast<const Render::Texture*>(command.TextureId),
                                         firstIndex + command.IdxOffset,
                                         command.ElemCount,
                                         {clip.x, clip.y, clip.z - clip.x, clip.w - clip.y}});
            }
        }
    }

    ImGuiContext* _imgui = nullptr;
    std::unique_ptr<Render::Texture> _font;
};

DebugPanel::DebugPanel() : _context(std::make_unique<Context>()) {}

DebugPanel::~DebugPanel() = default;

void DebugPanel::BuildDrawList(Render::DrawList& list, const Render::RenderView& view)
{
    // The key is checked before visibility, since a hidden panel must still react to F1.
    if (Application::HasCurrent() && Application::Current().GetInput().GetKeyDown(Key::F1))
    {
        _visible = !_visible;
    }
    if (_visible && Application::HasCurrent())
    {
        _context->Build(list, view);
    }
}

} // namespace Engine::Debug
