#pragma once
// ZAVOAccountAction: the account area's two ways in for other parts of the
// app, without state: the phone binding page for a purpose (1 cash-out, 2
// coin exchange, 3 the order phone, with a callback for the new number) and
// the private-mail conversation with a user. Both push onto the router's
// top navigation controller, animated, with the bottom bar hidden; the
// conversation is made through the screen registry by name. Other
// libraries reach both as named actions of the registry
// ("ZAVOAccountAction.gotoBindPhoneViewControllerWithBindType" with
// "bindType" and "CallBackPhone", "ZAVOAccountAction.goToMailDetailViewControllerWithFansId"
// with "fansId").
//
// Mapping: the class operations become static members named by their first
// keyword. Main loop only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class ZAVOScreenRegistry;

class ZAVOAccountAction {
public:
    using CallBackPhone = std::function<void(const std::string& phoneNumber)>;
    static constexpr const char* kBindPhoneAction = "ZAVOAccountAction.gotoBindPhoneViewControllerWithBindType";
    static constexpr const char* kMailDetailAction = "ZAVOAccountAction.goToMailDetailViewControllerWithFansId";

    ZAVOAccountAction() = delete;

    // A type other than 1, 2 and 3 takes the coin course, as the page does;
    // the callback may be absent.
    static void gotoBindPhoneViewControllerWithBindType(int16_t bindType, CallBackPhone callBackPhone);
    // `fansId` is the other user's uid as a decimal text of 1 or more;
    // anything else (it comes from other parts' rows and links) opens
    // nothing and is logged.
    static void goToMailDetailViewControllerWithFansId(const std::string& fansId);

    // The two operations as named actions.
    static void registerActions(ZAVOScreenRegistry& registry);
};
