// The error of the save format's reader: the text is not JSON, or not the shape
// the record expects. The message says what was wrong and where ("Path '...'").
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace Game::Scripts::Utils::JsonConverters
{

class JsonSerializationException : public std::runtime_error
{
public:
    explicit JsonSerializationException(const std::string& what) : std::runtime_error(what), _reason(what) {}
    JsonSerializationException(const std::string& what, std::string reason, std::string pointer)
        : std::runtime_error(what), _reason(std::move(reason)), _pointer(std::move(pointer))
    {
    }

    // What was wrong, without the place.
    const std::string& Reason() const { return _reason; }
    // Where, as a JSON pointer into the text read ("" when unknown or the whole text).
    const std::string& Pointer() const { return _pointer; }

private:
    std::string _reason;
    std::string _pointer;
};

} // namespace Game::Scripts::Utils::JsonConverters
