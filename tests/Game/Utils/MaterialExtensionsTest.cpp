/*
 * Checks that emission rests on two separate pieces of material state, the _EMISSION keyword and
 * the _EmissionColor property. Setting the colour writes both, while toggling changes the keyword
 * alone.
 */
#include "Game/Utils/MaterialExtensions.h"

#include "Engine/Render/Material.h"

#include <gtest/gtest.h>

namespace
{

using Game::Scripts::Utils::MaterialExtensions;

TEST(MaterialExtensionsTest, EmissionColourSwitchesEmissionOnAndToggleLeavesTheColour)
{
    Engine::Material material("Standard");
    EXPECT_FALSE(material.IsKeywordEnabled("_EMISSION"));
    MaterialExtensions::SetEmissionColor(material, {1.0f, 0.5f, 0.25f, 1.0f});
    EXPECT_TRUE(material.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(material.GetColor("_EmissionColor"), glm::vec4(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_EQ(MaterialExtensions::GetEmissionColor(material), glm::vec4(1.0f, 0.5f, 0.25f, 1.0f));

    MaterialExtensions::ToggleEmission(material, false);
    EXPECT_FALSE(material.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(MaterialExtensions::GetEmissionColor(material), glm::vec4(1.0f, 0.5f, 0.25f, 1.0f));
    // Enabled twice on purpose: the whole keyword list is compared below, so a second _EMISSION
    // entry would fail.
    MaterialExtensions::ToggleEmission(material, true);
    MaterialExtensions::ToggleEmission(material, true);
    EXPECT_EQ(material.EnabledKeywords(), std::vector<std::string>{"_EMISSION"});
}

} // namespace
