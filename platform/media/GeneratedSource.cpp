/*
 * Hands out pictures or samples from an engine built by the media back end. Both factories return
 * nullptr when there is no back end or it yields no engine, so the calls that forward to the
 * engine need no check of their own.
 */
#include "platform/media/GeneratedSource.h"

#include "platform/media/MediaBackend.h"

namespace platform::media {

GeneratedSource::GeneratedSource(std::unique_ptr<Engine> engine)
    : m_engine(std::move(engine))
{
}

GeneratedSource::~GeneratedSource() = default;

std::unique_ptr<GeneratedSource> GeneratedSource::pictures(const std::string& pattern, int width, int height,
    int framesPerSecond)
{
    auto* backend = MediaBackend::shared();
    auto engine = backend ? backend->makePictures(pattern, width, height, framesPerSecond) : nullptr;
    // The constructor is private, which std::make_unique could not reach, hence the plain new.
    return engine ? std::unique_ptr<GeneratedSource>(new GeneratedSource(std::move(engine))) : nullptr;
}

std::unique_ptr<GeneratedSource> GeneratedSource::tone(double frequency)
{
    auto* backend = MediaBackend::shared();
    auto engine = backend ? backend->makeTone(frequency) : nullptr;
    return engine ? std::unique_ptr<GeneratedSource>(new GeneratedSource(std::move(engine))) : nullptr;
}

VideoFramePtr GeneratedSource::nextFrame()
{
    return m_engine->nextFrame();
}

bool GeneratedSource::nextSamples(std::vector<float>& out)
{
    return m_engine->nextSamples(out);
}

} // namespace platform::media
