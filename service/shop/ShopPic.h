#pragma once
// A picture of a vendor's shop. One row per picture id.
#include "platform/store/Entity.h"

#include <memory>
#include <vector>

class ShopPic final : public platform::store::ManagedObject {
    STORE_ENTITY(ShopPic);
    STORE_TEXT(picId, setPicId);
    STORE_BOOL(picType, setPicType);
    STORE_TEXT(title, setTitle);
    STORE_TEXT(url, setUrl);
    STORE_TEXT(vendorId, setVendorId);
    STORE_DATE(updateTime, setUpdateTime);

public:
    using Ptr = std::shared_ptr<ShopPic>;

    // The pictures by `picId` compared as text, greatest first.
    static std::vector<Ptr> getShopPicArrayListFromNSSetArray(const std::vector<Ptr>& pictures);
};
