/*
 * Forwards decoding to an engine that open() gets from the media back end; without one, next() and
 * frameAt() return null. The size limit is kept here and handed over in open(), so a later
 * setMaxFrameSize() takes effect at the next open().
 */
#include "platform/media/VideoDecoder.h"

#include "platform/media/MediaBackend.h"

namespace platform::media {

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

int VideoDecoder::rotationOfMatrix(const int32_t* matrix)
{
    auto* backend = MediaBackend::shared();
    return backend ? backend->rotationOfMatrix(matrix) : 0;
}

bool VideoDecoder::open(const std::filesystem::path& file)
{
    auto* backend = MediaBackend::require(m_failure);
    if (!backend) {
        m_engine.reset();
        return false;
    }
    m_engine = backend->makeVideoDecoder();
    m_engine->setMaxFrameSize(m_maxWidth, m_maxHeight);
    return m_engine->open(file);
}

void VideoDecoder::setMaxFrameSize(int width, int height)
{
    // Both sides must be positive, otherwise both are stored as 0: 640 by 0 becomes 0 by 0.
    m_maxWidth = width > 0 && height > 0 ? width : 0;
    m_maxHeight = width > 0 && height > 0 ? height : 0;
}

VideoFramePtr VideoDecoder::next()
{
    return m_engine ? m_engine->next() : nullptr;
}

VideoFramePtr VideoDecoder::frameAt(double seconds)
{
    return m_engine ? m_engine->frameAt(seconds) : nullptr;
}

} // namespace platform::media
