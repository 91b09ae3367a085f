// The search pages' readers of outside input: the bytes are read as a typed
// keyword through the user search's uid reading, and as JSON both stored
// as the hot words setting and received as the hot words reply, then laid
// out by the hot-word header.
//
// Holds: the uid is the reference reading of the text's integer prefix
// (blanks, an optional sign, digits, saturating at 64 bits); the header
// has one button per kept word (texts only, at most 60), numbered by tag
// without gaps, and its height is the last button's bottom + 20 (or its
// own height without words), a finite number.
#include "fuzz/FuzzSupport.h"
#include "home/search/ZAVOSearchHeaderView.h"
#include "home/search/ZAVOSearchQuestionResultTableView.h"
#include "home/search/ZAVOSearchUserResultTableView.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxBytes = 64 * 1024;

// The integer prefix read with a wide accumulator and clamped at the end.
int64_t referenceUid(const std::string& text)
{
    size_t i = text.find_first_not_of(" \t\n\r\v\f");
    if (i == std::string::npos)
        return 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    __int128 value = 0;
    const __int128 cap = __int128(std::numeric_limits<int64_t>::max()) + 2;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < cap)
            value = value * 10 + (text[i] - '0');
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int64_t>::max())
        return std::numeric_limits<int64_t>::max();
    if (value < std::numeric_limits<int64_t>::min())
        return std::numeric_limits<int64_t>::min();
    return int64_t(value);
}

void checkHeader(const std::vector<std::string>& words)
{
    FUZZ_CHECK(words.size() <= ZAVOSearchQuestionResultTableView::kMaxHotWords);
    auto header = std::make_shared<ZAVOSearchHeaderView>(ui::Rect { 0, 0, 375, 110 });
    int64_t reported = -1;
    header->setHeaderHeightBlock([&reported](int64_t height) { reported = height; });
    // Twice: a first layout, then the same words over the buttons made.
    for (int pass = 0; pass < 2; ++pass) {
        header->refreshWithTargetArray(words);
        FUZZ_CHECK(header->itemsBackView()->subviews().size() == words.size());
        for (size_t i = 0; i < words.size(); ++i)
            FUZZ_CHECK(header->buttonAt(i) != nullptr);
        const double expected = words.empty() ? std::floor(header->height()) : std::floor(header->buttonAt(words.size() - 1)->bottom() + 20);
        FUZZ_CHECK(std::isfinite(expected));
        FUZZ_CHECK(reported == int64_t(expected));
    }
    header->refreshWithTargetArray({});
    FUZZ_CHECK(header->itemsBackView()->subviews().empty());
}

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
    const std::string text(fuzzsupport::bytes(data, size));
    FUZZ_CHECK(ZAVOSearchUserResultTableView::queryUidFromText(text) == referenceUid(text));

    auto json = platform::parseJson(text);
    const platform::Json value = json ? *json : platform::Json();
    // As the words reply.
    checkHeader(ZAVOSearchQuestionResultTableView::hotWordsFrom(value));
    // As the stored setting (a damaged file reads as none: the defaults).
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(ZAVOSearchQuestionResultTableView::kKeywordsSetting, value);
    auto stored = ZAVOSearchQuestionResultTableView::hotKeywordArray();
    FUZZ_CHECK(!stored.empty());
    checkHeader(stored);
    defaults.removeObjectForKey(ZAVOSearchQuestionResultTableView::kKeywordsSetting);
    return 0;
}
