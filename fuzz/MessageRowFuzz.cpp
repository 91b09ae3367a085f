// What the message rows read from outside: the bytes as one row of a reply
// (a JSON object imported as a Mail, a Message, a Fans and an Answer; any
// other bytes as the text of each) through every row's refresh and height.
//
// Holds: every height is finite and not negative, a mail row and a system
// message row at least 80; a mail of an ordinary sender makes links only of
// the allowed hosts; the conversation and answer rows make none.
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOImageTextManage.h"
#include "fuzz/FuzzSupport.h"
#include "messages/cells/ZAVOMailDetailCell.h"
#include "messages/cells/ZAVOPrivateMessageCell.h"
#include "messages/cells/ZAVOReplyUserCell.h"
#include "messages/cells/ZAVOSystemMessageCell.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/account/Fans.h"
#include "service/messages/Mail.h"
#include "service/messages/Message.h"
#include "service/questions/Answer.h"

#include <glib.h>

#include <cmath>

using platform::Json;
using platform::store::Context;

namespace {

constexpr size_t kMaxBytes = 16384;

template<class Cell>
double shownHeight(const platform::store::ObjectPtr& model, std::shared_ptr<Cell>& cell)
{
    double height = Cell::heightForModel(model);
    FUZZ_CHECK(std::isfinite(height) && height >= 0);
    cell = std::make_shared<Cell>();
    cell->setFrame({ 0, 0, 375, height });
    cell->setModel(model);
    cell->refresh();
    return height;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRootAndManualLoop();
    platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
    platform::UserDefaults::standard().setObject("uid", "100231");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxBytes)
        return 0;
    std::string_view bytes = fuzzsupport::bytes(data, size);
    // Rows come from JSON replies or the store: valid UTF-8 only.
    if (!g_utf8_validate(bytes.data(), gssize(bytes.size()), nullptr))
        return 0;
    auto parsed = platform::parseJson(bytes);
    Json object = parsed && parsed->is_object() ? *parsed
                                                 : Json { { "content", bytes }, { "contentObject", bytes },
                                                       { "lastMessageContent", bytes }, { "fromUser", { { "uid", 103019 } } } };
    auto& context = Context::defaultContext();

    if (auto mail = context.importFromObject<Mail>(object)) {
        std::shared_ptr<ZAVOMailDetailCell> cell;
        FUZZ_CHECK(shownHeight(mail, cell) >= 80);
        auto sender = mail->fromUser();
        if (!sender || !sender->isSystemUser())
            for (const auto& link : cell->messageLabel()->links())
                FUZZ_CHECK(MLLinkLabel::hostInList(link->linkValue(), ZAVOImageTextManage::linkAllowList()));
    }
    if (auto message = context.importFromObject<Message>(object)) {
        std::shared_ptr<ZAVOSystemMessageCell> cell;
        FUZZ_CHECK(shownHeight(message, cell) >= 80);
    }
    if (auto fans = context.importFromObject<Fans>(object)) {
        std::shared_ptr<ZAVOPrivateMessageCell> cell;
        shownHeight(fans, cell);
        FUZZ_CHECK(cell->contentLabel()->links().empty());
    }
    if (auto answer = context.importFromObject<Answer>(object)) {
        std::shared_ptr<ZAVOReplyUserCell> cell;
        shownHeight(answer, cell);
        FUZZ_CHECK(cell->answerLabel()->links().empty());
    }
    context.truncate<Mail>();
    context.truncate<Message>();
    context.truncate<Fans>();
    context.truncate<Answer>();
    context.truncate<Account>();
    return 0;
}
