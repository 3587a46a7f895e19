/*
 * Sends the test process's sound to one temporary WAV file and turns such files back into float
 * samples that tests can measure. One function-local static owns the path and sets the route in
 * its constructor; the start-up initialiser and AudioOutputFile both reach it through Output(), so
 * whichever runs first does the routing, once. ReadWaveFile walks the RIFF chunks, taking the
 * layout from "fmt " before it decodes "data", and the WaveRecording methods then scan the
 * interleaved result.
 */
#include "Support/AudioOutput.h"

#include "Engine/Audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace Testing
{

namespace
{
// Removes the process's wave file (and the driver configuration beside it) at exit.
struct OutputFile
{
    // The process id keeps test processes running side by side from writing to the same file.
    std::filesystem::path Path =
        std::filesystem::temp_directory_path() / ("latte-tests-audio-" + std::to_string(::getpid()) + ".wav");
    OutputFile() { Engine::Audio::AudioDevice::RouteOutputToWaveFile(Path); }
    ~OutputFile()
    {
        // With an error_code, remove reports failure instead of throwing, which in a destructor
        // would end the process.
        std::error_code error;
        std::filesystem::remove(Path, error);
        std::filesystem::remove(Path.string() + ".alsoft.conf", error);
    }
};

OutputFile& Output()
{
    // Built on first use, so a caller in another file's static initialisation still gets a
    // finished path.
    static OutputFile output;
    return output;
}

// Routed during static initialisation, before any test can open a device.
[[maybe_unused]] const bool routed = (Output(), true);

// memcpy allows any offset, aligned or not; the bytes are taken in the machine's own order.
std::uint32_t ReadU32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}
std::uint16_t ReadU16(const std::string& bytes, std::size_t at)
{
    std::uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}
} // namespace

std::filesystem::path AudioOutputFile()
{
    return Output().Path;
}

float WaveRecording::Peak() const
{
    float peak = 0.0f;
    for (float sample : Samples)
    {
        peak = std::max(peak, std::fabs(sample));
    }
    return peak;
}

// A frame counts once however many channels are loud: stereo samples 0.1, 0.9, 0.9, 0.9 against
// 0.5 give 2. An incomplete last frame is ignored.
int WaveRecording::FramesAbove(float threshold) const
{
    int frames = 0;
    // At least 1, or a recording with no channels set would never advance the loop.
    const auto channels = static_cast<std::size_t>(std::max(Channels, 1));
    for (std::size_t frame = 0; frame + channels <= Samples.size(); frame += channels)
    {
        for (std::size_t c = 0; c < channels; ++c)
        {
            if (std::fabs(Samples[frame + c]) > threshold)
            {
                ++frames;
                break;
            }
        }
    }
    return frames;
}

WaveRecording ReadWaveFile(const std::filesystem::path& file)
{
    WaveRecording recording;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    {
        ADD_FAILURE() << file << " is not a WAV file (" << bytes.size() << " bytes)";
        return recording;
    }
    int format = 0;
    int bits = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size())
    {
        const std::string id = bytes.substr(at, 4);
        std::size_t size = ReadU32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (id == "fmt ")
        {
            format = ReadU16(bytes, body);
            recording.Channels = ReadU16(bytes, body + 2);
            recording.SampleRate = static_cast<int>(ReadU32(bytes, body + 4));
            bits = ReadU16(bytes, body + 14);
            if (format == 0xFFFE) // extensible: the sub-format's first two bytes are the real tag
            {
                format = ReadU16(bytes, body + 24);
            }
        }
        else if (id == "data")
        {
            // A file whose writer did not finish still holds its samples up to the end.
            size = std::min(size, bytes.size() - body);
            // "fmt " must have come first: otherwise format and bits are still 0 and the test
            // fails below.
            if (format == 1 && bits == 16)
            {
                for (std::size_t i = 0; i + 2 <= size; i += 2)
                {
                    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
                    recording.Samples.push_back(static_cast<std::int16_t>(ReadU16(bytes, body + i)) /
                                                32768.0f);
                }
            }
            else if (format == 3 && bits == 32)
            {
                for (std::size_t i = 0; i + 4 <= size; i += 4)
                {
                    float sample = 0.0f;
                    std::memcpy(&sample, bytes.data() + body + i, 4);
                    recording.Samples.push_back(sample);
                }
            }
            else
            {
                ADD_FAILURE() << file << ": unexpected sample format " << format << "/" << bits << " bits";
            }
            return recording;
        }
        // Chunks start on even offsets: a body at 20 with size 5 puts the next header at 26.
        at = body + size + (size % 2);
    }
    ADD_FAILURE() << file << " has no data chunk";
    return recording;
}

} // namespace Testing
