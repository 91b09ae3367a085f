// What the question row and the board list read from outside: the first
// line of the bytes is up to four search words separated by tabs (the
// user's patterns), the rest is one text taken as a question's text, as
// its city and as a board's birthday date.
//
// Holds: every coloured range lies inside the shown text and no word runs
// for ever (the time limit ends it); the shown text is the text without
// its leading line breaks; the row's text height (of text that is valid
// UTF-8, as every stored text is) is a finite size of at most two lines (with room for the pictures of emoticons); the city shown
// is a dash-free piece of the city text; a birthday month, when the text
// is a date, runs forward from its first day, lasts 28 to 31 days and holds
// the date. The same text as a question's page and an answer row show it
// has a finite height, and the share description cut from it is a prefix of
// at most 100 UTF-16 units that loses at most one pair at its end.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Utf16.h"
#include "questions/ZAVOAnswerCell.h"
#include "questions/ZAVOBoardQuestionTableView.h"
#include "questions/ZAVOQuestionCell.h"
#include "questions/ZAVOQuestionDetailHeadView.h"
#include "service/social/ZAVOShareLinks.h"

#include <glib.h>

#include <cmath>

namespace {

constexpr size_t kMaxBytes = 4096;
constexpr size_t kMaxWords = 4;
constexpr double kDay = 24 * 3600;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRootAndManualLoop();
    platform::TimeZone::setDefault(platform::TimeZone::withSecondsFromGMT(8 * 3600));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxBytes)
        return 0;
    auto [words, text] = fuzzsupport::wordsAndText(fuzzsupport::bytes(data, size), kMaxWords);

    std::string shown = ZAVOQuestionCell::shownContent(text);
    FUZZ_CHECK(shown.empty() || shown.front() != '\n');
    FUZZ_CHECK(text.size() >= shown.size() && text.compare(text.size() - shown.size(), shown.size(), shown) == 0);

    size_t length = platform::utf16Length(shown);
    for (const auto& range : ZAVOQuestionCell::keywordRanges(shown, words))
        FUZZ_CHECK(range.location <= length && range.length <= length - range.location);

    // A question's text reaches the row from a JSON reply or the store,
    // both valid UTF-8; the text layout is measured only for such text.
    if (g_utf8_validate(shown.data(), gssize(shown.size()), nullptr)) {
        double height = ZAVOQuestionCell::heightForQuestionDetail(shown);
        FUZZ_CHECK(std::isfinite(height) && height >= 0 && height <= 2 * 40);
        for (double pageHeight : { ZAVOAnswerCell::heightForContent(text), ZAVOQuestionDetailHeadView::heightForContent(text) })
            FUZZ_CHECK(std::isfinite(pageHeight) && pageHeight >= 0);
        constexpr size_t kShareUnits = 100;
        std::string cut = ZAVOShareLinks::cutToUtf16Units(text, kShareUnits);
        size_t cutUnits = platform::utf16Length(cut);
        FUZZ_CHECK(text.compare(0, cut.size(), cut) == 0);
        FUZZ_CHECK(cutUnits <= kShareUnits);
        FUZZ_CHECK(cutUnits >= std::min(platform::utf16Length(text), kShareUnits - 1));
    }

    std::string city = ZAVOQuestionCell::cityShown(text);
    FUZZ_CHECK(city.find('-') == std::string::npos);
    FUZZ_CHECK(text.find(city) != std::string::npos);
    FUZZ_CHECK(ZAVOQuestionCell::cityShown(std::nullopt) == ZAVOQuestionCell::kUnknownCity);

    static platform::DateFormatter formatter("yyyy-MM-dd");
    if (auto month = ZAVOBoardQuestionTableView::birthdayMonth(formatter, text)) {
        auto date = formatter.dateFromString(text);
        FUZZ_CHECK(date.has_value());
        double days = (month->second.timeIntervalSince(month->first) + 1) / kDay;
        FUZZ_CHECK(days >= 28 && days <= 31);
        FUZZ_CHECK(*date >= month->first && *date <= month->second);
    }
    return 0;
}
