// A user's text as every row and page shows it: any bytes given to the link
// label with every detector on, and to the row cap.
//
// Holds: the links found lie inside the text and do not overlap; on a short text that is valid UTF-8 the scanner finds exactly what
// the label's expressions find (the emoticon codes too); the row cap keeps
// at most 5,000 UTF-16 units of the text, as a prefix, marked when cut;
// the form text is shaped in holds no run of more than 30 marks and is in
// the form already; a title of the text cut in the middle keeps its last
// byte and lays out what it kept, in the form.
// The time a text takes is the benchmark's goal; the runner's time-out
// catches a text that hangs.
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/MLLinkScanner.h"
#include "frame/widgets/ZAVOEmoticonTable.h"
#include "frame/widgets/ZAVORowText.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/StreamSafeText.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/text/TextFit.h"

#include <glib.h>

#include <algorithm>
#include <vector>

namespace {

constexpr size_t kMaxBytes = 1 << 20;
// Inputs the backtracking engine reads quickly enough to compare with.
constexpr size_t kComparedBytes = 512;

void compare(const platform::Regex& regex, const std::vector<MLLinkScanner::Found>& scanned, const std::string& text)
{
    auto engine = regex.matches(text);
    FUZZ_CHECK(engine.size() == scanned.size());
    for (size_t i = 0; i < engine.size(); ++i) {
        FUZZ_CHECK(engine[i].range() == scanned[i].range);
        FUZZ_CHECK(engine[i].text() == scanned[i].text);
    }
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
    std::string text(fuzzsupport::bytes(data, size));

    auto label = MLLinkLabel::krCustomInit();
    label->setDataDetectorTypes(MLDataDetectorType::URL | MLDataDetectorType::PhoneNumber | MLDataDetectorType::Email
        | MLDataDetectorType::UserHandle | MLDataDetectorType::Hashtag);
    label->setText(text);
    size_t length = label->textStorage().length();
    std::vector<platform::Range> ranges;
    for (const auto& link : label->links()) {
        FUZZ_CHECK(link->linkRange().length > 0 && link->linkRange().end() <= length);
        ranges.push_back(link->linkRange());
    }
    // Each detector's links come in order; together they never overlap.
    std::sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.location < b.location; });
    for (size_t i = 1; i < ranges.size(); ++i)
        FUZZ_CHECK(ranges[i].location >= ranges[i - 1].end());

    if (size <= kComparedBytes && g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        MLLinkScanner scanner(text);
        compare(*MLLinkLabel::regexpsWithDataDetectorTypes(MLDataDetectorType::URL).at(0).second, scanner.urls(), text);
        compare(*MLLinkLabel::regexpsWithDataDetectorTypes(MLDataDetectorType::PhoneNumber).at(0).second,
            scanner.phoneNumbers(), text);
        compare(*MLLinkLabel::regexpsWithDataDetectorTypes(MLDataDetectorType::Email).at(0).second, scanner.emails(), text);
        static const platform::Regex codes = *platform::Regex::make(ZAVOEmoticonTable::kPattern, platform::Regex::CaseInsensitive);
        compare(codes, scanner.emoticonCodes(), text);
    }

    std::string capped = ZAVORowText::capped(text);
    FUZZ_CHECK(platform::utf16Length(capped) <= ZAVORowText::kMaxUnits);
    FUZZ_CHECK(text.compare(0, capped.size(), capped) == 0);
    std::string shown = ZAVORowText::shown(text);
    FUZZ_CHECK(shown == text || shown == capped + ZAVORowText::kCutMark);
    label->setText(shown);

    const std::string formed = platform::StreamSafeText::format(text);
    FUZZ_CHECK(platform::StreamSafeText::isStreamSafe(formed));
    FUZZ_CHECK(platform::StreamSafeText::format(formed) == formed);
    ui::TextStyle title;
    title.numberOfLines = 1;
    title.lineBreakMode = ui::LineBreakMode::ByTruncatingMiddle;
    const std::string kept = ui::TextFit::shownText(text, title, { 270, 0 });
    FUZZ_CHECK(kept.size() <= text.size() && (kept.empty() || kept.back() == text.back()));
    ui::TextLayout layout(text, title, { 270, 0 });
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        FUZZ_CHECK(layout.laidOutText() == platform::StreamSafeText::format(kept));
    return 0;
}
