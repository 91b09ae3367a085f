/*
 * Turns push payloads, in-app links and vendor phone numbers into app actions, checking each
 * before anything happens. A push message is reduced to an integer type, which either selects a
 * counter to raise or, for 105, leads through the content parser to the router. A link must match
 * one fixed address, and phone numbers are cleaned and checked before the platform is asked to
 * dial. Input that fails a check ends in an early return, so the steps after it can rely on its
 * form. The class holds no state of its own.
 */
#include "frame/startup/ZAVOSystemHandle.h"

#include "frame/core/ZAVOFeatureActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/widgets/ZAVOCustomAlert.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sdk/MobClick.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/client/ZAVOCountChangeUtilities.h"

#include <charconv>

using platform::Json;

namespace {

using CounterOperation = void (*)();

// Null means the type has no counter and the message is dropped. Type 105 is absent because the
// caller deals with it before asking here.
CounterOperation counterFor(int64_t type)
{
    switch (type) {
    case 1:
        return &ZAVOCountChangeUtilities::addAppreciationCount;
    case 2:
    case 4:
        return &ZAVOCountChangeUtilities::addAnswerCount;
    case 5:
        return &ZAVOCountChangeUtilities::addAcceptedAnswerCount;
    case 6:
        return &ZAVOCountChangeUtilities::addSysMessageCount;
    case 103:
    case 104:
        return &ZAVOCountChangeUtilities::addMailCount;
    default:
        return nullptr;
    }
}

// Missing, null, an empty text or an empty container.
bool isEmptyContent(const Json* value)
{
    return !value || value->is_null() || (value->is_string() && value->get_ref<const std::string&>().empty())
        || ((value->is_object() || value->is_array()) && value->empty());
}

// A JSON object as given, or parsed from JSON text of bounded size.
std::optional<Json> contentObject(const Json& value)
{
    if (value.is_object())
        return value;
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // The size is checked before parsing, so an oversized text costs no parsing work. Exactly
        // 65536 bytes is still accepted.
        if (text.size() <= ZAVOSystemHandle::kMaxContentBytes) {
            std::optional<Json> parsed = platform::parseJson(text);
            // Valid JSON is not enough: "[1,2]" parses to an array and falls through to the
            // warning.
            if (parsed && parsed->is_object())
                return parsed;
        }
    }
    platform::log::warn("json解析失败：{}", value.is_string() ? "not a JSON object" : "no JSON text");
    return std::nullopt;
}

bool isTopicId(const Json& value)
{
    if (!value.is_string())
        return false;
    const auto& id = value.get_ref<const std::string&>();
    if (id.empty() || id.size() > 64)
        return false;
    // The explicit ranges do not depend on the locale. Bytes of letters outside ASCII are 0x80 or
    // above in UTF-8 and match none of them, and neither do "/" and ".", so a path is refused.
    for (unsigned char c : id) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

// Returns 0 for "no usable type"; since 0 has no counter either, callers need no separate error
// case.
int64_t ZAVOSystemHandle::messageType(const Json& userInfo)
{
    if (!userInfo.is_object())
        return 0;
    auto it = userInfo.find("messageType");
    if (it == userInfo.end())
        return 0;
    if (it->is_number_integer())
        return it->get<int64_t>();
    if (it->is_number_unsigned()) {
        uint64_t v = it->get<uint64_t>();
        return v <= uint64_t(INT64_MAX) ? int64_t(v) : 0;
    }
    if (it->is_string()) {
        const auto& text = it->get_ref<const std::string&>();
        int64_t value = 0;
        // from_chars skips no blanks and stops at the first character that is not a digit, so the
        // end must be compared too: "104" gives 104, "104x" stops early, " 104" does not start,
        // and a value beyond 64 bits reports an error.
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (!text.empty() && error == std::errc() && end == text.data() + text.size())
            return value;
    }
    return 0;
}

void ZAVOSystemHandle::handlePushMessageWithUserInfo(const std::optional<Json>& userInfo)
{
    if (!userInfo || !userInfo->is_object())
        return;
    int64_t type = messageType(*userInfo);
    platform::log::info("push: message type {}", type);
    // Topic messages return inside this branch and raise no counter, whether or not the topic
    // could be opened.
    if (type == 105) {
        auto content = parsePushContent(*userInfo);
        if (!content)
            return;
        auto topicId = content->find("topicId");
        if (topicId == content->end() || !isTopicId(*topicId))
            return;
        ZAVOViewControllerTransManage::sharedInstance().goToTopicDetailViewControllerWithTopicId(topicId->get<std::string>(), 6);
        return;
    }
    CounterOperation counter = counterFor(type);
    if (!counter)
        return;
    if (ui::Application::shared().applicationState() == ui::ApplicationState::Active)
        counter();
    else
        platform::RunLoop::main().postDelayed(kBackgroundCountDelay, [counter] { counter(); });
}

std::optional<Json> ZAVOSystemHandle::parsePushContent(const Json& userInfo)
{
    if (!userInfo.is_object())
        return std::nullopt;
    auto extra = userInfo.find("extraContent");
    // A missing key is passed as a null pointer, because the end iterator must not be
    // dereferenced.
    if (isEmptyContent(extra == userInfo.end() ? nullptr : &*extra))
        return std::nullopt;
    auto outer = contentObject(*extra);
    if (!outer)
        return std::nullopt;
    auto inner = outer->find("jsonContent");
    // Without an inner content the outer object is the answer, so "topicId" may sit at either
    // level.
    if (isEmptyContent(inner == outer->end() ? nullptr : &*inner))
        return outer;
    // An inner content that is present but unreadable gives no result; the outer object is not
    // used in its place.
    return contentObject(*inner);
}

bool ZAVOSystemHandle::zavoURLSchemeHandle(const std::string& link)
{
    if (link != kWelfareListLink)
        return false;
    // The result of perform() is not looked at: true tells the caller that the link was
    // recognised.
    ZAVOScreenRegistry::shared().perform(ZAVOFeatureActions::kGoToMyWelfare);
    return true;
}

std::optional<std::string> ZAVOSystemHandle::dialableNumber(const std::optional<std::string>& number)
{
    if (!number)
        return std::nullopt;
    std::string digits;
    for (char c : *number) {
        if (c != ' ' && c != '-')
            digits += c;
    }
    // A "+" counts only as the first character and not towards the length. "+86 138-0013-8000"
    // becomes "+8613800138000", with start 1 and 13 digits; "+" alone has 0 digits and is refused.
    size_t start = !digits.empty() && digits.front() == '+' ? 1 : 0;
    size_t count = digits.size() - start;
    if (count < 3 || count > 20)
        return std::nullopt;
    for (size_t i = start; i < digits.size(); ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            return std::nullopt;
    }
    return digits;
}

void ZAVOSystemHandle::zavoPhoneOrTelCallHandleWithphone(const std::optional<std::string>& phone,
    const std::optional<std::string>& tel)
{
    auto mobile = dialableNumber(phone);
    auto landline = dialableNumber(tel);
    if (mobile && landline) {
        auto top = ZAVOViewControllerTransManage::sharedInstance().topViewController();
        if (!top)
            return;
        auto sheet = ui::AlertController::alertControllerWithTitle(std::string("联系商家"), std::string(),
            ui::AlertControllerStyle::ActionSheet);
        sheet->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel));
        // The button shows the number as it was given but dials the cleaned one. The handler holds
        // its own copy, since it runs after this method has returned. Reading *phone is valid
        // because a cleaned number exists only when phone has a value.
        sheet->addAction(ui::AlertAction::make(*phone, ui::AlertActionStyle::Default,
            [number = *mobile](ui::AlertAction&) { callNumber(number); }));
        sheet->addAction(ui::AlertAction::make(*tel, ui::AlertActionStyle::Default,
            [number = *landline](ui::AlertAction&) { callNumber(number); }));
        top->presentViewController(sheet, true);
    } else if (mobile) {
        callNumber(*mobile);
    } else if (landline) {
        callNumber(*landline);
    } else {
        ZAVOCustomAlert::showCustomtitle("", kNoNumberMessage, 5, "确定", std::nullopt, 0, nullptr, nullptr);
    }
}

void ZAVOSystemHandle::callNumber(const std::string& number)
{
    // Checked here too, because this method can be called directly with raw text. A number that is
    // already cleaned passes unchanged.
    auto dialable = dialableNumber(number);
    if (!dialable)
        return;
    // Comes after the check, so refused numbers are not counted as calls.
    platform::sdk::MobClick::event("phoneCalled");
    ui::Application::shared().openURL("telprompt://" + *dialable);
}
