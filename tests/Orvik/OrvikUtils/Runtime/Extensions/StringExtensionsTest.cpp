// Title case of space-separated words.
#include "Orvik/OrvikUtils/Runtime/Extensions/StringExtensions.h"

#include <gtest/gtest.h>

namespace
{

using namespace Orvik::OrvikUtils::Runtime::Extensions;

TEST(StringExtensionsTest, CapitalisesEachSpaceSeparatedWord)
{
    EXPECT_EQ(StringExtensions::ToFirstLettersUpper("hELLO wORLD"), "Hello World");
    // Both spaces survive, so the text is not split and rejoined with single spaces.
    EXPECT_EQ(StringExtensions::ToFirstLettersUpper("flat  white"), "Flat  White");
    // A tab does not separate words, so "milk" keeps its small letter.
    EXPECT_EQ(StringExtensions::ToFirstLettersUpper("oat\tmilk"), "Oat\tmilk");
    EXPECT_EQ(StringExtensions::ToFirstLettersUpper(" lead"), " Lead");
}

} // namespace
