// The goods search's readers of outside input: the bytes are read as the
// link service's reply, as a "Location" a link answered with, as a search
// page imported as the results (twice: a first page, then a next one), and
// as a price text.
//
// Holds: a link is only ever requested when it is an http or https address
// with a host, also after a redirect; a keyword or link is read only from
// texts; the stored results are numbered in the pages' order, each number
// once, and a goods item the next page repeats is listed once; the price rule gives the input, the input + "0" or the input +
// ".00".
#include "fuzz/FuzzSupport.h"
#include "home/goods/ZAVOCateItemSearchViewController.h"
#include "home/goods/ZAVOSearchResultCell.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Url.h"
#include "platform/store/Context.h"
#include "service/shop/CateItem.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxBytes = 64 * 1024;
using Page = ZAVOCateItemSearchViewController;

bool isWeb(const std::string& address) { return platform::Url(address).isWebAddress(); }

void checkLinkService(const std::optional<platform::Json>& reply)
{
    std::optional<platform::Json> result;
    if (reply)
        result = reply->is_object() && reply->contains("result") ? (*reply)["result"] : *reply;
    auto read = Page::readLinkServiceResult(result);
    if (!read)
        return;
    FUZZ_CHECK(read->keyword || read->link);
    if (read->link) {
        if (auto address = Page::requestableLink(*read->link))
            FUZZ_CHECK(isWeb(*address));
    }
}

void checkSearchPage(const std::optional<platform::Json>& reply)
{
    if (!reply)
        return;
    const platform::Json& page = reply->is_object() && reply->contains("result") ? (*reply)["result"] : *reply;
    CateItem::importSearchPage(page, true);
    CateItem::importSearchPage(page, false);
    auto& context = platform::store::Context::defaultContext();
    std::vector<int32_t> ids;
    std::vector<std::string> goods;
    for (const auto& row : context.fetch<CateItem>(platform::store::key("isSearchResult") == 1
             && platform::store::key("parentCateId") == int64_t(CateItem::kSearchResults))) {
        ids.push_back(row->sortId());
        if (!row->tbItemId().empty())
            goods.push_back(row->tbItemId());
    }
    std::sort(ids.begin(), ids.end());
    // Numbered in the order of the pages' elements, each number once.
    for (size_t i = 0; i < ids.size(); ++i) {
        FUZZ_CHECK(ids[i] >= 0);
        FUZZ_CHECK(i == 0 || ids[i] > ids[i - 1]);
    }
    // A goods item a next page repeats is listed once.
    std::sort(goods.begin(), goods.end());
    FUZZ_CHECK(std::adjacent_find(goods.begin(), goods.end()) == goods.end());
    for (const auto& row : context.fetch<CateItem>(platform::store::key("isSearchResult") == 1)) {
        ZAVOSearchResultCell::coinsText(row->coins());
        ZAVOSearchResultCell::infoText(row->monthlySales(), row->location(), row->sellerNick());
        for (const auto& picture : row->picsArray())
            (void)picture;
    }
    ZAVOCateItemSearchViewController::deleteSearchResults();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRootAndManualLoop();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxBytes)
        return 0;
    const std::string text(fuzzsupport::bytes(data, size));
    auto json = platform::parseJson(text);

    checkLinkService(json);

    for (const char* answered : { "https://m.tb.cn/h.A1b2C3", "http://127.0.0.1:8090/a/b?c=1" }) {
        if (auto next = Page::redirectTarget(answered, text))
            FUZZ_CHECK(isWeb(*next));
    }

    checkSearchPage(json);

    const std::string price = ZAVOSearchResultCell::formatPrice(text);
    FUZZ_CHECK(price == text || price == text + "0" || price == text + ".00");
    return 0;
}
