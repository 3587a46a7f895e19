// Title-casing for labels: every word (split at single spaces) gets an upper-case
// first letter and lower-case rest; runs of spaces are kept as they are.
#pragma once

#include <string>
#include <string_view>

namespace Orvik::OrvikUtils::Runtime::Extensions
{

class StringExtensions
{
public:
    // Case mapping covers ASCII letters; other characters are kept unchanged.
    static std::string ToFirstLettersUpper(std::string_view targetString);
};

} // namespace Orvik::OrvikUtils::Runtime::Extensions
