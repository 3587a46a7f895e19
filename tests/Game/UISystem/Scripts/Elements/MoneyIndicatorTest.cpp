// The coin balance on the HUD in the booted game: the label follows the player's purse at
// once and counts over overlapping changes, the icon pulses and comes to rest, and a coin
// burst plays one coin sound per landing coin and leaves nothing behind.
#include "Game/UISystem/Scripts/Elements/MoneyIndicator.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/Template.h"
#include "Engine/Audio/AudioPlayRecorder.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/ObjectQueries.h"
#include "Engine/Core/Transform.h"
#include "Engine/Particles/UIParticleEmitter.h"
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Game/GameId/ResourceType.h"
#include "Game/PlayerData/PlayerDataController.h"
#include "Game/ResourcesSystem/ResourceContainer.h"
#include "Orvik/OrvikPlayerData/OrvikPlayerDataManager.h"
#include "Orvik/OrvikUi/Runtime/Scripts/OrvikUIController.h"
#include "Support/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

using Game::ResourcesSystem::ResourceType;
using Game::UISystem::Scripts::Elements::MoneyIndicator;
using OrvikPlayerData::Scripts::OrvikPlayerDataManager;

class MoneyIndicatorTest : public Testing::GameFixture
{
protected:
    void SetUp() override
    {
        OrvikPlayerDataManager::SetStore(&Store);
        GameFixture::SetUp();
        App->Boot();
        Run(2);
        Panels = OrvikUi::Runtime::Scripts::OrvikUIController::Instance()->GetTransform().Find(
            "MainCanvas/Panels");
        ASSERT_NE(Panels, nullptr);
    }
    void TearDown() override
    {
        GameFixture::TearDown();
        OrvikPlayerDataManager::SetStore(nullptr);
    }

    MoneyIndicator& Place(bool abbreviate = true)
    {
        Engine::Json node = App->Assets().GetTemplate("Prefabs/UI/MoneyIndicator").Root();
        for (Engine::Json& component : node["components"])
        {
            if (component["type"] == "MoneyIndicator")
            {
                component["_showWithAbbrevation"] = abbreviate;
            }
        }
        Engine::Object& object = Engine::InstantiateInto(node, "", "inline money indicator",
                                                         Panels->GetObject().GetScene(), Panels);
        Indicator = object.GetComponent<MoneyIndicator>();
        return *Indicator;
    }

    static Game::ResourcesSystem::ResourceContainer& Purse()
    {
        return *Game::Player::Scripts::Data::PlayerDataController::Instance()->Currencies();
    }
    static void Grant(int coins) { Purse().Add({ResourceType::Coin, coins}); }
    static int Balance() { return Purse()[ResourceType::Coin]; }

    std::string Label() const
    {
        return Indicator->GetObject()
            .GetTransform()
            .Find("Amount")
            ->GetObject()
            .GetComponent<Engine::UI::Text>()
            ->GetText();
    }
    Engine::Transform& IconTransform() const { return Indicator->Icon()->GetTransform(); }

    Engine::InMemoryPreferenceStore Store;
    Engine::Transform* Panels = nullptr;
    MoneyIndicator* Indicator = nullptr;
};

struct LabelCase
{
    bool Abbreviate;
    int Balance;
    const char* Shown;
};

TEST_F(MoneyIndicatorTest, ShowsTheBalanceAtOnceWhenPlacedAbbreviatedOnlyWhenAsked)
{
    const LabelCase cases[] = {
        {true, 1500, "1.50K"},
        {true, 999, "999"},
        {false, 1500, "1500"},
        {true, 2'500'000, "2.50M"},
    };
    for (const LabelCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.Shown));
        Grant(c.Balance - Balance());
        Place(c.Abbreviate);
        EXPECT_EQ(Label(), c.Shown); // before any frame: becoming active shows it
        Run(1);
        EXPECT_EQ(Label(), c.Shown);
        Engine::Destroy(Indicator->GetObject());
        Run(1);
    }
}

TEST_F(MoneyIndicatorTest, TheInstantCountOfBecomingActiveEndsThePulseAtItsFirstFrame)
{
    Grant(40);
    Place();
    Run(1);
    EXPECT_EQ(IconTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(Engine::Tween::KillTweensOf(IconTransform()), 0); // nothing left pulsing
}

TEST_F(MoneyIndicatorTest, AChangeDuringACountSnapsToTheFirstTargetAndCountsToTheSecondOver0_3s)
{
    Place(false);
    Run(1);
    Grant(100);
    EXPECT_EQ(Label(), "100"); // no count running: the new amount shows at once
    Run(6);                    // 0.1 s later, the pulse and the (flat) count still run
    ASSERT_NE(IconTransform().LocalScale(), glm::vec3(1.0f));

    Grant(200);
    EXPECT_EQ(Label(), "100"); // the running count landed on its own target, the new one starts there
    std::vector<int> shown;
    for (int frame = 0; frame < 30; ++frame)
    {
        Run(1);
        shown.push_back(std::stoi(Label()));
    }
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GT(shown[0], 100);
    EXPECT_LT(shown[12], 300); // 0.2 s in it is still counting...
    EXPECT_EQ(shown[19], 300); // ...and arrives by 0.3 s
    EXPECT_GE(std::count_if(shown.begin(), shown.end(), [](int v) { return v > 100 && v < 300; }), 8);
    EXPECT_EQ(IconTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(Indicator->DisplayedAmount(), 300);
}

TEST_F(MoneyIndicatorTest, ABurstFliesToTheIconPlaysOneCoinSoundPerCoinAndRemovesItself)
{
    Place();
    Run(1);
    Grant(8); // whoever grants the coins changes the purse; the burst only shows them landing
    Run(30);
    auto& label =
        *Indicator->GetObject().GetTransform().Find("Amount")->GetObject().GetComponent<Engine::UI::Text>();
    label.SetText("stale");

    Engine::Audio::AudioPlayRecorder recorder;
    const glm::vec3 from{270.0f, 300.0f, 0.0f};
    const int childrenBefore = Indicator->GetTransform().ChildCount();
    Indicator->OnCoinEarnedAt(from);
    auto emitters = Engine::FindObjectsOfType<Engine::Particles::UIParticleEmitter>(true);
    ASSERT_EQ(emitters.size(), 1u);
    Engine::Particles::UIParticleEmitter& burst = *emitters.front();
    EXPECT_LT(glm::distance(burst.GetTransform().Position(), from), 0.01f);
    EXPECT_EQ(burst.AttractorTarget(), &IconTransform());
    const int coins = burst.ParticleCount();
    ASSERT_GT(coins, 1);

    Run(1);
    EXPECT_TRUE(recorder.Records().empty()); // the coins spread first
    EXPECT_EQ(label.GetText(), "stale");
    ASSERT_TRUE(RunUntil([&] { return !recorder.Records().empty(); }, 120));
    EXPECT_EQ(label.GetText(), "8"); // the first landing refreshed the label from the purse
    ASSERT_TRUE(RunUntil(
        [] { return Engine::FindObjectsOfType<Engine::Particles::UIParticleEmitter>(true).empty(); }, 240));
    Run(30);
    EXPECT_EQ(static_cast<int>(recorder.Records().size()), coins);
    for (const auto& play : recorder.Records())
    {
        EXPECT_EQ(play.Clip, "CoinCollected");
    }
    EXPECT_EQ(Indicator->GetTransform().ChildCount(), childrenBefore);
    EXPECT_EQ(IconTransform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(MoneyIndicatorTest, ABurstOutlivesNoIndicator)
{
    Place();
    Run(1);
    Engine::Audio::AudioPlayRecorder recorder;
    Indicator->OnCoinEarnedAt({100.0f, 100.0f, 0.0f});
    Run(5);
    Engine::Destroy(Indicator->GetObject());
    Run(120);
    EXPECT_TRUE(Engine::FindObjectsOfType<Engine::Particles::UIParticleEmitter>(true).empty());
    EXPECT_TRUE(recorder.Records().empty());
}

TEST_F(MoneyIndicatorTest, ADestroyedIndicatorLeavesThePurse)
{
    const std::size_t subscribers = Purse().Updated.Count();
    Place();
    EXPECT_EQ(Purse().Updated.Count(), subscribers + 1);
    Engine::Destroy(Indicator->GetObject());
    Run(1);
    EXPECT_EQ(Purse().Updated.Count(), subscribers);
    Grant(5); // reaches only the purse's other subscribers
    Run(2);
    EXPECT_EQ(Balance(), 5);
}

TEST_F(MoneyIndicatorTest, APurseWithoutCoinsKeepsTheViewAndDoesNotBreakTheChangeThatRaisedIt)
{
    Grant(70);
    Place(false);
    Run(1);
    // A purse that lost its coin entry (an old or edited save) still takes other currencies.
    Purse().Resources().Clear();
    const ResourceType gems{"Gem"};
    EXPECT_NO_THROW(Purse().Add({gems, 3}));
    EXPECT_EQ(Purse()[gems], 3);
    EXPECT_EQ(Label(), "70");
    EXPECT_EQ(IconTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_NE(Store.GetString("PlayerData", "").find("Gem"), std::string::npos); // and the save went through
}

} // namespace
