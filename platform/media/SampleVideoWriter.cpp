#include "platform/media/SampleVideoWriter.h"

#include "platform/media/GeneratedSource.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/VideoThumbnail.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <fstream>
#include <cmath>
#include <vector>

namespace platform::media {

bool SampleVideoWriter::write(const std::filesystem::path& file, const Clip& clip, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    auto pictures = GeneratedSource::pictures("testsrc2", clip.width, clip.height, clip.framesPerSecond);
    auto tone = clip.audio ? GeneratedSource::tone(523.25) : nullptr;
    if (!pictures || (clip.audio && !tone))
        return fail("the pattern generator failed");
    MovieWriter writer;
    MovieWriter::Options options;
    options.width = clip.width;
    options.height = clip.height;
    options.framesPerSecond = clip.framesPerSecond;
    options.audio = clip.audio;
    options.rotation = clip.rotation;
    if (!writer.open(file, options))
        return fail(writer.failure());
    auto frames = static_cast<int64_t>(std::llround(clip.seconds * clip.framesPerSecond));
    std::vector<float> samples;
    size_t samplesPerFrame = MovieWriter::kSampleRate / static_cast<size_t>(clip.framesPerSecond);
    for (int64_t i = 0; i < frames; ++i) {
        auto frame = pictures->nextFrame();
        if (!frame || !writer.writeVideo(*frame))
            return fail(writer.failure().empty() ? "the pattern generator failed" : writer.failure());
        if (tone) {
            while (samples.size() < samplesPerFrame) {
                if (!tone->nextSamples(samples))
                    return fail("the tone generator failed");
            }
            if (!writer.writeAudio(samples.data(), samplesPerFrame))
                return fail(writer.failure());
            samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(samplesPerFrame));
        }
    }
    if (!writer.finish())
        return fail(writer.failure());
    return true;
}

std::filesystem::path SampleVideoWriter::cachedClip(const std::filesystem::path& folder, const Clip& clip)
{
    auto file = folder
        / (std::to_string(clip.width) + "x" + std::to_string(clip.height) + "-"
            + std::to_string(std::llround(clip.seconds * 1000)) + "ms-" + std::to_string(clip.framesPerSecond) + "fps-r"
            + std::to_string(clip.rotation) + (clip.audio ? "" : "-mute") + ".mp4");
    std::error_code ec;
    if (std::filesystem::exists(file, ec))
        return file;
    std::filesystem::create_directories(folder, ec);
    return write(file, clip) ? file : std::filesystem::path();
}

bool SampleVideoWriter::writeStill(const std::filesystem::path& video, const std::filesystem::path& jpeg,
    std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    auto still = VideoThumbnail::frameOfVideo(video);
    if (!still)
        return fail("no picture in the video");
    const AVCodec* mjpeg = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!mjpeg)
        return fail("no JPEG encoder");
    AVCodecContext* codec = avcodec_alloc_context3(mjpeg);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool ok = codec && frame && packet;
    if (ok) {
        codec->width = still->width;
        codec->height = still->height;
        codec->pix_fmt = AV_PIX_FMT_YUVJ420P;
        codec->time_base = { 1, 25 };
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
        ok = scaler && sws_scale(scaler, source, stride, 0, still->height, frame->data, frame->linesize) == still->height;
        sws_freeContext(scaler);
    }
    ok = ok && avcodec_send_frame(codec, frame) >= 0 && avcodec_receive_packet(codec, packet) >= 0;
    if (ok) {
        std::ofstream out(jpeg, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(packet->data), packet->size);
        ok = out.good();
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    return ok ? true : fail("the JPEG encoder failed");
}

} // namespace platform::media
