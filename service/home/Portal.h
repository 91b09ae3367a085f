#pragma once
// An item of the portal list: a title and a picture leading to another
// object. The list is tag 1 of `type`; the single newest item, made by hand
// from the list's first entry, is tag 2.
//
// Paging marks are 64-bit. Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>

class Portal final : public platform::store::ManagedObject {
    STORE_ENTITY(Portal);
    STORE_INT64(seqId, setSeqId);
    STORE_INT16(type, setType);
    STORE_TEXT(title, setTitle);
    STORE_TEXT(picUrl, setPicUrl);
    STORE_INT16(portalType, setPortalType);
    STORE_TEXT(referId, setReferId);
    STORE_TEXT(referObj, setReferObj);
    STORE_DATE(postTime, setPostTime);

public:
    using Ptr = std::shared_ptr<Portal>;
    using PortalSuccess = std::function<void(const Ptr& portal)>;

    enum ListType : int16_t { kList = 1, kLatest = 2 };
    // The sequence number every newest item carries.
    static constexpr int64_t kLatestSeqId = 2014103022;

    // The first page replaces tag 1 and raises "maxPortalID".
    static void retrieveAllSuccess(ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreWithSeqId(int64_t seqId, ZAVOMoreSuccess success, ZAVOFailure failure);
    // The newest item, made anew from the first entry of a one-entry page
    // (replacing tag 2). An empty page changes nothing and hands over null.
    static void retrieveSingleLatestSuccess(PortalSuccess success, ZAVOFailure failure);

    void didImport(const platform::Json& object) override;
};
