// The redaction of log lines: a secret planted in one of the forms the app
// logs (a JSON member, a JSON text quoted inside another, a URL or form
// parameter, a header line) under one of the secret keys, with any bytes
// around it, never survives redactSecrets.
//
// A phone number planted the same way under a phone key ("account"
// included) never survives whole either.
//
// The bytes around the planted secret lose their quotes and backslashes:
// with those they could open a JSON string that swallows the plant's own
// opening quote, which no log line of the app does. They also lose every
// 'Q', so that the secret (which starts "QX") is never among them.
#include "fuzz/FuzzSupport.h"

#include <algorithm>

namespace {

std::string surroundings(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != '"' && c != '\\' && c != 'Q')
            out.push_back(c);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kKeys[] = { "token", "uuToken", "access_token", "TOKEN", "password", "Password",
        "passwd", "codeStr", "authcode", "authCode", "appSecret", "secret", "accountName", "alipayInfo" };
    if (size < 3)
        return 0;
    const char* key = kKeys[data[0] % std::size(kKeys)];
    const unsigned form = data[1] % 7;
    const std::string_view rest = fuzzsupport::bytes(data + 2, size - 2);

    // The secret: "QX" and up to 16 letters and digits taken from the input.
    std::string secret = "QX";
    for (size_t i = 0; i < rest.size() && secret.size() < 18; ++i) {
        static const char kAlphabet[] = "ABCDEFGHJKLMNPRSTUVWYZabcdefghijkmnopqrstuvwxyz0123456789";
        secret.push_back(kAlphabet[static_cast<unsigned char>(rest[i]) % (sizeof kAlphabet - 1)]);
    }
    const size_t middle = rest.size() / 2;
    const std::string before = surroundings(rest.substr(0, middle));
    const std::string after = surroundings(rest.substr(middle));
    const std::string k(key);

    std::string planted;
    switch (form) {
    case 0: planted = "{\"" + k + "\":\"" + secret + "\"}"; break;
    case 1: planted = "{\"" + k + "\" : \"" + secret + "\", \"n\": 1}"; break;
    case 2: planted = "{\"" + k + "\":" + secret + "}"; break;
    case 3: planted = "\"{\\\"" + k + "\\\":\\\"" + secret + "\\\"}\""; break;
    case 4: planted = "?" + k + "=" + secret + "&"; break;
    case 5: planted = "&" + k + "=" + secret; break;
    default: planted = "\n" + k + ": " + secret + "\n"; break;
    }
    const std::string redacted = platform::redactSecrets(before + planted + after);
    FUZZ_CHECK(redacted.find(secret) == std::string::npos);

    // A phone number under a phone key (an account too) never shows whole:
    // its middle four digits are masked.
    static const char* const kPhoneKeys[] = { "phone", "phoneNumber", "cashPhone", "mobile", "account" };
    const std::string phoneKey = kPhoneKeys[data[0] % std::size(kPhoneKeys)];
    std::string phone = "1";
    for (size_t i = 0; i < 10; ++i)
        phone.push_back(char('0' + (i < rest.size() ? static_cast<unsigned char>(rest[i]) % 10 : i)));
    std::string plantedPhone;
    switch (form) {
    case 0: plantedPhone = "{\"" + phoneKey + "\":\"" + phone + "\"}"; break;
    case 1: plantedPhone = "{\"" + phoneKey + "\" : " + phone + ", \"n\": 1}"; break;
    case 2: plantedPhone = "\"{\\\"" + phoneKey + "\\\":\\\"" + phone + "\\\"}\""; break;
    case 3:
    case 4: plantedPhone = "?" + phoneKey + "=" + phone + "&"; break;
    case 5: plantedPhone = "&" + phoneKey + "=" + phone; break;
    default: plantedPhone = "\n" + phoneKey + ": " + phone + "\n"; break;
    }
    // The surroundings lose their digits here, so that they cannot spell
    // the number themselves.
    std::string plainBefore, plainAfter;
    for (char c : before)
        if (c < '0' || c > '9')
            plainBefore.push_back(c);
    for (char c : after)
        if (c < '0' || c > '9')
            plainAfter.push_back(c);
    const std::string masked = platform::redactSecrets(plainBefore + plantedPhone + plainAfter);
    FUZZ_CHECK(masked.find(phone) == std::string::npos);
    return 0;
}
