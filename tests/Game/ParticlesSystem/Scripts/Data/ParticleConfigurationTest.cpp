/*
 * Checks lookups by identifier in particle configurations loaded from the JSON the fixture writes:
 * a duplicate resolves to its earliest entry, and an absent one throws.
 */
#include "Game/ParticlesSystem/Scripts/Data/ParticleConfiguration.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Game/GameConfigurationSystem/NoDataException.h"
#include "Game/ParticlesSystem/Scripts/ParticleTestContent.h"

#include <gtest/gtest.h>

namespace
{

using Game::GameConfigurationSystem::NoDataException;
using Game::ParticlesSystem::Scripts::Data::ParticleConfiguration;
using Game::ParticlesSystem::Scripts::Data::ParticleId;

class ParticleConfigurationTest : public Testing::ParticleContentFixture
{
};

TEST_F(ParticleConfigurationTest, LooksUpTheFirstEntryOfAnIdentifier)
{
    const auto& configuration = App->Assets().Load<ParticleConfiguration>("Configurations/TwiceSeven");
    // Both entries for 7 must survive loading, or the lookups below would have no duplicate to
    // choose between.
    ASSERT_EQ(configuration.ParticleSpecifications().size(), 2u);
    // Puff is listed before Spark under 7; comparing addresses proves the prefab is the database's
    // own template, not an equal copy.
    EXPECT_EQ(configuration.GetPrefabOf(ParticleId{7}).Get(), &App->Assets().GetTemplate("Effects/Puff"));
    EXPECT_EQ(&configuration.GetSpecificationOfParticle(ParticleId{7}),
              &configuration.ParticleSpecifications()[0]);
}

TEST_F(ParticleConfigurationTest, AMissingIdentifierIsNamedByItsNumber)
{
    const auto& configuration =
        App->Assets().Load<ParticleConfiguration>("Configurations/ParticleConfiguration");
    try
    {
        configuration.GetSpecificationOfParticle(ParticleId{-12});
        FAIL() << "expected NoDataException";
    }
    catch (const NoDataException& error)
    {
        EXPECT_STREQ(error.what(), "No entry found for -12 in ParticleSpecifications");
    }
    // The configuration holds only 7 and 8, so the prefab lookup must throw for 9 too.
    EXPECT_THROW(configuration.GetPrefabOf(ParticleId{9}), NoDataException);
}

} // namespace
