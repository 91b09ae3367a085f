#pragma once
// ZAVOFansAction: the mail composer for a user, presented modally (without
// a navigation controller of its own) on the router's top navigation
// controller with the bottom bar hidden. Other libraries reach it as the
// named action "ZAVOFansAction.gotoSendmailViewControllerWithFansId" with
// "fansId" (the other user's uid as text).
//
// Mapping: the class operation is a static member. Main loop only.
#include <string>

class ZAVOScreenRegistry;

class ZAVOFansAction {
public:
    static constexpr const char* kSendMailAction = "ZAVOFansAction.gotoSendmailViewControllerWithFansId";

    ZAVOFansAction() = delete;

    static void gotoSendmailViewControllerWithFansId(const std::string& fansId);
    static void registerActions(ZAVOScreenRegistry& registry);
};
