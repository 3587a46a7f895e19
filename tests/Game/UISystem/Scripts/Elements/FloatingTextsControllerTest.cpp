// Floating texts on a bare UI canvas with the real templates: ten are ready up front, an
// eleventh grows the pool for good, each text rises, fades and comes back, on unscaled time,
// and a given parent holds the text while it shows.
#include "Game/UISystem/Scripts/Elements/FloatingTextsController.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/ObjectQueries.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Runtime/Application.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/SpriteLibrary.h"
#include "Engine/UI/Text.h"
#include "Game/UISystem/Scripts/Elements/FloatingTextUiElement.h"
#include "Support/UiFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Game::UISystem::Scripts::Elements::FloatingTextsController;
using Game::UISystem::Scripts::Elements::FloatingTextUiElement;

// Spawns floating texts through the controller of an instantiated template and follows them as
// frames run. A spawn call takes an idle text out of the pool, or makes one when none is left,
// writes its label, places it and activates it; once its time is up it is deactivated and pooled
// again. The tests compare the controller's own count of idle texts with the elements actually
// found in the scene. A step of Run is 0.02 s here, so step counts translate directly into
// animation times. Tests that look at a single text need earlier ones to have finished.
class FloatingTextsControllerTest : public Testing::UiFixture
{
protected:
    std::filesystem::path AssetsRoot() const override { return Testing::RealAssets(); }

    void SetUp() override
    {
        // The base set-up comes first because App and Root are used right after it.
        UiFixture::SetUp();
        Engine::Object& root =
            Engine::Instantiate(App->Assets().GetTemplate("Prefabs/UI/FloatingTexts"), &Root->GetTransform());
        // The controller sits on the template's root, while its "Texts" child is the transform
        // that idle texts hang under.
        Controller = root.GetComponent<FloatingTextsController>();
        PoolParent = root.GetTransform().Find("Texts");
    }
    void TearDown() override
    {
        // The time scale is global and one test sets it to zero. Resetting it here, which also
        // happens after a failed test, keeps the next test from starting paused.
        Engine::Time::SetTimeScale(1.0f);
        UiFixture::TearDown();
    }

    // The query's true argument takes in inactive objects as well, so the active ones are picked
    // out by their own flag. Idle texts stay in the scene, merely switched off.
    std::vector<FloatingTextUiElement*> Shown() const
    {
        std::vector<FloatingTextUiElement*> shown;
        for (FloatingTextUiElement* element : Engine::FindObjectsOfType<FloatingTextUiElement>(true))
        {
            if (element->GetObject().ActiveSelf())
            {
                shown.push_back(element);
            }
        }
        return shown;
    }
    // Callers must have exactly one text showing. The reference stays usable after the text has
    // gone back to the pool, because pooling deactivates the element and does not destroy it.
    FloatingTextUiElement& OnlyShown() const
    {
        auto shown = Shown();
        EXPECT_EQ(shown.size(), 1u);
        return *shown.front();
    }
    // Counts showing and idle texts together, so a newly made text raises the number and a reused
    // one leaves it alone.
    static int AllTexts()
    {
        return static_cast<int>(Engine::FindObjectsOfType<FloatingTextUiElement>(true).size());
    }

    FloatingTextsController* Controller = nullptr;
    Engine::Transform* PoolParent = nullptr;
};

TEST_F(FloatingTextsControllerTest, TenAreReadyAndAnEleventhGrowsThePoolForGood)
{
    // PooledCount covers only the texts waiting to be used; it drops with each spawn that takes
    // one and rises again on return.
    EXPECT_EQ(Controller->PooledCount(), 10u);
    EXPECT_EQ(AllTexts(), 10);
    EXPECT_TRUE(Shown().empty());

    // One more spawn than the pool holds. The index doubles as the amount and spreads the texts
    // from x = 100 to x = 300.
    for (int i = 0; i < 11; ++i)
    {
        Controller->SpawnResourceUsageText(nullptr, {100.0f + 20.0f * i, 400.0f, 0.0f}, i);
    }
    // Ten texts came out of the pool and the eleventh was created, so none is idle while eleven
    // show.
    EXPECT_EQ(Controller->PooledCount(), 0u);
    EXPECT_EQ(Shown().size(), 11u);
    EXPECT_EQ(AllTexts(), 11);

    Run(95); // 1.9 s: every fade has ended
    // The extra text joins the pool as well: ten at the start, eleven from now on.
    EXPECT_EQ(Controller->PooledCount(), 11u);
    EXPECT_TRUE(Shown().empty());

    // Reused, not remade.
    for (int i = 0; i < 11; ++i)
    {
        // A different kind of text is spawned this time, which shows that all kinds draw on the
        // same pool.
        Controller->SpawnUpperScreenMessageText(nullptr, "again");
    }
    EXPECT_EQ(AllTexts(), 11);
}

TEST_F(FloatingTextsControllerTest, ADamageTextRisesSixtyOver1_5sFadesToClearWhiteAndIsBackAfter1_8s)
{
    Controller->SpawnEnemyTookDamageText(nullptr, {200.0f, 300.0f, 0.0f}, 25);
    FloatingTextUiElement& text = OnlyShown();
    EXPECT_EQ(text.Label().GetText(), "-25");
    EXPECT_EQ(text.Label().Color(), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(text.Label().FontSize(), 30);
    // With a null parent the text stays under the pool's own transform while it shows.
    EXPECT_EQ(&*text.GetTransform().Parent(), PoolParent);
    EXPECT_EQ(glm::vec2(text.GetTransform().Position()), glm::vec2(200.0f, 300.0f));

    Run(36); // 0.72 s, halfway up: linear
    // 0.72 / 1.5 is 0.48 of the way, so the text should be 28.8 above its start, at y = 328.8. One
    // step moves it 0.8, so the 0.5 tolerance would catch a frame too many or too few.
    EXPECT_NEAR(text.GetTransform().Position().y, 300.0f + 60.0f * 0.72f / 1.5f, 0.5f);
    const float alphaMidway = text.Label().Color().a;
    EXPECT_GT(alphaMidway, 0.5f); // InCubic: the fade holds, then drops
    EXPECT_LT(alphaMidway, 1.0f);

    // 36 + 39 steps make 75, or 1.5 s: the rise is complete, yet the text is still active.
    Run(39); // 1.5 s
    EXPECT_NEAR(text.GetTransform().Position().y, 360.0f, 0.01f);
    EXPECT_TRUE(text.GetObject().ActiveSelf());
    // Step 89 is at 1.78 s and step 91 at 1.82 s, so the two checks close in on the return at 1.8
    // s from both sides.
    Run(14); // 1.78 s
    EXPECT_TRUE(text.GetObject().ActiveSelf());
    EXPECT_EQ(Controller->PooledCount(), 9u);
    Run(2); // 1.82 s
    EXPECT_FALSE(text.GetObject().ActiveSelf());
    // The green written at the spawn is gone: a returned text is left white with zero alpha.
    EXPECT_EQ(text.Label().Color(), glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(Controller->PooledCount(), 10u);
    EXPECT_EQ(&*text.GetTransform().Parent(), PoolParent);
}

TEST_F(FloatingTextsControllerTest, TextsMoveWhileTheGameIsPaused)
{
    // Set before the spawn, so the whole animation runs under a zero scale. Tweens on scaled time
    // would leave the text at y = 300.
    Engine::Time::SetTimeScale(0.0f);
    Controller->SpawnResourceUsageText(nullptr, {200.0f, 300.0f, 0.0f}, 3);
    FloatingTextUiElement& text = OnlyShown();
    Run(50);
    // The rise covers 60 in 1.5 s, so one second gives 40 and y goes from 300 to 340.
    EXPECT_NEAR(text.GetTransform().Position().y, 340.0f, 0.5f); // 1 s of unscaled time
    Run(50);
    // 100 steps are 2 s, past the 1.8 s a text lasts, so the return to the pool ignores the pause
    // too.
    EXPECT_EQ(Controller->PooledCount(), 10u);
}

// One row of the table below: a spawn call and what the text must look like right after it. Spawn
// is a plain function pointer, so the lambdas capture nothing and receive the controller as an
// argument.
struct SpawnCase
{
    const char* Name;
    void (*Spawn)(FloatingTextsController&);
    const char* Text;
    glm::vec4 Color;
    int FontSize;
    glm::vec2 Position;
};

TEST_F(FloatingTextsControllerTest, EachKindWritesItsTextColourSizeAndPlace)
{
    // Amounts drop needless decimals: 12.5 gives "-12.5" but 4.0 gives "-4". The mid-screen offset
    // is added to the height, so 100 turns y = 480 into 580. An empty message still shows a text.
    const SpawnCase cases[] = {
        {"friendly damage",
         [](FloatingTextsController& c) {
             c.SpawnFriendlyTookDamageText(nullptr, {10, 20, 0}, 12.5f);
         },
         "-12.5",
         {1, 0, 0, 1},
         30,
         {10, 20}},
        {"whole friendly damage",
         [](FloatingTextsController& c) {
             c.SpawnFriendlyTookDamageText(nullptr, {10, 20, 0}, 4.0f);
         },
         "-4",
         {1, 0, 0, 1},
         30,
         {10, 20}},
        {"earn",
         [](FloatingTextsController& c) {
             c.SpawnResourceEarnText(nullptr, {50, 60, 0}, 7, nullptr, {1, 0.8f, 0, 1}, 40);
         },
         "+7",
         {1, 0.8f, 0, 1},
         40,
         {50, 60}},
        {"mid screen",
         [](FloatingTextsController& c) { c.SpawnMidScreenMessageText(nullptr, "Go!", 0.0f, 48); },
         "Go!",
         {1, 1, 1, 1},
         48,
         {270, 480}},
        {"mid screen raised",
         [](FloatingTextsController& c) { c.SpawnMidScreenMessageText(nullptr, "Up", 100.0f, 20); },
         "Up",
         {1, 1, 1, 1},
         20,
         {270, 580}},
        {"empty message",
         [](FloatingTextsController& c) { c.SpawnMidScreenMessageText(nullptr, "", 0.0f, 30); },
         "",
         {1, 1, 1, 1},
         30,
         {270, 480}},
        {"upper screen",
         [](FloatingTextsController& c) { c.SpawnUpperScreenMessageText(nullptr, "Well done"); },
         "Well done",
         {1, 1, 1, 1},
         25,
         {270, 640}},
    };
    for (const SpawnCase& c : cases)
    {
        // Names the row in any failure message, since all rows share the same checks.
        SCOPED_TRACE(c.Name);
        c.Spawn(*Controller);
        FloatingTextUiElement& text = OnlyShown();
        EXPECT_EQ(text.Label().GetText(), c.Text);
        EXPECT_EQ(text.Label().Color(), c.Color);
        EXPECT_EQ(text.Label().FontSize(), c.FontSize);
        // Read before any frame has run, so the rise has not yet moved the text from where it was
        // placed.
        EXPECT_NEAR(text.GetTransform().Position().x, c.Position.x, 0.01f);
        EXPECT_NEAR(text.GetTransform().Position().y, c.Position.y, 0.01f);
        // 2 s outlasts the 1.8 s life of a text, so OnlyShown finds just the next row's text.
        Run(100);
    }
}

TEST_F(FloatingTextsControllerTest, TheEarnIconShowsExactlyWhenOneIsGiven)
{
    const Engine::UI::Sprite* coin = Engine::UI::SpriteLibrary::Instance().Find("Coin");
    // A missing sprite would turn the next call into a plain earn without an icon, so the test
    // stops here.
    ASSERT_NE(coin, nullptr);
    Controller->SpawnResourceEarnText(nullptr, {50, 60, 0}, 7, coin, {1, 1, 1, 1}, 30);
    FloatingTextUiElement& withIcon = OnlyShown();
    ASSERT_NE(withIcon.IconImage(), nullptr);
    EXPECT_TRUE(withIcon.IconImage()->GetObject().ActiveSelf());
    EXPECT_EQ(withIcon.IconImage()->SpriteTexture(), coin->Texture);
    Run(100);
    // The same element comes round again later; a plain earn hides its icon.
    for (int i = 0; i < 10; ++i)
    {
        // Ten spawns empty the pool of ten, so the element that had the icon is among them
        // whatever order the pool hands them out in.
        Controller->SpawnResourceEarnText(nullptr, {50, 60, 0}, 7, nullptr, {1, 1, 1, 1}, 30);
    }
    EXPECT_FALSE(withIcon.IconImage()->GetObject().ActiveSelf());
    // Proves that this element really is in use again; an idle one with a hidden icon would say
    // nothing about the plain earn.
    EXPECT_TRUE(withIcon.GetObject().ActiveSelf());
}

TEST_F(FloatingTextsControllerTest, AGivenParentHoldsTheTextUntilItIsBack)
{
    Engine::Object& card = AddElement("Card", {0.0f, 0.0f}, {200.0f, 200.0f});
    Controller->SpawnResourceEarnText(&card.GetTransform(), {300.0f, 500.0f, 0.0f}, 5, nullptr, {1, 1, 1, 1},
                                      30);
    FloatingTextUiElement& text = OnlyShown();
    EXPECT_EQ(text.GetTransform().Parent(), &card.GetTransform());
    // The position is a world position: being a child of the card does not shift the text.
    EXPECT_EQ(glm::vec2(text.GetTransform().Position()), glm::vec2(300.0f, 500.0f));
    Run(95);
    EXPECT_EQ(text.GetTransform().Parent(), PoolParent);
    EXPECT_EQ(Controller->PooledCount(), 10u);
}

TEST_F(FloatingTextsControllerTest, ATextWhoseParentIsDestroyedIsNeverHandedOutAgain)
{
    Engine::Object& card = AddElement("Card", {0.0f, 0.0f}, {200.0f, 200.0f});
    Controller->SpawnResourceEarnText(&card.GetTransform(), {300.0f, 500.0f, 0.0f}, 5, nullptr, {1, 1, 1, 1},
                                      30);
    // 0.2 s in, the text is still showing and still a child of the card.
    Run(10);
    // Destroying the card takes its child text with it, in the middle of the animation.
    Engine::Destroy(card);
    // Runs well past the moment when the text would have come back, so a late return would show in
    // the counts.
    Run(100);
    EXPECT_EQ(AllTexts(), 9);
    EXPECT_EQ(Controller->PooledCount(), 9u);
    // Nine texts are idle, so the tenth spawn has to create one. Handing out the destroyed text
    // instead would leave fewer than ten showing.
    for (int i = 0; i < 10; ++i)
    {
        Controller->SpawnResourceUsageText(nullptr, {100.0f, 100.0f, 0.0f}, i);
    }
    EXPECT_EQ(Shown().size(), 10u);
    EXPECT_EQ(AllTexts(), 10);
}

} // namespace
