#pragma once
// The one saved draft of a new post: what the topic composer keeps between
// two openings. The composer makes the row when there is none, fills it as
// the user types and deletes every row after a successful send.
#include "platform/store/Entity.h"

#include <memory>

class TopicDraft final : public platform::store::ManagedObject {
    STORE_ENTITY(TopicDraft);
    STORE_TEXT(title, setTitle);
    STORE_TEXT(content, setContent);
    STORE_INT32(boardId, setBoardId);
    // The composer's photo rows as JSON text: an object whose keys are the
    // row numbers in decimal; written and read by the composer only.
    STORE_TEXT(imgText, setImgText);
    STORE_INT16(seqId, setSeqId);

public:
    using Ptr = std::shared_ptr<TopicDraft>;

    // The first draft row of the default context (unsaved ones included),
    // or null.
    static Ptr getTopicDraft();
};
