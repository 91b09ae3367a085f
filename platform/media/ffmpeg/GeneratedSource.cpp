/*
 * Makes test pictures and tones with FFmpeg's own filter sources. The factories write a filter
 * graph as text, build() parses it and ties its open end to a buffer sink, and each nextFrame() or
 * nextSamples() pulls one piece from that sink, which drives the graph. A source from pictures()
 * goes with nextFrame() and one from tone() with nextSamples(), since each reads the sample format
 * its own description fixes.
 */
#include "platform/media/ffmpeg/GeneratedSource.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
}

#include <cstdio>
#include <cstring>

namespace platform::media::ffmpeg {

// The sink belongs to the graph and is freed with it, so it needs no free of its own.
struct GeneratedSource::Av {
    AVFilterGraph* graph = avfilter_graph_alloc();
    AVFilterContext* sink = nullptr;
    AVFrame* frame = av_frame_alloc();
    ~Av()
    {
        av_frame_free(&frame);
        avfilter_graph_free(&graph);
    }
};

GeneratedSource::GeneratedSource() = default;
GeneratedSource::~GeneratedSource() = default;

bool GeneratedSource::build(const std::string& description, bool audio)
{
    m_av = std::make_unique<Av>();
    if (!m_av->graph || !m_av->frame)
        return false;
    AVFilterInOut* inputs = avfilter_inout_alloc();
    bool ok = inputs
        && avfilter_graph_create_filter(&m_av->sink, avfilter_get_by_name(audio ? "abuffersink" : "buffersink"), "out",
               nullptr, nullptr, m_av->graph)
            >= 0;
    if (ok) {
        // "out" is the name FFmpeg gives the unlabelled output of a description's last filter,
        // which is how the two get linked. The name is copied because avfilter_inout_free() frees
        // it.
        inputs->name = av_strdup("out");
        inputs->filter_ctx = m_av->sink;
        inputs->pad_idx = 0;
        inputs->next = nullptr;
        AVFilterInOut* outputs = nullptr;
        ok = avfilter_graph_parse_ptr(m_av->graph, description.c_str(), &inputs, &outputs, nullptr) >= 0
            && avfilter_graph_config(m_av->graph, nullptr) >= 0;
        avfilter_inout_free(&outputs);
    }
    // The parser leaves in both lists whatever it did not link; after a success they may be null,
    // which this call accepts.
    avfilter_inout_free(&inputs);
    return ok;
}

std::unique_ptr<GeneratedSource> GeneratedSource::pictures(const std::string& pattern, int width, int height,
    int framesPerSecond)
{
    // Only plain source names reach the graph description.
    for (char c : pattern) {
        // Shuts out the signs that separate options and filters: "testsrc2" passes, while
        // "testsrc,negate" gives nullptr.
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return nullptr;
    }
    if (pattern.empty() || width <= 0 || height <= 0 || framesPerSecond <= 0)
        return nullptr;
    char description[160];
    // For testsrc, 320, 240 and 25 this gives "testsrc=size=320x240:rate=25,format=bgra". The
    // closing format filter ensures the four bytes per pixel nextFrame() copies.
    std::snprintf(description, sizeof description, "%s=size=%dx%d:rate=%d,format=bgra", pattern.c_str(), width, height,
        framesPerSecond);
    std::unique_ptr<GeneratedSource> source(new GeneratedSource());
    source->m_framesPerSecond = framesPerSecond;
    if (!source->build(description, false))
        return nullptr;
    return source;
}

std::unique_ptr<GeneratedSource> GeneratedSource::tone(double frequency)
{
    char description[160];
    // aformat fixes mono float, so nextSamples() can read the first plane as a plain run of
    // floats. No duration is set, so the tone lasts as long as it is pulled.
    std::snprintf(description, sizeof description,
        "sine=frequency=%g:sample_rate=44100,volume=0.5,aformat=sample_fmts=flt:channel_layouts=mono", frequency);
    std::unique_ptr<GeneratedSource> source(new GeneratedSource());
    if (!source->build(description, true))
        return nullptr;
    return source;
}

VideoFramePtr GeneratedSource::nextFrame()
{
    if (!m_av || av_buffersink_get_frame(m_av->sink, m_av->frame) < 0)
        return nullptr;
    AVFrame* f = m_av->frame;
    auto out = std::make_shared<VideoFrame>();
    out->width = f->width;
    out->height = f->height;
    out->stride = f->width * 4;
    out->bgra.resize(static_cast<size_t>(out->stride) * static_cast<size_t>(f->height));
    // Copied row by row because FFmpeg may pad its rows: linesize can be larger than the packed
    // stride of the result.
    for (int y = 0; y < f->height; ++y)
        std::memcpy(out->bgra.data() + static_cast<size_t>(y) * static_cast<size_t>(out->stride),
            f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0], static_cast<size_t>(out->stride));
    // The time comes from the count of pictures, not from the frame's timestamp: at 25 per second,
    // a count of 2 gives 0.08 s.
    out->seconds = static_cast<double>(m_frames++) / m_framesPerSecond;
    av_frame_unref(f);
    return out;
}

// Appends to `out` without clearing it. The filter decides how many samples one call brings; on
// false nothing was added.
bool GeneratedSource::nextSamples(std::vector<float>& out)
{
    if (!m_av || av_buffersink_get_frame(m_av->sink, m_av->frame) < 0)
        return false;
    auto* samples = reinterpret_cast<const float*>(m_av->frame->data[0]);
    out.insert(out.end(), samples, samples + m_av->frame->nb_samples);
    av_frame_unref(m_av->frame);
    return true;
}

} // namespace platform::media::ffmpeg
