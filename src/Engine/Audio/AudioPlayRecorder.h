// Records every play request made to an AudioSource while it lives, device or not, so a test
// can tell which source played which clip at what pitch. It records the plays of the
// application running when it was made (and throws InvalidOperationException when none runs),
// until it or the application goes. Records() is a copy; the source pointers in it are for
// identity only and may dangle once the source is destroyed.
#pragma once

#include <string>
#include <vector>

namespace Engine::Audio
{

class AudioSource;

struct AudioPlayRecord
{
    const AudioSource* Source = nullptr;
    std::string Clip;
    float Pitch = 1.0f;
    float Gain = 1.0f; // source volume x one-shot scale x mixer gain at the moment of the play
    bool OneShot = false;
};

class AudioPlayRecorder
{
public:
    AudioPlayRecorder();
    ~AudioPlayRecorder();
    AudioPlayRecorder(const AudioPlayRecorder&) = delete;
    AudioPlayRecorder& operator=(const AudioPlayRecorder&) = delete;

    const std::vector<AudioPlayRecord>& Records() const { return _records; }
    void Clear() { _records.clear(); }

    // Called by AudioSource for every play.
    static void Notify(const AudioPlayRecord& record);

private:
    std::vector<AudioPlayRecord> _records;
};

} // namespace Engine::Audio
