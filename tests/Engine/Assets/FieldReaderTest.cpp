// Authored fields read into typed values: integers that do not fit are refused rather than
// wrapped, floats never become infinite, booleans are not numbers, ranged fields hold their
// range, and every refusal names the file, the JSON pointer and what is allowed.
#include "Engine/Assets/FieldReader.h"
#include "Engine/Assets/AssetDatabase.h"
#include "Engine/Assets/ComponentRegistry.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace FieldReaderTesting
{

// Writes one small JSON asset into a fresh temporary folder, loads it through the asset database
// into a probe object, and checks either the values that arrive or the text of the exception. Load
// is the path both tests share: the caller passes only the members that follow "type", and Reflect
// on the probe pairs each JSON name with a typed member and, for some, a range. The expected
// messages quote those ranges and the type limits, so a changed range has to be changed in the
// refusal table as well.
enum class Roast : std::int32_t
{
    Light = 1,
    Dark = 2,
};

// Element of the _blends list. Because it reflects its own member, a fault inside it is reported
// with the list index and the member name, as in /_blends/1/Share.
struct Blend
{
    float Share = 0.0f;
    void Reflect(Engine::FieldReader& reader)
    {
        reader.Field("Share", Share, Engine::Range::Between(0.0, 1.0));
    }
};

// The defaults differ from the values the limits test compares against, so a checked field that
// was silently skipped would fail there instead of passing by luck.
class ReaderProbe : public Engine::DataAsset
{
public:
    int Count = 1;
    int Plain = 0;
    float Interval = 1.0f;
    std::uint8_t Small = 0;
    std::uint64_t Huge = 0;
    std::int64_t Signed = 0;
    double Precise = 0.0;
    std::vector<int> Counts;
    glm::vec3 Scale{1.0f};
    glm::vec4 Colour{1.0f};
    Roast Kind = Roast::Light;
    bool Flag = false;
    std::vector<Blend> Blends;

    void Reflect(Engine::FieldReader& reader) override
    {
        // Between includes its ends (10000 is accepted, 0 refused), Above excludes its bound (0 is
        // refused) and AtLeast includes it. On a list or vector the range applies to each element,
        // so [1, -2] fails at /_counts/1. _colour gets no range here, yet 1.5 is refused: the 0 to
        // 1 rule comes with the glm::vec4 type. Members without a range are still held to what
        // their type can store.
        reader.Field("_count", Count, Engine::Range::Between(1.0, 10000.0))
            .Field("_plain", Plain)
            .Field("_interval", Interval, Engine::Range::Above(0.0))
            .Field("_small", Small)
            .Field("_huge", Huge)
            .Field("_signed", Signed)
            .Field("_precise", Precise)
            .Field("_counts", Counts, Engine::Range::AtLeast(0.0))
            .Field("_scale", Scale, Engine::Range::AtLeast(0.0))
            .Field("_colour", Colour)
            .Field("_kind", Kind)
            .Field("_flag", Flag)
            .Field("_blends", Blends);
    }
};

} // namespace FieldReaderTesting

template <> struct Engine::EnumNames<FieldReaderTesting::Roast>
{
    using Type = FieldReaderTesting::Roast;
    // The refusal for an unnamed number lists the names in this order ("Light, Dark"). A new
    // enumerator needs an entry here and a larger array size.
    static constexpr std::array<std::pair<Type, std::string_view>, 2> Values{
        {{Type::Light, "Light"}, {Type::Dark, "Dark"}}};
};

// The JSON names the type as plain ReaderProbe, without its namespace, although the macro is given
// the qualified name.
LATTE_REGISTER_DATA_ASSET(FieldReaderTesting::ReaderProbe)

namespace FieldReaderTesting
{

namespace fs = std::filesystem;

// `fields` is pasted directly behind the type member, so it must begin with a comma: `, "_flag":
// 1` becomes {"type": "ReaderProbe", "_flag": 1}. The returned reference comes from `assets`, so
// keep the database in scope while using it.
ReaderProbe& Load(const Testing::TemporaryDirectory& folder, Engine::AssetDatabase& assets,
                  const std::string& fields)
{
    fs::create_directories(folder / "Configurations");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the load below opens it.
    std::ofstream(folder / "Configurations" / "Probe.json") << R"({"type": "ReaderProbe")" << fields << "}";
    return assets.Load<ReaderProbe>("Configurations/Probe");
}

TEST(FieldReaderTest, ReadsEveryKindOfValueAtItsLimits)
{
    const Testing::TemporaryDirectory folder;
    Engine::AssetDatabase assets(folder.Path());
    // Most numbers sit on the edge of their type: 255 for the byte, 2^64 - 1 for _huge, -2^63 for
    // _signed, and 3.4e38 just under the largest float. The zeros in _counts and _scale sit on
    // their inclusive bound, and _kind is given by number, not by name.
    const ReaderProbe& probe = Load(folder, assets, R"(,
        "_count": 10000, "_plain": -2147483648, "_interval": 3.4e38, "_small": 255, "_huge": 18446744073709551615,
        "_signed": -9223372036854775808, "_precise": 1e300, "_counts": [0, 7], "_scale": [0, 2, 0.5],
        "_colour": [0, 0.5, 1, 1], "_kind": 2, "_flag": true, "_blends": [{"Share": 1}])");
    EXPECT_EQ(probe.Count, 10000);
    EXPECT_EQ(probe.Plain, INT32_MIN);
    EXPECT_FLOAT_EQ(probe.Interval, 3.4e38f);
    EXPECT_EQ(probe.Small, 255);
    EXPECT_EQ(probe.Huge, UINT64_MAX);
    EXPECT_EQ(probe.Signed, INT64_MIN);
    EXPECT_DOUBLE_EQ(probe.Precise, 1e300);
    EXPECT_EQ(probe.Counts, (std::vector<int>{0, 7}));
    EXPECT_EQ(probe.Scale, glm::vec3(0.0f, 2.0f, 0.5f));
    EXPECT_EQ(probe.Kind, Roast::Dark);
    EXPECT_TRUE(probe.Flag);
    ASSERT_EQ(probe.Blends.size(), 1u);
    EXPECT_FLOAT_EQ(probe.Blends[0].Share, 1.0f);
}

// Name doubles as the generated test's name, so it must be unique and hold only letters and
// digits.
struct BadField
{
    const char* Name;
    const char* Fields; // members after "type"
    const char* Pointer;
    const char* Words;
};

// GoogleTest finds this by argument lookup; without it a failing case would be printed as the raw
// bytes of the struct.
void PrintTo(const BadField& field, std::ostream* os)
{
    *os << field.Name;
}

class BadFieldTest : public ::testing::TestWithParam<BadField>
{
};

TEST_P(BadFieldTest, IsRefusedNamingFilePointerAndWhatIsAllowed)
{
    const BadField& bad = GetParam();
    const Testing::TemporaryDirectory folder;
    Engine::AssetDatabase assets(folder.Path());
    try
    {
        Load(folder, assets, bad.Fields);
        // Reached only when the load did not throw; FAIL then leaves the test at once.
        FAIL() << "accepted";
    }
    catch (const Engine::AssetException& error)
    {
        const std::string text = error.what();
        // rfind with position 0 is a starts-with check. The ": " after the pointer matters too:
        // without it /_count would also accept an error at /_counts.
        EXPECT_EQ(text.rfind("Configurations/Probe.json: " + std::string(bad.Pointer) + ": ", 0), 0u) << text;
        EXPECT_NE(text.find(bad.Words), std::string::npos) << text;
    }
}

// Which message appears depends on the order of checks. 18446744073709551615 into _plain quotes
// the limits of int, but into _count it quotes the authored range. One more, 18446744073709551616,
// no longer fits 64 bits and counts as a floating number, hence "expected an integer". 3.0 is
// refused for the same reason although it is whole. 1e300 is a valid double but overflows a float.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadFieldTest,
    ::testing::Values(
        BadField{"MaxUnsignedIntoInt", R"(, "_plain": 18446744073709551615)", "/_plain",
                 "integer 18446744073709551615 does not fit this field (allowed: -2147483648 to 2147483647)"},
        BadField{"PastIntIntoInt", R"(, "_plain": -2147483649)", "/_plain",
                 "integer -2147483649 does not fit"},
        BadField{"MaxUnsignedIntoRangedInt", R"(, "_count": 18446744073709551615)", "/_count",
                 "must be between 1 and 10000, got 18446744073709551615"},
        BadField{"NegativeIntoUnsigned", R"(, "_small": -1)", "/_small", "integer -1 does not fit"},
        BadField{"PastByteIntoByte", R"(, "_small": 256)", "/_small", "allowed: 0 to 255"},
        BadField{"NegativeIntoUint64", R"(, "_huge": -1)", "/_huge", "integer -1 does not fit"},
        BadField{"PastUint64IsAFloat", R"(, "_huge": 18446744073709551616)", "/_huge",
                 "expected an integer, got number"},
        BadField{"FloatIntoInt", R"(, "_count": 2.5)", "/_count", "expected an integer, got number 2.5"},
        BadField{"WholeFloatIntoInt", R"(, "_count": 3.0)", "/_count", "expected an integer, got number 3.0"},
        BadField{"BoolIntoInt", R"(, "_count": true)", "/_count", "expected an integer, got boolean true"},
        BadField{"BoolIntoFloat", R"(, "_interval": false)", "/_interval",
                 "expected a number, got boolean false"},
        BadField{"StringIntoFloat", R"(, "_interval": "0.5")", "/_interval",
                 "expected a number, got string \"0.5\""},
        BadField{"OverflowingFloat", R"(, "_interval": 1e300)", "/_interval",
                 "number 1e+300 is too large for this field"},
        BadField{"OverflowingVectorComponent", R"(, "_scale": [1, -1e39, 1])", "/_scale/1", "too large"},
        BadField{"NumberIntoBool", R"(, "_flag": 1)", "/_flag", "expected a boolean, got number 1"},
        BadField{"BelowRange", R"(, "_count": 0)", "/_count", "must be between 1 and 10000, got 0"},
        BadField{"HugeCount", R"(, "_count": 2147483647)", "/_count",
                 "must be between 1 and 10000, got 2147483647"},
        BadField{"ZeroInterval", R"(, "_interval": 0)", "/_interval", "must be greater than 0, got 0"},
        BadField{"NegativeInterval", R"(, "_interval": -0.5)", "/_interval",
                 "must be greater than 0, got -0.5"},
        BadField{"VectorElementBelowRange", R"(, "_counts": [1, -2])", "/_counts/1",
                 "must be at least 0, got -2"},
        BadField{"VecComponentBelowRange", R"(, "_scale": [1, 1, -3])", "/_scale/2",
                 "must be at least 0, got -3"},
        BadField{"ColourChannelOutOfRange", R"(, "_colour": [0, 1.5, 0, 1])", "/_colour/1",
                 "a colour channel must be between 0 and 1"},
        BadField{"RecordFieldOutOfRange", R"(, "_blends": [{"Share": 0.5}, {"Share": 2}])",
                 "/_blends/1/Share", "must be between 0 and 1, got 2"},
        BadField{"UnnamedEnumNumber", R"(, "_kind": 7)", "/_kind",
                 "no value numbered 7 (expected one of: Light, Dark)"},
        BadField{"UnknownEnumName", R"(, "_kind": "Burnt")", "/_kind", "unknown value 'Burnt'"},
        BadField{"FloatIntoEnum", R"(, "_kind": 1.0)", "/_kind", "expected a value name or an integer"},
        BadField{"UnknownField", R"(, "_cuont": 1)", "/_cuont", "unknown field '_cuont' of ReaderProbe"},
        BadField{"UnknownRecordField", R"(, "_blends": [{"Share": 0.5, "Shared": 1}])", "/_blends/0/Shared",
                 "unknown field 'Shared'"}),
    [](const ::testing::TestParamInfo<BadField>& testInfo) { return std::string(testInfo.param.Name); });

} // namespace FieldReaderTesting
