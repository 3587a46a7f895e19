/*
 * Checks a one-shot burst of particles that spread out from an emitter and then home on a target,
 * reporting each arrival and finally the end of the burst. A helper creates and configures the
 * emitter, and its callbacks append to one shared list, so tests can compare the order of events
 * as well as their number. The burst begins in the emitter's first frame, which leaves a test free
 * to change settings or move the target before it runs any.
 */
#include "Engine/Particles/UIParticleEmitter.h"

#include "Engine/Core/Object.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Engine::Object;
using Engine::Particles::UIParticleEmitter;

// A sixteenth of a second is exact in binary floating point, so eight frames make exactly half a
// second.
constexpr float Frame = 0.0625f;

class UIParticleEmitterTest : public Testing::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        Engine::Random::InitState(5);
    }

    // A burst made the way the HUD makes one: created, then placed and aimed in the same frame.
    UIParticleEmitter& Burst(int count, const glm::vec3& from, Object* target)
    {
        Object& object = Object::Create("CoinBurst");
        auto& emitter = object.AddComponent<UIParticleEmitter>();
        emitter.SetParticleCount(count);
        emitter.SetSpread(0.25f, 0.25f);
        emitter.SetTravelDuration(0.5f);
        object.GetTransform().SetPosition(from);
        // Without a target the emitter is left with no attractor, which the empty burst below
        // relies on.
        if (target != nullptr)
        {
            emitter.SetAttractorTarget(target->GetTransform());
        }
        emitter.ParticleArrived.Add([this] { Events.push_back("arrived"); });
        emitter.LastParticleArrived.Add([this] { Events.push_back("last"); });
        return emitter;
    }

    // Both callbacks write here in the order they fire. A test that makes a second burst has to
    // clear it first.
    std::vector<std::string> Events;
};

TEST_F(UIParticleEmitterTest, EveryParticleArrivesThenTheLastOneIsReported)
{
    Object& icon = Object::Create("Icon");
    icon.GetTransform().SetPosition({500.0f, 900.0f, 0.0f});
    UIParticleEmitter& burst = Burst(6, {100.0f, 100.0f, 0.0f}, &icon);
    EXPECT_TRUE(burst.Particles().empty()) << "the burst starts in the emitter's first frame";
    Run(1, Frame);
    ASSERT_EQ(burst.Particles().size(), 6u);
    // From where the emitter was put, not where it was made: one frame of spreading away.
    for (const auto& particle : burst.Particles())
    {
        const float travelled = glm::length(particle.Position - glm::vec3(100.0f, 100.0f, 0.0f));
        EXPECT_GT(travelled, 0.0f);
        // At no more than 300 units per second, one frame can carry a particle at most 300 ×
        // 0.0625 = 18.75 units.
        EXPECT_LE(travelled, 300.0f * Frame);
    }
    Run(20, Frame); // 1.3 s: spread (up to 0.5 s) plus travel (0.5 s) is over for all
    EXPECT_EQ(Events, (std::vector<std::string>{"arrived", "arrived", "arrived", "arrived", "arrived",
                                                "arrived", "last"}));
    EXPECT_EQ(burst.ArrivedCount(), 6);
    EXPECT_FALSE(burst.IsPlaying());
    Run(10, Frame);
    // Six arrivals and one end make seven; the extra frames show that a finished burst neither
    // reports again nor restarts.
    EXPECT_EQ(Events.size(), 7u);
}

TEST_F(UIParticleEmitterTest, ParticlesHomeOnWhereTheTargetIsNow)
{
    Object& icon = Object::Create("Icon");
    icon.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    UIParticleEmitter& burst = Burst(1, {0.0f, 0.0f, 0.0f}, &icon);
    // Replaces the spread set by the helper. It has to happen before the first Run, because that
    // is when the burst starts.
    burst.SetSpread(0.0f, 0.0f); // straight to the target
    burst.SetTravelDuration(1.0f);
    icon.GetTransform().SetPosition({80.0f, -40.0f, 0.0f}); // moved after the burst was aimed
    Run(8, Frame); // half of the travel: particles move in the frame they are emitted
    ASSERT_EQ(burst.Particles().size(), 1u);
    // In-cubic approach: an eighth of the way at half time.
    EXPECT_NEAR(burst.Particles()[0].Position.x, 10.0f, 1e-3f);
    // Half of the travel cubed is 0.5³ = 0.125, so x is 80 × 0.125 = 10 and y is -40 × 0.125 = -5.
    // Both are measured to the icon's new place, not the origin where it was aimed.
    EXPECT_NEAR(burst.Particles()[0].Position.y, -5.0f, 1e-3f);
}

TEST_F(UIParticleEmitterTest, ADestroyedTargetStillGetsItsParticlesWhereItWas)
{
    Object& icon = Object::Create("Icon");
    icon.GetTransform().SetPosition({300.0f, 0.0f, 0.0f});
    UIParticleEmitter& burst = Burst(3, {0.0f, 0.0f, 0.0f}, &icon);
    // Six frames are 0.375 s, less than the 0.5 s of travel alone, so all three particles are
    // still under way when the icon is destroyed.
    Run(6, Frame);
    Engine::Destroy(icon);
    Run(20, Frame);
    EXPECT_EQ(burst.ArrivedCount(), 3);
    EXPECT_EQ(Events.back(), "last");
    // The target reads as null once destroyed, so the remaining flight cannot depend on it.
    EXPECT_EQ(burst.AttractorTarget(), nullptr);
}

TEST_F(UIParticleEmitterTest, AnEmptyBurstReportsItsEndAtOnceAndTimeScaleDoesNotStopIt)
{
    UIParticleEmitter& empty = Burst(0, {0.0f, 0.0f, 0.0f}, nullptr);
    Run(1, Frame);
    // With no particles there is no arrival to wait for, yet the end is still reported, so a
    // caller waiting on it is not left hanging.
    EXPECT_EQ(Events, std::vector<std::string>{"last"});

    Events.clear();
    // Scaled time stands still from here on, so the burst can only finish if it advances on
    // unscaled time.
    Engine::Time::SetTimeScale(0.0f);
    Object& icon = Object::Create("Icon");
    Burst(2, {0.0f, 0.0f, 0.0f}, &icon);
    Run(20, Frame);
    EXPECT_EQ(Events, (std::vector<std::string>{"arrived", "arrived", "last"}));
    EXPECT_FALSE(empty.IsPlaying());
}

TEST_F(UIParticleEmitterTest, TheLastArrivalMayDestroyTheBurst)
{
    Object& icon = Object::Create("Icon");
    UIParticleEmitter& burst = Burst(4, {10.0f, 10.0f, 0.0f}, &icon);
    // The burst reference dangles once the object is destroyed, so the check after the run goes
    // through this handle, which then tests false.
    Engine::Ref<Object> copy(burst.GetObject());
    // The object is destroyed from inside the emitter's own callback, so the emitter has to get
    // through the rest of that update.
    burst.LastParticleArrived.Add([&burst] { Engine::Destroy(burst.GetObject()); });
    Run(30, Frame);
    EXPECT_FALSE(copy);
    EXPECT_EQ(Events.back(), "last");
}

} // namespace
