// The board page's context readers as an account, the settings or a
// chooser may feed them: any city text, any date text, any stage with any
// days and birthday, any circle title and section, in two time zones.
//
// Input: lines "board", "status", "days", "birthday seconds", "city",
// "date", "circle title", "section" (numbers read leniently, missing lines
// empty).
//
// Holds: a city text is "a-b" with the title its second part; a circle
// title gives no date text or one that names a month; a month window never
// ends before it starts; the stage of the preparing circle is "1"; every
// filter evaluates on a post without crashing and never matches an unsent
// one.
#include "community/board/ZAVOBoardContext.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/TimeZone.h"
#include "platform/store/Context.h"
#include "service/community/Topic.h"
#include "service/questions/Question.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRootAndManualLoop();
    return 0;
}

namespace {

std::vector<std::string> lines(std::string_view text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (out.size() < 8) {
        size_t end = text.find('\n', start);
        out.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    out.resize(8);
    return out;
}

long long number(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

void checkOnce(const std::vector<std::string>& in)
{
    const int64_t boardId = number(in[0]);
    const int64_t status = number(in[1]);
    const long long days = number(in[2]);
    const double seconds = std::strtod(in[3].c_str(), nullptr);

    auto city = ZAVOBoardContext::cityFromAccountCity(in[4]);
    const size_t hyphen = city.cityString.find('-');
    FUZZ_CHECK(hyphen != std::string::npos && city.cityString.find('-', hyphen + 1) == std::string::npos);
    FUZZ_CHECK(city.title == city.cityString.substr(hyphen + 1));

    std::optional<platform::Date> birthday;
    if (platform::Date::isPlausible(seconds))
        birthday = platform::Date(seconds);
    auto stage = ZAVOBoardContext::stageOf(boardId, status, days, birthday);
    if (boardId == ZAVOBoardContext::kSameAgeBoard && status == 1)
        FUZZ_CHECK(stage.dateString == "1");

    if (auto month = ZAVOBoardContext::monthOf(in[5]))
        FUZZ_CHECK(month->first <= month->second);
    if (auto date = ZAVOBoardContext::dateStringOfCircle(in[6], number(in[7]))) {
        FUZZ_CHECK(*date == "1" || ZAVOBoardContext::monthOf(*date).has_value());
    }

    auto& context = platform::store::Context::defaultContext();
    auto topic = context.insert<Topic>();
    topic->setSeqId(0);
    topic->setType(int16_t(status));
    topic->setBoardId(int32_t(boardId));
    topic->setCity(city.cityString);
    topic->setBbStatus(1);
    topic->setBabyBirthday(birthday);
    for (int64_t kind : { boardId, ZAVOBoardContext::kCityBoard, ZAVOBoardContext::kSameAgeBoard }) {
        for (std::optional<bool> pinned : { std::optional<bool>(), std::optional(true), std::optional(false) })
            FUZZ_CHECK(!ZAVOBoardContext::topicPredicate(kind, status, city.cityString, in[5], pinned).evaluate(*topic));
        auto question = context.insert<Question>();
        question->setCity(city.cityString);
        (void)ZAVOBoardContext::questionPredicate(kind, city.cityString, in[5]).evaluate(*question);
        context.deleteObject(question);
    }
    FUZZ_CHECK(!ZAVOBoardContext::userTopicPredicate(boardId).evaluate(*topic));
    context.deleteObject(topic);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto in = lines(fuzzsupport::bytes(data, size));
    for (const char* zone : { "Asia/Shanghai", "America/New_York" }) {
        platform::TimeZone::setDefault(*platform::TimeZone::named(zone));
        checkOnce(in);
    }
    return 0;
}
