#include "Engine/Audio/Backend/OpenAlDevice.h"

#include "Engine/Core/Exceptions.h"
#include "Engine/Log/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

namespace Engine::Audio::Backend
{

namespace
{

// OpenAL Soft reads its configuration (drivers, log level, config file) once per process, at
// the first ALC call; everything that steers it must be in place before that call.
struct ProcessState
{
    bool Started = false;    // the first ALC call has been made
    bool OpenFailed = false; // the configured output cannot open; do not retry
    std::optional<std::filesystem::path> WaveFile;
    std::uint64_t Generation = 0;
    std::unique_ptr<OpenAlDevice> Device;
};

ProcessState& State()
{
    static ProcessState state;
    return state;
}

// ALSA reports a missing card on stderr through its error handler before OpenAL gets to say
// anything. OpenAL Soft loads libasound itself; loading the same library here lets us install
// a quiet handler without linking ALSA.
#ifdef __EMSCRIPTEN__
// The browser's OpenAL plays through Web Audio: there is no ALSA, and nothing to load.
void SilenceAlsa() {}
#else
extern "C" void QuietAlsaErrorHandler(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa()
{
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr)
    {
        return;
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto* setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    {
        setHandler(&QuietAlsaErrorHandler);
    }
    // Kept loaded for the life of the process: OpenAL Soft shares this handle.
}
#endif

// Whether this machine has anything a default device could open: an ALSA playback node or a
// sound server's socket. Without one, opening the default device only fails noisily.
bool HasSoundOutput()
{
#ifdef __EMSCRIPTEN__
    // A browser always has Web Audio (it starts on the first tap).
    return true;
#endif
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error))
    {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("pcmC") && name.ends_with("p"))
        {
            return true;
        }
    }
    if (std::getenv("PULSE_SERVER") != nullptr)
    {
        return true;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
    {
        const std::filesystem::path dir(runtime);
        if (std::filesystem::exists(dir / "pulse" / "native", error) ||
            std::filesystem::exists(dir / "pipewire-0", error))
        {
            return true;
        }
    }
    return false;
}

std::filesystem::path WriteWaveConfig(const std::filesystem::path& waveFile)
{
    const std::filesystem::path config = waveFile.string() + ".alsoft.conf";
    std::ofstream out(config, std::ios::trunc);
    out << "[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\nfrequency=44100\ndither=false\n"
        << "[wave]\nfile=" << waveFile.string() << "\n";
    if (!out)
    {
        throw InvalidOperationException("Cannot write the audio configuration " + config.string());
    }
    return config;
}

// Sets an environment variable for the first ALC call and puts the old value back afterwards, so
// child processes (the game started by a test) do not inherit it.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const std::string& value) : _name(name)
    {
        if (const char* old = std::getenv(name))
        {
            _old = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (_old)
        {
            setenv(_name, _old->c_str(), 1);
        }
        else
        {
            unsetenv(_name);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

ALCdevice* OpenConfiguredDevice(ProcessState& state, std::string& driverName)
{
    if (state.Started)
    {
        driverName = state.WaveFile ? "wave" : "default";
        return alcOpenDevice(nullptr);
    }
    state.Started = true;
    // OpenAL Soft's own warnings are not for players; ALSOFT_LOGLEVEL set by hand still wins.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    SilenceAlsa();
    if (state.WaveFile)
    {
        ScopedEnvironment config("ALSOFT_CONF", WriteWaveConfig(*state.WaveFile).string());
        ScopedEnvironment drivers("ALSOFT_DRIVERS", "wave");
        driverName = "wave";
        return alcOpenDevice(nullptr);
    }
    if (std::getenv("ALSOFT_DRIVERS") == nullptr && std::getenv("ALSOFT_CONF") == nullptr &&
        !HasSoundOutput())
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
        Log::Info("Audio: no sound device found; sound plays through OpenAL Soft's silent null driver.");
        driverName = "null";
        return alcOpenDevice(nullptr);
    }
    driverName = "default";
    return alcOpenDevice(nullptr);
}

ALuint SourceName(const VoiceHandle& voice)
{
    return static_cast<ALuint>(voice.Source);
}

} // namespace

OpenAlDevice* OpenAlDevice::Acquire()
{
    ProcessState& state = State();
    if (state.Device)
    {
        return state.Device.get();
    }
    if (state.OpenFailed)
    {
        return nullptr;
    }
    std::string driverName;
    ALCdevice* device = OpenConfiguredDevice(state, driverName);
    ALCcontext* context = device != nullptr ? alcCreateContext(device, nullptr) : nullptr;
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE)
    {
        if (context != nullptr)
        {
            alcDestroyContext(context);
        }
        if (device != nullptr)
        {
            alcCloseDevice(device);
        }
        state.OpenFailed = true;
        Log::Warning("Audio: the sound device could not be opened; the game runs without sound.");
        return nullptr;
    }
    if (driverName == "default")
    {
        if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER))
        {
            driverName = name;
        }
    }
    state.Device.reset(new OpenAlDevice(device, context, std::move(driverName), ++state.Generation));
    return state.Device.get();
}

OpenAlDevice* OpenAlDevice::IfOpen()
{
    return State().Device.get();
}

void OpenAlDevice::Close()
{
    State().Device.reset();
}

void OpenAlDevice::RouteOutputToWaveFile(const std::filesystem::path& file)
{
    ProcessState& state = State();
    const std::filesystem::path absolute = std::filesystem::absolute(file);
    if (state.Started && state.WaveFile != absolute)
    {
        throw InvalidOperationException(
            "Audio output can be routed to a wave file only before the first sound device opens "
            "(OpenAL Soft reads its drivers once per process).");
    }
    state.WaveFile = absolute;
}

OpenAlDevice::OpenAlDevice(void* device, void* context, std::string driverName, std::uint64_t generation)
    : _device(device), _context(context), _driverName(std::move(driverName)), _generation(generation)
{
}

OpenAlDevice::~OpenAlDevice()
{
    // Sources still owned by live components go first (a buffer in use cannot be deleted); the
    // components' handles then read as stale.
    for (const std::uint32_t voice : _voices)
    {
        const ALuint source = voice;
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    for (const auto& [clip, buffer] : _buffers)
    {
        (void)clip;
        alDeleteBuffers(1, &buffer);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(_context));
    alcCloseDevice(static_cast<ALCdevice*>(_device));
}

VoiceHandle OpenAlDevice::CreateVoice()
{
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
    {
        return {};
    }
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE); // no positional audio: effects play at the listener
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    _voices.insert(source);
    return {static_cast<std::uint32_t>(source), _generation};
}

void OpenAlDevice::DestroyVoice(VoiceHandle& voice)
{
    if (IsLive(voice))
    {
        const ALuint source = SourceName(voice);
        alSourceStop(source);
        alDeleteSources(1, &source);
        _voices.erase(voice.Source);
    }
    voice = {};
}

std::uint32_t OpenAlDevice::BufferOf(const AudioClip& clip)
{
    if (auto it = _buffers.find(clip.Id()); it != _buffers.end())
    {
        return it->second;
    }
    std::vector<ALshort> pcm(clip.Samples().size());
    std::transform(clip.Samples().begin(), clip.Samples().end(), pcm.begin(),
                   [](float sample)
                   { return static_cast<ALshort>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)); });
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)),
                 clip.SampleRate());
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteBuffers(1, &buffer);
        Log::Error("Audio: the clip '" + clip.Name() + "' could not be uploaded.");
        return 0;
    }
    _buffers.emplace(clip.Id(), buffer);
    return buffer;
}

void OpenAlDevice::Play(const VoiceHandle& voice, const AudioClip& clip, float pitch, float gain)
{
    if (!IsLive(voice) || clip.Samples().empty())
    {
        return;
    }
    const std::uint32_t buffer = BufferOf(clip);
    if (buffer == 0)
    {
        return;
    }
    const ALuint source = SourceName(voice);
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_PITCH, pitch);
    alSourcef(source, AL_GAIN, gain);
    alSourcePlay(source);
}

void OpenAlDevice::Stop(const VoiceHandle& voice)
{
    if (IsLive(voice))
    {
        alSourceStop(SourceName(voice));
    }
}

void OpenAlDevice::SetPitch(const VoiceHandle& voice, float pitch)
{
    if (IsLive(voice))
    {
        alSourcef(SourceName(voice), AL_PITCH, pitch);
    }
}

void OpenAlDevice::SetGain(const VoiceHandle& voice, float gain)
{
    if (IsLive(voice))
    {
        alSourcef(SourceName(voice), AL_GAIN, gain);
    }
}

bool OpenAlDevice::IsPlaying(const VoiceHandle& voice) const
{
    if (!IsLive(voice))
    {
        return false;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(SourceName(voice), AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

} // namespace Engine::Audio::Backend
