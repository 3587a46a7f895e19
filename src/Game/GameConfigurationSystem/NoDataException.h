// Raised by catalogue look-ups that find no entry for a key.
#pragma once

#include <stdexcept>
#include <string>

namespace Game::GameConfigurationSystem
{

class NoDataException : public std::runtime_error
{
public:
    NoDataException(const std::string& key, const std::string& collectionName)
        : std::runtime_error("No entry found for " + key + " in " + collectionName)
    {
    }
};

} // namespace Game::GameConfigurationSystem
