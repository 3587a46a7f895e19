// Templates built through the asset database: fields, references inside the
// copy, nested templates with overrides, and the errors bad content raises.
#include "Engine/Assets/Template.h"
#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Scene.h"
#include "Support/EngineFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace
{

class TemplateProbe : public Engine::Component
{
public:
    float _speed = 1.0f;
    std::vector<int> _counts;
    Engine::Ref<Engine::Object> _handle;
    Engine::Ref<TemplateProbe> _handleProbe;
    glm::vec4 _colour{1.0f};
    Engine::TemplateRef _spawn;
    bool AwokeWithHandle = false;

    void Reflect(Engine::FieldReader& reader) override
    {
        reader.Field("_speed", _speed)
            .Field("_counts", _counts)
            .Field("_handle", _handle)
            .Field("_handleProbe", _handleProbe)
            .Field("_colour", _colour)
            .Field("_spawn", _spawn);
    }
    // References are resolved before anything wakes.
    void Awake() override { AwokeWithHandle = static_cast<bool>(_handle); }
};

} // namespace

LATTE_REGISTER_COMPONENT(TemplateProbe)

namespace
{

namespace fs = std::filesystem;

class TemplateTest : public Testing::EngineFixture
{
};

TEST_F(TemplateTest, InstantiateReadsFieldsAndResolvesReferencesInsideTheCopy)
{
    const auto& cup = App->Assets().GetTemplate("Prefabs/Cup");
    Engine::Object& first = Engine::Instantiate(cup);
    Engine::Object& second = Engine::Instantiate(cup);

    auto* probe = first.GetComponent<TemplateProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_FLOAT_EQ(probe->_speed, 2.5f);
    EXPECT_EQ(probe->_counts, (std::vector<int>{1, 2, 3}));
    EXPECT_NEAR(probe->_colour.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(first.Layer(), Engine::LayerMask::NameToLayer("PathAgent"));
    EXPECT_TRUE(probe->AwokeWithHandle);
    ASSERT_TRUE(probe->_handle);
    EXPECT_EQ(probe->_handle.Get(), &first.GetTransform().Find("Handle")->GetObject());
    EXPECT_EQ(probe->_handleProbe.Get(), probe->_handle->GetComponent<TemplateProbe>());
    // Each copy points into itself.
    EXPECT_EQ(second.GetComponent<TemplateProbe>()->_handle.Get(),
              &second.GetTransform().Find("Handle")->GetObject());
}

TEST_F(TemplateTest, NestedTemplatesTakeOverridesWithReferencesToTheOuterTemplate)
{
    Engine::Object& tray = Engine::Instantiate(App->Assets().GetTemplate("Prefabs/Tray"));
    Engine::Transform* left = tray.GetTransform().Find("Left");
    Engine::Transform* right = tray.GetTransform().Find("Right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_FLOAT_EQ(left->LocalPosition().x, -1.0f);
    EXPECT_FLOAT_EQ(left->GetObject().GetComponent<TemplateProbe>()->_speed, 2.5f);
    auto* rightProbe = right->GetObject().GetComponent<TemplateProbe>();
    EXPECT_FLOAT_EQ(rightProbe->_speed, 9.0f);
    EXPECT_EQ(rightProbe->_handle.Get(), &left->GetObject());
    EXPECT_FALSE(right->GetObject().ActiveSelf());
    EXPECT_FALSE(rightProbe->AwokeWithHandle) << "inactive instances do not wake";
    // Template references can be instantiated later.
    auto* trayProbe = tray.GetComponent<TemplateProbe>();
    ASSERT_TRUE(trayProbe->_spawn);
    Engine::Object& spawned = Engine::Instantiate(trayProbe->_spawn, &tray.GetTransform());
    EXPECT_EQ(spawned.ParentObject(), &tray);
}

struct BadContent
{
    const char* Name;
    const char* Json;
    const char* Pointer;
    const char* Complaint;
};

void PrintTo(const BadContent& content, std::ostream* os)
{
    *os << content.Name;
}

class BadTemplateTest : public Testing::EngineFixture, public ::testing::WithParamInterface<BadContent>
{
protected:
    fs::path AssetsRoot() const override { return _root; }

    void SetUp() override
    {
        _root =
            fs::temp_directory_path() / ("latte-bad-" + std::string(GetParam().Name) + "-" +
                                         std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::create_directories(_root / "Prefabs");
        std::ofstream(_root / "Prefabs" / "Good.json") << R"({"name": "Good"})";
        std::ofstream(_root / "Prefabs" / "Bad.json") << GetParam().Json;
        EngineFixture::SetUp();
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        fs::remove_all(_root);
    }

    fs::path _root;
};

TEST_P(BadTemplateTest, FailsNamingTheFileAndThePointer)
{
    const BadContent& bad = GetParam();
    Engine::Scene& scratch = App->Scenes().CreateEmptyScene("Scratch");
    try
    {
        App->Assets().CheckAll(scratch);
        FAIL() << "bad content was accepted";
    }
    catch (const Engine::AssetException& error)
    {
        const std::string text = error.what();
        EXPECT_NE(text.find("Bad.json"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string(": ") + bad.Pointer + ": "), std::string::npos) << text;
        EXPECT_NE(text.find(bad.Complaint), std::string::npos) << text;
    }
    EXPECT_EQ(scratch.RootCount(), 0) << "a failed build leaves nothing behind";
}

INSTANTIATE_TEST_SUITE_P(
    Content, BadTemplateTest,
    ::testing::Values(
        BadContent{"UnknownComponent", R"({"components": [{"type": "Teapot"}]})", "/components/0/type",
                   "unknown component 'Teapot'"},
        BadContent{"UnknownField", R"({"components": [{"type": "TemplateProbe", "_sped": 1}]})",
                   "/components/0/_sped", "unknown field '_sped'"},
        BadContent{"WrongType",
                   R"({"children": [{"components": [{"type": "TemplateProbe", "_speed": "fast"}]}]})",
                   "/children/0/components/0/_speed", "expected a number, got string"},
        BadContent{"DanglingReference",
                   R"({"components": [{"type": "TemplateProbe", "_handle": {"ref": "Nope"}}]})",
                   "/components/0/_handle", "dangling reference 'Nope'"},
        BadContent{"WrongComponentAtReference",
                   R"({"components": [{"type": "TemplateProbe", "_handleProbe": {"ref": "Plain"}}],
                       "children": [{"name": "Plain"}]})",
                   "/components/0/_handleProbe", "has no a TemplateProbe component"},
        BadContent{"PathLeavingAssets", R"({"children": [{"template": "../../etc/passwd"}]})",
                   "/children/0/template", "leaves the assets folder"},
        BadContent{"MissingTemplate", R"({"children": [{"template": "Prefabs/Missing"}]})",
                   "/children/0/template", "not found"},
        BadContent{"SelfNesting", R"({"children": [{"template": "Prefabs/Bad"}]})", "/children/0/template",
                   "nest more than"},
        BadContent{"UnknownLayer", R"({"layer": "Teacups"})", "/layer", "unknown layer 'Teacups'"}),
    [](const ::testing::TestParamInfo<BadContent>& testInfo) { return std::string(testInfo.param.Name); });

TEST(AssetPathTest, OnlyPlainRelativePathsAreAccepted)
{
    for (const char* good : {"GameSystemsConfig", "Levels/Level003", "Prefabs/Switch Zone"})
    {
        EXPECT_TRUE(Engine::AssetDatabase::IsValidPath(good)) << good;
    }
    for (const char* bad :
         {"", "/etc/passwd", "../secret", "Levels/../../x", "Levels//A", "./A", "A\\B", "Levels/"})
    {
        EXPECT_FALSE(Engine::AssetDatabase::IsValidPath(bad)) << bad;
    }
}

} // namespace
