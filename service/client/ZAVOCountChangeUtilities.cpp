/*
 * Keeps the counts of new items in the settings store, where polls and pushes meet. A push adds
 * one to the shown count and to a twin that remembers it; a poll then overwrites the shown count
 * with the service's number plus the twin, so pushed items are not lost; a clear sets both to 0.
 * The question count has no twin and is capped instead. Every change is stored first and announced
 * afterwards, so whoever hears the notification reads the new values.
 */
#include "service/client/ZAVOCountChangeUtilities.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "service/client/ZAVONetWorkManage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using platform::Json;
using platform::UserDefaults;
using Self = ZAVOCountChangeUtilities;

// A number of the reply as an integer; anything else (absent, null, text,
// true/false, another object) reads as 0.
int64_t countOf(const Json& result, const char* key)
{
    if (!result.is_object())
        return 0;
    auto it = result.find(key);
    if (it == result.end())
        return 0;
    // Unsigned first: the JSON library counts an unsigned number as an
    // integer too, and read as signed the largest ones turn negative.
    if (it->is_number_unsigned()) {
        auto v = it->get<uint64_t>();
        // The largest unsigned value, 18446744073709551615, gives 9223372036854775807 here; read
        // as signed it would be -1.
        return v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                               : static_cast<int64_t>(v);
    }
    if (it->is_number_integer())
        return it->get<int64_t>();
    if (it->is_number_float()) {
        double v = it->get<double>();
        // NaN would pass both range checks below, as its comparisons are false, and reach the
        // cast.
        if (!std::isfinite(v))
            return 0;
        // Converting a double outside the int64 range is undefined in C++. This limit lies just
        // inside the range, so whatever gets past both checks can be cast; the cast drops the
        // fraction, 2.9 giving 2.
        if (v >= 9.2e18)
            return std::numeric_limits<int64_t>::max();
        if (v <= -9.2e18)
            return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(v);
    }
    return 0;
}

// The twin is what carries a push over the next poll: with a service count of 3, a push makes the
// twin 1 and the shown count 4, and a poll that still answers 3 stores 3 + 1 = 4.
void raise(const char* twin, const char* count)
{
    UserDefaults::standard().setInteger(twin, UserDefaults::standard().integerForKey(twin) + 1);
    UserDefaults::standard().setInteger(count, UserDefaults::standard().integerForKey(count) + 1);
    UserDefaults::standard().synchronize();
    Self::postNotification();
}

// The twin has to go to 0 with the count, or the next poll would add the old pushes again. A null
// twin stands for a count that pushes do not raise.
void clear(const char* twin, const char* count)
{
    if (twin)
        UserDefaults::standard().setInteger(twin, 0);
    UserDefaults::standard().setInteger(count, 0);
    UserDefaults::standard().synchronize();
    Self::postNotification();
}

// The service's count plus the pushes received since the last clear.
int64_t withTwin(int64_t serviceCount, const char* twin)
{
    // The service's number may sit at the top of the range: the sum stops
    // there rather than wrap round to a negative count.
    int64_t sum = 0;
    // The builtin returns true when the sum does not fit. That takes two numbers of the same sign,
    // so the sign of the service's count tells which end of the range to stop at.
    if (__builtin_add_overflow(serviceCount, UserDefaults::standard().integerForKey(twin), &sum))
        return serviceCount > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

} // namespace

void ZAVOCountChangeUtilities::postNotification()
{
    platform::NotificationCenter::defaultCenter().post(kChangedNotification);
}

Json ZAVOCountChangeUtilities::countParameters()
{
    auto mark = [](const char* key) { return UserDefaults::standard().integerForKey(key); };
    // The names sent differ from those of the settings in places: "feedMaxSeqId" comes from
    // kMaxDynamicID and "accAnswerMaxSeqId" from kMaxAcceptedAnswerID. The marks are only read
    // here; a poll does not move them.
    return Json {
        { "answerMaxSeqId", mark(kMaxAnswerID) },
        { "questionMaxSeqId", mark(kMaxQuestionID) },
        { "topicMaxLastReplyTime", mark(kMaxTopicLastReplyTime) },
        { "topicMaxSeqId", mark(kMaxTopicID) },
        { "topicMaxRecommendedTime", mark(kMaxTopicRecommendedTime) },
        { "appreciationMaxSeqId", mark(kMaxAppreciationID) },
        { "messageMaxSeqId", mark(kMaxMessageID) },
        { "accAnswerMaxSeqId", mark(kMaxAcceptedAnswerID) },
        { "topicReplyMaxSeqId", mark(kMaxReplyID) },
        { "mailMaxSeqId", mark(kMaxMailID) },
        { "feedMaxSeqId", mark(kMaxDynamicID) },
    };
}

// The callback holds no object, so nothing has to be kept alive until the reply arrives.
void ZAVOCountChangeUtilities::checkCount()
{
    auto* client = ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(2);
    // The reply comes back on the main loop, where the counters are written.
    // A failed poll is left alone: the next tick asks again.
    client->jsonGetPath(kCountPath, countParameters(),
        [](const ZAVOBaseHttpRequest::OperationPtr&, const Json& result) { storeCounts(result); }, nullptr);
}

// Overwrites all eight counts at each poll. A field missing from the result reads as 0 and leaves
// just the pushes; a null result does so for all of them. The notification is posted once, after
// the last write.
void ZAVOCountChangeUtilities::storeCounts(const Json& result)
{
    constexpr int64_t kQuestionCap = 99;
    auto& d = UserDefaults::standard();
    d.setInteger(kNewAnswerCount, withTwin(countOf(result, "answerCount"), kNewAnswerFromPush));
    d.setInteger(kNewAppreciationCount, withTwin(countOf(result, "appreciationCount"), kNewAppreciationFromPush));
    // Without a twin the service's number is stored directly, cut to the cap: 150 becomes 99.
    d.setInteger(kNewQuestionCount, std::min(countOf(result, "questionCount"), kQuestionCap));
    d.setInteger(kNewAcceptedAnswerCount, withTwin(countOf(result, "accAnswerCount"), kNewAcceptedFromPush));
    d.setInteger(kNewMessageCount, withTwin(countOf(result, "messageCount"), kNewMessageFromPush));
    d.setInteger(kNewMailCount, withTwin(countOf(result, "mailCount"), kNewMailFromPush));
    d.setInteger(kNewTopicReplyCount, withTwin(countOf(result, "postCount"), kNewReplyFromPush));
    d.setInteger(kDynamicCount, withTwin(countOf(result, "feedCount"), kNewDynamicFromPush));
    d.synchronize();
    postNotification();
}

// Each pair of twin and count must be the same here, in storeCounts() and in the clears below;
// with a mismatch a clear would leave pushes behind for the next poll to add.
void ZAVOCountChangeUtilities::addAnswerCount() { raise(kNewAnswerFromPush, kNewAnswerCount); }
void ZAVOCountChangeUtilities::addAcceptedAnswerCount() { raise(kNewAcceptedFromPush, kNewAcceptedAnswerCount); }
void ZAVOCountChangeUtilities::addSysMessageCount() { raise(kNewMessageFromPush, kNewMessageCount); }
void ZAVOCountChangeUtilities::addAppreciationCount() { raise(kNewAppreciationFromPush, kNewAppreciationCount); }
void ZAVOCountChangeUtilities::addMailCount() { raise(kNewMailFromPush, kNewMailCount); }
void ZAVOCountChangeUtilities::addTopicReplyCount() { raise(kNewReplyFromPush, kNewTopicReplyCount); }
void ZAVOCountChangeUtilities::addDynamicCount() { raise(kNewDynamicFromPush, kDynamicCount); }

void ZAVOCountChangeUtilities::clearAnswerCount() { clear(kNewAnswerFromPush, kNewAnswerCount); }
void ZAVOCountChangeUtilities::clearAppreciationCount() { clear(kNewAppreciationFromPush, kNewAppreciationCount); }
void ZAVOCountChangeUtilities::clearAcceptedAnswerCount() { clear(kNewAcceptedFromPush, kNewAcceptedAnswerCount); }
void ZAVOCountChangeUtilities::clearMessageCount() { clear(kNewMessageFromPush, kNewMessageCount); }
void ZAVOCountChangeUtilities::clearMailCount() { clear(kNewMailFromPush, kNewMailCount); }
void ZAVOCountChangeUtilities::clearTopicReplyCount() { clear(kNewReplyFromPush, kNewTopicReplyCount); }
// With no twin to reset, only the shown count drops to 0, and the next poll writes the service's
// number again.
void ZAVOCountChangeUtilities::clearQuestionCount() { clear(nullptr, kNewQuestionCount); }
void ZAVOCountChangeUtilities::clearDynamicReplyCount() { clear(kNewDynamicFromPush, kDynamicCount); }
