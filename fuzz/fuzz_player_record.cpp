// The stored player record's text, as the game reads it at start: any bytes either read as a
// record or raise the reader's error, and a record read is written as text that reads back to
// the same record (what the game stores, it must load again).
#include "Game/Utils/JsonConverters/JsonSerializationException.h"
#include "Game/Utils/JsonConverters/PlayerDataSerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using Game::Scripts::Utils::JsonConverters::JsonSerializationException;
using Game::Scripts::Utils::JsonConverters::PlayerDataSerializer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string written;
    try
    {
        written = PlayerDataSerializer::Write(PlayerDataSerializer::Read(text));
    }
    catch (const JsonSerializationException&)
    {
        return 0; // refused: the game starts over from the new player's record
    }
    try
    {
        const std::string again = PlayerDataSerializer::Write(PlayerDataSerializer::Read(written));
        if (again != written)
        {
            std::fprintf(stderr, "the record changed on its way back:\n%s\n%s\n", written.c_str(),
                         again.c_str());
            std::abort();
        }
    }
    catch (const JsonSerializationException& error)
    {
        std::fprintf(stderr, "the reader refuses what the writer wrote: %s\n%s\n", error.what(),
                     written.c_str());
        std::abort();
    }
    return 0;
}
