/*
 * Checks where text is drawn, when its glyphs are rendered again, and at what resolution. Building
 * the canvas's draw list is what makes a text render its glyph texture, so the tests call Draw
 * before they look at the texture or the render count. Placement is checked in two ways: by
 * counting raster pixels inside and outside the rectangle, and by averaging vertex positions. The
 * render count, the texture's version and its pixels together show whether a change caused a new
 * render.
 */
#include "Support/DrawListRaster.h"
#include "Support/UiFixture.h"

#include "Engine/UI/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

using namespace Engine::UI;

class TextTest : public Testing::UiFixture
{
protected:
    // The label is centred at (290, 440), 20 units right of the screen's centre and 40 below it.
    Text& AddText(const std::string& content, TextAnchor alignment, glm::vec2 size)
    {
        Engine::Object& object = AddElement("Label", {20.0f, -40.0f}, size);
        auto& text = object.AddComponent<Text>();
        text.SetText(content);
        text.SetAlignment(alignment);
        return text;
    }

    Engine::Render::DrawList Draw()
    {
        Engine::Render::DrawList list;
        Root->BuildDrawList(list, Engine::Render::RenderView{540, 960, glm::mat4(1.0f)});
        return list;
    }

    // The two counts use different limits: a pixel inside must be more than half opaque to count,
    // while outside the faintest trace does.
    struct Coverage
    {
        int Inside = 0;
        int Outside = 0;
    };
    // Glyph pixels inside and outside the text's rectangle on screen.
    Coverage Rasterise(Text& text)
    {
        Testing::DrawListRaster raster(540, 960);
        raster.Draw(Draw());
        const UiRect world = RectTransform::Of(text.GetObject()).WorldRect();
        // Screen rows run down; the rectangle's world y runs up.
        const int left = static_cast<int>(std::floor(world.Min.x));
        // Left and top are rounded down, right and bottom up, so pixels the rectangle covers
        // partly count as inside.
        const int right = static_cast<int>(std::ceil(world.Max.x));
        // For the 140-high label centred at y 440 the world range 370 to 510 becomes rows 450 to
        // 590.
        const int top = static_cast<int>(std::floor(960.0f - world.Max.y));
        const int bottom = static_cast<int>(std::ceil(960.0f - world.Min.y));
        Coverage coverage;
        for (int y = 0; y < raster.Height(); ++y)
        {
            for (int x = 0; x < raster.Width(); ++x)
            {
                // Right and bottom are exclusive, so a rectangle from 160 to 420 has 260 columns.
                const bool inside = x >= left && x < right && y >= top && y < bottom;
                if (inside && raster.Alpha(x, y) > 0.5f)
                {
                    ++coverage.Inside;
                }
                if (!inside && raster.Alpha(x, y) > 0.0f)
                {
                    ++coverage.Outside;
                }
            }
        }
        return coverage;
    }
};

TEST_F(TextTest, GlyphsFallInsideTheRectangleForEveryAlignment)
{
    Text& text = AddText("Latte art for everyone, with extra foam", TextAnchor::UpperLeft, {260.0f, 140.0f});
    // The two opposite corners and the middle, where glyphs would be most likely to spill over an
    // edge.
    for (TextAnchor alignment : {TextAnchor::UpperLeft, TextAnchor::MiddleCenter, TextAnchor::LowerRight})
    {
        SCOPED_TRACE(static_cast<int>(alignment));
        text.SetAlignment(alignment);
        const Coverage coverage = Rasterise(text);
        EXPECT_GT(coverage.Inside, 300);
        EXPECT_EQ(coverage.Outside, 0);
    }
    // Too wide for one line at 32 px: it wrapped.
    ASSERT_NE(text.GlyphTexture(), nullptr);
    EXPECT_LE(text.GlyphTexture()->Width(), 260);
    // Taller than two font heights, so the text takes more than a single line while staying within
    // the 260 pixels of width.
    EXPECT_GT(text.GlyphTexture()->Height(), 2 * 32);
}

TEST_F(TextTest, AlignmentMovesTheGlyphsWithinTheRectangle)
{
    Text& text = AddText("Hi", TextAnchor::MiddleLeft, {400.0f, 100.0f});
    // The mean x of all vertices stands for the position of the glyphs. This works because the
    // label is the one thing drawn; another graphic on the canvas would pull the mean.
    auto centreX = [&]
    {
        const Engine::Render::DrawList list = Draw();
        float sum = 0.0f;
        for (const auto& vertex : list.Vertices)
        {
            sum += vertex.Position.x;
        }
        return sum / static_cast<float>(list.Vertices.size());
    };
    const float rectCentre = ScreenCentre(text.GetObject()).x;
    const float left = centreX();
    text.SetAlignment(TextAnchor::MiddleCenter);
    const float centre = centreX();
    text.SetAlignment(TextAnchor::MiddleRight);
    const float right = centreX();
    // The rectangle reaches 200 units to each side and the two letters are narrow, so at either
    // edge their middle lies well over 100 units from the centre.
    EXPECT_LT(left, rectCentre - 100.0f);
    EXPECT_NEAR(centre, rectCentre, 1.0f);
    EXPECT_GT(right, rectCentre + 100.0f);
}

TEST_F(TextTest, GlyphsAreRenderedOnlyWhenTheTextChanges)
{
    Text& text = AddText("Score 10", TextAnchor::MiddleCenter, {300.0f, 60.0f});
    Draw();
    ASSERT_NE(text.GlyphTexture(), nullptr);
    const Engine::Render::Texture* glyphs = text.GlyphTexture();
    const auto version = glyphs->Version();
    // A copy, because the text may redraw into the same texture and would then change the pixels
    // being compared with.
    const std::vector<glm::u8vec4> pixels(glyphs->Pixels().begin(), glyphs->Pixels().end());

    // Unchanged frames, the same text again, a new colour and a fade cost no render.
    Draw();
    text.SetText("Score 10");
    text.SetColor({1.0f, 0.0f, 0.0f, 0.5f});
    Run(2);
    Draw();
    // The one render is from the first Draw. Colour and fade must therefore be applied without
    // touching the glyph texture.
    EXPECT_EQ(text.RenderCount(), 1);
    EXPECT_EQ(text.GlyphTexture(), glyphs);
    EXPECT_EQ(text.GlyphTexture()->Version(), version);

    text.SetText("Score 11");
    Draw();
    EXPECT_EQ(text.RenderCount(), 2);
    // Each device's copy is refreshed: a new texture, or the same one at a new version.
    EXPECT_TRUE(text.GlyphTexture() != glyphs || text.GlyphTexture()->Version() != version);
    const auto redrawn = text.GlyphTexture()->Pixels();
    // Passing both ends lets the comparison handle textures of different sizes, which simply count
    // as different.
    EXPECT_FALSE(std::equal(redrawn.begin(), redrawn.end(), pixels.begin(), pixels.end()));

    // The words are the same, but the glyphs depend on the size too, so this costs a render.
    text.SetFontSize(48);
    Draw();
    EXPECT_EQ(text.RenderCount(), 3);
}

TEST_F(TextTest, BiggerWindowsRenderSharperGlyphsInTheSameRectangle)
{
    Text& text = AddText("Tap", TextAnchor::MiddleCenter, {300.0f, 60.0f});
    Draw();
    // Kept as a number, since the texture may be replaced or redrawn by the next draw list.
    const int smallHeight = text.GlyphTexture()->Height();
    App->SetScreenSize(1080, 1920);
    Engine::Render::DrawList list;
    Root->BuildDrawList(list, Engine::Render::RenderView{1080, 1920, glm::mat4(1.0f)});
    // The doubled window gives a canvas scale of 2, so the glyphs need twice the pixels. The 2
    // pixels of slack allow for rounding in both heights.
    EXPECT_NEAR(text.GlyphTexture()->Height(), 2 * smallHeight, 2);
    // One render for each window size: the text did not change, but its resolution did.
    EXPECT_EQ(text.RenderCount(), 2);
}

} // namespace
