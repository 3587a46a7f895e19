// The tutorial hand from the real template on a bare UI canvas: placed on a point or on the
// restart button, pulsing from 0.8 once per Click, frozen by None, and reset by hiding.
#include "Game/UISystem/Scripts/GuideUIController.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/Template.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Transform.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Support/UiFixture.h"

#include <gtest/gtest.h>

namespace
{

using Game::UISystem::Scripts::GuideUIController;
using Game::UISystem::Scripts::HandAnimationType;

class GuideUIControllerTest : public Testing::UiFixture
{
protected:
    // The real asset root is needed because SetUp asks for the template "Prefabs/UI/Guide" by
    // path.
    std::filesystem::path AssetsRoot() const override { return Testing::RealAssets(); }

    void SetUp() override
    {
        UiFixture::SetUp();
        // Held by value, so the child and the reference added below change this copy and leave the
        // template in the asset database as it was.
        Engine::Json node = App->Assets().GetTemplate("Prefabs/UI/Guide").Root();
        // The restart button belongs to the level panel; here a stand-in beside the guide.
        node["children"].push_back(Engine::Json::parse(R"({
          "name": "Restart", "layer": 5,
          "components": [{ "type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
                           "anchoredPosition": [-60, -60], "sizeDelta": [80, 80] }]
        })"));
        // The controller is looked up by its type, so the order of components in the template does
        // not matter here.
        for (Engine::Json& component : node["components"])
        {
            if (component["type"] == "GuideUIController")
            {
                // The reference names the child pushed above, so the two strings must stay equal.
                // It has to be in the JSON before instantiation, because the object is built from
                // this node.
                component["_restartButton"] = {{"ref", "Restart"}};
            }
        }
        // Parented under the fixture's Root, so the anchors and positions in these tests are
        // resolved against that canvas.
        Engine::Object& root = Engine::InstantiateInto(node, "", "inline guide", Root->GetObject().GetScene(),
                                                       &Root->GetTransform());
        Guide = root.GetComponent<GuideUIController>();
        // Visual is the container that ToggleVisibility switches. It is a child of the guide's
        // root and not the root itself, so the visibility tests must look here.
        Visual = &root.GetTransform().Find("Visual")->GetObject();
        Restart = &root.GetTransform().Find("Restart")->GetObject();
    }

    Engine::Transform& Hand() const { return Guide->TutorialHand().GetTransform(); }
    // Reads x alone, which is enough to follow the pulse; y and z are not checked by these tests.
    float HandScale() const { return Hand().LocalScale().x; }

    GuideUIController* Guide = nullptr;
    Engine::Object* Visual = nullptr;
    Engine::Object* Restart = nullptr;
};

TEST_F(GuideUIControllerTest, ShowingAndHidingTogglesTheContainerAndTheTextIsSet)
{
    EXPECT_FALSE(Visual->ActiveSelf()); // authored hidden
    Guide->ToggleVisibility(true);
    EXPECT_TRUE(Visual->ActiveSelf());
    Guide->SetText("Tap the arrow to switch the cup");
    // The path is relative to Visual, so renaming Bubble or Text in the template makes Find miss
    // the label.
    EXPECT_EQ(
        Visual->GetTransform().Find("Bubble/Text")->GetObject().GetComponent<Engine::UI::Text>()->GetText(),
        "Tap the arrow to switch the cup");
    Guide->ToggleVisibility(false);
    EXPECT_FALSE(Visual->ActiveSelf());
}

TEST_F(GuideUIControllerTest, ASecondClickMovesTheHandButDoesNotRestartThePulse)
{
    Guide->ToggleVisibility(true);
    Guide->MoveHandTo({100.0f, 200.0f, 0.0f}, HandAnimationType::Click);
    EXPECT_EQ(glm::vec2(Hand().Position()), glm::vec2(100.0f, 200.0f));
    // No frame has run since the call, so MoveHandTo itself must set the starting scale instead of
    // leaving it to the first update.
    EXPECT_FLOAT_EQ(HandScale(), 0.8f);
    EXPECT_TRUE(Guide->IsHandAnimating());
    Run(10); // 0.2 s into the 0.6 s swell
    const float swelling = HandScale();
    EXPECT_GT(swelling, 0.8f);

    Guide->MoveHandTo({300.0f, 400.0f, 0.0f}, HandAnimationType::Click);
    EXPECT_EQ(glm::vec2(Hand().Position()), glm::vec2(300.0f, 400.0f));
    EXPECT_FLOAT_EQ(HandScale(), swelling); // not snapped back to 0.8
    // One more frame must enlarge the hand. Without this, a pulse that had stopped at the old
    // scale would also pass the check above.
    Run(1);
    EXPECT_GT(HandScale(), swelling);

    // The frames add up to 10 + 1 + 25 = 36, or 0.72 s at 0.02 s each. That is 0.12 s into the way
    // back, so the scale lies strictly between both ends. A pulse restarted by the second click
    // would be only 0.52 s old.
    Run(25); // past 0.6 s: the yoyo turns back
    EXPECT_LT(HandScale(), 1.0f);
    EXPECT_GT(HandScale(), 0.8f);
}

TEST_F(GuideUIControllerTest, NoneFreezesTheHandWhereThePulseHadIt)
{
    Guide->ToggleVisibility(true);
    Guide->MoveHandTo({100.0f, 200.0f, 0.0f}, HandAnimationType::Click);
    // 12 frames are 0.24 s, inside the swell. The two assertions below make sure the frozen value
    // is neither end of the pulse, so a hand reset to 0.8 or 1.0 would be noticed.
    Run(12);
    const float frozen = HandScale();
    ASSERT_GT(frozen, 0.8f);
    ASSERT_LT(frozen, 1.0f);
    // None still moves the hand to the new point; it ends the pulse but leaves the scale alone.
    Guide->MoveHandTo({150.0f, 250.0f, 0.0f}, HandAnimationType::None);
    EXPECT_FALSE(Guide->IsHandAnimating());
    Run(20);
    EXPECT_FLOAT_EQ(HandScale(), frozen);
    EXPECT_EQ(glm::vec2(Hand().Position()), glm::vec2(150.0f, 250.0f));
}

TEST_F(GuideUIControllerTest, AfterHidingAndShowingTheNextClickStartsAgainFrom0_8)
{
    Guide->ToggleVisibility(true);
    Guide->MoveHandTo({100.0f, 200.0f, 0.0f}, HandAnimationType::Click);
    Run(15);
    Guide->ToggleVisibility(false);
    EXPECT_FALSE(Guide->IsHandAnimating());
    Guide->ToggleVisibility(true);
    // The scale after showing is recorded and not compared with a number: the test demands only
    // that it stays constant until the next Click.
    const float shown = HandScale();
    Run(5);
    EXPECT_FLOAT_EQ(HandScale(), shown); // showing alone does not restart the pulse

    // The same point as before the hiding, so the restart comes from the hiding and not from a new
    // position. Without a hide in between, a second Click keeps the running pulse.
    Guide->MoveHandTo({100.0f, 200.0f, 0.0f}, HandAnimationType::Click);
    EXPECT_FLOAT_EQ(HandScale(), 0.8f);
    Run(5);
    EXPECT_GT(HandScale(), 0.8f);
}

TEST_F(GuideUIControllerTest, TheHandCanPointAtTheRestartButton)
{
    Guide->ToggleVisibility(true);
    Guide->MoveHandToRestartButton(HandAnimationType::None);
    const glm::vec3 button = Restart->GetTransform().Position();
    // Compares all three components exactly, since the hand should take over the button's world
    // position unchanged, z included.
    EXPECT_EQ(Hand().Position(), button);
    // Anchor (1, 1) is the top-right corner of the 540 by 960 canvas, and the offset of -60 on
    // both axes puts the button at (480, 900). This guards against both positions being equal but
    // wrong.
    EXPECT_EQ(glm::vec2(button), glm::vec2(540.0f - 60.0f, 960.0f - 60.0f));
}

TEST_F(GuideUIControllerTest, AnUnknownAnimationIsRefusedByName)
{
    try
    {
        // The cast forces in a value that stands for no known animation. If the call returns, FAIL
        // ends the test with a message.
        Guide->MoveHandTo({1.0f, 2.0f, 0.0f}, static_cast<HandAnimationType>(7));
        FAIL() << "an unknown animation type was accepted";
    }
    catch (const Engine::ArgumentOutOfRangeException& error)
    {
        EXPECT_NE(std::string(error.what()).find("animationType"), std::string::npos);
    }
    // The refusal must not leave a pulse running behind the exception.
    EXPECT_FALSE(Guide->IsHandAnimating());
}

} // namespace
