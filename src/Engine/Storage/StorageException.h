// A preference store could not read or write its file. The message names the
// file and what the storage layer reported.
#pragma once

#include <stdexcept>
#include <string>

namespace Engine
{

class StorageException : public std::runtime_error
{
public:
    explicit StorageException(const std::string& what) : std::runtime_error(what) {}
};

} // namespace Engine
