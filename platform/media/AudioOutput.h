#pragma once
// Where decoded frames go: the sound device, or a null sink that takes them
// as the run loop's clock advances. The player calls an output on the main
// thread only.
#include "platform/media/PcmBuffer.h"

#include <cstdint>
#include <memory>

namespace platform::media {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts taking the frames of `buffer` from its first frame.
    virtual void start(std::shared_ptr<PcmBuffer> buffer) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Drops the buffer.
    virtual void stop() = 0;
    // Frames of the current buffer played so far, brought up to now.
    virtual int64_t framesPlayed() = 0;
    // The output ran dry while more frames were to come; cleared by resume().
    virtual bool starved() const = 0;
    virtual void setVolume(float volume) = 0;
    // Level of the frames played last, in dB below full scale (-160: silence).
    virtual float averagePowerInDecibels() const = 0;
    virtual bool isNull() const = 0;
};

} // namespace platform::media
