/*
 * Checks that Material's property ids map to names and back, and that a material's colours, floats
 * and keywords stay its own once it is copied.
 */
#include "Engine/Render/Material.h"

#include "Engine/Core/Exceptions.h"

#include <gtest/gtest.h>

namespace
{

using Engine::Material;

TEST(MaterialTest, PropertyIdsAreStableAndNameTheirProperty)
{
    const int tint = Material::PropertyToId("_TestTint");
    EXPECT_EQ(Material::PropertyToId("_TestTint"), tint);
    EXPECT_NE(Material::PropertyToId("_TestGlow"), tint);
    EXPECT_EQ(Material::PropertyName(tint), "_TestTint");
    EXPECT_THROW(Material::PropertyName(-1), Engine::ArgumentOutOfRangeException);
    // 1 << 30 is 1073741824, a positive id far beyond those handed out here, so the upper bound is
    // tested as well as the negative side.
    EXPECT_THROW(Material::PropertyName(1 << 30), Engine::ArgumentOutOfRangeException);
}

TEST(MaterialTest, ColoursFloatsAndKeywordsAreKeptPerMaterial)
{
    Material cup("Unlit");
    EXPECT_FALSE(cup.HasColor("_Color"));
    EXPECT_EQ(cup.GetColor("_Color"), glm::vec4(0.0f));
    EXPECT_EQ(cup.GetFloat("_Glossiness"), 0.0f);
    cup.SetColor("_Color", {0.2f, 0.4f, 0.6f, 1.0f});
    // Writes by id over the colour just set by name; the later read by name expects this red with
    // alpha 0.5, so both overloads must reach the same entry.
    cup.SetColor(Material::PropertyToId("_Color"), {1.0f, 0.0f, 0.0f, 0.5f});
    cup.SetFloat("_Glossiness", 0.75f);
    cup.EnableKeyword("_ALPHA");
    cup.EnableKeyword("_FOAM");

    // A copy is independent of the original.
    Material saucer = cup;
    saucer.SetColor("_Color", glm::vec4(1.0f));
    saucer.DisableKeyword("_ALPHA");
    // Disabling a keyword that was not enabled must change nothing: saucer still lists just _FOAM
    // below.
    saucer.DisableKeyword("_NEVER_ENABLED");

    EXPECT_TRUE(cup.HasColor("_Color"));
    EXPECT_EQ(cup.GetColor("_Color"), glm::vec4(1.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(cup.GetFloat("_Glossiness"), 0.75f);
    EXPECT_TRUE(cup.HasFloat("_Glossiness"));
    // Vector equality compares order too, so the keywords must come back as _ALPHA, then _FOAM.
    EXPECT_EQ(cup.EnabledKeywords(), (std::vector<std::string>{"_ALPHA", "_FOAM"}));
    EXPECT_EQ(saucer.GetColor("_Color"), glm::vec4(1.0f));
    EXPECT_EQ(saucer.EnabledKeywords(), std::vector<std::string>{"_FOAM"});
    EXPECT_EQ(saucer.Shader(), "Unlit");
}

} // namespace
