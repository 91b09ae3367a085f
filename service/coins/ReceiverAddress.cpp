/*
 * Finds a user's cached postal address, and posts an edited one to the service, writing the id
 * from the reply into the same object before success receives it.
 */
#include "service/coins/ReceiverAddress.h"

#include "platform/store/Context.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/NSManagedObjectZAVOAddition.h"

#include <limits>

STORE_DEFINE_ENTITY(ReceiverAddress);

using platform::Json;

ReceiverAddress::Ptr ReceiverAddress::addressOfUid(int64_t uid)
{
    return platform::store::Context::defaultContext().findFirst<ReceiverAddress>(platform::store::key("uid") == uid);
}

void ReceiverAddress::syncUpdateAddressWithSuccessBlock(AddressSuccess success, ZAVOFailure failure)
{
    // The reply callback holds this pointer, which keeps the object alive until the answer comes.
    // The object must already be owned by a shared_ptr, or shared_from_this throws.
    auto self = std::static_pointer_cast<ReceiverAddress>(shared_from_this());
    ZAVOEntityListImport::jsonPost(2, "receiverAddress/address/set.json",
        Json { { "jsonContent", NSManagedObjectZAVOAddition::toJson(*this) } },
        [self, success = std::move(success), failure](const Json& result) {
            // Only a positive id is an address: a reply that is not a number
            // would read as 0, and an exchange must never go to address 0.
            auto id = NSDictionaryVerified::integerValue(result);
            // The upper bound protects the narrowing cast below: 2147483647 is stored, while
            // 2147483648 takes the failure path.
            if (!id || *id < 1 || *id > std::numeric_limits<int32_t>::max()) {
                if (failure)
                    failure(ZAVOEntityListImport::badReplyError());
                return;
            }
            self->setAddrId(static_cast<int32_t>(*id));
            if (success)
                success(self);
        },
        failure);
}
