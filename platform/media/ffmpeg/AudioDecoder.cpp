/*
 * Turns the bytes of an AudioByteSource into equalised 16-bit stereo at 44.1 kHz, handed piece by
 * piece to a sink. open() must succeed first: it probes the container, opens the one audio stream
 * and its decoder. Each decodeNext() then reads packets until at least one piece came out, passing
 * it through deliverFrame() and runChain(); the resampler and equaliser are built from the first
 * decoded piece, not from the container's header. At the end of the data the decoder and then the
 * resampler are drained. Failures go through fail(), after which decodeNext() delivers nothing
 * more.
 */
#include "platform/media/ffmpeg/AudioDecoder.h"

#include "platform/media/ffmpeg/AvNoNestedOpen.h"

#include "platform/media/EqualizerCascade.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string_view>

namespace platform::media::ffmpeg {

namespace {

// What the probe may read before it must have found a container.
constexpr int kProbeBytes = 256 * 1024;
// A probe score below this is a guess (random bytes that happen to hold a
// frame header), not a container.
constexpr int kMinimumProbeScore = AVPROBE_SCORE_RETRY;
constexpr int kIoBufferBytes = 32 * 1024;
// Pieces in a row that fail to decode before the source counts as broken.
constexpr int kMaxDecodeErrorsInARow = 64;

const std::set<std::string_view>& playableContainers()
{
    static const std::set<std::string_view> names { "mp3", "aac", "mov", "mp4", "m4a", "wav", "ogg", "flac" };
    return names;
}

// FFmpeg names a demuxer by a comma-separated list, such as "mov,mp4,m4a,3gp,3g2,mj2", so each
// piece is looked up and one match is enough. A null name becomes a single empty piece, which
// matches nothing.
bool isPlayableContainer(const char* name)
{
    std::string_view all(name ? name : "");
    size_t start = 0;
    while (start <= all.size()) {
        size_t comma = all.find(',', start);
        auto one = all.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (playableContainers().count(one))
            return true;
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return false;
}

bool isPlayableCodec(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_MP3:
    case AV_CODEC_ID_AAC:
    case AV_CODEC_ID_PCM_S16LE:
    case AV_CODEC_ID_PCM_S16BE:
    case AV_CODEC_ID_PCM_U8:
    case AV_CODEC_ID_PCM_F32LE:
    case AV_CODEC_ID_VORBIS:
    case AV_CODEC_ID_FLAC:
    case AV_CODEC_ID_ALAC:
        return true;
    default:
        return false;
    }
}

constexpr const char* kPlayableDecoders
    = "mp3float,mp3,aac,aac_fixed,pcm_s16le,pcm_s16be,pcm_u8,pcm_f32le,vorbis,flac,alac";

// FFmpeg's read call-back: it must answer the end of the data with AVERROR_EOF rather than 0, so
// the source's 0 and its negative results are mapped to two different codes.
int readPacket(void* opaque, uint8_t* buffer, int size)
{
    auto* source = static_cast<AudioByteSource*>(opaque);
    int n = source->read(buffer, size);
    if (n > 0)
        return n;
    return n == 0 ? AVERROR_EOF : AVERROR(EIO);
}

// FFmpeg's seek call-back. The size query comes first because it moves nothing, so even a source
// that cannot seek may answer it. Relative seeks (SEEK_CUR) are refused.
int64_t seekPacket(void* opaque, int64_t offset, int whence)
{
    auto* source = static_cast<AudioByteSource*>(opaque);
    if (whence & AVSEEK_SIZE)
        return source->size();
    // AVSEEK_FORCE is only a hint added to the mode; left in, it would make the comparisons below
    // fail.
    whence &= ~AVSEEK_FORCE;
    if (!source->seekable())
        return -1;
    if (whence == SEEK_SET)
        return source->seek(offset);
    // An offset from the end is usually negative: size 1000 with offset -128 seeks to 872. Without
    // a known size there is no end to count from.
    if (whence == SEEK_END && source->size() >= 0)
        return source->seek(source->size() + offset);
    return -1;
}

// FFmpeg polls this during blocking work; 1 makes it give up, which lets an aborted source end a
// long open or read.
int interrupted(void* opaque)
{
    return static_cast<AudioByteSource*>(opaque)->aborted() ? 1 : 0;
}

} // namespace

// Owns every FFmpeg object of the decoder, so open() and buildChain() can return at any step and
// leave the cleaning up to the destructor.
struct AudioDecoder::Av {
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int stream = -1;
    int errorsInARow = 0;
    // The song's one resampler, made for the format of its first piece:
    // to 44.1 kHz interleaved float in the song's own channels (at most
    // two), so a mono song is equalised once and spread at the end.
    SwrContext* resampler = nullptr;
    AVChannelLayout inLayout {};
    // With inLayout and inRate, the format the resampler was made for; later pieces are compared
    // with it in deliverFrame().
    int inFormat = -1;
    int inRate = 0;
    int channels = 0;
    std::unique_ptr<EqualizerCascade> equalizer;
    // Reused from piece to piece.
    std::vector<float> resampled;
    std::vector<int16_t> out;

    ~Av()
    {
        swr_free(&resampler);
        av_channel_layout_uninit(&inLayout);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        // The format was opened with custom I/O, so closing it leaves `io` alone. It goes first
        // because it still points to `io`.
        avformat_close_input(&format);
        if (io) {
            // FFmpeg may have replaced the buffer given to it in open(), so the one the context
            // holds now is freed, not the original pointer.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

AudioDecoder::AudioDecoder(AudioByteSource& source, Options options)
    : m_source(source)
    , m_options(std::move(options))
    , m_av(std::make_unique<Av>())
    , m_gains(m_options.bandFrequencies.size(), 0.0)
{
}

AudioDecoder::~AudioDecoder() = default;

// Returns false so that callers can write `return fail(...)`. The first reason is kept, as later
// ones tend to be consequences of it.
bool AudioDecoder::fail(std::string why)
{
    m_failed = true;
    if (m_failure.empty())
        m_failure = std::move(why);
    return false;
}

bool AudioDecoder::open()
{
    // The decoder's own complaints about broken input would only clutter the
    // console; failures are reported through failure().
    static const bool quiet = [] {
        // The log level belongs to the whole FFmpeg library, not to one decoder; the static
        // initialiser sets it only once.
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    if (!m_av->packet || !m_av->frame)
        return fail("out of memory");
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (!buffer)
        return fail("out of memory");
    // There is no write call-back, as the source is only read. Until this call succeeds the buffer
    // is still ours to free; afterwards the context holds it.
    m_av->io = avio_alloc_context(buffer, kIoBufferBytes, 0, &m_source, readPacket, nullptr, seekPacket);
    if (!m_av->io) {
        av_free(buffer);
        return fail("out of memory");
    }
    m_av->io->seekable = m_source.seekable() ? AVIO_SEEKABLE_NORMAL : 0;

    const AVInputFormat* container = nullptr;
    // The probe puts the bytes it read back into the I/O context, so opening the input below
    // starts at the beginning even when the source cannot seek.
    int score = av_probe_input_buffer2(m_av->io, &container, "", nullptr, 0, kProbeBytes);
    if (score < 0 || !container)
        return fail(m_source.failure().empty() ? "not audio" : m_source.failure());
    if (score < kMinimumProbeScore || !isPlayableContainer(container->name))
        return fail("not audio");

    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return fail("out of memory");
    format->pb = m_av->io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->probesize = kProbeBytes;
    format->max_analyze_duration = 5 * AV_TIME_BASE;
    format->interrupt_callback = { interrupted, &m_source };
    format->io_open = avRefuseNestedOpen;
    // Copied with av_strdup because the format context frees the string itself. The list also
    // binds the decoders that avformat_find_stream_info() opens on its own.
    format->codec_whitelist = av_strdup(kPlayableDecoders);
    if (avformat_open_input(&format, "", container, nullptr) < 0)
        return fail(m_source.failure().empty() ? "not audio" : m_source.failure()); // freed by the call
    // Stored only after a successful open: a failed one has already freed the context, and the
    // destructor must not see it.
    m_av->format = format;
    if (avformat_find_stream_info(format, nullptr) < 0)
        return fail("not audio");

    const AVCodec* decoder = nullptr;
    int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    // The codec context made below does not carry the whitelist, so the chosen decoder is checked
    // here by its codec id.
    if (stream < 0 || !decoder || !isPlayableCodec(decoder->id))
        return fail("no audio the app plays");
    m_av->stream = stream;
    AVStream* st = format->streams[stream];
    m_av->codec = avcodec_alloc_context3(decoder);
    if (!m_av->codec || avcodec_parameters_to_context(m_av->codec, st->codecpar) < 0)
        return fail("no audio the app plays");
    m_av->codec->pkt_timebase = st->time_base;
    m_av->codec->thread_count = 1;
    // The header's values come from the file, so absurd ones are turned away before a decoder is
    // opened with them: rates from 1 to 384000 Hz and 1 to 8 channels pass.
    if (m_av->codec->sample_rate <= 0 || m_av->codec->sample_rate > 384000
        || m_av->codec->ch_layout.nb_channels <= 0 || m_av->codec->ch_layout.nb_channels > 8)
        return fail("no audio the app plays");
    if (avcodec_open2(m_av->codec, decoder, nullptr) < 0)
        return fail("no audio the app plays");
    // Tells the demuxer to drop the packets of other streams, such as a cover picture, instead of
    // handing them to decodeNext().
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = static_cast<int>(i) == stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    return true;
}

// FFmpeg counts the duration in microseconds (AV_TIME_BASE per second), so 2500000 gives 2.5. An
// unknown or non-positive one gives 0.
double AudioDecoder::durationSeconds() const
{
    if (!m_av->format || m_av->format->duration == AV_NOPTS_VALUE || m_av->format->duration <= 0)
        return 0;
    return static_cast<double>(m_av->format->duration) / AV_TIME_BASE;
}

// The gain is remembered even before the equaliser exists; buildChain() applies the remembered
// values when it makes it. A band out of range is ignored.
void AudioDecoder::setGain(size_t band, double decibels)
{
    if (band >= m_gains.size() || m_gains[band] == decibels)
        return;
    m_gains[band] = decibels;
    if (m_av->equalizer)
        m_av->equalizer->setGain(band, decibels);
}

bool AudioDecoder::buildChain()
{
    AVFrame* frame = m_av->frame;
    // A layout that gives only a count gets FFmpeg's usual speaker order for it (6 channels become
    // 5.1); without even a count, mono is assumed.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&m_av->inLayout, frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels : 1);
    else if (av_channel_layout_copy(&m_av->inLayout, &frame->ch_layout) < 0)
        return false;
    if (!av_get_sample_fmt_name(static_cast<AVSampleFormat>(frame->format)) || frame->sample_rate <= 0)
        return false;
    m_av->inFormat = frame->format;
    m_av->inRate = frame->sample_rate;
    // Mono stays mono up to the final spread in runChain(); any other count is mixed to kChannels
    // by the resampler.
    m_av->channels = m_av->inLayout.nb_channels == 1 ? 1 : kChannels;
    AVChannelLayout outLayout {};
    av_channel_layout_default(&outLayout, m_av->channels);
    int r = swr_alloc_set_opts2(&m_av->resampler, &outLayout, AV_SAMPLE_FMT_FLT, kSampleRate, &m_av->inLayout,
        static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    if (r < 0 || swr_init(m_av->resampler) < 0)
        return false;

    // The bands work at the output rate in floating point, so that every
    // band lies below the Nyquist frequency whatever the source's rate.
    m_av->equalizer = std::make_unique<EqualizerCascade>(m_options.bandFrequencies, kSampleRate, m_av->channels);
    for (size_t i = 0; i < m_options.bandFrequencies.size(); ++i)
        m_av->equalizer->setGain(i, m_gains[i]);
    m_filterDescription = m_av->equalizer->describe();
    return true;
}

// Takes one decoded piece through resampler, equaliser and 16-bit conversion to the sink. False
// means that a step failed, which sets m_failed, or that the sink wants no more, which does not.
bool AudioDecoder::runChain(const Sink& sink)
{
    // `frame` null flushes what the resampler still holds.
    AVFrame* frame = m_flushing ? nullptr : m_av->frame;
    int inCount = frame ? frame->nb_samples : 0;
    // An upper bound that includes samples held from earlier pieces: 1152 samples at 48 kHz make
    // about 1058 at 44.1 kHz, plus what was held. The true number is what swr_convert() returns.
    int room = swr_get_out_samples(m_av->resampler, inCount);
    if (room < 0)
        return fail("undecodable audio");
    if (room == 0)
        return true;
    const size_t channels = static_cast<size_t>(m_av->channels);
    // The buffers grow but never shrink, so their size says nothing about how much of them is
    // valid; `count` does.
    if (m_av->resampled.size() < static_cast<size_t>(room) * channels)
        m_av->resampled.resize(static_cast<size_t>(room) * channels);
    uint8_t* out[1] = { reinterpret_cast<uint8_t*>(m_av->resampled.data()) };
    int count = swr_convert(m_av->resampler, out, room, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
        inCount);
    if (count < 0)
        return fail("undecodable audio");
    if (count == 0)
        return true;
    const size_t frames = static_cast<size_t>(count);
    m_av->equalizer->process(m_av->resampled.data(), frames);
    if (m_av->out.size() < frames * kChannels)
        m_av->out.resize(frames * kChannels);
    const float* in = m_av->resampled.data();
    int16_t* to = m_av->out.data();
    auto sample = [](float v) {
        // Full scale is 32768, so 0.5 becomes 16384 and -1.0 becomes -32768, while 1.0 would
        // overflow and is held at 32767. Bands boosted past full scale are cut off here too.
        return static_cast<int16_t>(std::clamp(std::lrintf(v * 32768.0F), -32768L, 32767L));
    };
    if (channels == 1) {
        for (size_t f = 0; f < frames; ++f)
            to[2 * f] = to[2 * f + 1] = sample(in[f]);
    } else {
        for (size_t i = 0; i < frames * kChannels; ++i)
            to[i] = sample(in[i]);
    }
    m_framesOut += static_cast<int64_t>(frames);
    return sink(to, frames);
}

// Passes on the frame decodeNext() has just received and releases it on every path, so it is empty
// for the next receive.
bool AudioDecoder::deliverFrame(const Sink& sink)
{
    AVFrame* frame = m_av->frame;
    if (m_options.decodeOnly) {
        // Without a resampler the count is in the source's own rate, not 44.1 kHz, and the sink
        // gets a null pointer instead of samples.
        size_t count = static_cast<size_t>(frame->nb_samples);
        m_framesOut += static_cast<int64_t>(count);
        av_frame_unref(frame);
        return sink(nullptr, count);
    }
    if (!m_av->resampler && !buildChain()) {
        av_frame_unref(frame);
        return fail("cannot set up the equaliser");
    }
    if (frame->format != m_av->inFormat || frame->sample_rate != m_av->inRate
        || frame->ch_layout.nb_channels != m_av->inLayout.nb_channels) {
        // A piece whose format differs from the first (a broken stream):
        // skipped.
        av_frame_unref(frame);
        return ++m_av->errorsInARow <= kMaxDecodeErrorsInARow || fail("undecodable audio");
    }
    // The resampler reads straight from the frame's data, so the frame is released only after the
    // chain has run.
    bool go = runChain(sink);
    av_frame_unref(frame);
    return go;
}

// True once at least one piece was received and handled. False means the end, a failure or a sink
// that stopped; failed() tells a failure from the other two.
bool AudioDecoder::decodeNext(const Sink& sink)
{
    if (m_failed || m_flushed)
        return false;
    bool delivered = false;
    while (!delivered) {
        if (!m_eof) {
            int r = av_read_frame(m_av->format, m_av->packet);
            if (r < 0) {
                // av_read_frame() reports errors and the end alike as negative, so the source is
                // asked first whether it was stopped or broke. Anything else is taken as the end
                // of the data.
                if (m_source.aborted())
                    return fail("stopped");
                if (!m_source.failure().empty())
                    return fail(m_source.failure());
                m_eof = true;
                // A null packet switches the decoder to draining, so that the pieces it still
                // holds come out below.
                avcodec_send_packet(m_av->codec, nullptr);
            } else {
                bool ours = m_av->packet->stream_index == m_av->stream;
                int sent = ours ? avcodec_send_packet(m_av->codec, m_av->packet) : 0;
                av_packet_unref(m_av->packet);
                // Single broken packets are passed over: 64 errors in a row are borne and the 65th
                // fails. Any decoded piece sets the count back to 0.
                if (sent < 0 && sent != AVERROR(EAGAIN) && ++m_av->errorsInARow > kMaxDecodeErrorsInARow)
                    return fail("undecodable audio");
            }
        }
        // One packet may give several pieces or none. Receiving until EAGAIN also makes room in
        // the decoder for the next packet.
        for (;;) {
            int r = avcodec_receive_frame(m_av->codec, m_av->frame);
            if (r == AVERROR(EAGAIN))
                break;
            if (r == AVERROR_EOF) {
                if (!m_eof)
                    break;
                // The decoder is drained: so is the resampler.
                if (m_av->resampler) {
                    // Makes runChain() pass no input, which brings out the tail the resampler
                    // holds back. In decodeOnly mode there is no resampler and nothing to flush.
                    m_flushing = true;
                    runChain(sink);
                }
                m_flushed = true;
                // Data that ended without a single sample counts as a failure, not as an empty
                // song.
                if (m_framesOut == 0)
                    return fail("not audio");
                return false;
            }
            if (r < 0) {
                if (++m_av->errorsInARow > kMaxDecodeErrorsInARow)
                    return fail("undecodable audio");
                // While draining there is no further packet to fetch, so the decoder is asked
                // again at once; the error limit keeps this from going on for ever.
                if (m_eof)
                    continue;
                break;
            }
            m_av->errorsInARow = 0;
            delivered = true;
            if (!deliverFrame(sink))
                return false;
        }
    }
    return true;
}

} // namespace platform::media::ffmpeg
