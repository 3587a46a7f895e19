/*
 * Copies the text one character at a time, with a flag that a space sets and the next other
 * character clears, choosing upper or lower case.
 */
#include "Orvik/OrvikUtils/Runtime/Extensions/StringExtensions.h"

#include <cctype>

namespace Orvik::OrvikUtils::Runtime::Extensions
{

std::string StringExtensions::ToFirstLettersUpper(std::string_view targetString)
{
    std::string result;
    result.reserve(targetString.size());
    bool atWordStart = true;
    for (char c : targetString)
    {
        // toupper and tolower are undefined for negative values other than EOF, which a plain char
        // can hold.
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ')
        {
            result += c;
            atWordStart = true;
            continue;
        }
        result += static_cast<char>(atWordStart ? std::toupper(byte) : std::tolower(byte));
        atWordStart = false;
    }
    return result;
}

} // namespace Orvik::OrvikUtils::Runtime::Extensions
