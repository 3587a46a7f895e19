/*
 * Turns integers into short display texts and limits them to a range. The abbreviation picks a
 * unit from the magnitude and leaves the rounding to TwoDecimals; the clock splits seconds
 * arithmetically and pads both parts through AppendTwoDigits.
 */
#include "Orvik/OrvikUtils/Runtime/Extensions/IntegerExtensions.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Orvik::OrvikUtils::Runtime::Extensions
{

namespace
{
// Two decimals, ties rounded away from zero (as money texts are read), on the float quotient.
std::string TwoDecimals(float quotient, const char* suffix)
{
    // Rounding before formatting settles ties: 1125 gives the quotient 1.125, scales to 112.5,
    // rounds to 113 and prints as "1.13K".
    const double rounded = std::round(static_cast<double>(quotient) * 100.0) / 100.0;
    return fmt::format("{:.2f}{}", rounded, suffix);
}

void AppendTwoDigits(std::string& builder, int value)
{
    if (value < 10)
    {
        builder += '0';
    }
    builder += std::to_string(value);
}
} // namespace

std::string IntegerExtensions::AsAbbreviated(int targetInt)
{
    // In 64 bits so that the magnitude of the most negative int exists.
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(targetInt));
    const float m = static_cast<float>(magnitude);
    std::string text;
    if (magnitude < 1'000)
    {
        text = std::to_string(magnitude);
    }
    else if (magnitude < 1'000'000)
    {
        text = TwoDecimals(m / 1'000.0f, "K");
    }
    else if (magnitude < 1'000'000'000)
    {
        text = TwoDecimals(m / 1'000'000.0f, "M");
    }
    else
    {
        text = TwoDecimals(m / 1'000'000'000.0f, "B");
    }
    // The units were chosen on the magnitude, so the sign goes back on last: -1500 becomes
    // "-1.50K".
    return targetInt < 0 ? "-" + text : text;
}

std::string IntegerExtensions::FormatToMmss(int seconds)
{
    // The buffer still holds the previous call's text.
    _formatToMmssStringBuilder.clear();
    // Minutes do not roll over into hours: 3725 seconds gives 62 and a rest of 5, "62 : 05".
    const int minutes = static_cast<int>(std::floor(static_cast<float>(seconds) / 60.0f));
    const int rest = seconds - minutes * 60;
    AppendTwoDigits(_formatToMmssStringBuilder, minutes);
    _formatToMmssStringBuilder += " : ";
    AppendTwoDigits(_formatToMmssStringBuilder, rest);
    return _formatToMmssStringBuilder;
}

int IntegerExtensions::ClampBetween(int targetInt, int minValue, int maxValue)
{
    // With crossed bounds, say 10 and 3, a value of 5 gives 3 but 1 gives 10.
    if (targetInt > maxValue)
    {
        return maxValue;
    }
    if (targetInt < minValue)
    {
        return minValue;
    }
    return targetInt;
}

} // namespace Orvik::OrvikUtils::Runtime::Extensions
