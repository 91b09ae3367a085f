#pragma once
// ZAVOTopicPackaging: how the post and video composers fill a new `Topic`:
// the media tags of the rich content, the fixed attributes of a new post,
// and the date and city rules of the same-age and same-city boards.
#include "platform/foundation/Error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Topic;
class ZAVOSendPipeline;

class ZAVOTopicPackaging {
public:
    ZAVOTopicPackaging() = delete;

    static constexpr const char* kImageTagOpening = "{#ZAVO class=image value=";
    static constexpr const char* kVideoTagOpening = "{#ZAVO class=video value=";
    static constexpr const char* kTagClosing = "/ZAVO#}";
    static constexpr const char* kParagraphBreak = "\r\n\r\n";
    // The largest signed 64-bit value: a new post sorts first by last reply.
    static constexpr int64_t kNewLastReplyTime = INT64_MAX;

    // The opening, the attachment id, one blank, the closing.
    static std::string mediaTag(const char* opening, const std::string& attId);

    // Title, content, now, the current user, the four flags 0, id, type 1,
    // board and the last reply time; then the date and the city rules.
    static void fill(Topic& topic, const std::string& title, const std::string& content, const std::string& topicId,
        int32_t boardId, const std::string& sameCityString, const std::string& dateString);

    // The date text: the user's birthday "yyyy-MM-dd" (empty without one);
    // on board 17 a non-empty `dateString` instead. "1" gives `bbStatus` 1
    // and tomorrow; another text `bbStatus` 0 and the date it reads as;
    // empty leaves both.
    static void applyDateRules(Topic& topic, const std::string& dateString);
    // On board 16 a non-empty `sameCityString`, else the user's city, as
    // "a-b" ("X" twice; none: "浙江省-杭州市").
    static void applyCityRules(Topic& topic, const std::string& sameCityString);

    // The service's duplicate-record reply: the post is there already.
    static constexpr long kDuplicateRecord = -503;
    using Sent = std::function<void(const std::optional<std::string>& message)>;
    using Refused = std::function<void(const platform::Error& error)>;
    // Creates the post within `attempt`: a reply, or the duplicate (-503,
    // no message), goes to `sent`; any other failure to `refused`.
    static void create(Topic& topic, ZAVOSendPipeline& pipeline, uint64_t attempt, Sent sent, Refused refused);
    // Deletes an unsent post with its attachments, saved at once; resets
    // the holder.
    static void discard(std::shared_ptr<Topic>& topic);
    // The success display (the service's message, else "发送成功") and
    // the post-sent notification (ZAVONotifications), which home hears.
    static void announceSent(const std::optional<std::string>& message);
};
