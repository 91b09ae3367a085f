/*
 * Wraps libcrypto's one-shot digest calls and its Base64 coders for bytes held in strings. Both
 * digests are written into a fixed buffer and then spelled out as hex by one shared helper.
 * Failure is reported by value: an empty string from the digests and the encoder, nullopt from the
 * decoder.
 */
#include "platform/foundation/Digest.h"

#include <memory>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace platform {

namespace {
std::string lowerHex(const unsigned char* digest, unsigned int size)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        // High half first, so the byte 0x0a becomes "0a" and each byte keeps its two digits.
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0xf]);
    }
    return out;
}
} // namespace

std::string md5Hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // An empty result can only mean failure, as even empty input has a 32-digit digest.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1)
        return {};
    return lowerHex(digest, size);
}

std::string hmacSha256Hex(std::string_view key, std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(bytes.data()),
            bytes.size(), digest, &size))
        return {};
    return lowerHex(digest, size);
}

bool sameText(std::string_view a, std::string_view b)
{
    // The sizes must match first, because CRYPTO_memcmp reads a.size() bytes from both sides; it
    // goes through them all even after a difference.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string base64Encode(std::string_view bytes)
{
    // Four characters for every three bytes or part of three, plus one for the zero byte
    // EVP_EncodeBlock writes at the end. Four bytes need 4 * 2 + 1 = 9, and the resize below cuts
    // that to 8.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    // EVP_EncodeBlock never wraps lines, unlike the EVP_Encode* stream calls.
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

std::optional<std::string> base64Decode(std::string_view text)
{
    // The stream decoder, unlike EVP_DecodeBlock, honours the padding and so
    // returns the exact length; it rejects characters outside the alphabet.
    std::unique_ptr<EVP_ENCODE_CTX, decltype(&EVP_ENCODE_CTX_free)> ctx(EVP_ENCODE_CTX_new(), &EVP_ENCODE_CTX_free);
    if (!ctx)
        return std::nullopt;
    // Line breaks don't count towards the groups of four, so wrapped text passes while "Zg" is
    // refused here.
    size_t meaningful = 0;
    for (char c : text) {
        if (c != '\n' && c != '\r')
            ++meaningful;
    }
    if (meaningful % 4 != 0)
        return std::nullopt;
    EVP_DecodeInit(ctx.get());
    // Room for three bytes per four characters and a little over; "Zg==" gets 6 and uses 1.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    int len = 0;
    // Only a negative result is an error: 0 means the padded end was reached, as with "Zg==".
    if (EVP_DecodeUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                         reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())) < 0)
        return std::nullopt;
    int tail = 0;
    if (EVP_DecodeFinal(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len, &tail) < 0)
        return std::nullopt;
    out.resize(static_cast<size_t>(len + tail));
    return out;
}

} // namespace platform
