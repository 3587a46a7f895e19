// Weighted bags read from content, and the errors bad entries raise.
#include "Game/Utils/WeightedRandomBagFields.h"
#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Support/EngineFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace BagFieldsTest
{

// A minimal component whose only content field is a bag, so that a template can carry one through
// the normal loading path.
class LatteArtPicker : public Engine::Component
{
public:
    Game::Scripts::Utils::WeightedRandomBag<std::string> _arts;
    void Reflect(Engine::FieldReader& reader) override { reader.Field("_arts", _arts); }
};

} // namespace BagFieldsTest

// Stands at global scope with the qualified class name, while the JSON written below names the
// type without its namespace.
LATTE_REGISTER_COMPONENT(BagFieldsTest::LatteArtPicker)

namespace BagFieldsTest
{

namespace fs = std::filesystem;

// Points the application at a temporary asset folder, which the tests fill with templates as they
// go.
class WeightedRandomBagFieldsTest : public Testing::EngineFixture
{
protected:
    fs::path AssetsRoot() const override { return _root; }
    void SetUp() override
    {
        // Set before the base SetUp, so that AssetsRoot() already returns the temporary folder if
        // it is asked during start-up.
        _root = _folder.Path();
        EngineFixture::SetUp();
    }
    void TearDown() override { EngineFixture::TearDown(); }
    Engine::Object& Build(const std::string& bag)
    {
        // A new name for each call keeps one template from being mistaken for an earlier one.
        const std::string name = "Picker" + std::to_string(_count++);
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the asset database reads it.
        std::ofstream(_root / (name + ".json"))
            << R"({"components": [{"type": "LatteArtPicker", "_arts": )" << bag << "}]}";
        return Engine::Instantiate(App->Assets().GetTemplate(name));
    }

    Testing::TemporaryDirectory _folder;
    fs::path _root;
    int _count = 0;
};

TEST_F(WeightedRandomBagFieldsTest, ReadsEntriesAndWeightsAndDrawsOnlyThem)
{
    auto& picker = *Build(R"({"Entries": [{"Entry": "Heart", "Weight": 1}, {"Entry": "Leaf", "Weight": 3}]})")
                        .GetComponent<LatteArtPicker>();
    ASSERT_EQ(picker._arts.Entries.size(), 2u);
    // Loading has already filled in the chance text, with no call for it here: 3 of 1 + 3 is 75%.
    EXPECT_EQ(picker._arts.Entries[1].Chance, "75%");
    Engine::Random::InitState(7);
    for (int i = 0; i < 50; ++i)
    {
        const std::string& art = picker._arts.GetOne();
        EXPECT_TRUE(art == "Heart" || art == "Leaf") << art;
    }
}

TEST_F(WeightedRandomBagFieldsTest, BadEntriesNameTheirPointer)
{
    // In order: a negative weight, an unknown member, an object in place of the list, and a number
    // in place of a string. The pointer must reach the offending member itself.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"Entries": [{"Entry": "Heart", "Weight": -1}]})", "/components/0/_arts/Entries/0/Weight"},
        {R"({"Entries": [{"Entry": "Heart", "Wait": 1}]})", "/components/0/_arts/Entries/0/Wait"},
        {R"({"Entries": {"Entry": "Heart"}})", "/components/0/_arts/Entries"},
        {R"({"Entries": [{"Entry": 5, "Weight": 1}]})", "/components/0/_arts/Entries/0/Entry"},
    };
    for (const auto& [bag, pointer] : cases)
    {
        try
        {
            Build(bag);
            // ADD_FAILURE does not leave the function as FAIL would, so the remaining cases still
            // run.
            ADD_FAILURE() << "accepted " << bag;
        }
        catch (const Engine::AssetException& error)
        {
            // The colon marks the end of the pointer; without it, ".../Entries" would also match
            // an error reported deeper down.
            EXPECT_NE(std::string(error.what()).find(pointer + ": "), std::string::npos) << error.what();
        }
    }
}

} // namespace BagFieldsTest
