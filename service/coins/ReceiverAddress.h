#pragma once
// The user's postal address for gifts. The exchange page makes or edits it
// here, stores it on the service (which numbers it, `addrId`) and then
// sends the exchange with that number.
//
// Main run loop only.
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>

class ReceiverAddress final : public platform::store::ManagedObject {
    STORE_ENTITY(ReceiverAddress);
    STORE_INT32(addrId, setAddrId);
    STORE_INT32(uid, setUid);
    STORE_TEXT(name, setName);
    STORE_TEXT(state, setState);
    STORE_TEXT(city, setCity);
    STORE_TEXT(district, setDistrict);
    STORE_TEXT(address, setAddress);
    STORE_TEXT(zip, setZip);
    STORE_TEXT(mobile, setMobile);
    STORE_TEXT(phone, setPhone);

public:
    using Ptr = std::shared_ptr<ReceiverAddress>;
    using AddressSuccess = std::function<void(const Ptr& address)>;

    // The address of a user.
    static Ptr addressOfUid(int64_t uid);

    // POST "receiverAddress/address/set.json" {jsonContent: the address's
    // attributes as JSON text}. The reply's result, a positive whole number
    // (or its text), becomes `addrId`; any other result fails with the
    // bad-reply error and keeps the old one. Either callback may be empty.
    void syncUpdateAddressWithSuccessBlock(AddressSuccess success, ZAVOFailure failure);
};
