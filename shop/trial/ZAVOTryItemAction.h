#pragma once
// ZAVOTryItemAction: where free trials lead: the trial list, a trial's web
// page "试用详情", the new-user gift's web page "新手礼包" and the user's
// applications "我的福利社" (the welfare part's page, by name). Every
// operation is a class operation, also registered as the named action
// "ZAVOTryItemAction.<operation>".
//
// The web pages learn who is looking from the query: the user's "uid" and
// "token" go only to our own web addresses (a web address whose host is one
// of the web page's own hosts, at a dot boundary), percent-encoded; any
// other address gets the trial's id alone. Trial ids stay 64-bit. The web
// page loads the address as made, and takes the user's items out of what it
// shares (ZAVOBaseWebViewController::addressLeavingTheApp).
#include <cstdint>
#include <string>

class ZAVOScreenRegistry;

class ZAVOTryItemAction {
public:
    static constexpr const char* kPrefix = "ZAVOTryItemAction.";

    ZAVOTryItemAction() = delete;

    static void gotoFreeUseList();
    static void gotoFreeUseDetail(const std::string& url, int64_t tryItemId);
    static void gotoGreenHandGiftDetail(const std::string& url);
    static void goToMyWelfare();
    // `url` with "uid" and "token" (our own web addresses only, each left
    // out when the settings hold none) and "tryItemId" (when 0 or more)
    // appended: after "?" when the address has no query, else after "&".
    static std::string UrlAppendParameter(const std::string& url, int64_t tryItemId);

    static void registerActions(ZAVOScreenRegistry& registry);
};
