// The process's sound output. It opens on the first play (OpenAL Soft on the default device;
// its silent null driver when the machine has no sound output; a WAV file when routed there)
// and closes when the application ends. Game code never calls this; tests and tools do.
#pragma once

#include <filesystem>
#include <string>

namespace Engine::Audio
{

class AudioDevice
{
public:
    // Sends the mixed output (16-bit mono, 44.1 kHz) to a WAV file, rewritten at every open and
    // complete once Close returns. Only before the process's first open, or with the same file;
    // otherwise InvalidOperationException (OpenAL Soft reads its drivers once per process).
    static void RouteOutputToWaveFile(const std::filesystem::path& file);

    // Opens the output if it is not open; false when none could be opened (the game then runs silent).
    static bool Open();
    static bool IsOpen();
    // "wave", "null" or the device's own name; empty while closed.
    static std::string DriverName();
    // Stops every voice and closes the output; the next play opens it again.
    static void Close();
};

} // namespace Engine::Audio
