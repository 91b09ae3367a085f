#pragma once
// An item of the Taobao market as the service describes it: a goods-search
// result, an entry of a market category, or the goods behind a link. Logout
// keeps the rows.
//
// Rows are kept per list: search results carry `isSearchResult` 1 and
// `parentCateId` -1 and are numbered in `sortId` across pages (the setting
// "maxCateItemSortId" counts the rows numbered so far and is written at
// once); category entries carry the category in `parentCateId` and their
// kind in `viewType`. Prices stay the service's texts. `pics` is kept as a
// JSON array text of the item's picture addresses.
//
// Main run loop only, like the object store.
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CateItem final : public platform::store::ManagedObject {
    STORE_ENTITY(CateItem);
    STORE_TEXT(tbItemId, setTbItemId);
    STORE_TEXT(title, setTitle);
    STORE_INT32(itemType, setItemType);
    STORE_INT16(isTk, setIsTk);
    STORE_TEXT(taobaoPid, setTaobaoPid);
    STORE_INT64(cateId, setCateId);
    STORE_TEXT(name, setName);
    STORE_TEXT(pic, setPic);
    STORE_INT16(xType, setXType);
    STORE_INT16(viewType, setViewType);
    STORE_TEXT(logoPic, setLogoPic);
    STORE_TEXT(sellerNick, setSellerNick);
    STORE_TEXT(pics, setPics);
    STORE_TEXT(price, setPrice);
    STORE_TEXT(umpPrice, setUmpPrice);
    STORE_INT32(tbItemStatus, setTbItemStatus);
    STORE_INT64(leftTime, setLeftTime);
    STORE_INT32(sequence, setSequence);
    STORE_INT32(parentCateId, setParentCateId);
    STORE_INT32(coins, setCoins);
    STORE_INT32(clickType, setClickType);
    STORE_TEXT(clickUrl, setClickUrl);
    STORE_TEXT(pageTitle, setPageTitle);
    STORE_INT32(cateItemId, setCateItemId);
    STORE_INT16(isSearchResult, setIsSearchResult);
    STORE_INT32(containsNum, setContainsNum);
    STORE_INT32(sortId, setSortId);
    STORE_TEXT(location, setLocation);
    STORE_INT32(monthlySales, setMonthlySales);
    STORE_INT16(isFocus, setIsFocus);

public:
    using Ptr = std::shared_ptr<CateItem>;
    using ItemSuccess = std::function<void(const Ptr& item)>;
    // A reply without an item fails without an error.
    using ItemFailure = std::function<void(const std::optional<platform::Error>& error)>;
    // The search reply's "keywords" when it is a text.
    using KeywordsSuccess = std::function<void(const std::optional<std::string>& keywords)>;
    // The link extraction's result object: "key", a link to resolve, and
    // "value", a keyword to search; nothing when the service found none.
    using LinkSuccess = std::function<void(const std::optional<platform::Json>& result)>;

    static constexpr const char* kPageItemDetailPath = "openApi/item/pageItemDetail.json";
    static constexpr const char* kSearchPath = "item/search.json";
    static constexpr const char* kCategoryDetailPath = "openApi/category/detail";
    static constexpr const char* kMaxCateItemID = "maxCateItemID";
    static constexpr const char* kMaxCateItemSortId = "maxCateItemSortId";
    static constexpr int32_t kSearchResults = -1; // `parentCateId` of the search results

    // The search's parameters as the search screen gives them.
    struct Search {
        std::string urlString = {};   // a shop link, sent Base64 as "url"
        std::string orderString = {}; // "commissionRate_desc", "price_asc", ...
        std::string keywords = {};
        bool isMall = false; // Tmall shops only
        std::string startPrice = {};
        std::string endPrice = {};
    };

    // The picture addresses of `pics`, in order.
    std::vector<std::string> picsArray() const;

    // The UTF-8 bytes of `link` in standard Base64, padded with "=".
    static std::string linkText(const std::string& link);
    // Imports a search page: a first page replaces the stored results and
    // numbers from 0, a next page numbers on after the stored count; the
    // count is written at once. A null result only clears (a first page).
    static std::vector<Ptr> importSearchPage(const platform::Json& result, bool firstPage);
    // The form parameters of a search (without "curPage").
    static platform::Json searchParameters(const Search& search);

    // GET kPageItemDetailPath {numIid} on the request-type-4 client (the
    // market); the reply's object becomes a new stored item, handed to
    // success.
    static void retrieveCateItemWithnumIid(const std::string& numIid, ItemSuccess success, ItemFailure failure);

    // POST "item/search.json" on the request-type-6 client: the first page
    // of a search replaces the stored results (a null result leaves none)
    // and restarts their numbering; success gets the reply's "keywords".
    static void retrieveSearchCateItemWithUrlString(const Search& search, KeywordsSuccess success, ZAVOFailure failure);
    // The search's page `curPage`, numbered on after the stored count.
    static void retrieveMoreSearchCateItemWithUrlString(const Search& search, int64_t curPage, ZAVOMoreSuccess success,
        ZAVOFailure failure);
    // POST "content" (the link's Base64 text) to the stored
    // "cateitem_url_path" on the request-type-7 client.
    static void retrieveCateItemUrlWithUrlString(const std::string& urlString, LinkSuccess success,
        ZAVOFailure failure);

    // GET kCategoryDetailPath {xid} on the market: the category's entries
    // replace those stored for it; each takes its `xType` as `viewType`;
    // "maxCateItemID" rises with `cateId`.
    static void retrieveCateItemDetailWithParentCateId(int32_t parentCateId, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreCateItemDetailWithParentCateId(int32_t parentCateId, int16_t viewType, int64_t curPage,
        ZAVOMoreSuccess success, ZAVOFailure failure);
    // The entries of one kind of a category: tagged with both arguments.
    static void retrieveSubCateItemDetailWithParentCateId(int32_t parentCateId, int16_t viewType, ZAVOSuccess success,
        ZAVOFailure failure);
    static void retrieveMoreSubCateItemDetailWithParentCateId(int32_t parentCateId, int16_t viewType, int64_t curPage,
        ZAVOMoreSuccess success, ZAVOFailure failure);

    void didImport(const platform::Json& object) override;
};
