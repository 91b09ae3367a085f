#pragma once
// The talent mark of one user (the "达人" of the ranking pages): the tag
// shown and the service's sequence number of the mark. A user has at most
// one row: later imports of that user's mark update it.
#include "platform/store/Entity.h"

#include <cstdint>
#include <memory>

class Talent final : public platform::store::ManagedObject {
    STORE_ENTITY(Talent);
    STORE_INT64(seqId, setSeqId);
    STORE_INT32(uid, setUid);
    STORE_TEXT(tag, setTag);

public:
    using Ptr = std::shared_ptr<Talent>;

    // A new row standing in for a missing mark: seqId 0, uid 0, tag "talent".
    static Ptr makeTalentForNullTalent();
    static Ptr makeTalentForNullTalent(platform::store::Context& context);
};
