/*
 * Steps a particle system through fixed-length frames and checks its emission, motion, limits and
 * authored settings. Most tests get a stopped effect from a shared helper, adjust it, call Play
 * and then run frames, so that the expected counts follow from rate, duration and lifetime. Other
 * tests let the component start by itself, or build it from a JSON template, to cover activation
 * and validation. The random generator is seeded before each test, which makes the scattered
 * directions repeatable.
 */
#include "Engine/Particles/ParticleSystem.h"

#include "Engine/Assets/Template.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Random.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Engine::Object;
using Engine::Particles::ParticleSystem;

// An eighth of a second is exact in binary floating point, so eight frames add up to exactly one
// second and the counts at cycle ends do not hinge on rounding.
constexpr float Frame = 0.125f;

class ParticleSystemTest : public Testing::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        Engine::Random::InitState(11);
    }

    // A stopped system with the given cycle; nothing is emitted until Play.
    ParticleSystem& Effect(float duration, bool looping, float rate, float lifetime)
    {
        Object& object = Object::Create("Effect");
        auto& effect = object.AddComponent<ParticleSystem>();
        // A new component plays on awake by default, so it is stopped before its settings are
        // changed.
        effect.Stop();
        effect.SetDuration(duration);
        effect.SetLooping(looping);
        effect.SetEmissionRate(rate);
        effect.SetStartLifetime(lifetime);
        return effect;
    }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateForOneCycleAndLetsParticlesFinish)
{
    ParticleSystem& effect = Effect(1.0f, false, 10.0f, 1.5f);
    effect.Play();
    Run(8, Frame); // the whole cycle: 10 particles
    // 10 per second over a 1 s cycle gives 10, and none has reached its 1.5 s lifetime yet.
    // Emission is over, but the effect counts as alive while particles remain.
    EXPECT_EQ(effect.ParticleCount(), 10);
    EXPECT_FALSE(effect.IsEmitting());
    EXPECT_TRUE(effect.IsAlive());
    Run(8, Frame); // 2 s: the five particles of the first half second have had their 1.5 s
    EXPECT_EQ(effect.ParticleCount(), 10 - 5);
    // Now at 3 s: even a particle emitted at the very end of the cycle, at 1 s, is past its
    // lifetime.
    Run(8, Frame);
    EXPECT_EQ(effect.ParticleCount(), 0);
    EXPECT_FALSE(effect.IsAlive());
}

TEST_F(ParticleSystemTest, StopEndsEmissionButNotTheLiveParticles)
{
    ParticleSystem& effect = Effect(5.0f, true, 8.0f, 1.0f);
    effect.Play();
    Run(4, Frame);
    const int alive = effect.ParticleCount();
    // 8 per second times 0.125 s is one particle a frame, so four frames give four.
    ASSERT_EQ(alive, 4);
    effect.Stop();
    Run(1, Frame);
    EXPECT_EQ(effect.ParticleCount(), alive);
    // Nine frames, or 1.125 s, have passed since Stop, longer than the 1 s lifetime of even the
    // youngest particle.
    Run(8, Frame);
    EXPECT_EQ(effect.ParticleCount(), 0);
    // Play again starts a fresh cycle.
    effect.Play();
    Run(1, Frame);
    EXPECT_EQ(effect.ParticleCount(), 1);
    // The clock restarts with Play and does not carry on from the frames run before.
    EXPECT_FLOAT_EQ(effect.Time(), Frame);
}

TEST_F(ParticleSystemTest, LoopingCyclesRepeatTheirBurst)
{
    // With a rate of zero only bursts add particles, and the 10 s lifetime keeps them all for the
    // count. A cycle is 0.5 s, or four frames, so the first frame shows 3 and the fifth shows 6.
    ParticleSystem& effect = Effect(0.5f, true, 0.0f, 10.0f);
    effect.SetBurstCount(3);
    effect.Play();
    Run(1, Frame);
    EXPECT_EQ(effect.ParticleCount(), 3);
    Run(4, Frame); // one cycle later
    EXPECT_EQ(effect.ParticleCount(), 6);
    EXPECT_TRUE(effect.IsEmitting());
}

TEST_F(ParticleSystemTest, ParticlesLeaveAlongTheUpAxisAtTheStartValues)
{
    ParticleSystem& effect = Effect(1.0f, false, 0.0f, 5.0f);
    effect.SetBurstCount(1);
    effect.SetShapeAngle(0.0f);
    effect.SetStartSpeed(4.0f);
    effect.SetStartSize(0.25f);
    effect.SetStartColor({1.0f, 0.5f, 0.0f, 1.0f});
    Engine::Transform& transform = effect.GetTransform();
    transform.SetPosition({1.0f, 2.0f, 3.0f});
    transform.SetRotation(Engine::Math::Euler({0.0f, 0.0f, -90.0f})); // up is now +X
    effect.Play();
    Run(1, Frame);
    // The first frame only emits the particle; this one moves it. At speed 4 for 0.125 s it
    // travels 0.5, taking x from 1 to 1.5, and its age is one frame, not two.
    Run(1, Frame);
    ASSERT_EQ(effect.ParticleCount(), 1);
    const auto& particle = effect.Particles()[0];
    EXPECT_NEAR(particle.Position.x, 1.5f, 1e-5f);
    EXPECT_NEAR(particle.Position.y, 2.0f, 1e-5f);
    EXPECT_EQ(particle.Color, glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(particle.Size, 0.25f);
    EXPECT_EQ(particle.Age, Frame);
}

TEST_F(ParticleSystemTest, ConeGravityAndTheParticleLimit)
{
    ParticleSystem& effect = Effect(1.0f, false, 0.0f, 5.0f);
    effect.SetMaxParticles(150);
    effect.SetShapeAngle(30.0f);
    effect.SetBurstCount(400);
    effect.SetGravityModifier(1.0f);
    effect.Play();
    Run(1, Frame);
    // The burst asks for 400, but the limit of 150 cuts it short.
    ASSERT_EQ(effect.ParticleCount(), 150);
    float widest = 0.0f;
    for (const auto& particle : effect.Particles())
    {
        const float angle =
            glm::degrees(std::acos(glm::dot(glm::normalize(particle.Velocity), Engine::Math::Up)));
        EXPECT_LE(angle, 30.0f + 1e-3f);
        widest = std::max(widest, angle);
    }
    // Staying under 30 degrees would also hold for a straight jet, so at least one particle must
    // lean out past half the cone angle.
    EXPECT_GT(widest, 15.0f);
    const float rising = effect.Particles()[0].Velocity.y;
    Run(1, Frame);
    // Modifier 1 applies the full 9.81, so one frame takes 9.81 × 0.125, about 1.226, off the
    // upward speed.
    EXPECT_NEAR(effect.Particles()[0].Velocity.y, rising - 9.81f * Frame, 1e-4f);
}

TEST_F(ParticleSystemTest, DeactivationClearsAndActivationPlaysAgain)
{
    Object& object = Object::Create("Steam");
    auto& effect = object.AddComponent<ParticleSystem>();
    EXPECT_TRUE(effect.IsEmitting()) << "plays on awake by default";
    effect.SetBurstCount(5);
    effect.Stop();
    // Playing again starts a new cycle, so the burst count set just above applies from its first
    // frame.
    effect.Play();
    Run(1, Frame);
    EXPECT_GT(effect.ParticleCount(), 0);
    object.SetActive(false);
    // No frame is run between the two calls: deactivating drops the particles at once.
    EXPECT_EQ(effect.ParticleCount(), 0);
    EXPECT_FALSE(effect.IsEmitting());
    object.SetActive(true);
    EXPECT_TRUE(effect.IsEmitting());
}

TEST_F(ParticleSystemTest, ReadsItsAuthoredFieldsAndRejectsNegativeOnes)
{
    const Engine::Json good = Engine::Json::parse(R"({
        "name": "Steam",
        "components": [{"type": "ParticleSystem", "duration": 2.5, "looping": false, "playOnAwake": false,
                        "emissionRate": 3, "burstCount": 4, "startLifetime": 0.75, "startSpeed": 1.5,
                        "startSize": 0.2, "startColor": "#FF000080", "maxParticles": 64,
                        "gravityModifier": -0.5, "shapeAngle": 10}]
    })");
    const Engine::Template steamTemplate("Tests/Steam", "Steam.json", good);
    const auto& effect = *Engine::Instantiate(steamTemplate).GetComponent<ParticleSystem>();
    EXPECT_EQ(effect.Duration(), 2.5f);
    EXPECT_FALSE(effect.Looping());
    EXPECT_FALSE(effect.IsEmitting());
    EXPECT_EQ(effect.EmissionRate(), 3.0f);
    EXPECT_EQ(effect.BurstCount(), 4);
    EXPECT_EQ(effect.StartLifetime(), 0.75f);
    EXPECT_EQ(effect.StartSpeed(), 1.5f);
    EXPECT_EQ(effect.StartSize(), 0.2f);
    EXPECT_NEAR(effect.StartColor().a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(effect.MaxParticles(), 64);
    EXPECT_EQ(effect.GravityModifier(), -0.5f);
    EXPECT_EQ(effect.ShapeAngle(), 10.0f);

    const Engine::Json bad =
        Engine::Json::parse(R"({"name": "Bad", "components": [{"type": "ParticleSystem", "duration": -1}]})");
    const Engine::Template badTemplate("Tests/Bad", "Bad.json", bad);
    // The template itself is built outside the check, so the negative duration has to be rejected
    // while instantiating, as an asset error. The same kind of mistake made through a setter is an
    // argument error instead.
    EXPECT_THROW(Engine::Instantiate(badTemplate), Engine::AssetException);
    EXPECT_THROW(Effect(1.0f, false, 1.0f, 1.0f).SetEmissionRate(-2.0f), Engine::ArgumentOutOfRangeException);
}

} // namespace
