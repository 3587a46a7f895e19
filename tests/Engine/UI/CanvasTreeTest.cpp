// A canvas keeps what its walks found of its objects until the hierarchy changes: after each kind
// of change, the canvas walks the tree as it now is, the graphics it ray-casts (and draws) in
// hierarchy order.
#include "Support/UiFixture.h"

#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Image.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using Engine::Object;
using namespace Engine::UI;

// The fixture's canvas and its images A, B and B's child B1, all over the screen's centre.
struct Tree
{
    // References to the fixture's own objects, so a change made through them is what the canvas
    // sees.
    Object& Canvas;
    Object& A;
    Object& B;
    Object& B1;
    // Runs one frame, which a change needs when it destroys something, since the destruction waits
    // for the frame's end.
    std::function<void()> EndFrame;
};

struct HierarchyChange
{
    const char* What;
    std::function<void(Tree&)> Make;
    std::vector<std::string> Hits; // bottom-most first
    // Kept apart from Hits because the two can differ: an image under a group that blocks no ray
    // casts is still drawn, and one under a group with alpha 0 is still hit but not drawn.
    std::size_t Drawn;             // images
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of its raw bytes.
void PrintTo(const HierarchyChange& change, std::ostream* out)
{
    *out << change.What;
}

class CanvasTreeTest : public Testing::UiFixture, public testing::WithParamInterface<HierarchyChange>
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        A = &AddImage("A");
        B = &AddImage("B");
        B1 = &AddImage("B1", B);
        Run(1);
    }

    Object& AddImage(const std::string& name, Object* parent = nullptr)
    {
        Object& object = AddElement(name, {0.0f, 0.0f}, {100.0f, 100.0f}, parent);
        object.AddComponent<Image>();
        return object;
    }

    // The names of the graphics the root canvas finds under the screen's centre, in draw order.
    std::vector<std::string> HitsAtCentre()
    {
        std::vector<RaycastResult> hits;
        // Asking the canvas itself gives the hits bottom-most first, the reverse of the order in
        // which the event system's RaycastAll lists them.
        Root->Raycast({270.0f, 480.0f}, {270.0f, 480.0f}, hits);
        std::vector<std::string> names;
        for (const RaycastResult& hit : hits)
        {
            names.push_back(hit.HitObject->Name());
        }
        return names;
    }

    Object* A = nullptr;
    Object* B = nullptr;
    Object* B1 = nullptr;
};

TEST_P(CanvasTreeTest, TheCanvasWalksTheTreeAsItIsAfterAChange)
{
    Engine::Render::RenderView view;
    view.Width = 540;
    view.Height = 960;
    Engine::Render::DrawList before;
    // Drawing and ray-casting once before the change makes the canvas walk its tree, so anything
    // it wrongly kept would show in the checks afterwards.
    Root->BuildDrawList(before, view);
    ASSERT_EQ(HitsAtCentre(), (std::vector<std::string>{"A", "B", "B1"}));

    Tree tree{Root->GetObject(), *A, *B, *B1, [this] { Run(1); }};
    GetParam().Make(tree);

    EXPECT_EQ(HitsAtCentre(), GetParam().Hits);
    Engine::Render::DrawList after;
    Root->BuildDrawList(after, view);
    // The first list holds three equal images, so one image is a third of its vertices.
    // Multiplying both sides avoids the division: with 4 vertices an image, two images left give 8
    // * 3 = 12 * 2.
    EXPECT_EQ(after.Vertices.size() * 3, before.Vertices.size() * GetParam().Drawn); // the same quad each
}

// The expected order is depth first: a parent before its children, and earlier siblings with their
// whole subtree before later ones. That is why B1 comes between A and B once it is moved under A.
// In the last case the new canvas on B takes over B and B1, which leaves the root canvas with A
// alone.
const HierarchyChange Changes[] = {
    {"AnImageAddedLast",
     [](Tree& tree)
     {
         Object& c = Object::Create("C", &tree.Canvas.GetTransform());
         // The size has to be set for the image to cover the centre; the place it is created at
         // already does.
         RectTransform::Of(c).SetSizeDelta({100.0f, 100.0f});
         c.AddComponent<Image>();
     },
     {"A", "B", "B1", "C"},
     4},
    {"AnImageAddedToAChildWithout",
     [](Tree& tree)
     {
         Object& holder = Object::Create("Holder", &tree.A.GetTransform());
         RectTransform::Of(holder).SetSizeDelta({100.0f, 100.0f});
         holder.AddComponent<Image>();
     },
     {"A", "Holder", "B", "B1"},
     4},
    {"AChildMovedUnderAnEarlierSibling",
     [](Tree& tree) { tree.B1.GetTransform().SetParent(&tree.A.GetTransform()); },
     {"A", "B1", "B"},
     3},
    {"AChildMovedOutOfTheCanvas",
     [](Tree& tree) { tree.B1.GetTransform().SetParent(nullptr); },
     {"A", "B"},
     2},
    {"AnObjectDestroyedAtTheEndOfTheFrame",
     [](Tree& tree)
     {
         // B1 goes with its parent, which leaves one image.
         Engine::Destroy(tree.B);
         tree.EndFrame();
     },
     {"A"},
     1},
    {"AnImageDestroyedAtTheEndOfTheFrame",
     [](Tree& tree)
     {
         // The object A stays in the tree without its image, so the canvas must notice a lost
         // component as well as a lost object.
         Engine::Destroy(*tree.A.GetComponent<Image>());
         tree.EndFrame();
     },
     {"B", "B1"},
     2},
    {"AGroupAddedThatBlocksNoRaycasts",
     [](Tree& tree) { tree.B.AddComponent<CanvasGroup>().SetBlocksRaycasts(false); },
     {"A"},
     3},
    {"AGroupAddedThatHides",
     [](Tree& tree) { tree.B.AddComponent<CanvasGroup>().SetAlpha(0.0f); },
     {"A", "B", "B1"},
     1},
    {"ACanvasAddedBelowThatDrawsItsOwnSubtree", [](Tree& tree) { tree.B.AddComponent<Canvas>(); }, {"A"}, 1},
};

// GoogleTest accepts letters, digits and underscores in these names and needs them to be unique,
// so a new case's What must be one word without spaces.
INSTANTIATE_TEST_SUITE_P(Changes, CanvasTreeTest, testing::ValuesIn(Changes),
                         [](const testing::TestParamInfo<HierarchyChange>& change)
                         { return change.param.What; });

} // namespace
