#pragma once
// One entry of the talents list: a user and the user's talent mark. The
// list is paged by the talent's sequence number (the entries' `seqId`).
//
// Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <memory>

class Account;
class Talent;

class TalentDTO final : public platform::store::ManagedObject {
    STORE_ENTITY(TalentDTO);
    STORE_INT64(seqId, setSeqId);
    STORE_TO_ONE(Account, user, setUser);
    STORE_TO_ONE(Talent, talent, setTalent);

public:
    using Ptr = std::shared_ptr<TalentDTO>;

    // The first page empties the table; every entry takes its talent's
    // sequence number, which raises "maxTalentDTO".
    static void retrieveAllTalentDTOSuccess(ZAVOSuccess success, ZAVOFailure failure);
    // The entries after the talent numbered `seqId` ("minSeqId").
    static void retrieveMoreTalentDTOWithSeqId(int64_t seqId, ZAVOMoreSuccess success, ZAVOFailure failure);

    void didImport(const platform::Json& object) override;

    // Links an entry's "user" and "talent" (the relationships of those
    // names): a missing entry gives both placeholders; a missing or null
    // "user" the account placeholder, a missing or null "talent" a new
    // placeholder mark; else the stored user or mark of that uid, updated
    // (the current user is never changed), or a new one.
    static void linkUserAndTalent(platform::store::ManagedObject& entry, const platform::Json& object);
};
