// What a post card reads from outside: the first line of the bytes is up to
// four search words separated by tabs (the user's patterns), the rest is a
// post's title, also taken as its city.
//
// Holds: every coloured range lies inside the title, counted in UTF-16
// units, and every word ends within its time limit (a pattern that
// backtracks without end is cut off, not waited for); the place a card shows
// is a dash-free piece of the city text, or "未知" for none.
#include "community/ZAVOTopicCell.h"
#include "frame/widgets/ZAVOKeywordHighlight.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Utf16.h"

namespace {

constexpr size_t kMaxBytes = 4096;
constexpr size_t kMaxWords = 4;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRootAndManualLoop();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxBytes)
        return 0;
    auto [words, title] = fuzzsupport::wordsAndText(fuzzsupport::bytes(data, size), kMaxWords);

    size_t length = platform::utf16Length(title);
    for (const auto& range : ZAVOKeywordHighlight::keywordRanges(title, words, "ZAVOTopicCell"))
        FUZZ_CHECK(range.location <= length && range.length <= length - range.location);

    std::string city = ZAVOTopicCell::cityShown(title);
    FUZZ_CHECK(city.find('-') == std::string::npos);
    FUZZ_CHECK(title.empty() ? city == ZAVOTopicCell::kUnknownCity : title.find(city) != std::string::npos);
    return 0;
}
