#include "service/messages/Message.h"

#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/support/ZAVORequestType.h"

STORE_DEFINE_ENTITY(Message);

namespace {

using platform::Json;
using List = ZAVOEntityListImport::List;

constexpr const char* kMessageListPath = "message/list.json";
constexpr int kFirstPageSize = 100;

// A message is told by all it holds: a next page that repeats one replaces it.
List messageList()
{
    List list = List::of<Message>({}, {});
    list.identity = ZAVOEntityListImport::wholeRow(Message::entity(), {});
    return list;
}

} // namespace

void Message::retrieveMessageSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<Message>(ZAVORequestType::kBasic, kMessageListPath,
        Json { { "pagesize", kFirstPageSize } },
        { .list = messageList(), .marks = { { .settingsKey = ZAVOCountChangeUtilities::kMaxMessageID } } },
        std::move(success), std::move(failure));
}

void Message::retrieveMoreMessageWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<Message>(ZAVORequestType::kBasic, kMessageListPath,
        Json { { "maxSeqId", maxSeqId } }, messageList(), std::move(success), std::move(failure));
}

void Message::didImport(const Json& object)
{
    ZAVOEntityListImport::keepObjectAsText(*this, object, "contentObject");
}
