#pragma once
// The server configuration: one row of address prefixes, shop addresses,
// feature switches and numbers the service can change without a new app
// version. Fetched at start-up (with a retry every 20 s when that fails),
// after login, before a web page opens and whenever a screen needs fresh
// values; the request-type clients take the shop hosts from it.
//
// The reply of "admin/sys/config.json" is one object; most keys import by
// name, ten differ from their attribute in case or letters and are copied by
// hand (kRenamedKeys).
//
// Main run loop only, like the object store.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/client/ZAVOSettingsKeys.h"
#include "service/support/ZAVOEntityListImport.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class SysConfig final : public platform::store::ManagedObject {
    STORE_ENTITY(SysConfig);
    STORE_INT32(seqId, setSeqId);
    STORE_INT32(rewardLevel, setRewardLevel);
    STORE_INT32(knowLedgeTotalDays, setKnowLedgeTotalDays);
    STORE_TEXT(topicDetailPrefix, setTopicDetailPrefix);
    STORE_TEXT(askDetailPrefix, setAskDetailPrefix);
    STORE_TEXT(commodityDetailPrefix, setCommodityDetailPrefix);
    STORE_TEXT(zavoTaeMallUrl, setZavoTaeMallUrl);
    STORE_TEXT(tbItemFindUrl, setTbItemFindUrl);
    STORE_TEXT(verBlackLlistIos, setVerBlackLlistIos);
    STORE_TEXT(getTbFanLiIem, setGetTbFanLiIem);
    STORE_TEXT(getTbUrl, setGetTbUrl);
    STORE_TEXT(getTbZavoItem, setGetTbZavoItem);
    STORE_TEXT(extFanliContentUrl, setExtFanliContentUrl);
    STORE_TEXT(extZavoContentUrl, setExtZavoContentUrl);
    STORE_TEXT(jiFengQiangSwitch, setJiFengQiangSwitch);
    STORE_TEXT(fanliTaeMallUrl, setFanliTaeMallUrl);
    STORE_TEXT(showDetailPatternInPage, setShowDetailPatternInPage);
    STORE_TEXT(wait4PayOrderUrl, setWait4PayOrderUrl);
    STORE_BOOL(showTanlent, setShowTanlent);

public:
    using Ptr = std::shared_ptr<SysConfig>;

    static constexpr const char* kPath = "admin/sys/config.json";
    // Setting holding the path of the goods-link extraction address.
    static constexpr const char* kCateItemUrlPathKey = ZAVOSettingsKeys::kCateItemUrlPath;
    // Reply key -> attribute, copied in this order when present and not null.
    static constexpr std::array<std::pair<const char*, const char*>, 10> kRenamedKeys { {
        { "GetTbUrl", "getTbUrl" },
        { "GetTbFanLiIem", "getTbFanLiIem" },
        { "GetTbZavoItem", "getTbZavoItem" },
        { "ExtFanliContentUrl", "extFanliContentUrl" },
        { "KnowledgeTotalDays", "knowLedgeTotalDays" },
        { "JiFenQiangSwitch", "jiFengQiangSwitch" },
        { "ExtZavoContentUrl", "extZavoContentUrl" },
        { "showDetailPatternInPage", "showDetailPatternInPage" },
        { "showTanlent", "showTanlent" },
        { "Wait4PayOrderUrl", "wait4PayOrderUrl" },
    } };
    static constexpr platform::TimeInterval kRetryInterval = 20;
    static constexpr int kRetryLimit = 15;

    // GET kPath on the request-type-2 client; on success the row is
    // replaced and success() runs; on failure the row stays, the retry
    // starts (once per run) and failure(error) runs when given.
    static void retrieveSysConfigSuccess(ZAVOSuccess success, ZAVOFailure failure = nullptr);
    // The cached row, or null before the first successful fetch.
    static Ptr sysConfig();
    // Whether the row lacks something essential: no row at all, an empty
    // detail prefix (topic, ask, commodity), a "rewardLevel" below 1 or an
    // empty "zavoTaeMallUrl".
    static bool needUpdateSysConfig();
    static void clearServiceConfig();
    // Starts the retry: at once and every 20 s, until a fetch succeeds or 15
    // have failed. Only the first call in a run does anything.
    static void checkSysConfig();

    // Replaces the row with a reply's result (null, and nothing changed,
    // when the result is not an object) and stores "cateitem_url_path".
    static Ptr adoptConfiguration(const platform::Json& result);
    // The percent-encoded path of an absolute address ("/tburl/extract.json"),
    // empty when the text is not a valid address.
    static std::string pathOfAddress(std::string_view address);
    // Whether an address from the service may serve as a client's base: a
    // valid http or https URL with a host. Anything else (a "file:" URL,
    // text that is no URL) is treated as absent, so service data never
    // becomes a local path.
    static bool isWebAddress(std::string_view address);

    // Tests: forgets that the retry ran and stops it.
    static void resetForTests();
};
