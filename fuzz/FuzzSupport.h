#pragma once
// What the fuzz programs share: the check that states an invariant (a broken
// one prints what broke and aborts, so libFuzzer keeps the input and the
// test suite's replay fails), and a private application root for the run.
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#define FUZZ_CHECK(condition)                                                                                     \
    do {                                                                                                          \
        if (!(condition)) {                                                                                       \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);             \
            std::abort();                                                                                         \
        }                                                                                                         \
    } while (0)

namespace fuzzsupport {

// Settings, keychain and store of the run live in a fresh temporary folder,
// and nothing is logged to the console.
inline void useTemporaryRoot()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "zavo-fuzz-XXXXXX").string();
    if (char* dir = ::mkdtemp(tmpl.data())) {
        ::setenv("ZAVO_HOME", dir, 1);
        platform::Folders::setRoot(dir);
    }
    platform::log::setConsoleEnabled(false);
}

// For readers that post work to the main loop: a private root, and the
// main loop on this thread with a manual clock (delays pass when the
// program runs the loop for them).
inline void useTemporaryRootAndManualLoop()
{
    useTemporaryRoot();
    platform::RunLoop::main().adoptCurrentThread();
    platform::RunLoop::main().useManualClock(1'700'000'000.0);
}

inline std::string_view bytes(const uint8_t* data, size_t size)
{
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// The inputs of the search-word readers: the first line is up to
// `maxWords` words separated by tabs, the rest one text.
struct WordsAndText {
    std::vector<std::string> words;
    std::string text;
};
inline WordsAndText wordsAndText(std::string_view bytes, size_t maxWords)
{
    WordsAndText out;
    size_t lineEnd = bytes.find('\n');
    std::string_view wordLine = bytes.substr(0, lineEnd);
    out.text = std::string(lineEnd == std::string_view::npos ? std::string_view() : bytes.substr(lineEnd + 1));
    for (size_t start = 0; start <= wordLine.size() && out.words.size() < maxWords;) {
        size_t tab = wordLine.find('\t', start);
        out.words.emplace_back(wordLine.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    return out;
}

} // namespace fuzzsupport
