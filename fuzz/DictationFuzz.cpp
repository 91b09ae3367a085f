// The reader of dictation results (the speech library's chunks) of the
// base composer, on any bytes: split at the unit separator 0x1F, the parts
// become the keys of the chunk's dictionary (the library joins them into
// one JSON text), and the whole input becomes one dictated phrase too.
//
// Holds: the text read is valid UTF-8 and never longer than the joined
// keys, and nothing is read from keys longer than the limit; a phrase
// wrapped as the library wraps it, in one word or cut into several, reads
// back as itself.
#include "frame/base/ZAVOSendViewController.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Utf16.h"

using platform::Json;

namespace {

bool isValidUtf8(const std::string& text)
{
    return platform::toUtf8(platform::toUtf16(text)) == text;
}

Json resultWithKeys(const std::vector<std::string>& keys)
{
    Json dictionary = Json::object();
    for (const auto& key : keys)
        dictionary[key] = "100";
    return Json::array({ dictionary });
}

// The chunk the library sends for these words, in order.
std::string chunkOfWords(const std::vector<std::string>& words)
{
    Json ws = Json::array();
    for (const auto& w : words)
        ws.push_back({ { "cw", Json::array({ { { "w", w }, { "sc", 0 } } }) } });
    return Json { { "sn", 1 }, { "ls", true }, { "ws", ws } }.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input = fuzzsupport::bytes(data, size);

    // The input as the keys of a chunk.
    std::vector<std::string> keys;
    for (size_t start = 0;;) {
        size_t cut = input.find('\x1f', start);
        keys.emplace_back(input.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
        if (cut == std::string_view::npos)
            break;
        start = cut + 1;
    }
    Json result = resultWithKeys(keys);
    size_t joined = 0;
    for (const auto& [key, value] : result.front().items())
        joined += key.size();
    std::string text = ZAVOSendViewController::dictatedText(result);
    FUZZ_CHECK(isValidUtf8(text));
    FUZZ_CHECK(text.size() <= joined);
    if (joined > ZAVOSendViewController::kMaxDictationChunk)
        FUZZ_CHECK(text.empty());
    // Other shapes of result arrays give nothing.
    FUZZ_CHECK(ZAVOSendViewController::dictatedText(Json::array()).empty());
    FUZZ_CHECK(ZAVOSendViewController::dictatedText(Json(std::string(input))).empty());

    // The input as a dictated phrase: what the library would send reads back.
    std::string phrase = Json(std::string(input)).dump(-1, ' ', false, Json::error_handler_t::replace);
    phrase = platform::parseJson(phrase)->get<std::string>(); // invalid UTF-8 replaced
    std::vector<std::string> words;
    size_t at = 0;
    while (at < phrase.size()) {
        // Cut after each space, on a character boundary.
        size_t next = phrase.find(' ', at);
        next = next == std::string::npos ? phrase.size() : next + 1;
        words.push_back(phrase.substr(at, next - at));
        at = next;
    }
    for (const auto& split : { std::vector<std::string> { phrase }, words }) {
        std::string chunk = chunkOfWords(split);
        std::string back = ZAVOSendViewController::dictatedText(resultWithKeys({ chunk }));
        if (chunk.size() <= ZAVOSendViewController::kMaxDictationChunk)
            FUZZ_CHECK(back == phrase);
        else
            FUZZ_CHECK(back.empty());
    }
    return 0;
}
