// The error of the save format's reader: the text is not JSON, or not the shape
// the record expects. The message says what was wrong and where ("Path '...'").
#pragma once

#include <stdexcept>
#include <string>

namespace Game::Scripts::Utils::JsonConverters
{

class JsonSerializationException : public std::runtime_error
{
public:
    explicit JsonSerializationException(const std::string& what) : std::runtime_error(what) {}
};

} // namespace Game::Scripts::Utils::JsonConverters
