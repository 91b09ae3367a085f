#pragma once
// An item of the Taobao market as the service describes it: the goods
// behind a link of a web page or a market entry. Logout keeps the rows.
//
// Only what opening goods needs is here so far: the item's Taobao id and
// kind, its title, and whether it opens with rebate tracking (`isTk`) under
// which partner id (`taobaoPid`); the market's lists, search and link
// extraction come with the shop.
//
// Main run loop only, like the object store.
#include "platform/foundation/Error.h"
#include "platform/store/Entity.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CateItem final : public platform::store::ManagedObject {
    STORE_ENTITY(CateItem);
    STORE_TEXT(tbItemId, setTbItemId);
    STORE_TEXT(title, setTitle);
    STORE_INT32(itemType, setItemType);
    STORE_INT16(isTk, setIsTk);
    STORE_TEXT(taobaoPid, setTaobaoPid);

public:
    using Ptr = std::shared_ptr<CateItem>;
    using ItemSuccess = std::function<void(const Ptr& item)>;
    // A reply without an item fails without an error.
    using ItemFailure = std::function<void(const std::optional<platform::Error>& error)>;

    static constexpr const char* kPageItemDetailPath = "openApi/item/pageItemDetail.json";

    // GET kPageItemDetailPath {numIid} on the request-type-4 client (the
    // market); the reply's object becomes a new stored item, handed to
    // success.
    static void retrieveCateItemWithnumIid(const std::string& numIid, ItemSuccess success, ItemFailure failure);
};
