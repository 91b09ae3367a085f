#pragma once
// A local shop that offers commodities. One row per vendor id: every import
// of a vendor object (lists, a commodity's nested vendor, details) updates
// that row. The service marks the vendors it recommends; a detail never
// drops that mark.
//
// The vendor's user is linked, never made current (Account::
// accountForNestedUser). Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Account;
class Attachment;

class Vendor final : public platform::store::ManagedObject {
    STORE_ENTITY(Vendor);
    STORE_TEXT(vendorId, setVendorId);
    STORE_INT32(uid, setUid);
    STORE_TEXT(shopName, setShopName);
    STORE_TEXT(province, setProvince);
    STORE_TEXT(city, setCity);
    STORE_TEXT(district, setDistrict);
    STORE_TEXT(address, setAddress);
    STORE_TEXT(location, setLocation);
    STORE_TEXT(logoUrl, setLogoUrl);
    STORE_BOOL(status, setStatus);
    STORE_TEXT(vendorType, setVendorType);
    STORE_INT16(type, setType);
    STORE_TEXT(vendorDesc, setVendorDesc);
    STORE_DOUBLE(distance, setDistance);
    STORE_INT32(fansCount, setFansCount);
    STORE_TEXT(email, setEmail);
    STORE_TEXT(contactName, setContactName);
    STORE_TEXT(phoneNumber, setPhoneNumber);
    STORE_TEXT(tel, setTel);
    STORE_DATE(regTime, setRegTime);
    STORE_DATE(updateTime, setUpdateTime);
    STORE_BOOL(isChecked, setIsChecked);
    STORE_DOUBLE(subscriptionRatio, setSubscriptionRatio);
    STORE_TO_ONE(Account, user, setUser, .importKey = "(linked user)");
    STORE_TO_MANY(Attachment, shopPics, setShopPics);
    STORE_BOOL(isRecommendVender, setIsRecommendVender);

public:
    using Ptr = std::shared_ptr<Vendor>;
    using VendorSuccess = std::function<void(const Ptr& vendor)>;
    using VendorsSuccess = std::function<void(const std::vector<Ptr>& vendors)>;
    using TextSuccess = std::function<void(const std::string& text)>;

    static Ptr findByVendorId(const std::string& vendorId);
    // The "vendorId" of a vendor object as the import reads it (a text or a
    // number); nothing when absent, null or neither.
    static std::optional<std::string> vendorIdOf(const platform::Json& object);

    // The vendor's own import of one object (details): a vendor id's cached
    // row loses its user and shop pictures first, so both are always those
    // of the latest object; then the ordinary import. Null for what is not
    // an object.
    static Ptr importVendor(const platform::Json& object);

    // GET "vendor/info/id.json" {queryUid}: the vendor id of that user's shop
    // (a text, "" when the reply holds none).
    static void gerVendorIdByUid(int32_t uid, TextSuccess success, ZAVOFailure failure);
    // GET "vendor/detail.json" {position, vendorId}: the vendor, which keeps
    // its recommended mark.
    static void getVendorDetailWithVendorId(const std::string& vendorId, VendorSuccess success, ZAVOFailure failure);
    // GET "vendor/recommend/list.json" {position, curpage}: page 1 first
    // clears every recommended mark; each vendor of the page gets it.
    static void getRecommendVendorWithCurPage(int64_t curPage, VendorsSuccess success, ZAVOFailure failure);

    void didImport(const platform::Json& object) override;
};
