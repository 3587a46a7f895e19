/*
 * Recorders enter themselves in the current context's roster on construction, and Notify appends a
 * copy of the play to every recorder it finds listed there.
 */
#include "Engine/Audio/AudioPlayRecorder.h"

#include "Engine/Core/Context.h"

#include <algorithm>

namespace Engine::Audio
{

AudioPlayRecorder::AudioPlayRecorder()
{
    Context::Current().Roster<AudioPlayRecorder>().push_back(this);
}

AudioPlayRecorder::~AudioPlayRecorder()
{
    // A recorder may outlive its context.
    if (Context::HasCurrent())
    {
        std::erase(Context::Current().Roster<AudioPlayRecorder>(), this);
    }
}

void AudioPlayRecorder::Notify(const AudioPlayRecord& record)
{
    for (AudioPlayRecorder* recorder : Context::CurrentRoster<AudioPlayRecorder>())
    {
        recorder->_records.push_back(record);
    }
}

} // namespace Engine::Audio
