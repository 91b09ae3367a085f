#pragma once
// The app's deployment configuration: where the service lives and the values
// agreed with it (request-signing constant, guest token) or issued by outside
// parties (SDK app keys). None of them is written in code.
//
// A value is looked up, first found wins, in:
//   1. the environment variable ZAVO_<KEY IN UPPER CASE> (ZAVO_SERVICE_BASE);
//   2. the JSON object in Folders::root()/config.json;
//   3. the JSON object in the bundle's resources/config.json (shipped with
//      the defaults for the local service stand-in);
//   4. for the service bases only, the local stand-in on 127.0.0.1:8090;
//      for the service's time zone, Asia/Shanghai.
// Only text values count; a file that is missing or not a JSON object is
// skipped. Files are read once, on first use, and again after reload().
#include "platform/foundation/Json.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Configuration {
public:
    // Keys of the service bases (full URLs: scheme, host, port, path).
    static constexpr const char* kServiceBase = "service_base";         // "/rest/" of the service host
    static constexpr const char* kSearchBase = "search_base";           // "/search/rest/" of the search host
    static constexpr const char* kAskBase = "ask_base";                 // "/ask/rest/" of the second service domain
    static constexpr const char* kMarketBase = "market_base";           // built-in market host
    static constexpr const char* kLinkExtractUrl = "link_extract_url";  // built-in link-extraction address
    static constexpr const char* kQQOpenBase = "qq_open_base";          // QQ open platform's mobile interface
    // Values agreed with the service.
    // The zone in which the service writes wall-clock times (an IANA name).
    static constexpr const char* kServiceTimeZone = "service_time_zone";
    static constexpr const char* kSigningKey = "signing_key";           // 128 hex digits
    static constexpr const char* kGuestToken = "guest_token";           // 32 hex digits
    // App keys issued by outside parties.
    static constexpr const char* kWeiboAppKey = "weibo_app_key";
    static constexpr const char* kQQAppId = "qq_app_id";
    static constexpr const char* kWeChatAppId = "wechat_app_id";
    static constexpr const char* kIflytekAppId = "iflytek_app_id";
    static constexpr const char* kUmengAppKey = "umeng_app_key";
    static constexpr const char* kTaobaoAppKey = "taobao_app_key";
    static constexpr const char* kPushAppId = "push_app_id";
    static constexpr const char* kPushAppKey = "push_app_key";

    static Configuration& shared();

    // The value of `key`, or empty when nothing gives one.
    std::string string(std::string_view key);
    std::optional<std::string> optionalString(std::string_view key);

    std::string serviceBase() { return string(kServiceBase); }
    std::string searchBase() { return string(kSearchBase); }
    std::string askBase() { return string(kAskBase); }
    std::string marketBase() { return string(kMarketBase); }
    std::string linkExtractUrl() { return string(kLinkExtractUrl); }
    std::string qqOpenBase() { return string(kQQOpenBase); }
    std::string signingKey() { return string(kSigningKey); }
    std::string guestToken() { return string(kGuestToken); }

    // The environment variable that overrides `key`: "ZAVO_" + upper case.
    static std::string environmentName(std::string_view key);
    // The built-in value of a service base (the local stand-in) or of the
    // service's time zone, else empty.
    static std::string builtInDefault(std::string_view key);

    // Reads the files again (after the app root or the resources moved).
    void reload();
    // Tests: a value that wins over every source; nullopt removes it.
    void setOverride(std::string_view key, std::optional<std::string> value);
    void clearOverrides();

private:
    Configuration() = default;
    void loadLocked();

    std::mutex m_mutex;
    bool m_loaded = false;
    Json m_appFile = Json::object();
    Json m_bundleFile = Json::object();
    std::map<std::string, std::string, std::less<>> m_overrides;
};

} // namespace platform
