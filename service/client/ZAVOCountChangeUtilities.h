#pragma once
// The counters of new items the user has not looked at yet (answers,
// appreciations, accepted answers, system messages, topic replies, mails,
// new questions, feed items), kept in the settings store so that they
// survive restarts, and the notification on which every badge redraws.
//
// Mapping: every class operation is a static member without arguments
// (`+[ZAVOCountChangeUtilities checkCount]` -> checkCount()).
//
// A count is raised by a push message (which also raises its push twin) and
// replaced by every answer of the 15-second poll, which adds the twin to the
// service's number; a clear resets count and twin. The keys are written on
// the main run loop only: the poll's reply arrives there, and the callers of
// the raise and clear operations run there, so no read-then-write races
// another. Every change ends in exactly one "ZAVOCOUNT_CHANGED_NOTIFY".
#include "platform/foundation/Json.h"

class ZAVOCountChangeUtilities {
public:
    ZAVOCountChangeUtilities() = delete;

    static constexpr const char* kChangedNotification = "ZAVOCOUNT_CHANGED_NOTIFY";
    static constexpr const char* kCountPath = "answer/util/count.json";

    // Counts.
    static constexpr const char* kNewAcceptedAnswerCount = "newAcceptedAnswerCount";
    static constexpr const char* kNewAnswerCount = "newAnswerCount";
    static constexpr const char* kNewAppreciationCount = "newAppreciationCount";
    static constexpr const char* kNewTopicReplyCount = "newTopicReplyCount";
    static constexpr const char* kNewMailCount = "newMailCount";
    static constexpr const char* kNewMessageCount = "newMessageCount";
    static constexpr const char* kNewQuestionCount = "newQuestionCount";
    static constexpr const char* kDynamicCount = "dynamicCount";

    // Push twins: push messages received since the last clear.
    static constexpr const char* kNewAnswerFromPush = "newAnswerFromPush";
    static constexpr const char* kNewAppreciationFromPush = "newAppreciationFromPush";
    static constexpr const char* kNewAcceptedFromPush = "newAcceptedFromPush";
    static constexpr const char* kNewMessageFromPush = "newMessageFromPush";
    static constexpr const char* kNewMailFromPush = "newMailFromPush";
    static constexpr const char* kNewReplyFromPush = "newReplyFromPush";
    static constexpr const char* kNewDynamicFromPush = "newDynamicFromPush";

    // The highest ids (or times) the user's lists have loaded, written by the
    // lists that import those rows and only read here.
    static constexpr const char* kMaxAnswerID = "maxAnswerID";
    static constexpr const char* kMaxQuestionID = "maxQuestionID";
    static constexpr const char* kMaxTopicLastReplyTime = "maxTopicLastReplyTime";
    static constexpr const char* kMaxTopicID = "maxTopicID";
    static constexpr const char* kMaxTopicRecommendedTime = "maxTopicRecommendedTime";
    static constexpr const char* kMaxAppreciationID = "maxAppreciationID";
    static constexpr const char* kMaxMessageID = "maxMessageID";
    static constexpr const char* kMaxAcceptedAnswerID = "maxAcceptedAnswerID";
    static constexpr const char* kMaxReplyID = "maxReplyID";
    static constexpr const char* kMaxMailID = "maxMailID";
    static constexpr const char* kMaxDynamicID = "maxDynamicID";

    // The poll: asks the service for the counts with the eleven marks; its
    // answer replaces the counts. A failed poll changes and posts nothing.
    // Any thread; the reply is handled on the main run loop.
    static void checkCount();

    static void postNotification();

    static void addAnswerCount();
    static void addAcceptedAnswerCount();
    static void addSysMessageCount();
    static void addAppreciationCount();
    static void addMailCount();
    static void addTopicReplyCount();
    static void addDynamicCount();

    static void clearAnswerCount();
    static void clearAppreciationCount();
    static void clearAcceptedAnswerCount();
    static void clearMessageCount();
    static void clearMailCount();
    static void clearTopicReplyCount();
    static void clearQuestionCount();
    static void clearDynamicReplyCount();

private:
    static platform::Json countParameters();
    static void storeCounts(const platform::Json& result);
};
