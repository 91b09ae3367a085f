#include "platform/foundation/Uuid.h"

#include <cstdint>
#include <random>

#include <openssl/rand.h>

namespace platform {

std::string makeUuid()
{
    uint8_t b[16];
    if (RAND_bytes(b, sizeof b) != 1) {
        // The system's entropy source is the fallback; never a fixed value.
        std::random_device rd;
        for (auto& byte : b)
            byte = static_cast<uint8_t>(rd());
    }
    b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x40); // version 4
    b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80); // RFC 4122 variant
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out.push_back('-');
        out.push_back(hex[b[i] >> 4]);
        out.push_back(hex[b[i] & 0xf]);
    }
    return out;
}

} // namespace platform
