/*
 * Draws images through the canvas into a software raster and reads single pixels to check fills,
 * group alpha and sliced sprites. Raster is the shared path: the canvas builds its draw list, the
 * raster draws it, and the tests compare alpha at points chosen inside or outside the expected
 * shape. The sprite library is tested without a canvas, by examining the pixels of each sprite it
 * names. Unknown names are checked at both levels: the library answers null, the image throws.
 */
#include "Support/DrawListRaster.h"
#include "Support/UiFixture.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Image.h"

#include <gtest/gtest.h>

namespace
{

using namespace Engine::UI;

class ImageTest : public Testing::UiFixture
{
protected:
    // A 200x200 image centred on the screen: pixels (170, 380) to (370, 580).
    void SetUp() override
    {
        UiFixture::SetUp();
        Picture = &AddElement("Picture", {0.0f, 0.0f}, {200.0f, 200.0f}).AddComponent<Image>();
    }

    // Builds a new draw list on each call, so changes made to the image since the last call are
    // included. Pixel rows count downwards from the top of the 540x960 view.
    Testing::DrawListRaster Raster()
    {
        Engine::Render::DrawList list;
        Root->BuildDrawList(list, Engine::Render::RenderView{540, 960, glm::mat4(1.0f)});
        Testing::DrawListRaster raster(540, 960);
        raster.Draw(list);
        return raster;
    }

    Image* Picture = nullptr;
};

TEST_F(ImageTest, FillsCoverTheirShareOfTheRectangle)
{
    struct Case
    {
        const char* Name;
        FillMethod Method;
        FillOrigin Origin;
        float Amount;
        glm::ivec2 Covered;   // a pixel that must be drawn
        glm::ivec2 Uncovered; // one that must not
    };
    // Pixels are picked well inside each part. A quarter from the bottom is 50 of the 200 rows,
    // 530 to 580, so row 570 is drawn and row 500 is not. The radial fill starts at the top and
    // turns clockwise: a quarter covers the upper right, and three quarters leave only the upper
    // left empty.
    const Case cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, FillOrigin::Left, 0.5f, {200, 480}, {300, 480}},
        {"horizontal from the right",
         FillMethod::Horizontal,
         FillOrigin::Right,
         0.5f,
         {300, 480},
         {200, 480}},
        {"vertical from the bottom", FillMethod::Vertical, FillOrigin::Bottom, 0.25f, {270, 570}, {270, 500}},
        {"radial quarter from the top",
         FillMethod::Radial360,
         FillOrigin::Top,
         0.25f,
         {320, 420},
         {220, 420}},
        {"radial three quarters", FillMethod::Radial360, FillOrigin::Top, 0.75f, {220, 540}, {220, 420}},
    };
    // Set once, because the type stays while the method, origin and amount change with each case.
    Picture->SetType(ImageType::Filled);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Picture->SetFillMethod(c.Method);
        Picture->SetFillOrigin(c.Origin);
        Picture->SetFillAmount(c.Amount);
        const Testing::DrawListRaster raster = Raster();
        EXPECT_GT(raster.Alpha(c.Covered.x, c.Covered.y), 0.9f);
        EXPECT_EQ(raster.Alpha(c.Uncovered.x, c.Uncovered.y), 0.0f);
        // The image starts at x 170, so this pixel lies 10 to its left.
        EXPECT_EQ(raster.Alpha(160, 480), 0.0f); // never outside the rectangle
    }
}

TEST_F(ImageTest, GroupAlphaMultipliesIntoTheColour)
{
    Picture->SetColor({1.0f, 1.0f, 1.0f, 0.8f});
    Root->GetObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    // 0.8 * 0.5 = 0.4, with a small allowance for rounding.
    EXPECT_NEAR(Raster().Alpha(270, 480), 0.4f, 0.01f);
}

TEST_F(ImageTest, SlicedSpritesKeepTheirCornersRound)
{
    Picture->SetSprite("RoundedRect");
    Picture->SetType(ImageType::Sliced);
    // One sprite is stretched over 200x200 pixels. Slicing keeps its corners at their own size, so
    // the first pixel tested, one in from the rectangle's corner, lies outside the curve, while
    // the one halfway down the same column is solid.
    const Testing::DrawListRaster raster = Raster();
    EXPECT_EQ(raster.Alpha(171, 381), 0.0f); // the rounded-off corner
    EXPECT_GT(raster.Alpha(171, 480), 0.9f); // the straight edge
    EXPECT_GT(raster.Alpha(270, 480), 0.9f); // the middle
}

TEST(SpriteLibraryTest, EveryBuiltInSpriteIsDrawnAndUnknownNamesAreRefused)
{
    auto& library = SpriteLibrary::Instance();
    for (const std::string& name : library.Names())
    {
        SCOPED_TRACE(name);
        const Sprite* sprite = library.Find(name);
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->Texture, nullptr);
        // Callers can compare and keep the pointer, since a second lookup gives the same sprite.
        EXPECT_EQ(library.Find(name), sprite); // cached
        int opaque = 0;
        int partial = 0;
        for (const glm::u8vec4& pixel : sprite->Texture->Pixels())
        {
            opaque += pixel.a == 255 ? 1 : 0;
            partial += pixel.a > 0 && pixel.a < 255 ? 1 : 0;
        }
        // Opaque pixels must make up more than a tenth of the texture: for one of 100x100 pixels,
        // more than 1000. This catches a sprite that was named but left blank or nearly so.
        EXPECT_GT(opaque, sprite->Texture->Width() * sprite->Texture->Height() / 10);
        EXPECT_GT(partial, 0); // anti-aliased edges
        // The first corner pixel must be fully transparent, so a sprite that fills its whole
        // square fails here.
        EXPECT_EQ(sprite->Texture->At(0, 0).a, 0);
    }
    // A lower bound, so adding sprites does not break the test while losing some does.
    EXPECT_GE(library.Names().size(), 13u);
    EXPECT_EQ(library.Find("Arrow/Sideways"), nullptr);
}

TEST_F(ImageTest, UnknownSpriteNamesFailLoudly)
{
    EXPECT_THROW(Picture->SetSprite(std::string_view("Arrow/Sideways")), Engine::ArgumentException);
    // A valid name still works after the refused one, so the exception leaves the image usable.
    Picture->SetSprite(std::string_view("Arrow/Left"));
    EXPECT_EQ(Picture->SpriteName(), "Arrow/Left");
}

} // namespace
