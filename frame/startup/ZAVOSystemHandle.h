#pragma once
// ZAVOSystemHandle: what the app does with three kinds of outside input:
// push messages (handed over by the app delegate), links of the app's own
// "zavo://" scheme met in in-app web pages, and a request to call a vendor
// by telephone. A push message raises one of the counters of new items, or
// (type 105) opens the topic it names.
//
// Outside input is checked here: a "messageType" is an integer or a
// decimal text in range, else the message is ignored; the content of a
// topic message is a JSON object (given as such, or as JSON text of at
// most 64 KiB), else "json解析失败" is logged (never the content) and
// nothing opens; a topic id is 1 to 64 letters or digits. Phone numbers
// drop blanks and hyphens and must then be an optional "+" and 3 to 20
// digits, else they count as absent. Payloads are never logged whole.
//
// Class operations only; main loop only (a counter raised for a message
// that woke the app runs 0.5 s later, on the main loop).
#include "platform/foundation/Json.h"

#include <cstdint>
#include <optional>
#include <string>

class ZAVOSystemHandle {
public:
    ZAVOSystemHandle() = delete;

    static constexpr const char* kWelfareListLink = "zavo://dl/welfare/list";
    static constexpr size_t kMaxContentBytes = 64 * 1024;
    static constexpr double kBackgroundCountDelay = 0.5;
    static constexpr const char* kNoNumberMessage = "啊哦，商家忘记填写联系方式了!";

    static void handlePushMessageWithUserInfo(const std::optional<platform::Json>& userInfo);
    // The topic message's content: "extraContent" parsed, and inside it
    // "jsonContent" parsed when that is not empty. None for empty or bad
    // content.
    static std::optional<platform::Json> parsePushContent(const platform::Json& userInfo);
    // The payload's "messageType"; 0 when missing or not a number in range.
    static int64_t messageType(const platform::Json& userInfo);
    // YES only for the exact welfare-list link, which it opens.
    static bool zavoURLSchemeHandle(const std::string& link);
    // A choice of both numbers under "联系商家", the one number at once, or
    // "啊哦，商家忘记填写联系方式了!" when neither is usable.
    static void zavoPhoneOrTelCallHandleWithphone(const std::optional<std::string>& phone, const std::optional<std::string>& tel);
    // Asks the platform to call the number (it confirms with the user).
    static void callNumber(const std::string& number);
    // The number without blanks and hyphens, when it is then an optional "+"
    // and 3 to 20 ASCII digits.
    static std::optional<std::string> dialableNumber(const std::optional<std::string>& number);
};
