/*
 * Searches for goods, asks the service about links and loads category pages, keeping goods as
 * CateItem rows. Search results form one list under the parent category kSearchResults. A first
 * page empties it and resets a count kept in the settings; pages then take their sort ids from
 * that count and move it on, so they have to be imported in order. Category rows are told apart by
 * `parentCateId` and, where a kind is asked for, by `viewType`, and go through the shared page
 * import.
 */
#include "service/shop/CateItem.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "service/client/ZAVOHttpSearchCateItemRequest.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/ZAVORequestType.h"
#include "service/system/SysConfig.h"

#include <cstdlib>
#include <limits>

using platform::Json;
using platform::store::Context;
using platform::store::key;
using List = ZAVOEntityListImport::List;

STORE_DEFINE_ENTITY(CateItem);

namespace {

constexpr int kSearchCateItemRequestType = 6;
constexpr int kLinkRequestType = 7;

// A price text's whole number as the platform reads one: leading blanks, a
// sign and digits; 0 for anything else.
long long integerValue(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// The results numbered so far; a stored count outside 0…2^31-1 (a damaged
// settings file) starts again at 0.
int64_t numberedResults()
{
    int64_t stored = platform::UserDefaults::standard().integerForKey(CateItem::kMaxCateItemSortId);
    return stored < 0 || stored > std::numeric_limits<int32_t>::max() ? 0 : stored;
}

void storeNumberedResults(int64_t count)
{
    // Kept in the settings rather than in memory, because the next page arrives in a separate call
    // and goes on from this count.
    auto& defaults = platform::UserDefaults::standard();
    defaults.setInteger(CateItem::kMaxCateItemSortId, count);
    defaults.synchronize();
}

void search(const CateItem::Search& search, std::optional<int64_t> curPage,
    ZAVOHttpSearchCateItemRequest::KeywordsSuccess success, ZAVOFailure failure)
{
    // The cast is not checked at run time, so request type 6 has to stay the one that creates a
    // ZAVOHttpSearchCateItemRequest.
    auto* client = static_cast<ZAVOHttpSearchCateItemRequest*>(
        ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(kSearchCateItemRequestType));
    Json parameters = CateItem::searchParameters(search);
    // A first page leaves "curPage" out altogether instead of sending a 0.
    if (curPage)
        parameters["curPage"] = *curPage;
    client->jsonSendSearchCateitemPostPath(CateItem::kSearchPath, parameters, std::move(success),
        [failure = std::move(failure)](const auto&, const platform::Error& error, const Json&) {
            if (failure)
                failure(error);
        });
}

// A category entry page: each row takes the category and a kind.
List categoryList(int32_t parentCateId, std::optional<int16_t> viewType)
{
    // Without a kind the list is the whole category. With one it is that kind alone, so replacing
    // a first page leaves the category's other kinds in place.
    platform::store::Predicate rows = key("parentCateId") == int64_t(parentCateId);
    if (viewType)
        rows = rows && key("viewType") == int64_t(*viewType);
    // The values set here have to agree with the predicate above, or a new row would fall outside
    // its own list. Without a kind the row's own `xType` is copied, so an `xType` of 2 gives a
    // `viewType` of 2.
    return List::of<CateItem>(rows, [parentCateId, viewType](CateItem& item) {
        item.setParentCateId(parentCateId);
        item.setViewType(viewType ? *viewType : item.xType());
    });
}

std::vector<ZAVOEntityListImport::Mark> cateIdMark()
{
    // First pages of a category pass this mark on, next pages do not.
    return { { .settingsKey = CateItem::kMaxCateItemID, .attribute = "cateId" } };
}

} // namespace

std::vector<std::string> CateItem::picsArray() const
{
    std::vector<std::string> out;
    auto parsed = platform::parseJson(pics());
    // Text that does not parse or is not an array gives an empty list, so a damaged value shows no
    // pictures instead of failing.
    if (!parsed || !parsed->is_array())
        return out;
    for (const Json& element : *parsed)
        if (element.is_string())
            out.push_back(element.get<std::string>());
    return out;
}

void CateItem::didImport(const Json& object)
{
    // The pictures as a JSON array of their texts; other kinds of value are
    // no pictures.
    auto it = object.is_object() ? object.find("pics") : object.end();
    // A reply without "pics", or with null there, returns before the pictures are touched. A
    // number or an object goes on and clears them below.
    if (!object.is_object() || it == object.end() || it->is_null())
        return;
    Json texts = Json::array();
    if (it->is_array()) {
        for (const Json& element : *it)
            if (element.is_string())
                texts.push_back(element);
    } else if (it->is_string()) {
        // A single text is stored as an array of one, so picsArray() has one format to read.
        texts.push_back(*it);
    } else {
        setPics(std::nullopt);
        return;
    }
    // With `replace`, bytes that are not valid UTF-8 become the replacement character; the default
    // handler would throw in the middle of an import.
    setPics(texts.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::vector<CateItem::Ptr> CateItem::importSearchPage(const Json& result, bool firstPage)
{
    auto& context = Context::defaultContext();
    // Runs before the test for an array, so a first page with a null result leaves an empty list,
    // as a search that finds nothing should.
    if (firstPage) {
        storeNumberedResults(0);
        for (const auto& row : context.fetch<CateItem>(key("isSearchResult") == 1 && key("parentCateId") == kSearchResults))
            context.deleteObject(row);
    }
    if (!result.is_array())
        return {};
    // A first page reads back the 0 just stored. After a page of 20 elements the next one starts
    // at 20, even if fewer items came out of it, so numbers may have gaps but pages do not
    // overlap.
    const int64_t first = numberedResults();
    int64_t index = first;
    auto items = context.importFromArray<CateItem>(result);
    // The parent category and the search flag are what the list is fetched by. A row without them
    // would not be cleared by the next first page.
    for (const auto& item : items) {
        item->setViewType(0);
        item->setParentCateId(kSearchResults);
        item->setIsSearchResult(1);
        item->setSortId(static_cast<int32_t>(index++));
    }
    // The count of the page's elements, as the screen pages by them.
    storeNumberedResults(first + static_cast<int64_t>(result.size()));
    // A goods item a later page repeats is listed once, where that page has it.
    ZAVOEntityListImport::mergeRepeats(entity(), key("isSearchResult") == 1 && key("parentCateId") == kSearchResults,
        { "tbItemId" }, { items.begin(), items.end() });
    // The merge can delete rows that this page has just returned, so they are taken out before the
    // caller sees them.
    std::erase_if(items, [](const Ptr& row) { return row->isDeleted(); });
    return items;
}

std::string CateItem::linkText(const std::string& link) { return platform::base64Encode(link); }

Json CateItem::searchParameters(const Search& search)
{
    // Empty fields are left out of the parameters and not sent as empty texts.
    Json parameters = Json::object();
    if (!search.orderString.empty())
        parameters["order"] = search.orderString;
    if (!search.urlString.empty())
        parameters["url"] = linkText(search.urlString);
    if (!search.keywords.empty())
        parameters["keywords"] = search.keywords;
    if (search.isMall)
        parameters["isMall"] = "true";
    // One price above 0 lets both through: "0" and "50" are both sent, an empty start with "50"
    // sends the end alone, and "0" with "0" sends neither. The texts themselves go out as typed.
    if (integerValue(search.startPrice) > 0 || integerValue(search.endPrice) > 0) {
        if (!search.startPrice.empty())
            parameters["startPrice"] = search.startPrice;
        if (!search.endPrice.empty())
            parameters["endPrice"] = search.endPrice;
    }
    return parameters;
}

void CateItem::retrieveCateItemWithnumIid(const std::string& numIid, ItemSuccess success, ItemFailure failure)
{
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kMarket, kPageItemDetailPath, Json { { "numIid", numIid } },
        [success, failure](const Json& result) {
            // A result that gives no item fails with an empty error, while a failed request below
            // hands over its own, so the caller can tell the two apart.
            auto item = result.is_object() ? Context::defaultContext().importFromObject<CateItem>(result) : nullptr;
            if (!item) {
                if (failure)
                    failure(std::nullopt);
                return;
            }
            if (success)
                success(item);
        },
        [failure](const platform::Error& error) {
            if (failure)
                failure(error);
        });
}

void CateItem::retrieveSearchCateItemWithUrlString(const Search& searchInput, KeywordsSuccess success,
    ZAVOFailure failure)
{
    search(searchInput, std::nullopt,
        [success = std::move(success), failure](const auto&, const Json& result, const Json& keywords) {
            // A null result is a new query without results; anything but an
            // array there is a reply that cannot be a page.
            if (!result.is_null() && !result.is_array()) {
                if (failure)
                    failure(ZAVOEntityListImport::badReplyError());
                return;
            }
            // Reached by usable replies alone, so the earlier results stay in the list when a new
            // query fails.
            importSearchPage(result, true);
            if (success)
                success(keywords.is_string() ? std::optional<std::string>(keywords.get<std::string>()) : std::nullopt);
        },
        failure);
}

void CateItem::retrieveMoreSearchCateItemWithUrlString(const Search& searchInput, int64_t curPage,
    ZAVOMoreSuccess success, ZAVOFailure failure)
{
    search(searchInput, curPage,
        [success = std::move(success), failure](const auto&, const Json& result, const Json&) {
            // On a later page null means the end of the results: nothing is imported, the count
            // stays, and success gets false.
            if (result.is_null()) {
                if (success)
                    success(false);
                return;
            }
            if (!result.is_array()) {
                if (failure)
                    failure(ZAVOEntityListImport::badReplyError());
                return;
            }
            importSearchPage(result, false);
            // Counts the elements of the reply and not the rows left after merging repeats: 20
            // elements mean another page, 19 do not.
            if (success)
                success(result.size() > 19);
        },
        failure);
}

void CateItem::retrieveCateItemUrlWithUrlString(const std::string& urlString, LinkSuccess success, ZAVOFailure failure)
{
    // The client stores the extraction path when it is made.
    ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(kLinkRequestType);
    // Must follow the call above, whose return value is not needed. Read before it, the setting
    // could still lack the path.
    std::string path = platform::UserDefaults::standard().stringForKey(SysConfig::kCateItemUrlPathKey);
    ZAVOEntityListImport::jsonPost(kLinkRequestType, path, Json { { "content", linkText(urlString) } },
        [success = std::move(success)](const Json& result) {
            // A reply that is not an object is no failure here; success gets an empty value and
            // has to test for it.
            if (success)
                success(result.is_object() ? std::optional<Json>(result) : std::nullopt);
        },
        std::move(failure));
}

void CateItem::retrieveCateItemDetailWithParentCateId(int32_t parentCateId, ZAVOSuccess success, ZAVOFailure failure)
{
    // With no kind given, the page replaces the rows of the whole category, whatever their
    // `viewType`.
    ZAVOEntityListImport::retrieveFirstPage<CateItem>(ZAVORequestType::kMarket, kCategoryDetailPath,
        Json { { "xid", parentCateId } }, { .list = categoryList(parentCateId, std::nullopt), .marks = cateIdMark() },
        std::move(success), std::move(failure));
}

void CateItem::retrieveMoreCateItemDetailWithParentCateId(int32_t parentCateId, int16_t, int64_t curPage,
    ZAVOMoreSuccess success, ZAVOFailure failure)
{
    // The unnamed int16_t has no effect. The list is built with the same arguments as on the first
    // page, so the new rows join that page's list.
    ZAVOEntityListImport::retrieveNextPage<CateItem>(ZAVORequestType::kMarket, kCategoryDetailPath,
        Json { { "xid", parentCateId }, { "curPage", curPage } }, categoryList(parentCateId, std::nullopt),
        std::move(success), std::move(failure));
}

void CateItem::retrieveSubCateItemDetailWithParentCateId(int32_t parentCateId, int16_t viewType, ZAVOSuccess success,
    ZAVOFailure failure)
{
    // The request is the same as for the whole category, and the kind is not sent. It decides
    // which stored rows are replaced and how the new ones are labelled.
    ZAVOEntityListImport::retrieveFirstPage<CateItem>(ZAVORequestType::kMarket, kCategoryDetailPath,
        Json { { "xid", parentCateId } }, { .list = categoryList(parentCateId, viewType), .marks = cateIdMark() },
        std::move(success), std::move(failure));
}

void CateItem::retrieveMoreSubCateItemDetailWithParentCateId(int32_t parentCateId, int16_t viewType, int64_t curPage,
    ZAVOMoreSuccess success, ZAVOFailure failure)
{
    // Both the category and the kind must be those of the first page, or the added rows would end
    // up in another list.
    ZAVOEntityListImport::retrieveNextPage<CateItem>(ZAVORequestType::kMarket, kCategoryDetailPath,
        Json { { "xid", parentCateId }, { "curPage", curPage } }, categoryList(parentCateId, viewType),
        std::move(success), std::move(failure));
}
