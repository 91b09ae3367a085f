/*
 * Renders a list of notes to samples and encodes them as a mono MP3 file. writeMp3 first has
 * renderNote append each note to one buffer, then cuts that buffer into encoder frames and drains
 * the packets after each. The whole song is therefore held in memory before the file is opened.
 * The local Writer owns the library objects, so an early return releases them too.
 */
#include "platform/media/ffmpeg/SampleSongWriter.h"

#include "platform/media/ffmpeg/EncoderDrain.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform::media::ffmpeg {

namespace {

// Rendering, encoder and time bases share this rate, which lets a sample count serve directly as a
// timestamp.
constexpr int kSongRate = 44100;

// The samples of one note, through libavfilter's sine source.
bool renderNote(const SampleSongWriter::Note& note, std::vector<float>& out)
{
    // The note's length in samples, to which the output is cut or padded at the end: 0.5 s gives
    // 22050. A note that rounds to 0 adds nothing and succeeds.
    auto frames = static_cast<size_t>(std::llround(note.seconds * kSongRate));
    if (frames == 0)
        return true;
    // A frequency of 0 or below is a rest, written as silence without building a graph.
    if (note.frequency <= 0) {
        out.insert(out.end(), frames, 0.0F);
        return true;
    }
    AVFilterGraph* graph = avfilter_graph_alloc();
    if (!graph)
        return false;
    char description[256];
    // The source is doubled in volume and faded in over 0.02 s (882 samples), which softens the
    // step at the start of a note. The last filter fixes the layout to packed mono floats, which
    // the cast in the read loop relies on.
    std::snprintf(description, sizeof description,
        "sine=frequency=%g:sample_rate=%d:duration=%g,volume=2,afade=t=in:d=0.02,"
        "aformat=sample_fmts=flt:channel_layouts=mono",
        note.frequency, kSongRate, note.seconds);
    AVFilterContext* sink = nullptr;
    AVFilterInOut* inputs = avfilter_inout_alloc();
    bool ok = inputs
        && avfilter_graph_create_filter(&sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr, graph) >= 0;
    if (ok) {
        // Seen from the parsed text, the sink is the open input that the chain's end connects to,
        // hence the name "out" in the inputs list. av_strdup is needed because avfilter_inout_free
        // frees the name.
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink;
        inputs->pad_idx = 0;
        inputs->next = nullptr;
        AVFilterInOut* outputs = nullptr;
        // Parsing updates both lists to whatever is left unconnected, so both are freed
        // afterwards, whether or not it succeeded.
        ok = avfilter_graph_parse_ptr(graph, description, &inputs, &outputs, nullptr) >= 0
            && avfilter_graph_config(graph, nullptr) >= 0;
        avfilter_inout_free(&outputs);
    }
    avfilter_inout_free(&inputs);
    size_t before = out.size();
    AVFrame* frame = av_frame_alloc();
    // The sink returns a negative value once the source has reached its duration, which ends the
    // loop.
    while (ok && frame && av_buffersink_get_frame(sink, frame) >= 0) {
        auto* samples = reinterpret_cast<const float*>(frame->data[0]);
        out.insert(out.end(), samples, samples + frame->nb_samples);
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    avfilter_graph_free(&graph);
    // The source ends on a whole block; the note is cut to its length.
    out.resize(before + frames, 0.0F);
    return ok;
}

// Holds the objects of one encoding run; null pointers are fine in the destructor, which closes
// the file before freeing the format that points to it.
struct Writer {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();

    ~Writer()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    bool drain() { return drainEncoder(format, codec, stream, packet); }
};

// Stores the reason if the caller asked for one and returns false, for use in a return statement.
bool failWith(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

bool SampleSongWriter::writeMp3(const std::filesystem::path& file, const std::vector<Note>& notes, std::string* error)
{
    std::vector<float> samples;
    for (auto& n : notes) {
        if (!renderNote(n, samples))
            return failWith(error, "the tone generator failed");
    }
    Writer w;
    if (!w.packet || !w.frame)
        return failWith(error, "out of memory");
    if (avformat_alloc_output_context2(&w.format, nullptr, "mp3", file.c_str()) < 0 || !w.format)
        return failWith(error, "no MP3 writer");
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MP3);
    if (!encoder)
        return failWith(error, "no MP3 encoder");
    w.codec = avcodec_alloc_context3(encoder);
    w.stream = avformat_new_stream(w.format, nullptr);
    if (!w.codec || !w.stream)
        return failWith(error, "out of memory");
    w.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    w.codec->sample_rate = kSongRate;
    av_channel_layout_default(&w.codec->ch_layout, 1);
    w.codec->bit_rate = 48000;
    w.codec->time_base = { 1, kSongRate };
    if (avcodec_open2(w.codec, encoder, nullptr) < 0 || avcodec_parameters_from_context(w.stream->codecpar, w.codec) < 0)
        return failWith(error, "the MP3 encoder refused the format");
    w.stream->time_base = { 1, kSongRate };
    if (avio_open(&w.format->pb, file.c_str(), AVIO_FLAG_WRITE) < 0)
        return failWith(error, "cannot write the file");
    if (avformat_write_header(w.format, nullptr) < 0)
        return failWith(error, "cannot write the header");

    // The encoder's frame size is known only once it is open; 1152 is the length of an MPEG-1
    // Layer III frame.
    const size_t frameSize = w.codec->frame_size > 0 ? static_cast<size_t>(w.codec->frame_size) : 1152;
    int64_t pts = 0;
    for (size_t at = 0; at < samples.size(); at += frameSize) {
        // Only the last frame may be shorter: 22050 samples make 19 frames of 1152 and one of 162.
        size_t n = std::min(frameSize, samples.size() - at);
        w.frame->nb_samples = static_cast<int>(n);
        w.frame->format = w.codec->sample_fmt;
        w.frame->sample_rate = kSongRate;
        av_channel_layout_copy(&w.frame->ch_layout, &w.codec->ch_layout);
        if (av_frame_get_buffer(w.frame, 0) < 0)
            return failWith(error, "out of memory");
        std::memcpy(w.frame->data[0], samples.data() + at, n * sizeof(float));
        w.frame->pts = pts;
        pts += static_cast<int64_t>(n);
        bool ok = avcodec_send_frame(w.codec, w.frame) >= 0 && w.drain();
        // Released before the result is checked, so that the next round can allocate a new buffer
        // in the same frame.
        av_frame_unref(w.frame);
        if (!ok)
            return failWith(error, "the MP3 encoder failed");
    }
    // A null frame ends the input and makes the encoder hand out the packets it still holds, which
    // must be written before the trailer.
    if (avcodec_send_frame(w.codec, nullptr) < 0 || !w.drain())
        return failWith(error, "the MP3 encoder failed");
    if (av_write_trailer(w.format) < 0)
        return failWith(error, "cannot finish the file");
    return true;
}

} // namespace platform::media::ffmpeg
