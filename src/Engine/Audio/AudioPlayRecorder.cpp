#include "Engine/Audio/AudioPlayRecorder.h"

#include <algorithm>

namespace Engine::Audio
{

namespace
{
std::vector<AudioPlayRecorder*>& Recorders()
{
    static std::vector<AudioPlayRecorder*> recorders;
    return recorders;
}
} // namespace

AudioPlayRecorder::AudioPlayRecorder()
{
    Recorders().push_back(this);
}

AudioPlayRecorder::~AudioPlayRecorder()
{
    std::erase(Recorders(), this);
}

void AudioPlayRecorder::Notify(const AudioPlayRecord& record)
{
    for (AudioPlayRecorder* recorder : Recorders())
    {
        recorder->_records.push_back(record);
    }
}

} // namespace Engine::Audio
