// A list page from the service: any bytes read as a reply, its "result"
// imported as questions (a first page, with its list tag and highest-id
// mark), answers and accounts, follow relations with their nested users,
// followed uids, mails and system messages (with their marks), hot words and
// a search reply with its results and words, then every row exported with
// toDict.
//
// Holds: nothing throws; every exported attribute imports back to the same
// export (so no value is lost or changed by a round trip); a date is absent
// or within the plausible years, and a dated row has a list-cell text; the
// current user is neither replaced nor changed by a nested copy; every
// highest-id mark only rises; a stored search hands its words and results
// back as arrays. The shop and coin entities (orders, commodities with
// their nested vendors, users and pictures, types, market entries and
// search pages, rebate orders, menus, trials, vendors, recommended shops,
// gifts, coin applications and payment data) hold the same, and besides:
// search numbers and the commodity counters only rise across next pages,
// an order's list agrees with its state, and every amount in fen written
// as yuan reads back to the same amount.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/MemoryCache.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "platform/store/ValueConversion.h"
#include "service/account/Account.h"
#include "service/account/AccountRankRow.h"
#include "service/account/Fans.h"
#include "service/account/Follows.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/coins/Gift.h"
#include "service/coins/UserPayExt.h"
#include "service/coins/ZCoinsPay.h"
#include "service/community/Topic.h"
#include "service/messages/Mail.h"
#include "service/messages/Message.h"
#include "service/questions/Answer.h"
#include "service/questions/Question.h"
#include "service/search/HotWordsDTO.h"
#include "service/search/SearchResult.h"
#include "service/shop/CateItem.h"
#include "service/shop/Commodity.h"
#include "service/shop/CommodityType.h"
#include "service/shop/Menu.h"
#include "service/shop/Order.h"
#include "service/shop/RecommendShop.h"
#include "service/shop/ShopOrder.h"
#include "service/shop/ShopPic.h"
#include "service/shop/TryItem.h"
#include "service/shop/TryOrder.h"
#include "service/shop/Vendor.h"
#include "service/shop/ZAVOShopMoney.h"
#include "service/support/NSManagedObjectZAVOAddition.h"
#include "service/support/ZAVOEntityListImport.h"

#include <limits>
#include <optional>
#include <string>

using platform::Json;
using platform::store::AttributeType;
using platform::store::Context;
using platform::store::ObjectPtr;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRootAndManualLoop();
    platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
    platform::UserDefaults::standard().setObject("uid", "12");
    return 0;
}

namespace {

using List = ZAVOEntityListImport::List;
using Mark = ZAVOEntityListImport::Mark;

constexpr const char* kMarks[] = { "maxQuestionID", ZAVOCountChangeUtilities::kMaxMailID,
    ZAVOCountChangeUtilities::kMaxMessageID, ZAVOCountChangeUtilities::kMaxTopicID, Order::kMaxFanliID,
    Menu::kMaxMenuID, CateItem::kMaxCateItemID };

void append(std::vector<ObjectPtr>& rows, const std::vector<ObjectPtr>& more)
{
    rows.insert(rows.end(), more.begin(), more.end());
}

// The follow relations, mails, messages, hot words and searches of a reply.
void importRelationsMessagesAndSearches(const Json& result, std::vector<ObjectPtr>& rows)
{
    using Import = ZAVOEntityListImport;
    append(rows, Import::replaceList(Fans::entity(), { .list = List::tagged("fansType", Fans::kConversations) }, result));
    append(rows, Import::appendList(Fans::entity(), List::tagged("fansType", Fans::kFollows), result));
    append(rows, Context::defaultContext().importFromArray(Follows::entity(), result));
    // A statistics rank list: its rows name their accounts and stand in
    // reply order. (The list's tag on the current user is the one change
    // the list makes to it, by design; it is put back for the check below.)
    auto me = Account::me();
    const int16_t tagBefore = me ? me->accountType() : 0;
    int32_t order = 0;
    for (const auto& rank : AccountRankRow::importList(5, result)) {
        FUZZ_CHECK(rank->listType() == 5);
        FUZZ_CHECK(rank->account() && rank->account()->uid() == rank->uid());
        FUZZ_CHECK(rank->replyOrder() == order++);
        rows.push_back(rank);
    }
    if (me)
        me->setAccountType(tagBefore);
    std::vector<Mark> mailMarks { { .settingsKey = ZAVOCountChangeUtilities::kMaxMailID, .attribute = "mailId" } };
    append(rows, Import::replaceList(Mail::entity(), { .list = List::of<Mail>({}, {}), .marks = mailMarks }, result));
    append(rows, Import::appendPage(Mail::entity(), { .list = List::of<Mail>({}, {}), .marks = mailMarks }, result));
    append(rows, Import::replaceList(Message::entity(),
                     { .list = List::of<Message>({}, {}), .marks = { { ZAVOCountChangeUtilities::kMaxMessageID } } },
                     result));
    append(rows, Import::replaceList(HotWordsDTO::entity(), { .list = List::of<HotWordsDTO>({}, {}) }, result));
    if (!result.is_object())
        return;
    for (const auto* entity : { &Fans::entity(), &Mail::entity(), &Message::entity() })
        if (ObjectPtr row = Context::defaultContext().importFromObject(*entity, result))
            rows.push_back(row);
    std::vector<SearchResult::Ptr> searches { SearchResult::importQuestionSearch(result, std::nullopt),
        SearchResult::importQuestionSearch(result, 3), SearchResult::importTopicSearch(result, true),
        SearchResult::importTopicSearch(result, false) };
    for (const auto& search : searches) {
        FUZZ_CHECK(search);
        FUZZ_CHECK(search->spiltWords().is_array());
        FUZZ_CHECK(search->resultList().is_array());
        FUZZ_CHECK(search->words().size() <= search->spiltWords().size());
    }
    using platform::store::FetchRequest;
    append(rows, Context::defaultContext().execute(FetchRequest::of<Question>()));
    append(rows, Context::defaultContext().execute(FetchRequest::of<Topic>()));
    rows.push_back(searches.back());
}

// Fen written as yuan and read back.
std::optional<int64_t> fenOfYuanText(const std::string& text)
{
    size_t dot = text.find('.');
    if (dot == std::string::npos || text.size() - dot != 3)
        return std::nullopt;
    bool negative = text[0] == '-';
    std::string digits = text.substr(negative ? 1 : 0, dot - (negative ? 1 : 0)) + text.substr(dot + 1);
    unsigned long long magnitude = std::stoull(digits);
    return negative ? static_cast<int64_t>(0ULL - magnitude) : static_cast<int64_t>(magnitude);
}

void checkFen(int64_t fen)
{
    FUZZ_CHECK(fenOfYuanText(ZAVOShopMoney::yuanText(fen)) == fen);
}

// The shop and coin entities of a reply.
void importShopAndCoins(const Json& result, std::vector<ObjectPtr>& rows)
{
    using Import = ZAVOEntityListImport;
    using platform::store::key;
    auto& context = Context::defaultContext();
    auto& defaults = platform::UserDefaults::standard();

    for (const auto& order : Import::replaceList<ShopOrder>({ .list = List::of<ShopOrder>(key("paymentStatus") == 0,
                                                                  [](ShopOrder& o) { o.setShopOrderPayMentStatus(); }) },
             result)) {
        if (order->status() >= -2 && order->status() <= 2)
            FUZZ_CHECK(order->paymentStatus() == (order->status() < 0 ? -1 : order->status()));
        checkFen(order->amount());
        rows.push_back(order);
    }

    // Category and vendor pages: the counters run on across next pages.
    for (bool first : { true, false }) {
        const int64_t categoryBefore = Commodity::categoryCounter();
        for (const auto& c : Commodity::importCategoryPage("3", result, first)) {
            FUZZ_CHECK(c->commodityType() == "3");
            FUZZ_CHECK(first || c->sortBy() >= categoryBefore);
            for (int64_t fen : { c->price(), c->discountPrice(), c->payAmount(), c->amount() })
                checkFen(fen);
            rows.push_back(c);
        }
        const int64_t vendorBefore = Commodity::vendorCounter();
        for (const auto& c : Commodity::importVendorPage("V1", result, first)) {
            FUZZ_CHECK(first || c->sortBy() >= vendorBefore);
            rows.push_back(c);
        }
    }

    // Search pages: the numbers of a next page follow the stored count.
    for (bool first : { true, false }) {
        const int64_t numbered = defaults.integerForKey(CateItem::kMaxCateItemSortId);
        for (const auto& item : CateItem::importSearchPage(result, first)) {
            FUZZ_CHECK(item->isSearchResult() == 1 && item->parentCateId() == CateItem::kSearchResults);
            FUZZ_CHECK(first || item->sortId() >= numbered);
            (void)item->picsArray();
            rows.push_back(item);
        }
        FUZZ_CHECK(first || defaults.integerForKey(CateItem::kMaxCateItemSortId) >= numbered
            || numbered > std::numeric_limits<int32_t>::max());
    }

    append(rows, Import::replaceList(CateItem::entity(),
                     { .list = List::tagged("parentCateId", 11),
                         .marks = { { .settingsKey = CateItem::kMaxCateItemID, .attribute = "cateId" } } },
                     result));
    append(rows, Import::replaceList(CommodityType::entity(), { .list = List::of<CommodityType>(key("parentId") == "root", {}) }, result));
    append(rows, Import::replaceList(Order::entity(),
                     { .list = List::of<Order>(key("uid") == 12, [](Order& o) { o.setUid(12); o.setCoinStatus(3); }),
                         .marks = { { .settingsKey = Order::kMaxFanliID, .attribute = "seqId" } } },
                     result));
    append(rows, Import::replaceList(Menu::entity(),
                     { .list = List::of<Menu>({}, {}), .marks = { { .settingsKey = Menu::kMaxMenuID, .attribute = "cateId" } } },
                     result));
    append(rows, Import::appendList(Menu::entity(), List::tagged("parentId", 7), result));
    append(rows, Import::replaceList(RecommendShop::entity(), { .list = List::tagged("recommendType", 2) }, result));
    for (const auto* entity : { &TryItem::entity(), &TryOrder::entity(), &Vendor::entity(), &Gift::entity(),
             &ZCoinsPay::entity(), &UserPayExt::entity(), &ShopPic::entity() })
        append(rows, context.importFromArray(*entity, result));
    for (const auto& item : context.fetch<TryItem>())
        FUZZ_CHECK(item->currentItemType() >= TryItem::kNotStarted && item->currentItemType() <= TryItem::kEnded);
    if (!result.is_object())
        return;
    if (auto vendor = Vendor::importVendor(result))
        rows.push_back(vendor);
    for (const auto* entity : { &ShopOrder::entity(), &Commodity::entity(), &Gift::entity(), &UserPayExt::entity(),
             &CateItem::entity() })
        if (ObjectPtr row = context.importFromObject(*entity, result))
            rows.push_back(row);
}

void checkRow(const platform::store::ManagedObject& row)
{
    const Json dict = NSManagedObjectZAVOAddition::toDict(row);
    FUZZ_CHECK(dict.is_object());
    (void)dict.dump(-1, ' ', false, Json::error_handler_t::replace);
    for (const auto& attribute : row.entityDescription().attributes()) {
        auto it = dict.find(attribute.name);
        FUZZ_CHECK(it != dict.end());
        auto back = platform::store::importedValue(attribute.type, *it);
        if (back)
            FUZZ_CHECK(platform::store::exportedValue(attribute.type, *back) == *it);
        else
            FUZZ_CHECK(*it == "");
        if (attribute.type == AttributeType::Date) {
            platform::store::Value stored = row.valueForKey(attribute.name);
            if (const double* seconds = std::get_if<double>(&stored))
                FUZZ_CHECK(platform::Date::isPlausible(*seconds));
        }
    }
    platform::store::Value postTime = row.valueForKey("postTime");
    if (std::holds_alternative<double>(postTime))
        FUZZ_CHECK(!NSManagedObjectZAVOAddition::relativePostTime(row).empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::optional<Json> reply = platform::parseJson(fuzzsupport::bytes(data, size));
    if (!reply)
        return 0;
    const Json& result = reply->is_object() ? ZAVOBaseHttpRequest::replyValue(*reply, "result") : *reply;

    Context::resetDefaultContext();
    platform::MemoryCache::shared().removeAll();
    auto& context = Context::defaultContext();
    auto me = context.insert<Account>();
    me->setUid(12);
    me->setNickname("我");
    const Json meBefore = NSManagedObjectZAVOAddition::toDict(*me);
    auto& defaults = platform::UserDefaults::standard();
    std::vector<int64_t> marksBefore;
    for (const char* mark : kMarks)
        marksBefore.push_back(defaults.integerForKey(mark));
    std::vector<ObjectPtr> rows;
    using List = ZAVOEntityListImport::List;
    for (auto& q : ZAVOEntityListImport::replaceList<Question>(
             { .list = List::tagged("type", 1), .marks = { { "maxQuestionID" } } }, result))
        rows.push_back(q);
    for (auto& a : context.importFromArray(Answer::entity(), result))
        rows.push_back(a);
    for (auto& a : context.importFromArray(Account::entity(), result))
        rows.push_back(a);
    if (result.is_object()) {
        for (const auto* entity : { &Question::entity(), &Answer::entity(), &Account::entity() })
            if (ObjectPtr row = context.importFromObject(*entity, result))
                rows.push_back(row);
    }
    importRelationsMessagesAndSearches(result, rows);
    importShopAndCoins(result, rows);
    for (const ObjectPtr& row : rows) {
        if (row && !row->isDeleted())
            checkRow(*row);
    }
    FUZZ_CHECK(Account::me() == me);
    FUZZ_CHECK(NSManagedObjectZAVOAddition::toDict(*me) == meBefore);
    for (size_t i = 0; i < std::size(kMarks); ++i)
        FUZZ_CHECK(defaults.integerForKey(kMarks[i]) >= marksBefore[i]);
    platform::RunLoop::main().runUntilIdle();
    return 0;
}
