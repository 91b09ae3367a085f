/*
 * Hands out FFmpeg's decoders, encoders and generators through the MediaBackend interface. Nearly
 * every method only forwards to a class of this namespace; writeJpeg() does its own work,
 * converting one BGRA picture and encoding it with FFmpeg's MJPEG encoder. The exported C function
 * at the end gives the loading library the one Backend object.
 */
#include "platform/media/ffmpeg/Backend.h"

#include "platform/media/ffmpeg/AudioDecoder.h"
#include "platform/media/ffmpeg/GeneratedSource.h"
#include "platform/media/ffmpeg/MovieWriter.h"
#include "platform/media/ffmpeg/SampleSongWriter.h"
#include "platform/media/ffmpeg/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <fstream>

namespace platform::media::ffmpeg {

std::unique_ptr<platform::media::AudioDecoder::Engine> Backend::makeAudioDecoder(AudioByteSource& source,
    const platform::media::AudioDecoder::Options& options)
{
    return std::make_unique<AudioDecoder>(source, options);
}

std::unique_ptr<platform::media::VideoDecoder::Engine> Backend::makeVideoDecoder()
{
    return std::make_unique<VideoDecoder>();
}

int Backend::rotationOfMatrix(const int32_t* matrix)
{
    return VideoDecoder::rotationOfMatrix(matrix);
}

std::unique_ptr<platform::media::MovieWriter::Engine> Backend::makeMovieWriter()
{
    return std::make_unique<MovieWriter>();
}

std::unique_ptr<platform::media::GeneratedSource::Engine> Backend::makePictures(const std::string& pattern, int width,
    int height, int framesPerSecond)
{
    return GeneratedSource::pictures(pattern, width, height, framesPerSecond);
}

std::unique_ptr<platform::media::GeneratedSource::Engine> Backend::makeTone(double frequency)
{
    return GeneratedSource::tone(frequency);
}

bool Backend::writeMp3(const std::filesystem::path& file,
    const std::vector<platform::media::SampleSongWriter::Note>& notes, std::string* error)
{
    return SampleSongWriter::writeMp3(file, notes, error);
}

// Writes the pixels as they are stored; the picture's rotation is not applied. `error` may be
// null.
bool Backend::writeJpeg(const VideoFrame& picture, const std::filesystem::path& jpeg, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    const VideoFrame* still = &picture;
    const AVCodec* mjpeg = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!mjpeg)
        return fail("no JPEG encoder");
    AVCodecContext* codec = avcodec_alloc_context3(mjpeg);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    // From here on each step runs only while `ok` holds, so all paths reach the one cleanup at the
    // end; FFmpeg's free functions accept null pointers.
    bool ok = codec && frame && packet;
    if (ok) {
        codec->width = still->width;
        codec->height = still->height;
        codec->pix_fmt = AV_PIX_FMT_YUVJ420P;
        codec->time_base = { 1, 25 };
        // Asks for a fixed quantiser instead of a bit rate. The quality is in FFmpeg's lambda
        // units, 118 to a step, so step 3 is 354; the frame carries the same value.
        codec->flags |= AV_CODEC_FLAG_QSCALE;
        codec->global_quality = FF_QP2LAMBDA * 3;
        frame->format = codec->pix_fmt;
        frame->width = still->width;
        frame->height = still->height;
        frame->quality = codec->global_quality;
        ok = avcodec_open2(codec, mjpeg, nullptr) >= 0 && av_frame_get_buffer(frame, 0) >= 0;
    }
    if (ok) {
        SwsContext* scaler = sws_getContext(still->width, still->height, AV_PIX_FMT_BGRA, still->width, still->height,
            AV_PIX_FMT_YUVJ420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        const uint8_t* source[4] = { still->bgra.data(), nullptr, nullptr, nullptr };
        int stride[4] = { still->stride, 0, 0, 0 };
        // The size stays the same and only the pixel format changes, so the scaler must return
        // exactly the picture's height in rows; fewer counts as a failure.
        ok = scaler && sws_scale(scaler, source, stride, 0, still->height, frame->data, frame->linesize) == still->height;
        sws_freeContext(scaler);
    }
    // One picture gives one packet without flushing the encoder, and that packet is a complete
    // JPEG file.
    ok = ok && avcodec_send_frame(codec, frame) >= 0 && avcodec_receive_packet(codec, packet) >= 0;
    if (ok) {
        // Opened only after the encoding succeeded, so a failure before this leaves an existing
        // file untouched.
        std::ofstream out(jpeg, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(packet->data), packet->size);
        ok = out.good();
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    return ok ? true : fail("the JPEG encoder failed");
}

} // namespace platform::media::ffmpeg

// C linkage keeps the name unmangled, so that it can be looked up by its plain text after loading;
// renaming it would break that lookup.
extern "C" __attribute__((visibility("default"))) platform::media::MediaBackend* zavo_media_backend_v2()
{
    // Made on the first call and never deleted: each call returns the same object, and no
    // destructor runs at exit while something may still use it.
    static auto* backend = new platform::media::ffmpeg::Backend;
    return backend;
}
