#pragma once
// ZAVOFrameActions: the routes and named actions the frame's upper floors
// (the router and the start-up glue) carry for its lower floors (base
// screens and widgets), which reach them through the screen registry so
// that no lower floor includes an upper one. The start-up's frame
// registration registers each one under the constant here; asked while
// nothing registered it, it does nothing (logged "not built yet").
struct ZAVOFrameActions {
    // The login prompt, then the login screen.
    static constexpr const char* kGotoLogin = "gotoLogin";
    // A web page: "url" (a text) and, when given, "title".
    static constexpr const char* kGotoWebViewControllerWithUrl = "gotoWebViewControllerWithUrl:title:";
    // The reply composer of a topic: "topicId" (a text) and, when
    // replying to a reply, "topicReply" (the store object quoted).
    static constexpr const char* kGoToTopicReplyViewController = "goToTopicReplyViewControllerWithTopicId:topicReply:";
    // A text too long for its row, whole on its own page: "text".
    static constexpr const char* kGoToFullTextViewController = "goToFullTextViewControllerWithText:";
    // An address of the app's own scheme followed from a web page: "url"
    // (a text) and "handledBlock" (std::function<void(bool)>), told
    // whether the app took the address.
    static constexpr const char* kURLSchemeHandle = "ZAVOSystemHandle.zavoURLSchemeHandle";
    static constexpr const char* kURLSchemeHandledBlock = "handledBlock";
};
