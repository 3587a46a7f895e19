// Templates built through the asset database: fields, references inside the
// copy, nested templates with overrides, and the errors bad content raises.
#include "Engine/Assets/Template.h"
#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/ContentLimits.h"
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

// Builds templates from JSON through the asset database and checks the resulting objects, or the
// file, pointer and wording of the error. A probe component carries the kinds of field under test
// and notes whether its reference was already set when it woke. The tests get content in three
// ways: templates from the fixture's own assets folder, a bad file written before the engine
// fixture starts and found by a check of all content, and files written during the test and then
// built by path. In the last case a file must be written before its path is first built, because
// the database keeps what it has read.
class TemplateProbe : public Engine::Component
{
public:
    float _speed = 1.0f;
    std::vector<int> _counts;
    Engine::Ref<Engine::Object> _handle;
    // Authored like _handle, but the target must also carry a TemplateProbe; an object without one
    // is an error, not a null reference.
    Engine::Ref<TemplateProbe> _handleProbe;
    std::vector<Engine::Ref<Engine::Object>> _handles;
    glm::vec4 _colour{1.0f};
    // Only refers to a template. Nothing is built from it until a test passes it to Instantiate.
    Engine::TemplateRef _spawn;
    // Left out of Reflect, so content cannot set it; only Awake does. It stays false on an
    // instance that has not woken.
    bool AwokeWithHandle = false;

    void Reflect(Engine::FieldReader& reader) override
    {
        reader.Field("_speed", _speed)
            .Field("_counts", _counts)
            .Field("_handle", _handle)
            .Field("_handleProbe", _handleProbe)
            .Field("_handles", _handles)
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

// Leaves the assets root as the fixture sets it, so Prefabs/Cup and Prefabs/Tray must exist there
// with the values these tests expect.
class TemplateTest : public Testing::EngineFixture
{
};

TEST_F(TemplateTest, InstantiateReadsFieldsAndResolvesReferencesInsideTheCopy)
{
    const auto& cup = App->Assets().GetTemplate("Prefabs/Cup");
    Engine::Object& first = Engine::Instantiate(cup);
    // A second copy of the same template shows whether references are resolved per instance or
    // shared between copies.
    Engine::Object& second = Engine::Instantiate(cup);

    auto* probe = first.GetComponent<TemplateProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_FLOAT_EQ(probe->_speed, 2.5f);
    EXPECT_EQ(probe->_counts, (std::vector<int>{1, 2, 3}));
    // 128/255 is about 0.50196. The tolerance absorbs float rounding but still tells this value
    // from 0.5.
    EXPECT_NEAR(probe->_colour.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(first.Layer(), Engine::LayerMask::NameToLayer("PathAgent"));
    EXPECT_TRUE(probe->AwokeWithHandle);
    ASSERT_TRUE(probe->_handle);
    // Compares addresses, not names, since the second copy has a child called Handle as well.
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
    // The lines below dereference both children, so a missing one has to end the test here.
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_FLOAT_EQ(left->LocalPosition().x, -1.0f);
    // Left keeps the nested template's own speed of 2.5, while Right, checked below, has it
    // overridden to 9.
    EXPECT_FLOAT_EQ(left->GetObject().GetComponent<TemplateProbe>()->_speed, 2.5f);
    auto* rightProbe = right->GetObject().GetComponent<TemplateProbe>();
    EXPECT_FLOAT_EQ(rightProbe->_speed, 9.0f);
    // The override's reference leads to a sibling outside the nested template, so it has to be
    // resolved from the tray and not from the instance that holds it.
    EXPECT_EQ(rightProbe->_handle.Get(), &left->GetObject());
    EXPECT_FALSE(right->GetObject().ActiveSelf());
    EXPECT_FALSE(rightProbe->AwokeWithHandle) << "inactive instances do not wake";
    // Template references can be instantiated later.
    auto* trayProbe = tray.GetComponent<TemplateProbe>();
    ASSERT_TRUE(trayProbe->_spawn);
    // The second argument becomes the parent of the new object, which the next line confirms.
    Engine::Object& spawned = Engine::Instantiate(trayProbe->_spawn, &tray.GetTransform());
    EXPECT_EQ(spawned.ParentObject(), &tray);
}

// One template that must be refused. Name is used for the test's name and for its folder, so keep
// it unique and made of letters and digits.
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

// The engine fixture is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class BadTemplateTest : public Testing::EngineFixture, public ::testing::WithParamInterface<BadContent>
{
protected:
    // Has a useful value only after SetUp has filled _root, which is why SetUp does that first.
    fs::path AssetsRoot() const override { return _root; }

    void SetUp() override
    {
        _root =
            fs::temp_directory_path() / ("latte-bad-" + std::string(GetParam().Name) + "-" +
                                         std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::create_directories(_root / "Prefabs");
        // A valid neighbour for the bad file: the error has to name Bad.json although the folder
        // holds more than one template.
        std::ofstream(_root / "Prefabs" / "Good.json") << R"({"name": "Good"})";
        std::ofstream(_root / "Prefabs" / "Bad.json") << GetParam().Json;
        // Must come last. The root path and both files have to be in place before the base fixture
        // sets itself up on this folder.
        EngineFixture::SetUp();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the fixture is taken down while its assets folder still exists,
        // and the folder is removed afterwards.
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
        // No template is named here. The check has to come across Bad.json by itself, using the
        // scratch scene that is inspected at the end.
        App->Assets().CheckAll(scratch);
        FAIL() << "bad content was accepted";
    }
    catch (const Engine::AssetException& error)
    {
        const std::string text = error.what();
        EXPECT_NE(text.find("Bad.json"), std::string::npos) << text;
        // The separators on both sides make the pointer match in full, so an error reported at a
        // parent or at a deeper member does not pass.
        EXPECT_NE(text.find(std::string(": ") + bad.Pointer + ": "), std::string::npos) << text;
        EXPECT_NE(text.find(bad.Complaint), std::string::npos) << text;
    }
    // Reached only through the catch above, because FAIL returns from the test. It shows that
    // objects made before the error were removed again.
    EXPECT_EQ(scratch.RootCount(), 0) << "a failed build leaves nothing behind";
}

// DanglingReference names a path that leads nowhere, while WrongComponentAtReference finds its
// child but the typed reference wants a TemplateProbe on it. SelfNesting places its own file
// inside itself, so it is the nesting limit that ends it. WrongType puts the fault one child down
// to show that the pointer includes the way there.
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
                   "/components/0/_handleProbe", "leads to an object without a TemplateProbe component"},
        BadContent{"PathLeavingAssets", R"({"children": [{"template": "../../etc/passwd"}]})",
                   "/children/0/template", "leaves the assets folder"},
        BadContent{"MissingTemplate", R"({"children": [{"template": "Prefabs/Missing"}]})",
                   "/children/0/template", "not found"},
        BadContent{"SelfNesting", R"({"children": [{"template": "Prefabs/Bad"}]})", "/children/0/template",
                   "nest more than"},
        BadContent{"UnknownLayer", R"({"layer": "Teacups"})", "/layer", "unknown layer 'Teacups'"}),
    [](const ::testing::TestParamInfo<BadContent>& testInfo) { return std::string(testInfo.param.Name); });

// Templates written into a fresh folder and built with Instantiate.
class TemplateFolderTest : public Testing::EngineFixture
{
protected:
    // _folder is ready once the fixture object is constructed, so unlike the fixture above this
    // one needs no SetUp of its own.
    fs::path AssetsRoot() const override { return _folder.Path(); }

    // Takes the path as GetTemplate does, without ".json", and creates the folders in between.
    // Write a path before it is first built; rewriting it later may not be noticed.
    void Write(const std::string& path, const std::string& text)
    {
        const fs::path file = _folder / (path + ".json");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // The copy lands in the active scene and stays there, so later checks of RootCount have to
    // count it.
    Engine::Object& Build(const std::string& path)
    {
        return Engine::Instantiate(App->Assets().GetTemplate(path));
    }
    // The message Build raises; empty when it builds.
    std::string BuildError(const std::string& path)
    {
        // Only AssetException is turned into text; any other exception escapes and fails the test.
        try
        {
            Build(path);
        }
        catch (const Engine::AssetException& error)
        {
            return error.what();
        }
        // An empty result also fails the callers' starts-with checks, so content that is wrongly
        // accepted shows up there.
        return {};
    }

    // As a member it outlives TearDown, so the folder object is still there while the engine shuts
    // down.
    Testing::TemporaryDirectory _folder;
};

// `levels` plain objects, each the only child of the one before; the innermost holds `innermost`.
std::string PlainChain(int levels, const std::string& innermost = R"({"name": "Leaf"})")
{
    std::string text = innermost;
    // Starts at 1 because `innermost` is itself a level: PlainChain(3) wraps it twice. The text
    // grows from the inside out, and a count of 1 or less returns `innermost` unchanged.
    for (int i = 1; i < levels; ++i)
    {
        text = R"({"name": "Level", "children": [)" + text + "]}";
    }
    return text;
}

// ChildPointer(2) is "/children/0/children/0". Zero gives the empty pointer, which stands for the
// document's root.
std::string ChildPointer(int levels)
{
    std::string pointer;
    for (int i = 0; i < levels; ++i)
    {
        pointer += "/children/0";
    }
    return pointer;
}

// Follows the first child only, which is enough for the single-child chains here; siblings would
// be missed. An object without children has depth 1.
int DepthOf(const Engine::Object& root)
{
    int depth = 1;
    const Engine::Object* object = &root;
    while (object->GetTransform().ChildCount() > 0)
    {
        object = &object->GetTransform().GetChild(0).GetObject();
        ++depth;
    }
    return depth;
}

// Taken from the engine's limits so that the generated chains and expected messages follow when a
// limit changes.
constexpr int MaxObjectDepth = Engine::ContentLimits::MaxObjectDepth;
constexpr int MaxTemplateNesting = Engine::ContentLimits::MaxTemplateNesting;

// An override that rereads an array of references replaces the template's list; the template's
// own references, still waiting to be written into the old elements, must not be written at all.
TEST_F(TemplateFolderTest, AnOverriddenArrayOfReferencesHoldsExactlyTheOverridesTargets)
{
    // The template's own list has two entries, A and B. C is a child it does not refer to, so a C
    // in the result can only come from an override.
    Write("Prefabs/Rack", R"({"name": "Rack",
        "components": [{"type": "TemplateProbe", "_handles": [{"ref": "A"}, {"ref": "B"}]}],
        "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}]})");
    struct Case
    {
        const char* Override;
        std::vector<std::string> Expected;
    };
    int shelf = 0;
    // The overrides are longer than the template's list, shorter, and empty. With the one-entry
    // list, a late write of the template's second reference would land past the end. The first
    // case repeats C to show that duplicates and order are kept.
    for (const Case& test :
         {Case{R"([{"ref": "Rack/C"}, {"ref": "Rack/B"}, {"ref": "Rack/A"}, {"ref": "Rack/C"}])",
               {"C", "B", "A", "C"}},
          Case{R"([{"ref": "Rack/C"}])", {"C"}}, Case{"[]", {}}})
    {
        SCOPED_TRACE(test.Override);
        // One file per case: the asset database keeps what it has read.
        const std::string path = "Prefabs/Shelf" + std::to_string(shelf++);
        // The override belongs to the shelf's file, so its references start at the shelf
        // ("Rack/C"), while the rack's own file says just "A".
        Write(path, std::string(R"({"name": "Shelf", "children": [{"template": "Prefabs/Rack",
            "overrides": {"TemplateProbe": {"_handles": )") +
                        test.Override + "}}}]}");
        Engine::Object& built = Build(path);
        const auto& handles =
            built.GetTransform().Find("Rack")->GetObject().GetComponent<TemplateProbe>()->_handles;
        std::vector<std::string> names;
        for (const auto& handle : handles)
        {
            // An unresolved entry becomes a visible "(null)" in the comparison instead of a null
            // dereference.
            names.push_back(handle ? handle->Name() : "(null)");
        }
        EXPECT_EQ(names, test.Expected);
    }
}

TEST_F(TemplateFolderTest, PlainHierarchiesNestUpToTheLimitAndNoDeeper)
{
    Write("Prefabs/Deep", PlainChain(MaxObjectDepth));
    Write("Prefabs/TooDeep", PlainChain(MaxObjectDepth + 1));
    Write("Prefabs/VeryDeep", PlainChain(5000));

    EXPECT_EQ(DepthOf(Build("Prefabs/Deep")), MaxObjectDepth);
    const std::string tooDeep = BuildError("Prefabs/TooDeep");
    // The root is level 1, so the first object past the limit lies MaxObjectDepth child steps
    // below it. With a limit of 3, the fourth object is at three times "/children/0".
    EXPECT_EQ(tooDeep.rfind("Prefabs/TooDeep.json: " + ChildPointer(MaxObjectDepth) +
                                ": objects nest more than " + std::to_string(MaxObjectDepth),
                            0),
              0u)
        << tooDeep;
    // Far deeper, the file itself nests past the document limit before any object is built.
    const std::string veryDeep = BuildError("Prefabs/VeryDeep");
    // Only the start of the pointer is checked, because where the document limit strikes depends
    // on how JSON nesting is counted, not on object depth.
    EXPECT_EQ(veryDeep.rfind("Prefabs/VeryDeep.json: /children/0/children/0", 0), 0u) << veryDeep;
    EXPECT_NE(veryDeep.find("nest more than " + std::to_string(Engine::ContentLimits::MaxDocumentDepth)),
              std::string::npos)
        << veryDeep;
    // The single root is the copy of Prefabs/Deep built above; neither refused template added
    // another.
    EXPECT_EQ(App->Scenes().ActiveScene()->RootCount(), 1) << "refused builds leave nothing behind";
}

TEST_F(TemplateFolderTest, ADeepHierarchyMayEndInATemplateThatIsDeepItself)
{
    // Depth is counted per file: the instance at the bottom starts its own count.
    Write("Prefabs/Leaf", PlainChain(MaxObjectDepth));
    Write("Prefabs/Tree", PlainChain(MaxObjectDepth, R"({"template": "Prefabs/Leaf"})"));
    // The leaf's root takes the place of the tree's innermost object, so that level is counted
    // once. With a limit of 3, two plain objects and a leaf of three make 5, which is 2 * 3 - 1.
    EXPECT_EQ(DepthOf(Build("Prefabs/Tree")), 2 * MaxObjectDepth - 1);
}

TEST_F(TemplateFolderTest, TemplateInstancesNestUpToTheLimitAndNoDeeper)
{
    // Chain/0 places Chain/1 places ... Chain/<last>, a plain object.
    const int last = MaxTemplateNesting + 1;
    for (int i = 0; i < last; ++i)
    {
        Write("Chain/" + std::to_string(i),
              R"({"name": "Link", "children": [{"template": "Chain/)" + std::to_string(i + 1) + R"("}]})");
    }
    Write("Chain/" + std::to_string(last), R"({"name": "End"})");

    EXPECT_EQ(DepthOf(Build("Chain/1")), MaxTemplateNesting + 1) << "exactly at the limit";
    const std::string error = BuildError("Chain/0");
    // The error names the file with the placement that goes too far, not the one the build began
    // with. That is the second to last, which places Chain/<last>, and the pointer is relative to
    // that file.
    EXPECT_EQ(error.rfind("Chain/" + std::to_string(last - 1) +
                              ".json: /children/0/template: templates nest more than " +
                              std::to_string(MaxTemplateNesting),
                          0),
              0u)
        << error;
}

// Holds plain pointers, so text made at run time must outlive the cases. That is why the two long
// documents below are constants at namespace scope.
struct BadComponent
{
    const char* Name;
    const char* Node; // the template's root object
    const char* Pointer;
    const char* Words;
};

// A spline one waypoint past the limit, and a text a little past its own.
const std::string TooManyWaypoints = []
{
    std::string waypoints;
    // The `<=` is deliberate: it yields one waypoint more than the limit, 65 for a limit of 64.
    for (int i = 0; i <= Engine::ContentLimits::MaxSplineWaypoints; ++i)
    {
        // The z values run only from 0 to 64, well inside the allowed position range, so the
        // number of waypoints is the only thing to refuse.
        waypoints += (i > 0 ? ", " : "") + std::string(R"({"position": [0, 0, )") + std::to_string(i) + "]}";
    }
    return R"({"components": [{"type": "Spline", "_waypoints": [)" + waypoints + "]}]}";
}();
// 5000 bytes against a limit of 4096; the table below expects both numbers in the message.
const std::string LongText =
    R"({"components": [{"type": "Text", "text": ")" + std::string(5000, 'x') + R"("}]})";

void PrintTo(const BadComponent& component, std::ostream* os)
{
    *os << component.Name;
}

// Takes Write and BuildError from the folder fixture and adds the parameter. The folder fixture's
// own tests are not repeated for each case.
class BadComponentTest : public TemplateFolderTest, public ::testing::WithParamInterface<BadComponent>
{
};

TEST_P(BadComponentTest, IsRefusedNamingFilePointerAndWhatIsAllowed)
{
    const BadComponent& bad = GetParam();
    // Written for every case, though only OverrideOutOfRange places it.
    Write("Prefabs/Sparkle", R"({"components": [{"type": "ParticleSystem"}]})");
    Write("Prefabs/Effect", bad.Node);
    const std::string error = BuildError("Prefabs/Effect");
    EXPECT_EQ(error.rfind("Prefabs/Effect.json: " + std::string(bad.Pointer) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(bad.Words), std::string::npos) << error;
    // The faulty component sits on an object that may already have been created, so an empty scene
    // shows that the refused build was undone.
    EXPECT_EQ(App->Scenes().ActiveScene()->RootCount(), 0);
}

TEST_F(TemplateFolderTest, AReferenceToTheWrongKindOfAssetNamesTheMemberHoldingIt)
{
    Write("Audio/Levels", R"({"type": "AudioMixer"})");
    // The slot takes index 0, so the reference sits at /children/1 and the message has to carry
    // the right index.
    Write("Prefabs/Holder", R"({"children": [{"name": "Slot"}, {"template": "Audio/Levels"}]})");
    // Compares the whole message. The file at fault is the one holding the reference, not the
    // audio asset, which is valid in itself.
    EXPECT_EQ(BuildError("Prefabs/Holder"),
              "Prefabs/Holder.json: /children/1/template: 'Audio/Levels' is a data "
              "asset, but this member needs a template");
    EXPECT_EQ(App->Scenes().ActiveScene()->RootCount(), 0);
}

// Similar faults are told apart. 1e39 does not fit a float, while 5000 fits but lies outside the
// allowed positions. A far plane before the near one is reported at farClipPlane, but an opening
// of 1.5 in a cylinder of width 1 is reported at the component, without a member name.
// OverrideOutOfRange points at the override in Effect.json, not into the template it changes. The
// limits are written out as numbers here, so changing one in the engine means editing these texts.
INSTANTIATE_TEST_SUITE_P(
    EngineComponents, BadComponentTest,
    ::testing::Values(
        BadComponent{"HugeParticleCapacity",
                     R"({"components": [{"type": "ParticleSystem", "maxParticles": 2147483647}]})",
                     "/components/0/maxParticles", "must be between 0 and 10000, got 2147483647"},
        BadComponent{"HugeBurst", R"({"components": [{"type": "ParticleSystem", "burstCount": 10001}]})",
                     "/components/0/burstCount", "must be between 0 and 10000"},
        BadComponent{"NegativeParticleDuration",
                     R"({"components": [{"type": "ParticleSystem", "duration": -1}]})",
                     "/components/0/duration", "must be between 0 and 600, got -1"},
        BadComponent{"HugeUiParticleCount",
                     R"({"components": [{"type": "UIParticleEmitter", "particleCount": 2147483647}]})",
                     "/components/0/particleCount", "must be between 0 and 10000"},
        BadComponent{"NegativeTravelDuration",
                     R"({"components": [{"type": "UIParticleEmitter", "travelDuration": -0.5}]})",
                     "/components/0/travelDuration", "must be between 0 and 600"},
        BadComponent{"FarPlaneBeforeNearPlane",
                     R"({"components": [{"type": "Camera", "nearClipPlane": 5, "farClipPlane": 1}]})",
                     "/components/0/farClipPlane", "must lie beyond the near one"},
        BadComponent{"ZeroFieldOfView", R"({"components": [{"type": "Camera", "fieldOfView": 0}]})",
                     "/components/0/fieldOfView", "must be greater than 0 and at most 179"},
        BadComponent{"CapsuleAxis", R"({"components": [{"type": "CapsuleCollider", "direction": 3}]})",
                     "/components/0/direction", "must be between 0 and 2, got 3"},
        BadComponent{"ZeroMass", R"({"components": [{"type": "Rigidbody", "mass": 0}]})",
                     "/components/0/mass", "must be greater than 0"},
        BadComponent{"NegativeBoxSize", R"({"components": [{"type": "BoxCollider", "size": [1, -1, 1]}]})",
                     "/components/0/size/1", "must be at least 0, got -1"},
        BadComponent{"SplinePointOverflow",
                     R"({"components": [{"type": "Spline", "_waypoints": [{"position": [0, 0, 1e39]}]}]})",
                     "/components/0/_waypoints/0/position/2", "too large for this field"},
        BadComponent{
            "FarWaypoint",
            R"({"components": [{"type": "Spline", "_waypoints": [{"position": [0, 0, 0]}, {"position": [0, 0, 5000]}]}]})",
            "/components/0/_waypoints/1/position/2", "must be between -1000 and 1000, got 5000"},
        BadComponent{
            "FarTangent",
            R"({"components": [{"type": "Spline", "_waypoints": [{"position": [0, 0, 0], "tangent": [-1e6, 0, 0]}]}]})",
            "/components/0/_waypoints/0/tangent/0", "must be between -1000 and 1000"},
        BadComponent{"TooManyWaypoints", TooManyWaypoints.c_str(), "/components/0/_waypoints",
                     "a spline has at most 64 waypoints, got 65"},
        BadComponent{"TinyBeltStep",
                     R"({"components": [{"type": "ShapeRenderer", "shape": "Belt", "beltStep": 0.001}]})",
                     "/components/0/beltStep", "must be at least 0.05, got 0.001"},
        BadComponent{
            "OpeningWiderThanTheCylinder",
            R"({"components": [{"type": "ShapeRenderer", "shape": "Cylinder", "size": [1, 1, 1], "opening": 1.5}]})",
            "/components/0", "opening must lie between 0 and the diameter"},
        BadComponent{"NegativeFontSize", R"({"components": [{"type": "Text", "fontSize": -3}]})",
                     "/components/0/fontSize", "must be between 1 and 512, got -3"},
        BadComponent{"HugeFontSize", R"({"components": [{"type": "Text", "fontSize": 2147483647}]})",
                     "/components/0/fontSize", "must be between 1 and 512, got 2147483647"},
        BadComponent{"LongText", LongText.c_str(), "/components/0/text",
                     "a text holds at most 4096 bytes, got 5000"},
        BadComponent{"EndlessWait", R"({"components": [{"type": "ParticleSystem", "startLifetime": 1e9}]})",
                     "/components/0/startLifetime", "must be between 0 and 600"},
        BadComponent{"TransformOverflow", R"({"children": [{"transform": {"scale": [1e39, 1, 1]}}]})",
                     "/children/0/transform/scale/0", "too large for this field"},
        BadComponent{"LayerOutOfRange", R"({"layer": 32})", "/layer", "between 0 and 31, got 32"},
        BadComponent{"LayerAsFloat", R"({"layer": 8.5})", "/layer", "expected an integer, got number 8.5"},
        BadComponent{
            "OverrideOutOfRange",
            R"({"children": [{"template": "Prefabs/Sparkle", "overrides": {"ParticleSystem": {"maxParticles": -1}}}]})",
            "/children/0/overrides/ParticleSystem/maxParticles", "must be between 0 and 10000"}),
    [](const ::testing::TestParamInfo<BadComponent>& testInfo) { return std::string(testInfo.param.Name); });

// The check looks only at the text of the path, so it needs neither a database nor any files.
// Spaces are allowed and the extension is left off.
TEST(AssetPathTest, OnlyPlainRelativePathsAreAccepted)
{
    for (const char* good : {"GameSystemsConfig", "Levels/Level003", "Prefabs/Switch Zone"})
    {
        EXPECT_TRUE(Engine::AssetDatabase::IsValidPath(good)) << good;
    }
    // Covers the empty path, an absolute one, parent steps at the start and in the middle, an
    // empty segment, a "." segment, a backslash and a trailing slash.
    for (const char* bad :
         {"", "/etc/passwd", "../secret", "Levels/../../x", "Levels//A", "./A", "A\\B", "Levels/"})
    {
        EXPECT_FALSE(Engine::AssetDatabase::IsValidPath(bad)) << bad;
    }
}

} // namespace
