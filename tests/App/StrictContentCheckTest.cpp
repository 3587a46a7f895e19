// `latte-line --check-assets --assets DIR` on a copy of the real content with one file broken:
// it exits 1 with one message naming the file as it is on disk, the JSON pointer and the fault,
// and it never crashes, however deep or large the content.
#include "Support/Command.h"
#include "Support/EngineFixture.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>

namespace
{

namespace fs = std::filesystem;

// Each case works on its own temporary copy of the real assets: the Break function of a BrokenTree
// edits one file in it, the game binary runs over the copy as a separate process, and the exit
// code and standard error are compared with what the case expects. ReadText, WriteText and Replace
// are the editing tools those functions share, and Nested builds the overly deep document. A last
// test runs the same command over an unedited copy, which shows that the failures of the other
// cases come from their edits.
std::string ReadText(const fs::path& file)
{
    // Binary mode hands the bytes over unchanged, so a file that is read, edited and written back
    // differs only where the case meant it to.
    std::ifstream stream(file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

void WriteText(const fs::path& file, const std::string& text)
{
    // A stream does not create folders and would fail without a word, so the parents are made
    // first.
    fs::create_directories(file.parent_path());
    // The unnamed stream closes at the end of this statement, so the whole text has left the
    // stream's buffer before the game process opens the file.
    std::ofstream(file, std::ios::binary) << text;
}

// Replaces the first `from` in the file with `to`; the real content must hold `from`.
void Replace(const fs::path& file, const std::string& from, const std::string& to)
{
    std::string text = ReadText(file);
    const auto at = text.find(from);
    // ASSERT_NE returns from this helper only, which is why it must return void. The test goes on
    // with an unedited file, and this failure tells that the real content no longer holds the
    // text.
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    WriteText(file, text);
}

const char* const Levels = "Configurations/LevelConfiguration.json";
// Must match the real file to the letter, spacing and "6.0" included. Its first occurrence has to
// lie in the first level specification, since the expected pointers say /_levelSpecifications/0.
const char* const Interval = R"("CoffeeSpawnInterval": 6.0)";

struct BrokenTree
{
    const char* Name;
    // Receives the root of the copied assets, not of the real ones.
    std::function<void(const fs::path&)> Break;
    std::string Message; // what stderr must hold
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failing case would be shown as raw bytes.
void PrintTo(const BrokenTree& tree, std::ostream* out)
{
    *out << tree.Name;
}

class StrictContentCheckTest : public ::testing::TestWithParam<BrokenTree>
{
};

TEST_P(StrictContentCheckTest, ExitsWithOneMessageNamingFileAndPointer)
{
    const Testing::TemporaryDirectory folder;
    const fs::path root = folder / "assets";
    // A fresh copy for each case keeps one case's damage out of the next and the real assets
    // untouched.
    fs::copy(Testing::RealAssets(), root, fs::copy_options::recursive);
    GetParam().Break(root);

    const auto result = Testing::RunGame("--check-assets --assets '" + root.string() + "'");
    EXPECT_EQ(result.ExitCode, 1) << result.ErrorOutput;
    EXPECT_NE(result.ErrorOutput.find(GetParam().Message), std::string::npos) << result.ErrorOutput;
    // Exactly one line break means one message on one line: a second report, or a log line beside
    // it, would fail here.
    EXPECT_EQ(std::count(result.ErrorOutput.begin(), result.ErrorOutput.end(), '\n'), 1)
        << result.ErrorOutput;
}

// Opens arrays and closes none: Nested(3) gives "[[[". The depth fault therefore has to be
// reported before the reader comes to the missing brackets.
std::string Nested(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
    {
        text += "[";
    }
    return text;
}

// The number cases fail at different stages: 1e400 exceeds the largest double, about 1.8e308, and
// is refused as a number; 1e300 fits a double but not a float, and is refused by the range 0.5 to
// 60, as is 0. TrailingNul appends a char, not a string, so the NUL really reaches the file.
INSTANTIATE_TEST_SUITE_P(
    Content, StrictContentCheckTest,
    ::testing::Values(
        BrokenTree{"DeepNesting", [](const fs::path& root) { WriteText(root / Levels, Nested(100000)); },
                   std::string(Levels) + ": /0/0/0/0/0/0/0/0"},
        BrokenTree{"DeepNestingSaysWhatIsAllowed",
                   [](const fs::path& root) { WriteText(root / Levels, Nested(100000)); },
                   "/0/0: arrays and objects nest more than 256 levels deep"},
        BrokenTree{"NumberOverflowingDouble",
                   [](const fs::path& root)
                   { Replace(root / Levels, Interval, R"("CoffeeSpawnInterval": 1e400)"); },
                   std::string(Levels) +
                       ": /_levelSpecifications/0/CoffeeSpawnInterval: number 1e400 is out of range"},
        BrokenTree{
            "NumberOverflowingFloat",
            [](const fs::path& root) { Replace(root / Levels, Interval, R"("CoffeeSpawnInterval": 1e300)"); },
            std::string(Levels) +
                ": /_levelSpecifications/0/CoffeeSpawnInterval: must be between 0.5 and 60, got 1e+300"},
        BrokenTree{"ZeroSpawnInterval",
                   [](const fs::path& root)
                   { Replace(root / Levels, Interval, R"("CoffeeSpawnInterval": 0)"); },
                   std::string(Levels) +
                       ": /_levelSpecifications/0/CoffeeSpawnInterval: must be between 0.5 and 60, got 0"},
        BrokenTree{"DuplicateKey",
                   [](const fs::path& root) {
                       // Gives "CoffeeSpawnInterval": 6.0, "CoffeeSpawnInterval": 2. Both values
                       // lie within the allowed range, so only the repeated key can be what is
                       // refused.
                       Replace(root / Levels, Interval,
                               std::string(Interval) + R"(, "CoffeeSpawnInterval": 2)");
                   },
                   std::string(Levels) + ": /_levelSpecifications/0/CoffeeSpawnInterval: duplicate key"},
        BrokenTree{"TrailingGarbage",
                   [](const fs::path& root) { WriteText(root / Levels, ReadText(root / Levels) + "\n}"); },
                   std::string(Levels) + ": (root): unexpected text after the end of the JSON document"},
        BrokenTree{"TrailingNul",
                   [](const fs::path& root) { WriteText(root / Levels, ReadText(root / Levels) + '\0'); },
                   std::string(Levels) + ": (root): unexpected text after the end of the JSON document"},
        BrokenTree{
            "HugeParticleCapacity",
            [](const fs::path& root)
            {
                // The whole prefab is replaced by one component. 2147483647 is the largest 32-bit
                // signed integer, so it is readable as a number and only the capacity limit can
                // refuse it.
                WriteText(root / "Prefabs" / "Steam.json",
                          R"({"components": [{"type": "ParticleSystem", "maxParticles": 2147483647}]})");
            },
            "Prefabs/Steam.json: /components/0/maxParticles: must be between 0 and 10000, got 2147483647"},
        BrokenTree{"LayerIndexWithLetters",
                   [](const fs::path& root)
                   { Replace(root / "ProjectSettings.json", R"("8")", R"("8abc")"); },
                   "ProjectSettings.json: /layers/8abc: '8abc' is not a layer index"}),
    [](const ::testing::TestParamInfo<BrokenTree>& testInfo) { return std::string(testInfo.param.Name); });

// The baseline: if the real content itself had a fault, this test would fail too, and the broken
// cases could be failing for the wrong reason.
TEST(StrictContentCheckTest, TheUntouchedCopyPasses)
{
    const Testing::TemporaryDirectory folder;
    const fs::path root = folder / "assets";
    fs::copy(Testing::RealAssets(), root, fs::copy_options::recursive);
    const auto result = Testing::RunGame("--check-assets --assets '" + root.string() + "'");
    EXPECT_EQ(result.ExitCode, 0) << result.ErrorOutput;
}

} // namespace
