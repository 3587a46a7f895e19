// The strict JSON every asset is read with: one value per file, no repeated keys, bounded
// nesting, representable numbers; each fault names the file as it is on disk (relative to the
// assets folder), the JSON pointer and what is wrong.
#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/ContentLimits.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;
using namespace std::string_literals;

// Broken documents are written to a temporary assets folder and loaded through AssetDatabase,
// which must throw an AssetException whose text starts with the file and JSON pointer. The table
// of BrokenDocument values supplies text, pointer and wording, and one parameterised test runs
// them all. The plain tests cover the other side of the rules, documents at the limit that must
// load, and a file that does not exist. Asset names are passed without ".json", while messages
// must show it. Repeat builds the deep documents and their equally long pointers.
std::string Repeat(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
    {
        result += text;
    }
    return result;
}

struct BrokenDocument
{
    std::string Name;
    std::string Text;
    std::string Pointer; // as the message shows it: "(root)" for the whole document
    // A fragment that may stand anywhere in the message, so a case can pin as much or as little of
    // the wording as it needs.
    std::string Words;
};

// Lets GoogleTest show a case by name; the texts themselves can be hundreds of thousands of
// characters long.
void PrintTo(const BrokenDocument& document, std::ostream* os)
{
    *os << document.Name;
}

class BrokenDocumentTest : public ::testing::TestWithParam<BrokenDocument>
{
};

TEST_P(BrokenDocumentTest, IsRefusedNamingFilePointerAndFault)
{
    const BrokenDocument& broken = GetParam();
    const Testing::TemporaryDirectory folder;
    fs::create_directories(folder / "Configurations");
    // Binary mode keeps the NUL and line breaks exactly as the case gives them, and the unnamed
    // stream closes here, before the file is loaded.
    std::ofstream(folder / "Configurations" / "Broken.json", std::ios::binary) << broken.Text;
    Engine::AssetDatabase assets(folder.Path());
    try
    {
        assets.LoadJson("Configurations/Broken");
        // Reached only if LoadJson returns. FAIL records the failure and leaves the test without
        // throwing, so the handler below cannot swallow it.
        FAIL() << "accepted";
    }
    catch (const Engine::AssetException& error)
    {
        const std::string expected = "Configurations/Broken.json: " + broken.Pointer + ": ";
        const std::string text = error.what();
        // rfind with start 0 can match only at the beginning, so this is a "starts with" check:
        // file and pointer must come first.
        EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
        EXPECT_NE(text.find(broken.Words), std::string::npos) << text;
    }
}

// Taken from the engine's own limit, so the depth cases below move with it.
const int Limit = Engine::ContentLimits::MaxDocumentDepth;

// Pointers escape "~" as "~0" and "/" as "~1", so the key a/b~c becomes /a~1b~0c. Columns count
// from 1: {"Speed": 1} takes 12 characters and a space, which puts the stray text at 14. With
// Limit + 1 arrays the outermost has the empty pointer, so the first one too many sits at Limit
// times "/0". The NUL case needs the s suffix, as a plain literal would end at the NUL when made
// into a string.
INSTANTIATE_TEST_SUITE_P(
    StrictJson, BrokenDocumentTest,
    ::testing::Values(
        BrokenDocument{"DuplicateTopLevelKey", R"({"Speed": 1, "Speed": 2})", "/Speed",
                       "duplicate key 'Speed'"},
        BrokenDocument{"DuplicateKeyDeepInside", R"({"Levels": [{"A": 1}, {"A": 1, "B": {"C": 0, "C": 0}}]})",
                       "/Levels/1/B/C", "duplicate key 'C'"},
        BrokenDocument{"DuplicateKeyNeedingEscape", R"({"a/b~c": 1, "a/b~c": 2})", "/a~1b~0c",
                       "duplicate key"},
        BrokenDocument{"GarbageAfterDocument", R"({"Speed": 1} trailing)", "(root)",
                       "unexpected text after the end of the JSON document at line 1, column 14"},
        BrokenDocument{"SecondValue", "{}\n{}", "(root)",
                       "after the end of the JSON document at line 2, column 1"},
        BrokenDocument{"NulAfterDocument", "{\"Speed\": 1}\0"s, "(root)",
                       "after the end of the JSON document"},
        BrokenDocument{"NumberOverflowingDouble",
                       R"({"Levels": [{"SpawnInterval": 1}, {"SpawnInterval": 1e400}]})",
                       "/Levels/1/SpawnInterval", "number 1e400 is out of range"},
        BrokenDocument{"NegativeNumberOverflowingDouble", R"({"Values": [0, -1e400]})", "/Values/1",
                       "number -1e400 is out of range"},
        BrokenDocument{"ArraysTooDeep", Repeat("[", 100000), Repeat("/0", Limit),
                       "nest more than " + std::to_string(Limit) + " levels"},
        BrokenDocument{"ObjectsTooDeep", Repeat(R"({"a": )", 100000), Repeat("/a", Limit), "nest more than"},
        BrokenDocument{"OneLevelPastTheLimit", Repeat("[", Limit + 1) + Repeat("]", Limit + 1),
                       Repeat("/0", Limit), "nest more than"},
        BrokenDocument{"EmptyFile", "", "(root)", "the file is empty"},
        BrokenDocument{"SyntaxErrorOnLaterLine", "{\n  \"Speed\": 1,\n  \"Size\": tru\n}", "/Size",
                       "invalid JSON at line 3, column"},
        BrokenDocument{"MissingComma", R"({"Levels": [1 2]})", "/Levels/1",
                       "invalid JSON at line 1, column 15"}),
    [](const ::testing::TestParamInfo<BrokenDocument>& testInfo) { return testInfo.param.Name; });

TEST(StrictJsonTest, DocumentsUpToTheLimitAndPlainValuesAreRead)
{
    const Testing::TemporaryDirectory folder;
    // Exactly Limit arrays around a number, the deepest document that must still load;
    // OneLevelPastTheLimit holds the other side of this boundary.
    std::ofstream(folder / "Deep.json") << Repeat("[", Limit) << "7" << Repeat("]", Limit);
    // 18446744073709551615 is the largest unsigned 64-bit integer; a signed integer could not hold
    // it and a double would round it. The blanks, line break and tab after the value must not
    // count as text after the document.
    std::ofstream(folder / "Plain.json")
        << R"({"a/b": [1, -2, 18446744073709551615, 2.5, true, null, "x"], "b": {}} )"
        << "\n\t ";
    Engine::AssetDatabase assets(folder.Path());

    const Engine::Json* deep = &assets.LoadJson("Deep");
    for (int i = 0; i < Limit; ++i)
    {
        // ASSERT, not EXPECT, because the next step indexes into the array and needs it to hold an
        // element.
        ASSERT_TRUE(deep->is_array() && deep->size() == 1) << "level " << i;
        deep = &(*deep)[0];
    }
    EXPECT_EQ(*deep, 7);

    const Engine::Json& plain = assets.LoadJson("Plain");
    // at() takes "a/b" as a plain key, not as a pointer. Comparing the dumped text also shows that
    // whole numbers were not turned into decimals.
    EXPECT_EQ(plain.at("a/b").dump(), R"([1,-2,18446744073709551615,2.5,true,null,"x"])");
    EXPECT_TRUE(plain.at("b").is_object());
}

TEST(StrictJsonTest, AMissingFileIsNamedAsOnDisk)
{
    const Testing::TemporaryDirectory folder;
    Engine::AssetDatabase assets(folder.Path());
    try
    {
        assets.LoadJson("Levels/Level003");
        FAIL() << "accepted";
    }
    catch (const Engine::AssetException& error)
    {
        // Only the start is fixed: the name gains ".json" though the call left it out, and the
        // reason after it is left open.
        EXPECT_EQ(std::string(error.what()).rfind("Levels/Level003.json: ", 0), 0u) << error.what();
    }
}

} // namespace
