// The audio decoder of the music player, on any bytes: as a file (its length
// known, seekable) and as a stream (with and without a length).
//
// Holds: every input ends either refused or failed (the player's error
// state) or decoded to one end, within a bounded amount of audio, and the
// decoder never reads past the input.
#include "fuzz/FuzzSupport.h"
#include "platform/media/AudioDecoder.h"
#include "platform/media/MemoryByteSource.h"

#include <string>
#include <vector>

using namespace platform::media;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<double> bands { 50, 100, 200, 400, 800, 1600, 2600, 16000 };
    std::string bytes(fuzzsupport::bytes(data, size));
    for (bool lengthKnown : { true, false }) {
        MemoryByteSource source(bytes, lengthKnown);
        AudioDecoder decoder(source, { bands, false });
        if (!decoder.open()) {
            FUZZ_CHECK(decoder.failed());
            continue;
        }
        FUZZ_CHECK(decoder.durationSeconds() >= 0);
        int64_t frames = 0;
        bool shapeOk = true;
        while (decoder.decodeNext([&](const int16_t* samples, size_t count) {
            shapeOk = shapeOk && samples != nullptr;
            frames += static_cast<int64_t>(count);
            return true;
        })) {
            // The most audio a byte can stand for, with room for the
            // decoder's own delay: a loop that never ends breaks this.
            FUZZ_CHECK(frames <= 4096 * static_cast<int64_t>(size) + 10 * AudioDecoder::kSampleRate);
        }
        FUZZ_CHECK(shapeOk);
        FUZZ_CHECK(decoder.failed() || frames > 0);
        FUZZ_CHECK(frames == decoder.framesDecoded());
        // Once ended, it stays ended.
        FUZZ_CHECK(!decoder.decodeNext([](const int16_t*, size_t) { return true; }));
    }
    return 0;
}
