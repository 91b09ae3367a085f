/*
 * Forwards each call to an engine that open() gets from the media back end; until there is one,
 * writing and finishing return false.
 */
#include "platform/media/MovieWriter.h"

#include "platform/media/MediaBackend.h"

namespace platform::media {

MovieWriter::MovieWriter() = default;
MovieWriter::~MovieWriter() = default;

bool MovieWriter::open(const std::filesystem::path& file, const Options& options)
{
    auto* backend = MediaBackend::require(m_failure);
    if (!backend) {
        // Without an engine from an earlier open(), failure() returns m_failure instead of that
        // engine's text.
        m_engine.reset();
        return false;
    }
    m_engine = backend->makeMovieWriter();
    return m_engine->open(file, options);
}

bool MovieWriter::writeVideo(const VideoFrame& frame)
{
    return m_engine && m_engine->writeVideo(frame);
}

bool MovieWriter::writeAudio(const float* samples, size_t count)
{
    return m_engine && m_engine->writeAudio(samples, count);
}

bool MovieWriter::finish()
{
    return m_engine && m_engine->finish();
}

} // namespace platform::media
