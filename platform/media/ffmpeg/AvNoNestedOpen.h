#pragma once
// The FFmpeg open call-back of a format that may open no further file or
// address (a playlist's segments, a container's references): everything
// comes from the one input the caller opened. Set as AVFormatContext's
// io_open; the song and video decoders both use it.
extern "C" {
#include <libavformat/avformat.h>
}

namespace platform::media {

inline int avRefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

} // namespace platform::media
