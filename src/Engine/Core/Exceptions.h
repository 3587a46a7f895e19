// The engine's error kinds. Authoring faults and programming errors raise one
// of these; the game catches and logs them where it says so. Nothing in the
// engine dereferences null or reads out of bounds instead of raising.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace Engine
{

// A reference whose target is gone (or was never set) was used.
class NullReferenceException : public std::logic_error
{
public:
    explicit NullReferenceException(
        const std::string& what = "Object reference not set to an instance of an object.")
        : std::logic_error(what)
    {
    }
};

// A caller passed a value the operation does not accept.
class ArgumentException : public std::invalid_argument
{
public:
    explicit ArgumentException(const std::string& what) : std::invalid_argument(what) {}
};

// An argument was outside the range the operation accepts (an index, a count).
class ArgumentOutOfRangeException : public ArgumentException
{
public:
    explicit ArgumentOutOfRangeException(const std::string& what) : ArgumentException(what) {}
};

// A key was looked up that the collection does not hold.
class KeyNotFoundException : public std::out_of_range
{
public:
    explicit KeyNotFoundException(const std::string& what) : std::out_of_range(what) {}
};

// An index past the bounds of a sequence.
class IndexOutOfRangeException : public std::out_of_range
{
public:
    explicit IndexOutOfRangeException(const std::string& what = "Index was outside the bounds of the array.")
        : std::out_of_range(what)
    {
    }
};

// The object is not in a state that allows the operation.
class InvalidOperationException : public std::logic_error
{
public:
    explicit InvalidOperationException(const std::string& what) : std::logic_error(what) {}
};

// A value was converted to a type it is not.
class InvalidCastException : public std::logic_error
{
public:
    explicit InvalidCastException(const std::string& what) : std::logic_error(what) {}
};

// Content under assets/ is malformed. The text names the file and the JSON pointer.
class AssetException : public std::runtime_error
{
public:
    explicit AssetException(const std::string& what) : std::runtime_error(what) {}
};

// The text of an asset finding: "file: /json/pointer: message" ("(root)" for an empty pointer).
inline std::string AssetErrorText(const std::string& file, const std::string& pointer,
                                  std::string_view message)
{
    return file + ": " + (pointer.empty() ? std::string("(root)") : pointer) + ": " + std::string(message);
}

} // namespace Engine
