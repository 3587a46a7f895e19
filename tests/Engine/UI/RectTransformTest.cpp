/*
 * Checks the arithmetic that turns anchors, pivot, anchored position and size delta into a
 * rectangle in the world. A table of layouts is applied to children of a 400x200 parent, and the
 * resulting corners are compared exactly. The other tests reuse some of these layouts and then
 * resize, move, scale or replace the parent, or change the anchors, to see which values stay and
 * which follow. No canvas is involved: the rectangles come from the object hierarchy alone.
 */
#include "Support/EngineFixture.h"

#include "Engine/Core/Object.h"
#include "Engine/UI/RectTransform.h"

#include <gtest/gtest.h>

namespace
{

using Engine::UI::RectTransform;

// The inputs of one layout and the two world corners they must give.
struct LayoutCase
{
    const char* Name;
    // Anchors are fractions of the parent's rectangle, from 0 at the left or bottom to 1 at the
    // right or top.
    glm::vec2 AnchorMin;
    glm::vec2 AnchorMax;
    glm::vec2 Pivot;
    // Offset from the anchor point to the child's pivot.
    glm::vec2 AnchoredPosition;
    // Added to the distance between the anchors. With equal anchors it is the size itself; with
    // stretched ones a negative value leaves margins.
    glm::vec2 SizeDelta;
    glm::vec2 WorldMin;
    glm::vec2 WorldMax;
};

class RectTransformTest : public Testing::EngineFixture
{
protected:
    // A 400x200 parent centred on the world origin: its rectangle spans (-200, -100) to (200, 100).
    void SetUp() override
    {
        EngineFixture::SetUp();
        Parent = &Engine::Object::Create("Parent");
        RectTransform::Of(*Parent).SetSizeDelta({400.0f, 200.0f});
    }

    // Adds a new child under Parent for each call, so children from earlier cases remain beside it
    // and must not affect its rectangle.
    RectTransform& Place(const LayoutCase& layout)
    {
        Engine::Object& child = Engine::Object::Create(layout.Name, &Parent->GetTransform());
        auto& rect = RectTransform::Of(child);
        rect.SetAnchors(layout.AnchorMin, layout.AnchorMax);
        rect.SetPivot(layout.Pivot);
        rect.SetSizeDelta(layout.SizeDelta);
        rect.SetAnchoredPosition(layout.AnchoredPosition);
        return rect;
    }

    Engine::Object* Parent = nullptr;
};

// Take the top bar: its anchors span 400 by 0, so a size delta of (0, 30) makes it 400x30. Its
// pivot, the middle of its top edge, sits at (0, 100) + (0, -5), which gives y 65 to 95. The split
// anchors span x -100 to 100 and y -100 to 0, and the offset of 10 lifts that to -90 to 10. Tests
// below pick layouts by index, so new ones belong at the end.
const LayoutCase Layouts[] = {
    {"centred",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.0f, 0.0f},
     {100.0f, 50.0f},
     {-50.0f, -25.0f},
     {50.0f, 25.0f}},
    {"bottom-left corner",
     {0.0f, 0.0f},
     {0.0f, 0.0f},
     {0.0f, 0.0f},
     {10.0f, 20.0f},
     {100.0f, 50.0f},
     {-190.0f, -80.0f},
     {-90.0f, -30.0f}},
    {"top-right corner",
     {1.0f, 1.0f},
     {1.0f, 1.0f},
     {1.0f, 1.0f},
     {-10.0f, -10.0f},
     {50.0f, 50.0f},
     {140.0f, 40.0f},
     {190.0f, 90.0f}},
    {"stretched with margins",
     {0.0f, 0.0f},
     {1.0f, 1.0f},
     {0.5f, 0.5f},
     {0.0f, 0.0f},
     {-20.0f, -40.0f},
     {-190.0f, -80.0f},
     {190.0f, 80.0f}},
    {"top bar",
     {0.0f, 1.0f},
     {1.0f, 1.0f},
     {0.5f, 1.0f},
     {0.0f, -5.0f},
     {0.0f, 30.0f},
     {-200.0f, 65.0f},
     {200.0f, 95.0f}},
    {"top-left pivot at centre",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.0f, 1.0f},
     {0.0f, 0.0f},
     {100.0f, 50.0f},
     {0.0f, -50.0f},
     {100.0f, 0.0f}},
    {"split anchors",
     {0.25f, 0.0f},
     {0.75f, 0.5f},
     {0.5f, 0.5f},
     {0.0f, 10.0f},
     {0.0f, 0.0f},
     {-100.0f, -90.0f},
     {100.0f, 10.0f}},
};

TEST_F(RectTransformTest, AnchorsPivotAndSizeGiveTheWorldRectangle)
{
    for (const LayoutCase& layout : Layouts)
    {
        SCOPED_TRACE(layout.Name);
        RectTransform& rect = Place(layout);
        const Engine::UI::UiRect world = rect.WorldRect();
        EXPECT_EQ(world.Min, layout.WorldMin);
        EXPECT_EQ(world.Max, layout.WorldMax);
        // Reading the position back must give the value set, not one changed by the conversion to
        // a transform.
        EXPECT_EQ(rect.AnchoredPosition(), layout.AnchoredPosition);
    }
}

TEST_F(RectTransformTest, ChildrenKeepTheirAnchoredPositionWhenTheParentResizes)
{
    RectTransform& corner = Place(Layouts[2]);
    RectTransform& stretched = Place(Layouts[3]);
    // The parent's right edge moves from 200 to 300. The corner child keeps its 10 units of
    // distance and ends at 290; the stretched one grows from 380 to 580 units wide, which is 290
    // to each side.
    RectTransform::Of(*Parent).SetSizeDelta({600.0f, 200.0f});
    EXPECT_EQ(corner.WorldRect().Max, glm::vec2(290.0f, 90.0f));
    EXPECT_EQ(corner.AnchoredPosition(), glm::vec2(-10.0f, -10.0f));
    EXPECT_EQ(stretched.WorldRect().Min, glm::vec2(-290.0f, -80.0f));
    EXPECT_EQ(stretched.WorldRect().Max, glm::vec2(290.0f, 80.0f));
}

TEST_F(RectTransformTest, ParentTransformsCarryTheRectangle)
{
    Parent->GetTransform().SetLocalPosition({1000.0f, 500.0f, 0.0f});
    Parent->GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    RectTransform& corner = Place(Layouts[2]);
    // In the parent's units the corner is (140, 40) to (190, 90). Doubling and then adding (1000,
    // 500) gives the world values.
    EXPECT_EQ(corner.WorldRect().Min, glm::vec2(1280.0f, 580.0f));
    EXPECT_EQ(corner.WorldRect().Max, glm::vec2(1380.0f, 680.0f));

    // Moving the Transform moves the anchored position with it.
    corner.GetTransform().Translate({20.0f, 0.0f, 0.0f});
    // The 20 units are world units, which are 10 in the parent scaled by 2, so x goes from -10 to
    // 0.
    EXPECT_EQ(corner.AnchoredPosition(), glm::vec2(0.0f, -10.0f));
}

TEST_F(RectTransformTest, ChangingAnchorsKeepsTheAnchoredPosition)
{
    RectTransform& rect = Place(Layouts[0]);
    rect.SetAnchoredPosition({5.0f, 5.0f});
    // The anchor point moves from the parent's centre to its corner at (-200, -100). The offset of
    // (5, 5) is kept, so the rectangle itself jumps.
    rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(5.0f, 5.0f));
    EXPECT_EQ(rect.WorldRect().Center(), glm::vec2(-195.0f, -95.0f));

    // Offsets are the distances of the two corners from the anchors, so this call sets both place
    // and size: from (-200, -100) it gives a rectangle of 20x10.
    rect.SetOffsets({10.0f, 10.0f}, {30.0f, 20.0f});
    EXPECT_EQ(rect.WorldRect().Min, glm::vec2(-190.0f, -90.0f));
    EXPECT_EQ(rect.WorldRect().Max, glm::vec2(-170.0f, -80.0f));
}

TEST_F(RectTransformTest, AStretchedChildSizesItselfByTheParentItHasNow)
{
    // Its rectangle is its parent's less 20 by 40 units: read once under each parent, it must
    // follow each move, the rect transform its parent gains and the one it loses.
    RectTransform& stretched = Place(Layouts[3]);
    // Reading the size here matters: if it were kept from this first parent, the checks after each
    // move would find the old value.
    ASSERT_EQ(stretched.Rect().Size(), glm::vec2(380.0f, 160.0f));
    Engine::Object& wide = Engine::Object::Create("Wide");
    RectTransform::Of(wide).SetSizeDelta({800.0f, 100.0f});
    stretched.GetTransform().SetParent(&wide.GetTransform());
    EXPECT_EQ(stretched.Rect().Size(), glm::vec2(780.0f, 60.0f));

    // This parent has no rect transform, so it counts as 0 by 0 and the size delta alone remains,
    // negative as it is.
    Engine::Object& bare = Engine::Object::Create("Bare");
    stretched.GetTransform().SetParent(&bare.GetTransform());
    EXPECT_EQ(stretched.Rect().Size(), glm::vec2(-20.0f, -40.0f)); // an empty parent rectangle
    // Now Bare has a rect transform, and the child must notice although its parent is still the
    // same object.
    RectTransform::Of(bare).SetSizeDelta({100.0f, 100.0f});
    EXPECT_EQ(stretched.Rect().Size(), glm::vec2(80.0f, 60.0f));

    Engine::Destroy(*bare.GetComponent<RectTransform>());
    // Destroyed components go at the end of the frame, so one frame has to run before the size
    // falls back.
    Run(1);
    EXPECT_EQ(stretched.Rect().Size(), glm::vec2(-20.0f, -40.0f));
}

} // namespace
