/*
 * Runs one typed suite against the in-memory and the SQLite preference store, so that both answer
 * alike through the PreferenceStore interface. Make() builds the backend under test, and the cases
 * then write, read back and delete through the base pointer. The defaults passed to the getters
 * differ from the stored values, so a value that was lost shows up as its default.
 */
#include "Engine/Storage/InMemoryPreferenceStore.h"
#include "Engine/Storage/SqlitePreferenceStore.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace
{

// The contract every backend keeps, run against each of them.
template <class Store> class PreferenceStoreTest : public ::testing::Test
{
protected:
    std::unique_ptr<Engine::PreferenceStore> Make()
    {
        // The branch is settled at compile time because only the SQLite store takes a path here. A
        // second SQLite store from the same fixture would open the same file, while a second
        // in-memory one would be a separate object.
        if constexpr (std::is_same_v<Store, Engine::SqlitePreferenceStore>)
        {
            return std::make_unique<Store>(Directory / "prefs.db");
        }
        else
        {
            return std::make_unique<Store>();
        }
    }

    // GoogleTest builds a new fixture for each test, so no test sees another's prefs.db. The store
    // is a local of the test body and is destroyed before this folder.
    Testing::TemporaryDirectory Directory;
};

using Backends = ::testing::Types<Engine::InMemoryPreferenceStore, Engine::SqlitePreferenceStore>;
TYPED_TEST_SUITE(PreferenceStoreTest, Backends);

TYPED_TEST(PreferenceStoreTest, AbsentKeysReadTheirDefaults)
{
    const auto store = this->Make();
    EXPECT_EQ(store->GetInt("missing", 7), 7);
    EXPECT_EQ(store->GetFloat("missing", 0.25f), 0.25f);
    EXPECT_EQ(store->GetString("missing", "fallback"), "fallback");
    EXPECT_FALSE(store->HasKey("missing"));
}

TYPED_TEST(PreferenceStoreTest, ValuesRoundTripExactly)
{
    const auto store = this->Make();
    for (const std::int32_t value :
         {0, -1, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()})
    {
        store->SetInt("int", value);
        EXPECT_EQ(store->GetInt("int", 5), value);
    }
    for (const float value :
         {0.25f, -0.0f, 1e-40f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::infinity()})
    {
        store->SetFloat("float", value);
        const float read = store->GetFloat("float", 5.0f);
        EXPECT_EQ(read, value);
        // -0.0f compares equal to 0.0f, so only the sign bit shows whether the sign was kept.
        EXPECT_EQ(std::signbit(read), std::signbit(value));
    }
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    // NaN is unequal even to itself, hence isnan in place of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 5.0f)));

    // The explicit length 8 keeps the zero byte and what follows; without it the string would end
    // after "nul".
    const std::string texts[] = {"", std::string("nul\0byte", 8), "caf\xC3\xA9 \xF0\x9F\x8D\xB5",
                                 std::string(1 << 20, 'x')};
    for (const std::string& text : texts)
    {
        store->SetString("text", text);
        EXPECT_EQ(store->GetString("text", "default"), text);
    }
    store->SetString("", "empty key");
    EXPECT_EQ(store->GetString("", "default"), "empty key");
}

TYPED_TEST(PreferenceStoreTest, KeysAndValuesAreDataNeverCode)
{
    const auto store = this->Make();
    const std::string key = "x'); DELETE FROM preferences; --";
    const std::string value = "'; DROP TABLE preferences; SELECT '";
    store->SetString("kept", "yes");
    store->SetString(key, value);
    EXPECT_EQ(store->GetString(key, ""), value);
    EXPECT_EQ(store->GetString("kept", ""), "yes");
    // A key cut off at its quote would have been stored as "x".
    EXPECT_FALSE(store->HasKey("x"));
}

TYPED_TEST(PreferenceStoreTest, AWriteReplacesAValueOfAnotherKind)
{
    const auto store = this->Make();
    store->SetInt("key", 3);
    store->SetString("key", "text");
    EXPECT_EQ(store->GetString("key", ""), "text");
    EXPECT_EQ(store->GetInt("key", -1), -1) << "a text value does not read as an integer";
    EXPECT_EQ(store->GetFloat("key", -1.0f), -1.0f);
    store->SetFloat("key", 2.5f);
    // 2.5 is not truncated to 2: a number of the other kind also reads as the default.
    EXPECT_EQ(store->GetInt("key", -1), -1);
    EXPECT_EQ(store->GetString("key", "none"), "none");
    EXPECT_EQ(store->GetFloat("key", -1.0f), 2.5f);
}

TYPED_TEST(PreferenceStoreTest, DeleteKeyAndDeleteAll)
{
    const auto store = this->Make();
    store->SetInt("a", 1);
    store->SetString("b", "2");
    store->DeleteKey("a");
    store->DeleteKey("never there");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_TRUE(store->HasKey("b"));
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("b"));
    store->SetInt("a", 4);
    EXPECT_EQ(store->GetInt("a", 0), 4) << "the store keeps working after DeleteAll";
}

} // namespace
