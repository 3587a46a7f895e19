/*
 * Runs the particle pool against loaded configurations: each configured effect starts with
 * inactive copies, a take hands out an active one, and a copy goes back either by an explicit
 * release or by itself when its time is up. Time advances only when a test calls Run, so the
 * number of frames decides when an effect ends. The copies are children of the pool's object, and
 * the tests count them there to tell reuse from growth.
 */
#include "Game/PoolSystem/Runtime/Scripts/Pool.h"

#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Core/Exceptions.h"
#include "Engine/Core/Object.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Game/ParticlesSystem/Scripts/Data/ParticleConfiguration.h"
#include "Game/ParticlesSystem/Scripts/ParticleTestContent.h"
#include "Game/ParticlesSystem/Scripts/PoolableParticleBehaviour.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

using Engine::Object;
using Game::Particle::Scripts::PoolableParticleBehaviour;
using Game::ParticlesSystem::Scripts::Data::ParticleConfiguration;
using Game::ParticlesSystem::Scripts::Data::ParticleId;
using Game::PoolSystem::Runtime::Scripts::Pool;

// These ids have to exist in the loaded configuration. The frame counts below rely on Puff lasting
// 0.5 s and Flash having no duration.
constexpr ParticleId Puff{7};
constexpr ParticleId Flash{8};
// A power of two, so sums of frames are exact: four frames make exactly 0.5 s and no rounding can
// shift the end of an effect by a frame.
constexpr float Frame = 0.125f;

// The pool system started the way the system manager starts it, with a given particle table.
class TablePool : public Pool
{
public:
    void StartWith(const ParticleConfiguration& configuration)
    {
        // Has to be set before Initialize, because OnInitialize dereferences it.
        _configuration = &configuration;
        Initialize();
    }

protected:
    void OnInitialize() override { CreateParticlePools(*_configuration); }

private:
    // Borrowed, not owned: the configuration must stay alive while the pools are created from it.
    const ParticleConfiguration* _configuration = nullptr;
};

class PoolTest : public Testing::ParticleContentFixture
{
protected:
    // Also stores the pool's object in PoolObject, which the tests need to inspect its children. A
    // test has to call this first, as PoolObject is null until then.
    TablePool& StartPool(const char* configuration = "Configurations/ParticleConfiguration")
    {
        PoolObject = &Object::Create("Pool");
        auto& pool = PoolObject->AddComponent<TablePool>();
        pool.StartWith(App->Assets().Load<ParticleConfiguration>(configuration));
        return pool;
    }

    Object* PoolObject = nullptr;
};

TEST_F(PoolTest, EachConfiguredEffectGetsTwoInactiveCopiesUnderThePool)
{
    TablePool& pool = StartPool();
    EXPECT_EQ(Pool::Instance().Get(), &pool);
    EXPECT_EQ(pool.ReadyCount(Puff), 2);
    EXPECT_EQ(pool.ReadyCount(Flash), 2);
    // Two effects with two copies each.
    ASSERT_EQ(PoolObject->Children().size(), 4u);
    for (const auto& child : PoolObject->Children())
    {
        EXPECT_FALSE(child->ActiveSelf());
        EXPECT_NE(child->GetComponent<PoolableParticleBehaviour>(), nullptr);
    }
}

TEST_F(PoolTest, PoolGrowsOnDemandAndServesReleasedCopiesOldestFirst)
{
    TablePool& pool = StartPool();
    PoolableParticleBehaviour& first = pool.TakeParticleOfType(Puff);
    PoolableParticleBehaviour& second = pool.TakeParticleOfType(Puff);
    // The two prepared copies are already out, so this take has to create one: 4 + 1 = 5 children.
    PoolableParticleBehaviour& third = pool.TakeParticleOfType(Puff);
    EXPECT_EQ(pool.ReadyCount(Puff), 0);
    EXPECT_EQ(std::set<PoolableParticleBehaviour*>({&first, &second, &third}).size(), 3u);
    EXPECT_EQ(PoolObject->Children().size(), 5u) << "the third is a new copy under the pool";
    for (auto* taken : {&first, &second, &third})
    {
        EXPECT_TRUE(taken->GetObject().ActiveSelf());
    }
    // Released in a different order from the one they were taken in, so the takes below show that
    // the queue follows the releases and not the creation of the copies.
    pool.ReleaseParticleOfType(Puff, &third);
    pool.ReleaseParticleOfType(Puff, &first);
    pool.ReleaseParticleOfType(Puff, &second);
    EXPECT_EQ(pool.ReadyCount(Puff), 3);
    EXPECT_FALSE(third.GetObject().ActiveSelf());
    EXPECT_EQ(&pool.TakeParticleOfType(Puff), &third);
    EXPECT_EQ(&pool.TakeParticleOfType(Puff), &first);
}

TEST_F(PoolTest, ReleasingTwiceDoesNotQueueTheCopyTwice)
{
    TablePool& pool = StartPool();
    PoolableParticleBehaviour& puff = pool.TakeParticleOfType(Puff);
    puff.EnableAndPlayAt(glm::vec3(0.0f));
    // Four frames are 0.5 s, Puff's full duration.
    Run(4, Frame); // it has returned itself
    ASSERT_EQ(pool.ReadyCount(Puff), 2);
    // The copy is already back in the queue. Queuing it again would hand one effect to two callers
    // at once.
    pool.ReleaseParticleOfType(Puff, &puff); // a caller that also releases it
    EXPECT_EQ(pool.ReadyCount(Puff), 2);
    PoolableParticleBehaviour& a = pool.TakeParticleOfType(Puff);
    PoolableParticleBehaviour& b = pool.TakeParticleOfType(Puff);
    PoolableParticleBehaviour& c = pool.TakeParticleOfType(Puff);
    // Two copies are ready and the third take adds one. Had the copy been queued twice, two of the
    // three would be the same and the set would hold only 2.
    EXPECT_EQ(std::set<PoolableParticleBehaviour*>({&a, &b, &c}).size(), 3u);
}

TEST_F(PoolTest, APlayedEffectReturnsItselfAfterItsDurationEvenWithParticlesAlive)
{
    TablePool& pool = StartPool();
    PoolableParticleBehaviour& puff = pool.TakeParticleOfType(Puff);
    puff.EnableAndPlayAt({3.0f, 1.0f, -2.0f});
    EXPECT_EQ(puff.GetTransform().Position(), glm::vec3(3.0f, 1.0f, -2.0f));
    const auto& particles = *puff.GetObject().GetComponent<Engine::Particles::ParticleSystem>();
    EXPECT_TRUE(particles.IsEmitting());
    // 3 x 0.125 = 0.375 s, still short of the duration.
    Run(3, Frame);
    EXPECT_TRUE(puff.GetObject().ActiveSelf());
    EXPECT_EQ(particles.ParticleCount(), 4);
    Run(1, Frame); // 0.5 s
    // Reaching the duration exactly is enough to return. The four particles still alive do not
    // delay it, and they are gone afterwards.
    EXPECT_FALSE(puff.GetObject().ActiveSelf());
    EXPECT_EQ(particles.ParticleCount(), 0);
    EXPECT_EQ(pool.ReadyCount(Puff), 2);
}

TEST_F(PoolTest, AnEffectOfNoDurationReturnsInTheFirstFrameAfterItIsPlayed)
{
    TablePool& pool = StartPool();
    PoolableParticleBehaviour& flash = pool.TakeParticleOfType(Flash);
    flash.EnableAndPlayAt(glm::vec3(0.0f));
    // Playing does not return the copy at once, even with no duration; that happens in the next
    // frame, so the caller can still use it after the call.
    EXPECT_TRUE(flash.GetObject().ActiveSelf());
    Run(1, Frame);
    EXPECT_FALSE(flash.GetObject().ActiveSelf());
    EXPECT_EQ(pool.ReadyCount(Flash), 2);
}

TEST_F(PoolTest, ATakenButUnplayedCopyKeepsTheTimerOfItsLastUse)
{
    TablePool& pool = StartPool();
    // Play one copy to the end, so the pool holds a fresh copy, then the used one.
    PoolableParticleBehaviour& used = pool.TakeParticleOfType(Puff);
    used.EnableAndPlayAt(glm::vec3(0.0f));
    Run(4, Frame);
    ASSERT_EQ(pool.ReadyCount(Puff), 2);

    PoolableParticleBehaviour& fresh = pool.TakeParticleOfType(Puff);
    PoolableParticleBehaviour& reused = pool.TakeParticleOfType(Puff);
    // Confirms the queue order the rest depends on: the untouched copy came out first, the used
    // one second.
    ASSERT_EQ(&reused, &used);
    Run(1, Frame);
    // The timer still stands at the 0.5 s of the last run, since taking a copy does not reset it,
    // so one frame is enough to send it back.
    EXPECT_FALSE(reused.GetObject().ActiveSelf()) << "its old timer is already past the duration";
    EXPECT_TRUE(fresh.GetObject().ActiveSelf());
    // One frame plus three make 0.5 s. The fresh copy returns although it was never played, so the
    // timer runs for any active copy.
    Run(3, Frame);
    EXPECT_FALSE(fresh.GetObject().ActiveSelf());
}

TEST_F(PoolTest, ALaterEntryForTheSameIdentifierReplacesTheEarlierPool)
{
    TablePool& pool = StartPool("Configurations/TwiceSeven");
    // Both entries created two copies, giving 4 children, but only the later pair is ready under
    // the identifier.
    EXPECT_EQ(PoolObject->Children().size(), 4u);
    EXPECT_EQ(pool.ReadyCount(Puff), 2);
    // The pool now makes Sparks (1 s); the two Puffs stay inactive under the pool for good.
    PoolableParticleBehaviour& spark = pool.TakeParticleOfType(Puff);
    spark.EnableAndPlayAt(glm::vec3(0.0f));
    Run(4, Frame);
    // After 0.5 s a Puff would have returned. Still being active shows that this copy came from
    // the later entry.
    EXPECT_TRUE(spark.GetObject().ActiveSelf());
    Run(4, Frame);
    EXPECT_FALSE(spark.GetObject().ActiveSelf());
    int inactive = 0;
    for (const auto& child : PoolObject->Children())
    {
        inactive += child->ActiveSelf() ? 0 : 1;
    }
    // The two replaced copies and the two Sparks. The total is still 4, so the take used a
    // prepared copy.
    EXPECT_EQ(inactive, 4);
}

TEST_F(PoolTest, UnknownIdentifiersRaiseAndDestroyedEffectsAreIgnored)
{
    TablePool& pool = StartPool();
    EXPECT_THROW(pool.TakeParticleOfType(ParticleId{99}), Engine::KeyNotFoundException);
    // An unknown identifier is an error even with no effect to release, while the same null under
    // a known identifier is ignored below.
    EXPECT_THROW(pool.ReleaseParticleOfType(ParticleId{99}, nullptr), Engine::KeyNotFoundException);

    PoolableParticleBehaviour& gone = pool.TakeParticleOfType(Puff);
    // A Ref is used because the object is destroyed before the release; a plain reference would
    // dangle by then.
    Engine::Ref<PoolableParticleBehaviour> goneRef(gone);
    Engine::Destroy(gone.GetObject());
    Run(1, Frame);
    pool.ReleaseParticleOfType(Puff, goneRef);
    pool.ReleaseParticleOfType(Puff, nullptr);
    // One of the two copies was taken and destroyed, and neither release put anything back.
    EXPECT_EQ(pool.ReadyCount(Puff), 1);

    // A queued copy destroyed behind the pool's back is skipped, not handed out.
    PoolableParticleBehaviour& queued = pool.TakeParticleOfType(Puff);
    // This was the last ready copy, so after its destruction the queue holds nothing usable and
    // the next take has to create a new one.
    pool.ReleaseParticleOfType(Puff, &queued);
    Engine::Destroy(queued.GetObject());
    Run(1, Frame);
    PoolableParticleBehaviour& next = pool.TakeParticleOfType(Puff);
    EXPECT_TRUE(next.GetObject().ActiveSelf());
    EXPECT_FALSE(next.GetObject().IsDestroying());
}

} // namespace
