#pragma once
// Digests and encodings of bytes held in std::string, on OpenSSL's libcrypto.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// MD5 of the bytes as 32 lower-case hex digits.
std::string md5Hex(std::string_view bytes);

// HMAC-SHA256 of the bytes under `key`, as 64 lower-case hex digits.
std::string hmacSha256Hex(std::string_view key, std::string_view bytes);
// Whether two texts are equal, in a time that does not tell where they
// differ (for comparing a secret someone sent with the one expected).
bool sameText(std::string_view a, std::string_view b);

// Standard Base64 (RFC 4648, '+' '/', with '=' padding, no line breaks).
std::string base64Encode(std::string_view bytes);
// nullopt when the text is not Base64 (stray characters, bad length or
// padding). Line breaks inside the text are tolerated.
std::optional<std::string> base64Decode(std::string_view text);

} // namespace platform
