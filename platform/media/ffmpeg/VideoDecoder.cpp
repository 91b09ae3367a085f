/*
 * Decodes the video stream of a local file into BGRA pictures with times in seconds. open
 * restricts what the library may read, picks the stream and works out size, turn, duration and
 * rate. next then moves packets from the demuxer to the decoder until a picture comes out, and
 * convert scales it and gives it a time. frameAt is a loop over next, so reading only moves
 * forward. After fail has set m_failed, next returns null.
 */
#include "platform/media/ffmpeg/VideoDecoder.h"

#include "platform/media/ffmpeg/AvNoNestedOpen.h"

extern "C" {
#include <libavutil/log.h>
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform::media::ffmpeg {

namespace {

constexpr int kMaxSide = 4096;
// Probing reads at most this much before it must know the streams.
constexpr int64_t kVideoProbeBytes = 2 * 1024 * 1024;
// A file whose packets keep failing to decode is given up after these.
constexpr int kMaxBadPackets = 64;
// The containers of the app's videos: MP4/QuickTime, and MPEG-TS.
constexpr const char* kPlayableContainers = "mov,mp4,m4a,3gp,3g2,mj2,mpegts";

} // namespace

// State of one open file. The badPackets count covers both packets the decoder refuses and
// pictures convert rejects, and good ones do not reset it.
struct VideoDecoder::Av {
    AVIOContext* io = nullptr; // the file, opened here (the format does not close it)
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int stream = -1;
    AVRational timeBase { 1, 1 };
    int64_t startPts = 0;
    int badPackets = 0;

    ~Av()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        // The format still points to io, so it is closed before the file underneath it.
        avformat_close_input(&format);
        avio_closep(&io);
    }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::fail(std::string why)
{
    m_failed = true;
    m_failure = std::move(why);
    return false;
}

// Gives the clockwise turn as 0, 90, 180 or 270. The library reports counter-clockwise degrees: 90
// becomes -90, then 270. An angle more than half a degree from a quarter turn, such as 45, counts
// as 0, as does a matrix without a finite angle.
int VideoDecoder::rotationOfMatrix(const int32_t* matrix)
{
    double counterClockwise = av_display_rotation_get(matrix);
    if (!std::isfinite(counterClockwise))
        return 0;
    double clockwise = std::fmod(-counterClockwise, 360.0);
    if (clockwise < 0)
        clockwise += 360.0;
    double quarter = std::round(clockwise / 90.0) * 90.0;
    if (std::fabs(clockwise - quarter) > 0.5)
        return 0;
    // The remainder matters just below a full turn: 359.8 rounds to 360 and has to come out as 0.
    return static_cast<int>(quarter) % 360;
}

bool VideoDecoder::open(const std::filesystem::path& file)
{
    // The library reports only errors (the encoders' statistics are noise).
    av_log_set_level(AV_LOG_ERROR);
    m_av = std::make_unique<Av>();
    if (!m_av->packet || !m_av->frame)
        return fail("out of memory");
    // The one file is opened here; the library opens nothing else: no
    // protocol, no file a playlist or a container's reference names (a
    // downloaded playlist could name any file of the phone), and only the
    // containers the app plays.
    AVDictionary* ioOptions = nullptr;
    av_dict_set(&ioOptions, "protocol_whitelist", "file", 0);
    int opened = avio_open2(&m_av->io, file.c_str(), AVIO_FLAG_READ, nullptr, &ioOptions);
    av_dict_free(&ioOptions);
    if (opened < 0 || !m_av->io)
        return fail("not a video file");
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return fail("out of memory");
    format->pb = m_av->io;
    // Tells the library that io belongs to the caller, so closing the format leaves it to the
    // destructor of Av.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = avRefuseNestedOpen;
    // The context frees these strings itself, so they must be allocated copies.
    format->format_whitelist = av_strdup(kPlayableContainers);
    format->protocol_whitelist = av_strdup("file");
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "probesize", kVideoProbeBytes, 0);
    // The context stays in a local until opening succeeds, so m_av never holds a pointer that the
    // library has already freed.
    int r = avformat_open_input(&format, file.c_str(), nullptr, &options); // frees the context on failure
    av_dict_free(&options);
    if (r < 0)
        return fail("not a video file");
    m_av->format = format;
    m_av->format->max_analyze_duration = 5 * AV_TIME_BASE;
    // Probing decodes on one thread, as playing does: a decoder thread
    // holds pictures of the stream's whole size of its own.
    std::vector<AVDictionary*> streamOptions(m_av->format->nb_streams, nullptr);
    for (auto& o : streamOptions)
        av_dict_set(&o, "threads", "1", 0);
    int found = avformat_find_stream_info(m_av->format, streamOptions.empty() ? nullptr : streamOptions.data());
    for (auto& o : streamOptions)
        av_dict_free(&o);
    if (found < 0)
        return fail("unreadable streams");
    const AVCodec* decoder = nullptr;
    // With no stream preferred, the library makes the choice, which need not be the first video
    // stream, and also supplies the decoder.
    m_av->stream = av_find_best_stream(m_av->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (m_av->stream < 0 || !decoder)
        return fail("no video stream");
    AVStream* stream = m_av->format->streams[m_av->stream];
    // Lets the demuxer skip the other streams' packets; next still checks the stream index.
    for (unsigned i = 0; i < m_av->format->nb_streams; ++i) {
        if (static_cast<int>(i) != m_av->stream)
            m_av->format->streams[i]->discard = AVDISCARD_ALL;
    }
    m_av->codec = avcodec_alloc_context3(decoder);
    if (!m_av->codec || avcodec_parameters_to_context(m_av->codec, stream->codecpar) < 0)
        return fail("out of memory");
    m_av->codec->thread_count = 1;
    if (avcodec_open2(m_av->codec, decoder, nullptr) < 0)
        return fail("no decoder");
    m_width = m_av->codec->width;
    m_height = m_av->codec->height;
    if (m_width <= 0 || m_height <= 0 || m_width > kMaxSide || m_height > kMaxSide)
        return fail("unsupported picture size");
    m_av->timeBase = stream->time_base.den > 0 && stream->time_base.num > 0 ? stream->time_base : AVRational { 1, 90000 };
    // Some streams do not start at 0. With ticks of 1/90000 and a start of 90000, a picture at
    // 135000 is shown at 0.5 s.
    m_av->startPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    size_t sideSize = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &sideSize);
    if (matrix && sideSize >= 9 * sizeof(int32_t)) {
        int32_t values[9];
        // The side data is a plain byte buffer, so it is copied rather than read through a cast
        // pointer.
        std::memcpy(values, matrix, sizeof values);
        m_rotation = rotationOfMatrix(values);
    }
    // The stream's own duration is preferred to the container's, which may cover a longer sound
    // track; 0 means unknown.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        m_duration = static_cast<double>(stream->duration) * av_q2d(m_av->timeBase);
    else if (m_av->format->duration > 0)
        m_duration = static_cast<double>(m_av->format->duration) / AV_TIME_BASE;
    if (!std::isfinite(m_duration) || m_duration < 0)
        m_duration = 0;
    AVRational rate = stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0 ? stream->avg_frame_rate
                                                                                      : stream->r_frame_rate;
    m_frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    // convert divides by this rate when a picture has no timestamp, so it must end up finite and
    // above 0.
    if (!std::isfinite(m_frameRate) || m_frameRate <= 0 || m_frameRate > 240)
        m_frameRate = 30;
    return true;
}

// The limit applies to the picture as shown, after its turn, and takes effect from the next
// converted picture.
void VideoDecoder::setMaxFrameSize(int width, int height)
{
    // The front hands over a size it has checked: both above 0, or 0 x 0.
    m_maxWidth = width;
    m_maxHeight = height;
}

// Makes a BGRA copy of the decoded frame, or returns null if its size differs from the one open
// checked or scaling fails. Pixels are not turned; the angle travels with the picture.
VideoFramePtr VideoDecoder::convert()
{
    AVFrame* f = m_av->frame;
    if (f->width != m_width || f->height != m_height || f->format < 0)
        return nullptr;
    // The scaler goes straight to the size shown: a large stream never
    // costs its whole size in BGRA.
    int outWidth = m_width;
    int outHeight = m_height;
    if (m_maxWidth > 0) {
        // The limit is swapped for a quarter turn because scaling happens before it. A 1920 x 1080
        // stream turned by 90 with a limit of 540 x 960 is held to 960 x 540, a scale of 0.5.
        bool turned = m_rotation == 90 || m_rotation == 270;
        double maxW = turned ? m_maxHeight : m_maxWidth;
        double maxH = turned ? m_maxWidth : m_maxHeight;
        // The 1.0 keeps small pictures from being enlarged, and taking the smallest factor keeps
        // the proportions.
        double scale = std::min({ 1.0, maxW / m_width, maxH / m_height });
        if (scale < 1.0) {
            outWidth = std::max(1, static_cast<int>(std::lround(m_width * scale)));
            outHeight = std::max(1, static_cast<int>(std::lround(m_height * scale)));
        }
    }
    // The scaler is rebuilt only when a size or the pixel format changes.
    m_av->scaler = sws_getCachedContext(m_av->scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format),
        outWidth, outHeight, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_av->scaler)
        return nullptr;
    auto out = std::make_shared<VideoFrame>();
    out->width = outWidth;
    out->height = outHeight;
    out->stride = outWidth * 4;
    out->rotation = m_rotation;
    out->bgra.resize(static_cast<size_t>(out->stride) * static_cast<size_t>(outHeight));
    uint8_t* planes[4] = { out->bgra.data(), nullptr, nullptr, nullptr };
    int strides[4] = { out->stride, 0, 0, 0 };
    if (sws_scale(m_av->scaler, f->data, f->linesize, 0, f->height, planes, strides) != outHeight)
        return nullptr;
    int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    // Without a timestamp the picture's number stands in: 15 pictures out at 30 a second gives 0.5
    // s.
    double seconds = pts == AV_NOPTS_VALUE ? static_cast<double>(m_framesOut) / m_frameRate
                                           : static_cast<double>(pts - m_av->startPts) * av_q2d(m_av->timeBase);
    out->seconds = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    ++m_framesOut;
    return out;
}

// Asks the decoder for a picture first and feeds it only on EAGAIN, one packet at a time. Null
// means the end or a failure, which failed() tells apart.
VideoFramePtr VideoDecoder::next()
{
    if (!m_av || !m_av->codec || m_failed)
        return nullptr;
    for (;;) {
        int r = avcodec_receive_frame(m_av->codec, m_av->frame);
        if (r >= 0) {
            auto out = convert();
            av_frame_unref(m_av->frame);
            if (out)
                return out;
            // A rejected picture is skipped; the 65th bad one ends decoding, which keeps a damaged
            // file from being read on without result.
            if (++m_av->badPackets > kMaxBadPackets) {
                fail("undecodable pictures");
                return nullptr;
            }
            continue;
        }
        // Reached once the flushed decoder is empty. A stream that gave no picture at all counts
        // as a failure, not as a normal end.
        if (r == AVERROR_EOF) {
            if (m_framesOut == 0)
                fail("no picture decoded");
            return nullptr;
        }
        if (r != AVERROR(EAGAIN)) {
            fail("decoding failed");
            return nullptr;
        }
        if (m_flushed)
            return nullptr;
        // Feed the next packet of the stream, or flush at the end.
        for (;;) {
            if (m_eof) {
                // A null packet starts draining: the decoder then returns the pictures it was
                // holding back for reordering.
                avcodec_send_packet(m_av->codec, nullptr);
                m_flushed = true;
                break;
            }
            int read = av_read_frame(m_av->format, m_av->packet);
            if (read < 0) {
                m_eof = true;
                continue;
            }
            bool ours = m_av->packet->stream_index == m_av->stream;
            int sent = ours ? avcodec_send_packet(m_av->codec, m_av->packet) : 0;
            // The decoder keeps its own reference, so the packet can be reused for the next read.
            av_packet_unref(m_av->packet);
            if (!ours)
                continue;
            if (sent < 0 && sent != AVERROR(EAGAIN) && ++m_av->badPackets > kMaxBadPackets) {
                fail("undecodable packets");
                return nullptr;
            }
            break;
        }
    }
}

// Returns the first picture at or after the given time, counted from the current position. With
// pictures at 0, 0.033 and 0.067 s, asking for 0.05 gives the third. Past the end it returns the
// last picture this call decoded, or null if there was none.
VideoFramePtr VideoDecoder::frameAt(double seconds)
{
    VideoFramePtr last;
    while (auto frame = next()) {
        last = frame;
        // The small margin keeps rounding in the tick conversion from skipping a picture that lies
        // exactly at the time asked for.
        if (frame->seconds + 1e-6 >= seconds)
            return frame;
    }
    return last;
}

} // namespace platform::media::ffmpeg
