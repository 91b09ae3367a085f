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
    auto* backend = MediaBackend::shared();
    if (!backend) {
        m_engine.reset();
        m_failure = MediaBackend::loadFailure();
        return false;
    }
    m_engine = backend->makeVideoDecoder();
    return m_engine->open(file);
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
