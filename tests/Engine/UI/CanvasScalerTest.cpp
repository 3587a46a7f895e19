/*
 * Checks how a canvas scaler turns a window size into a scale factor, and that layout and ray
 * casts follow that factor. The fixture adds one element pinned to the top-right corner and one
 * near the centre, and Resize lays the canvas out again for a new window. The tests then compare
 * rectangles and hits in window pixels with sizes given in canvas units, so the scale has to be
 * multiplied in on the way. The match modes are asked for their factor directly, without a resize.
 */
#include "Support/UiFixture.h"

#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Image.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

using namespace Engine::UI;

class CanvasScalerTest : public Testing::UiFixture
{
protected:
    // An element in the canvas's top-right corner and one centred 100 units up.
    void SetUp() override
    {
        // Goes first, because AddElement places the elements on the canvas of the base fixture.
        UiFixture::SetUp();
        Corner = &AddElement("Corner", {0.0f, 0.0f}, {100.0f, 100.0f});
        auto& rect = RectTransform::Of(*Corner);
        rect.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
        // With anchors and pivot both at the top right, position zero puts the element's own
        // corner exactly on the canvas's corner.
        rect.SetPivot({1.0f, 1.0f});
        rect.SetAnchoredPosition({0.0f, 0.0f});
        Centre = &AddElement("Centre", {0.0f, 100.0f}, {200.0f, 80.0f});
    }

    // Lays out the root canvas at once, so rectangles can be read without running a frame.
    void Resize(int width, int height)
    {
        App->SetScreenSize(width, height);
        Root->UpdateLayout(width, height);
    }

    Engine::Object* Corner = nullptr;
    Engine::Object* Centre = nullptr;
};

TEST_F(CanvasScalerTest, ReferenceLayoutFillsTheWindowAtAnySize)
{
    struct Case
    {
        int Width;
        int Height;
        float Scale;
        glm::vec2 CanvasSize;
    };
    // The scale is the smaller of width / 540 and height / 960, and the canvas size is the window
    // divided by it. For 720x960 the ratios are 1.33 and 1, so the scale is 1 and the canvas is
    // 720 units wide.
    const Case cases[] = {
        {540, 960, 1.0f, {540.0f, 960.0f}},
        {1080, 1920, 2.0f, {540.0f, 960.0f}},
        {720, 960, 1.0f, {720.0f, 960.0f}},   // wider: height decides, the canvas grows sideways
        {540, 1920, 1.0f, {540.0f, 1920.0f}}, // taller: width decides
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
        Resize(c.Width, c.Height);
        EXPECT_FLOAT_EQ(Root->ScaleFactor(), c.Scale);
        EXPECT_EQ(Root->GetRectTransform().Rect().Size(), c.CanvasSize);
        const UiRect corner = RectTransform::Of(*Corner).WorldRect();
        EXPECT_EQ(corner.Max, glm::vec2(c.Width, c.Height));
        EXPECT_EQ(corner.Min, glm::vec2(c.Width, c.Height) - 100.0f * c.Scale);
        EXPECT_EQ(ScreenCentre(*Centre),
                  glm::vec2(c.Width, c.Height) * 0.5f + glm::vec2(0.0f, 100.0f * c.Scale));
    }
}

TEST_F(CanvasScalerTest, MatchModesPickOrBlendTheRatios)
{
    // For a 1080x960 window the width ratio is 2 and the height ratio 1. Match 0 takes the width,
    // 1 the height, and 0.5 their geometric mean, sqrt(2 * 1), not the average 1.5. Shrink takes
    // the larger ratio, and a constant pixel size ignores the window.
    auto& scaler = *Root->GetObject().GetComponent<CanvasScaler>();
    scaler.SetScreenMatchMode(ScreenMatchMode::MatchWidthOrHeight);
    scaler.SetMatchWidthOrHeight(0.0f);
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor(1080, 960), 2.0f);
    scaler.SetMatchWidthOrHeight(1.0f);
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor(1080, 960), 1.0f);
    scaler.SetMatchWidthOrHeight(0.5f);
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor(1080, 960), std::sqrt(2.0f));
    scaler.SetScreenMatchMode(ScreenMatchMode::Shrink);
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor(1080, 960), 2.0f);
    scaler.SetScaleMode(ScaleMode::ConstantPixelSize);
    scaler.SetScaleFactor(1.5f);
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor(1080, 960), 1.5f);
}

TEST_F(CanvasScalerTest, TapsLandOnScaledButtons)
{
    // At scale 2 the 200x80 element is centred on pixel (540, 1160) and reaches 200 pixels to each
    // side.
    Resize(1080, 1920);
    std::vector<RaycastResult> hits;
    Events->RaycastAll({540.0f, 960.0f + 200.0f}, hits);
    ASSERT_EQ(hits.size(), 0u); // no graphic yet
    Centre->AddComponent<Engine::UI::Image>();
    Events->RaycastAll({540.0f + 190.0f, 960.0f + 200.0f}, hits); // 95 units right of centre
    ASSERT_EQ(hits.size(), 1u);
    // The vector still holds the previous hit here, so an empty result also shows that RaycastAll
    // replaces its contents.
    Events->RaycastAll({540.0f + 210.0f, 960.0f + 200.0f}, hits); // 105 units: off it
    EXPECT_TRUE(hits.empty());
}

} // namespace
