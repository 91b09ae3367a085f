#pragma once
// Inside the media library only: moves every packet an encoder has ready
// into its stream of an output file, in the stream's time base.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace platform::media::ffmpeg {

// False when the encoder or the writer failed.
inline bool drainEncoder(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, AVPacket* packet)
{
    for (;;) {
        int r = avcodec_receive_packet(codec, packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            return false;
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(format, packet) < 0)
            return false;
    }
}

} // namespace platform::media::ffmpeg
