// Raised when another running game holds the data folder's lock: a refusal, never
// something to play on from memory past, since two games would overwrite each other.
#pragma once

#include <stdexcept>
#include <string>

namespace App
{

class DataDirectoryHeld : public std::runtime_error
{
public:
    explicit DataDirectoryHeld(const std::string& what) : std::runtime_error(what) {}
};

} // namespace App
