// The world pass keeps what it made of each shape from frame to frame; whatever changes between
// two frames (a shape moved or rebuilt, a belt's bands run, the camera, the light, the target),
// a pass kept from frame to frame hands the renderer exactly what a pass new to the scene does.
#include "Engine/Render/WorldPass.h"

#include "Support/RenderFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Engine::Object;
using Engine::Render::DrawList;
using Engine::Render::WorldPass;

// "" when the two lists are the same to the bit, else where they first differ.
std::string Difference(const DrawList& kept, const DrawList& fresh)
{
    // The counts are compared first because the loop below uses one index for both lists: with
    // unequal sizes it would read past the end of the shorter one.
    std::ostringstream out;
    if (kept.Vertices.size() != fresh.Vertices.size())
    {
        out << kept.Vertices.size() << " corners, not " << fresh.Vertices.size();
        return out.str();
    }
    for (std::size_t i = 0; i < kept.Vertices.size(); ++i)
    {
        const auto& a = kept.Vertices[i];
        const auto& b = fresh.Vertices[i];
        // Exact comparison with no tolerance, as equal input has to give equal bits. The message
        // gives positions only, so when just a colour or Uv differs it prints the same place
        // twice.
        if (a.Position != b.Position || a.Color != b.Color || a.Uv != b.Uv)
        {
            out << "corner " << i << " at " << a.Position.x << "," << a.Position.y << ", not " << b.Position.x
                << "," << b.Position.y;
            return out.str();
        }
    }
    if (kept.Indices != fresh.Indices)
    {
        return "other indices";
    }
    if (kept.HardEdges != fresh.HardEdges)
    {
        return "other hard edges";
    }
    // Only the first command is looked into. The counts are compared before it, so when kept has a
    // command 0, fresh has one too.
    if (kept.Commands.size() != fresh.Commands.size() ||
        (!kept.Commands.empty() && (kept.Commands[0].IndexCount != fresh.Commands[0].IndexCount ||
                                    kept.Commands[0].Smooth != fresh.Commands[0].Smooth)))
    {
        return "other commands";
    }
    return "";
}

class WorldPassTest : public Testing::RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        Standing = &AddBox({0.0f, 0.0f, 10.0f}, {0.9f, 0.3f, 0.1f, 1.0f});
        // A rod through it, front to back: the two stand in one another, so their triangles are
        // sorted together.
        Rod = &AddBox({0.2f, 0.2f, 10.0f}, {0.2f, 0.2f, 0.8f, 1.0f}, {0.2f, 0.2f, 3.0f});
        Object& parent = Object::Create("Parent");
        parent.GetTransform().SetPosition({-1.5f, 0.5f, 9.0f});
        Parent = &parent;
        Child = &AddBox({-1.5f, 0.5f, 9.0f}, {0.2f, 0.8f, 0.3f, 1.0f}, glm::vec3(0.8f));
        // The test moves the child only through this parent and never sets the child's own
        // position, so the pass has to notice a move made further up the hierarchy.
        Child->GetTransform().SetParent(&parent.GetTransform());
        // A banded belt across the view below them, a quad (two-sided) standing behind.
        Belt =
            &AddBelt("Path", {{-3.0f, -2.0f, 8.0f}, {0.0f, -2.2f, 10.0f}, {3.0f, -2.0f, 8.0f}}, 1.0f, 0.5f);
        Belt->SetColor({0.3f, 0.3f, 0.3f, 1.0f});
        Belt->SetStripeColor({0.6f, 0.6f, 0.6f, 1.0f});
        Belt->SetRenderQueue(-1);
        Object& wall = Object::Create("Wall");
        wall.GetTransform().SetPosition({1.0f, 1.0f, 14.0f});
        wall.GetTransform().SetEulerAngles({-70.0f, 20.0f, 0.0f});
        auto& quad = wall.AddComponent<Engine::Render::ShapeRenderer>();
        quad.SetShape(Engine::Render::ShapeKind::Quad);
        quad.SetSize({3.0f, 1.0f, 2.0f});
        quad.SetColor({0.7f, 0.7f, 0.2f, 1.0f});
        Run(1);
    }

    Engine::Render::ShapeRenderer* Standing = nullptr;
    Engine::Render::ShapeRenderer* Rod = nullptr;
    Engine::Render::ShapeRenderer* Child = nullptr;
    Engine::Render::ShapeRenderer* Belt = nullptr;
    Object* Parent = nullptr;
};

// One pass and its list live through the whole test, while each round also makes a new pass for
// the same scene and compares the two.
TEST_F(WorldPassTest, APassKeptFromFrameToFrameBuildsWhatANewPassBuilds)
{
    WorldPass kept;
    DrawList keptList;
    // Held as locals so that a change can alter them by reference; both passes are given the new
    // values in the same round.
    int width = Width;
    int height = Height;
    kept.Build(*MainCamera, width, height, keptList);
    // Equality with a new pass would also hold for a change that had no effect. ChangesTheList
    // rules that out by saying whether the kept list must differ from that of the round before.
    struct Change
    {
        const char* What;
        std::function<void()> Make;
        bool ChangesTheList;
    };
    // The changes add up, so their order matters: each starts from what the earlier ones left. The
    // belt shows it: its speed is set once, the next round changes nothing and still expects
    // another list because time ran on, and a stop expects the same list because the bands hold
    // where they are.
    const std::vector<Change> changes = {
        {"nothing", [] {}, false},
        // Each of the two standing in one another moves alone, the other kept from frame to frame,
        // and their triangles come in another order.
        {"the rod through a box moved nearer",
         [&] {
             Rod->GetTransform().SetPosition({0.2f, 0.2f, 9.0f});
         },
         true},
        {"nothing after the rod moved", [] {}, false},
        {"the box the rod goes through moved nearer",
         [&] {
             // The box was behind the rod's centre a moment ago (z 10 against 9) and is now in
             // front of it (8.6 against 9), which alters the order of their triangles.
             Standing->GetTransform().SetPosition({0.0f, 0.0f, 8.6f});
         },
         true},
        {"nothing after the box moved", [] {}, false},
        {"a box moved",
         [&] {
             Standing->GetTransform().SetPosition({0.3f, -0.2f, 10.0f});
         },
         true},
        {"a box turned",
         [&] {
             Standing->GetTransform().SetEulerAngles({10.0f, 35.0f, 0.0f});
         },
         true},
        {"a child's parent moved",
         [&] {
             Parent->GetTransform().SetPosition({-1.2f, 0.8f, 9.5f});
         },
         true},
        {"a box resized",
         [&] {
             Standing->SetSize({1.2f, 0.7f, 1.0f});
         },
         true},
        {"a box recoloured",
         [&] {
             Child->SetColor({0.1f, 0.1f, 0.9f, 1.0f});
         },
         true},
        {"the belt's bands ran", [&] { Belt->SetStripeSpeed(0.37f); }, true},
        {"the belt's bands ran on", [] {}, true},
        {"the belt stopped", [&] { Belt->SetStripeSpeed(0.0f); }, false},
        {"nothing again", [] {}, false},
        {"the camera moved",
         [&] {
             MainCamera->GetTransform().SetPosition({0.2f, 0.3f, -0.5f});
         },
         true},
        {"the camera turned",
         [&] {
             MainCamera->GetTransform().SetEulerAngles({4.0f, -3.0f, 0.0f});
         },
         true},
        {"the light turned",
         [&] {
             // Light and edge smoothing belong to the pass and not to the scene, so they are set
             // on the kept pass and copied to the new one in the loop.
             kept.SetLightDirection({0.4f, -1.0f, 0.2f});
         },
         true},
        {"the edges drawn hard", [&] { kept.SetSmoothEdges(false); }, true},
        {"the edges drawn smooth", [&] { kept.SetSmoothEdges(true); }, true},
        {"the target resized",
         [&]
         {
             width = 300;
             height = 500;
         },
         true},
        {"a box disabled", [&] { Child->SetEnabled(false); }, true},
        {"a box enabled again", [&] { Child->SetEnabled(true); }, true},
        {"a box destroyed and another made",
         [&]
         {
             // Destruction waits for the end of the frame, which the Run(1) in the loop completes
             // before the build. Standing is pointed at the new box, since the old component is
             // gone after that.
             Engine::Destroy(Standing->GetObject());
             Standing = &AddBox({0.5f, 0.0f, 11.0f}, {0.9f, 0.3f, 0.1f, 1.0f});
         },
         true},
        {"the belt's mesh rebuilt", [&] { Belt->MarkMeshDirty(); }, false},
    };
    for (const Change& change : changes)
    {
        // A full copy, because Build below refills the same keptList.
        const DrawList before = keptList;
        change.Make();
        Run(1);
        kept.Build(*MainCamera, width, height, keptList);
        WorldPass fresh;
        fresh.SetLightDirection(kept.LightDirection());
        fresh.SetSmoothEdges(kept.SmoothEdges());
        DrawList freshList;
        fresh.Build(*MainCamera, width, height, freshList);
        // Two empty lists would count as equal, so the scene must have drawn something before the
        // comparison means anything.
        ASSERT_GT(freshList.Vertices.size(), 0u) << change.What;
        EXPECT_EQ(Difference(keptList, freshList), "") << change.What;
        EXPECT_EQ(kept.TriangleCount(), fresh.TriangleCount()) << change.What;
        // Both sides are booleans: for a moved box the difference is not empty, giving false, and
        // !true is false as well, so the check passes.
        EXPECT_EQ(Difference(keptList, before).empty(), !change.ChangesTheList) << change.What;
    }
}

} // namespace
