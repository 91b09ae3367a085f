// Push messages: any bytes read as the payload (JSON), or, when they are not
// a JSON object, as the text of its "extraContent" in a topic message.
//
// Holds: the message type is the payload's integer or a decimal text of
// one, else 0; the content is an object or none, and none for text
// over the size limit; handling a message raises at most one counter by
// one, and only for a counted type.
#include "frame/startup/ZAVOSystemHandle.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/core/Application.h"
#include "service/client/ZAVOCountChangeUtilities.h"

#include <array>
#include <set>
#include <string>

namespace {

using platform::Json;

constexpr std::array<const char*, 6> kCounters { { ZAVOCountChangeUtilities::kNewAppreciationCount,
    ZAVOCountChangeUtilities::kNewAnswerCount, ZAVOCountChangeUtilities::kNewAcceptedAnswerCount,
    ZAVOCountChangeUtilities::kNewMessageCount, ZAVOCountChangeUtilities::kNewMailCount,
    ZAVOCountChangeUtilities::kNewTopicReplyCount } };

int64_t counterSum()
{
    int64_t sum = 0;
    for (const char* key : kCounters)
        sum += platform::UserDefaults::standard().integerForKey(key);
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRootAndManualLoop();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(fuzzsupport::bytes(data, size));
    std::optional<Json> parsed = platform::parseJson(bytes);
    Json payload = parsed && parsed->is_object() ? *parsed : Json { { "messageType", 105 }, { "extraContent", bytes } };

    int64_t type = ZAVOSystemHandle::messageType(payload);
    if (type != 0) {
        const Json& given = payload["messageType"];
        FUZZ_CHECK(given.is_number_integer() || given.is_number_unsigned() || given.is_string());
        if (given.is_string()) {
            // Decimal digits only (a sign at most), and the same number.
            std::string text = given.get<std::string>();
            FUZZ_CHECK(!text.empty() && text.find_first_not_of("0123456789", text[0] == '-') == std::string::npos);
            FUZZ_CHECK(std::stoll(text) == type);
        }
    }

    std::optional<Json> content = ZAVOSystemHandle::parsePushContent(payload);
    if (content)
        FUZZ_CHECK(content->is_object());
    auto extra = payload.find("extraContent");
    if (extra != payload.end() && extra->is_string() && extra->get<std::string>().size() > ZAVOSystemHandle::kMaxContentBytes)
        FUZZ_CHECK(!content);

    static const std::set<int64_t> counted { 1, 2, 4, 5, 6, 103, 104 };
    int64_t before = counterSum();
    ZAVOSystemHandle::handlePushMessageWithUserInfo(payload);
    platform::RunLoop::main().runFor(ZAVOSystemHandle::kBackgroundCountDelay + 0.1);
    int64_t raised = counterSum() - before;
    FUZZ_CHECK(raised == (counted.count(type) ? 1 : 0));
    return 0;
}
