#pragma once
// Digests and encodings of bytes held in std::string, on OpenSSL's libcrypto.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// MD5 of the bytes as 32 lower-case hex digits.
std::string md5Hex(std::string_view bytes);

// Standard Base64 (RFC 4648, '+' '/', with '=' padding, no line breaks).
std::string base64Encode(std::string_view bytes);
// nullopt when the text is not Base64 (stray characters, bad length or
// padding). Line breaks inside the text are tolerated.
std::optional<std::string> base64Decode(std::string_view text);

} // namespace platform
