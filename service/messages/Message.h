#pragma once
// One system message of the message centre, cached as a single list: the
// first page (100 messages) empties the table and raises the mark
// "maxMessageID", from which the new-message counter is judged; a next page
// asks for the service's default number and only adds.
//
// Sequence numbers are 64-bit. Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <memory>

class Message final : public platform::store::ManagedObject {
    STORE_ENTITY(Message);
    STORE_INT64(seqId, setSeqId);
    STORE_TEXT(messageId, setMessageId);
    STORE_TEXT(contentObject, setContentObject);
    STORE_INT16(messageType, setMessageType);
    STORE_INT64(timestamp, setTimestamp);
    STORE_INT32(uid, setUid);

public:
    using Ptr = std::shared_ptr<Message>;

    // GET "message/list.json" with "pagesize" 100.
    static void retrieveMessageSuccess(ZAVOSuccess success, ZAVOFailure failure);
    // The messages after `maxSeqId` ("maxSeqId"); more pages when this one
    // held 20 or more, whatever size the service chose.
    static void retrieveMoreMessageWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure);

    // "contentObject" sent as an object or an array is kept as its JSON text.
    void didImport(const platform::Json& object) override;
};
