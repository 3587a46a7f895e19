// Integer formatting for the HUD: money-style abbreviations ("1.50K"), a
// minutes-and-seconds clock ("01 : 05") and a clamp that tests its upper bound first.
#pragma once

#include <string>

namespace Orvik::OrvikUtils::Runtime::Extensions
{

class IntegerExtensions
{
public:
    static std::string AsAbbreviated(int targetInt);
    // Shares one text buffer between calls: main thread only.
    static std::string FormatToMmss(int seconds);
    static int ClampBetween(int targetInt, int minValue, int maxValue);

private:
    static inline std::string _formatToMmssStringBuilder;
};

} // namespace Orvik::OrvikUtils::Runtime::Extensions
