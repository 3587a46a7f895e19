// The build's layer and module check (cmake/CheckLayers.cmake) run over small source trees:
// a tree that keeps the order passes, and one planted include that breaks it fails the
// check with a message naming the source, the include and the rule.
#include "Support/Command.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

Testing::CommandResult RunCheck(const fs::path& tree)
{
    return Testing::RunCommand(std::string("'") + LATTE_CMAKE_COMMAND + "' -DSOURCE_DIR='" + tree.string() +
                               "' -P '" + LATTE_SOURCE_DIR + "/cmake/CheckLayers.cmake' 2>&1");
}

void WriteSource(const fs::path& tree, const std::string& file, const std::vector<std::string>& includes)
{
    const fs::path path = tree / "src" / file;
    fs::create_directories(path.parent_path());
    std::ofstream out(path);
    for (const auto& included : includes)
    {
        out << "#include \"" << included << "\"\n";
    }
}

// A small engine that keeps the order: each module includes only the tiers below it.
void WriteOrderedTree(const fs::path& tree)
{
    WriteSource(tree, "Engine/Log/Log.h", {});
    WriteSource(tree, "Engine/Core/Object.h", {"Engine/Log/Log.h"});
    WriteSource(tree, "Engine/Core/Object.cpp", {"Engine/Core/Object.h", "Engine/Log/Log.h"});
    WriteSource(tree, "Engine/Tween/Tween.h", {"Engine/Core/Object.h"});
    WriteSource(tree, "Engine/Physics/Collider.h", {"Engine/Core/Object.h"});
    WriteSource(tree, "Engine/Render/Camera.h", {"Engine/Core/Object.h"});
    WriteSource(tree, "Engine/Runtime/Application.cpp",
                {"Engine/Tween/Tween.h", "Engine/Physics/Collider.h", "Engine/Render/Camera.h"});
    WriteSource(tree, "Game/Cup.h", {"Engine/Runtime/Application.cpp"});
}

TEST(LayerCheck, TreeThatKeepsTheOrderPasses)
{
    Testing::TemporaryDirectory tree;
    WriteOrderedTree(tree.Path());
    const Testing::CommandResult result = RunCheck(tree.Path());
    EXPECT_EQ(result.ExitCode, 0) << result.Output;
}

TEST(LayerCheck, OnePlantedIncludeFailsNamingTheIncludeAndTheRule)
{
    struct Case
    {
        std::string File;
        std::string Included;
        std::string Rule;
    };
    // Rule: what the check says after "src/<file>: ".
    const std::vector<Case> cases = {
        {"Engine/Core/Scene.cpp", "Engine/Runtime/Application.cpp",
         "includes Engine/Runtime/Application.cpp, but the engine's module order puts Core below Runtime"},
        {"Engine/Log/Log.cpp", "Engine/Core/Object.h",
         "includes Engine/Core/Object.h, but the engine's module order puts Log below Core"},
        {"Engine/Tween/Tween.cpp", "Engine/Physics/Collider.h",
         "includes Engine/Physics/Collider.h, but Tween and Physics share a tier of the engine's module "
         "order"},
        {"Engine/Gadgets/Gadget.h", "Engine/Core/Object.h",
         "Engine/Gadgets is not in the engine's module order"},
        {"Engine/Core/Scene.h", "Game/Cup.h", "includes Game/Cup.h, but Engine sits below Game"},
    };
    for (const auto& planted : cases)
    {
        SCOPED_TRACE(planted.File + " includes " + planted.Included);
        Testing::TemporaryDirectory tree;
        WriteOrderedTree(tree.Path());
        WriteSource(tree.Path(), planted.File, {planted.Included});
        const Testing::CommandResult result = RunCheck(tree.Path());
        EXPECT_NE(result.ExitCode, 0) << result.Output;
        // CMake wraps long messages; compare with the line breaks folded into spaces.
        std::string text;
        for (std::size_t i = 0; i < result.Output.size(); ++i)
        {
            const char c = result.Output[i];
            if (c == '\n' || c == ' ')
            {
                if (!text.empty() && text.back() != ' ')
                {
                    text += ' ';
                }
                continue;
            }
            text += c;
        }
        EXPECT_NE(text.find("src/" + planted.File + ": " + planted.Rule), std::string::npos) << result.Output;
    }
}

} // namespace
