/*
 * Forwards each call to an engine made by the media back end, or answers for it when there is
 * none. Without an engine, open() and decodeNext() return false and failed() returns true, so
 * callers need no separate check for a missing back end.
 */
#include "platform/media/AudioDecoder.h"

#include "platform/media/MediaBackend.h"

namespace platform::media {

AudioDecoder::AudioDecoder(AudioByteSource& source, Options options)
{
    if (auto* backend = MediaBackend::require(m_failure))
        m_engine = backend->makeAudioDecoder(source, options);
}

AudioDecoder::~AudioDecoder() = default;

bool AudioDecoder::open()
{
    return m_engine && m_engine->open();
}

double AudioDecoder::durationSeconds() const
{
    return m_engine ? m_engine->durationSeconds() : 0;
}

bool AudioDecoder::decodeNext(const Sink& sink)
{
    return m_engine && m_engine->decodeNext(sink);
}

bool AudioDecoder::failed() const
{
    return m_engine ? m_engine->failed() : true;
}

const std::string& AudioDecoder::failure() const
{
    // Without an engine the text is the one that was handed to MediaBackend::require() in the
    // constructor.
    return m_engine ? m_engine->failure() : m_failure;
}

int64_t AudioDecoder::framesDecoded() const
{
    return m_engine ? m_engine->framesDecoded() : 0;
}

void AudioDecoder::setGain(size_t band, double decibels)
{
    if (m_engine)
        m_engine->setGain(band, decibels);
}

const std::string& AudioDecoder::filterDescription() const
{
    // Static because the method returns a reference, which must outlive the call.
    static const std::string none;
    return m_engine ? m_engine->filterDescription() : none;
}

} // namespace platform::media
