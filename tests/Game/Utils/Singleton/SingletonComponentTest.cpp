// Lazily found singletons: one component answers, none or two answer null.
#include "Game/Utils/Singleton/SingletonComponent.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace
{

class Guide : public Utils::Singleton::SingletonComponent<Guide>
{
};

class SingletonComponentTest : public Testing::EngineFixture
{
};

TEST_F(SingletonComponentTest, FindsExactlyOneIncludingInactive)
{
    // This null answer must not be remembered, because the same call has to find the component
    // once it exists.
    EXPECT_FALSE(Guide::Instance()) << "none in the scenes";

    Engine::Object& parent = Engine::Object::Create("Canvas");
    Engine::Object& holder = Engine::Object::Create("Guide", &parent.GetTransform());
    Guide& guide = holder.AddComponent<Guide>();
    holder.SetActive(false);
    EXPECT_EQ(Guide::Instance().Get(), &guide) << "an inactive one counts";

    Engine::Destroy(holder);
    // A frame passes before the lookup, so that the destruction has been carried out by then.
    Run(1);
    EXPECT_FALSE(Guide::Instance()) << "the cached one is gone";

    // The lookup must search again after the lost reference, and must not settle for whichever of
    // the two it meets first.
    Engine::Object::Create("A").AddComponent<Guide>();
    Engine::Object::Create("B").AddComponent<Guide>();
    EXPECT_FALSE(Guide::Instance()) << "two are ambiguous";
}

} // namespace
