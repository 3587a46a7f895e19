// Short vibration feedback. Haptics::Play hands a preset to the current device at once and
// returns without waiting. The default device rumbles a game controller or haptic device
// through SDL when one is attached and does nothing otherwise; a device installed into the
// running application (a RecordingHapticDevice, in tests) takes its place while it is installed.
#pragma once

#include <cstdint>
#include <vector>

namespace Engine::Haptics
{

enum class HapticPreset : std::uint8_t
{
    LightImpact,
    HeavyImpact,
};

class HapticDevice
{
public:
    virtual ~HapticDevice() = default;
    virtual void Play(HapticPreset preset) = 0;

protected:
    HapticDevice() = default;
    HapticDevice(const HapticDevice&) = default;
    HapticDevice& operator=(const HapticDevice&) = default;
};

class Haptics
{
public:
    static void Play(HapticPreset preset);
    // The device Play uses: the innermost one installed in the running application, else the
    // platform's rumble device.
    static HapticDevice& Current();
    // Installs a device into the running application until it is uninstalled or the
    // application ends; devices nest (the latest wins). Throws InvalidOperationException with
    // no application.
    static void Install(HapticDevice& device);
    // Takes a device out of the running application's list; nothing to do once it has ended.
    static void Uninstall(HapticDevice& device);
};

// Remembers every preset played while it lives, in order; nothing vibrates meanwhile. It
// installs itself into the running application, so make it after the application.
class RecordingHapticDevice final : public HapticDevice
{
public:
    RecordingHapticDevice() { Haptics::Install(*this); }
    ~RecordingHapticDevice() override { Haptics::Uninstall(*this); }
    RecordingHapticDevice(const RecordingHapticDevice&) = delete;
    RecordingHapticDevice& operator=(const RecordingHapticDevice&) = delete;

    void Play(HapticPreset preset) override { _played.push_back(preset); }
    const std::vector<HapticPreset>& Played() const { return _played; }

private:
    std::vector<HapticPreset> _played;
};

} // namespace Engine::Haptics
