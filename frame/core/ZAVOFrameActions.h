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
    // A user's profile: "uid" (an integer) and "showShop" (a flag, the
    // shop's tab first); the avatars, the message rows, the doctors' list.
    static constexpr const char* kGoToProfileViewController = "goToProfileViewControllerWithAccountUid:showShop:";
    // The shopping cart (the cart button of a page's title bar).
    static constexpr const char* kGoToShopCarViewController = "goToShopCarViewController";
    // Page statistics: a page came on top / left the top, its "title".
    static constexpr const char* kPageBegin = "pageBegin";
    static constexpr const char* kPageEnd = "pageEnd";
    // A web page: "url" (a text) and, when given, "title".
    static constexpr const char* kGotoWebViewControllerWithUrl = "gotoWebViewControllerWithUrl:title:";
    // The reply composer of a topic: "topicId" (a text) and, when
    // replying to a reply, "topicReply" (the store object quoted).
    static constexpr const char* kGoToTopicReplyViewController = "goToTopicReplyViewControllerWithTopicId:topicReply:";
    // A text too long for its row, whole on its own page: "text".
    static constexpr const char* kGoToFullTextViewController = "goToFullTextViewControllerWithText:";
    // The router's routes other parts ask by name (the start-up glue
    // registers each under this selector and under its first keyword).
    // The paid service orders; the ask guide ("questionInfo"); asking a
    // doctor; the question composer ("questionType", "coinsNubmer", "vc",
    // "questionInfo"); an answer or a reply to one ("questionId",
    // "answer"); the gold missions.
    static constexpr const char* kGoToServeOrderPayedList = "goToServeOrderPayedList";
    static constexpr const char* kGoToAskGuideViewController = "goToAskGuideViewControllerWithQuestionInfo:";
    static constexpr const char* kGotoAskDoctorViewController = "gotoAskDoctorViewController";
    static constexpr const char* kGotoPutQuestionViewController =
        "gotoPutQuestionViewControllerWithQuestionType:coinsNubmer:vc:questionInfo:";
    static constexpr const char* kGotoAnswerViewController = "gotoAnswerViewContrWithQuestionId:answer:";
    static constexpr const char* kGoToGoldMissionViewController = "goToGoldMissionViewController";
    // The launch advertisement's jumps: a board ("boardId"), the ask tab,
    // the knowledge tab, a question ("questionId"), a topic ("topicId",
    // "topicType").
    static constexpr const char* kGotoBoardWithBoardId = "gotoBoardWithBoardId:";
    static constexpr const char* kGotoAskViewController = "gotoAskViewController";
    static constexpr const char* kGoToKnowledgeViewController = "goToKnowledgeViewController";
    static constexpr const char* kGoToQuestionDetailViewController = "goToQuestionDetailViewControllerWithQuestionId:";
    static constexpr const char* kGoToTopicDetailViewController = "goToTopicDetailViewControllerWithTopicId:topicType:";
    // An address of the app's own scheme followed from a web page: "url"
    // (a text) and "handledBlock" (std::function<void(bool)>), told
    // whether the app took the address.
    static constexpr const char* kURLSchemeHandle = "ZAVOSystemHandle.zavoURLSchemeHandle";
    static constexpr const char* kURLSchemeHandledBlock = "handledBlock";
};
