/*
 * Turns BGRA pictures and mono float samples into one MP4 file. A caller runs open, then
 * writeVideo and writeAudio, then finish, which drains the encoders and writes the trailer.
 * Pictures pass through the scaler to the H.264 encoder, while samples wait in m_pending until a
 * whole AAC frame is there. Both paths borrow the same AVFrame and AVPacket, so they cannot
 * overlap. A failure goes through fail, which clears m_open, and writes then return false until
 * another open succeeds.
 */
#include "platform/media/ffmpeg/MovieWriter.h"

#include "platform/media/ffmpeg/EncoderDrain.h"

extern "C" {
#include <libavutil/log.h>
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace platform::media::ffmpeg {

// Owns the library objects of one file. The pointers start out null so that the destructor can run
// after open has stopped at an early step.
struct MovieWriter::Av {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();

    ~Av()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        // avformat_free_context does not close the output, so the file is closed first, while
        // format->pb can still be reached.
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    bool drain(AVCodecContext* codec, AVStream* stream) { return drainEncoder(format, codec, stream, packet); }
};

MovieWriter::MovieWriter() = default;

MovieWriter::~MovieWriter() = default;

// Returns false so that a caller can report and leave in one statement. The library objects stay
// until the next open or the destructor.
bool MovieWriter::fail(std::string why)
{
    m_failure = std::move(why);
    m_open = false;
    return false;
}

bool MovieWriter::open(const std::filesystem::path& file, const Options& options)
{
    // The library reports only errors (the encoders' statistics are noise).
    av_log_set_level(AV_LOG_ERROR);
    m_options = options;
    // Replacing Av closes a file left from an earlier open, and the counters restart so that
    // timestamps begin at 0.
    m_av = std::make_unique<Av>();
    m_frames = 0;
    m_samples = 0;
    m_pending.clear();
    if (!m_av->packet || !m_av->frame)
        return fail("out of memory");
    // YUV 4:2:0 stores colour at half the width and height, so both sides must be even: 1280 x 720
    // has colour planes of 640 x 360.
    if (options.width <= 0 || options.height <= 0 || options.width % 2 || options.height % 2
        || options.framesPerSecond <= 0)
        return fail("unsupported picture size");
    if (avformat_alloc_output_context2(&m_av->format, nullptr, "mp4", file.c_str()) < 0 || !m_av->format)
        return fail("no MP4 writer");
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264)
        h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!h264)
        return fail("no H.264 encoder");
    m_av->video = avcodec_alloc_context3(h264);
    m_av->videoStream = avformat_new_stream(m_av->format, nullptr);
    if (!m_av->video || !m_av->videoStream)
        return fail("out of memory");
    AVCodecContext* v = m_av->video;
    v->width = options.width;
    v->height = options.height;
    v->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, so writeVideo can use a plain counter as timestamp: at 30 frames a
    // second, pts 45 is 1.5 s.
    v->time_base = { 1, options.framesPerSecond };
    v->framerate = { options.framesPerSecond, 1 };
    v->bit_rate = options.bitRate;
    // At most two seconds lie between key pictures, 60 pictures at 30 a second.
    v->gop_size = options.framesPerSecond * 2;
    v->max_b_frames = 0;
    v->thread_count = 1;
    // MP4 keeps the codec's parameter sets in the file header. The flag has to be set before
    // avcodec_open2, which produces the extradata that is then copied into codecpar.
    if (m_av->format->oformat->flags & AVFMT_GLOBALHEADER)
        v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* codecOptions = nullptr;
    av_dict_set(&codecOptions, "preset", "veryfast", 0);
    av_dict_set(&codecOptions, "tune", "zerolatency", 0);
    int opened = avcodec_open2(v, h264, &codecOptions);
    av_dict_free(&codecOptions);
    if (opened < 0 || avcodec_parameters_from_context(m_av->videoStream->codecpar, v) < 0)
        return fail("the H.264 encoder refused the format");
    m_av->videoStream->time_base = v->time_base;
    m_av->videoStream->avg_frame_rate = v->framerate;
    // Whole turns such as 0 or 360 need no matrix.
    if (options.rotation % 360 != 0) {
        auto* matrix = reinterpret_cast<int32_t*>(
            av_stream_new_side_data(m_av->videoStream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        if (!matrix)
            return fail("out of memory");
        // Written as phones tag a turned recording: read back, the angle
        // is the clockwise turn a player applies.
        av_display_rotation_set(matrix, static_cast<double>(options.rotation));
    }
    if (options.audio) {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac)
            return fail("no AAC encoder");
        m_av->audio = avcodec_alloc_context3(aac);
        m_av->audioStream = avformat_new_stream(m_av->format, nullptr);
        if (!m_av->audio || !m_av->audioStream)
            return fail("out of memory");
        AVCodecContext* a = m_av->audio;
        a->sample_fmt = AV_SAMPLE_FMT_FLTP;
        a->sample_rate = kSampleRate;
        av_channel_layout_default(&a->ch_layout, 1);
        a->bit_rate = 64000;
        a->time_base = { 1, kSampleRate };
        if (m_av->format->oformat->flags & AVFMT_GLOBALHEADER)
            a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(a, aac, nullptr) < 0 || avcodec_parameters_from_context(m_av->audioStream->codecpar, a) < 0)
            return fail("the AAC encoder refused the format");
        m_av->audioStream->time_base = a->time_base;
    }
    // The file is created only after the encoders have accepted their settings, so a refused
    // format does not touch a file already at this path.
    if (avio_open(&m_av->format->pb, file.c_str(), AVIO_FLAG_WRITE) < 0)
        return fail("cannot write the file");
    if (avformat_write_header(m_av->format, nullptr) < 0)
        return fail("cannot write the header");
    m_open = true;
    return true;
}

bool MovieWriter::writeVideo(const VideoFrame& frame)
{
    if (!m_open)
        return false;
    if (frame.width != m_options.width || frame.height != m_options.height
        || frame.bgra.size() < static_cast<size_t>(frame.stride) * static_cast<size_t>(frame.height))
        return fail("a picture of another size");
    AVCodecContext* v = m_av->video;
    m_av->scaler = sws_getCachedContext(m_av->scaler, frame.width, frame.height, AV_PIX_FMT_BGRA, v->width, v->height,
        AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // The frame was unreferenced after its last use, so its format and size are set anew before
    // av_frame_get_buffer allocates the planes.
    AVFrame* f = m_av->frame;
    f->format = v->pix_fmt;
    f->width = v->width;
    f->height = v->height;
    if (!m_av->scaler || av_frame_get_buffer(f, 0) < 0)
        return fail("out of memory");
    const uint8_t* source[4] = { frame.bgra.data(), nullptr, nullptr, nullptr };
    int sourceStride[4] = { frame.stride, 0, 0, 0 };
    sws_scale(m_av->scaler, source, sourceStride, 0, frame.height, f->data, f->linesize);
    f->pts = m_frames++;
    // The encoder takes its own reference to the picture, so the frame can be released straight
    // after.
    bool ok = avcodec_send_frame(v, f) >= 0 && m_av->drain(v, m_av->videoStream);
    av_frame_unref(f);
    return ok ? true : fail("the H.264 encoder failed");
}

// Moves the first count samples of m_pending into one AAC frame; the caller makes sure that at
// least that many are waiting.
bool MovieWriter::encodeAudioFrame(size_t count)
{
    AVCodecContext* a = m_av->audio;
    AVFrame* f = m_av->frame;
    f->nb_samples = static_cast<int>(count);
    f->format = a->sample_fmt;
    f->sample_rate = kSampleRate;
    av_channel_layout_copy(&f->ch_layout, &a->ch_layout);
    if (av_frame_get_buffer(f, 0) < 0)
        return fail("out of memory");
    // Mono planar float has a single plane, so one copy fills the frame.
    std::memcpy(f->data[0], m_pending.data(), count * sizeof(float));
    // Audio timestamps count samples: with frames of 1024 they run 0, 1024, 2048.
    f->pts = m_samples;
    m_samples += static_cast<int64_t>(count);
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(count));
    bool ok = avcodec_send_frame(a, f) >= 0 && m_av->drain(a, m_av->audioStream);
    av_frame_unref(f);
    return ok ? true : fail("the AAC encoder failed");
}

bool MovieWriter::writeAudio(const float* samples, size_t count)
{
    if (!m_open)
        return false;
    // A movie opened without sound accepts samples and drops them, so callers need no special
    // case.
    if (!m_av->audio)
        return true;
    m_pending.insert(m_pending.end(), samples, samples + count);
    // The encoder wants full frames until the last one. With a frame size of 1024, 2500 waiting
    // samples give two frames and leave 452 for the next call.
    auto frameSize = static_cast<size_t>(m_av->audio->frame_size > 0 ? m_av->audio->frame_size : 1024);
    while (m_pending.size() >= frameSize) {
        if (!encodeAudioFrame(frameSize))
            return false;
    }
    return true;
}

bool MovieWriter::finish()
{
    if (!m_open)
        return false;
    // The short rest has to go in before the flush, since an encoder takes no frames after the
    // null one.
    if (m_av->audio && !m_pending.empty() && !encodeAudioFrame(m_pending.size()))
        return false;
    if (avcodec_send_frame(m_av->video, nullptr) < 0 || !m_av->drain(m_av->video, m_av->videoStream))
        return fail("the H.264 encoder failed");
    if (m_av->audio && (avcodec_send_frame(m_av->audio, nullptr) < 0 || !m_av->drain(m_av->audio, m_av->audioStream)))
        return fail("the AAC encoder failed");
    // The trailer comes after both drains because it indexes the packets written so far.
    if (av_write_trailer(m_av->format) < 0)
        return fail("cannot finish the file");
    m_open = false;
    // Dropping Av closes the file; m_frames stays, so framesWritten still answers.
    m_av.reset();
    return true;
}

} // namespace platform::media::ffmpeg
