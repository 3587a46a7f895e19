// The debug options panel: a Dear ImGui window listing the registered DebugOptions
// commands by category, toggled with F1. It draws as a renderer overlay: each frame it
// reads the pointer from Engine::Input, lays out the panel and turns ImGui's draw lists
// into our DrawList (which the renderer draws with SDL_RenderGeometry). One panel owns
// one ImGui context; make it on the main thread and keep it while its renderer draws it.
#pragma once

#include "Engine/Render/CanvasDrawSource.h"

#include <memory>

namespace Engine::Debug
{

class DebugPanel : public Render::CanvasDrawSource
{
public:
    DebugPanel();
    ~DebugPanel() override;
    DebugPanel(const DebugPanel&) = delete;
    DebugPanel& operator=(const DebugPanel&) = delete;

    bool Visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }

    // Checks F1, then (when shown) lays out the panel and appends its triangles.
    void BuildDrawList(Render::DrawList& list, const Render::RenderView& view) override;
    int SortOrder() const override { return 1 << 20; }
    bool IsWorldSpace() const override { return false; }

private:
    class Context;
    std::unique_ptr<Context> _context;
    bool _visible = false;
};

} // namespace Engine::Debug
