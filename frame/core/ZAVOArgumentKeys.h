#pragma once
// ZAVOArgumentKeys: the keys of the screen arguments (ZAVOScreenArguments)
// that a screen's maker reads and another part writes: the router, the
// frame's routes, the feature registrations and the pages that open
// another area's screen. Both sides name each key by the constant here, so
// a key renamed on one side alone does not compile. A key only one file
// uses stays a text there.
struct ZAVOArgumentKeys {
    static constexpr const char* kAccount = "account";
    static constexpr const char* kAccountType = "accountType";
    static constexpr const char* kAllLinksActive = "allLinksActive";
    static constexpr const char* kArticle = "article";
    static constexpr const char* kBeginPlay = "beginPlay";
    static constexpr const char* kBoardId = "boardId";
    static constexpr const char* kCityString = "cityString";
    // Spelled as the composer has always read it.
    static constexpr const char* kCoinsNubmer = "coinsNubmer";
    static constexpr const char* kDateString = "dateString";
    static constexpr const char* kFollowType = "followType";
    static constexpr const char* kFromType = "fromType";
    static constexpr const char* kKeyword = "keyword";
    static constexpr const char* kPhoneNumber = "phoneNumber";
    static constexpr const char* kQuestionId = "questionId";
    static constexpr const char* kQuestionInfo = "questionInfo";
    static constexpr const char* kQuestionType = "questionType";
    static constexpr const char* kRankName = "rankName";
    static constexpr const char* kSameCityString = "sameCityString";
    static constexpr const char* kShopOrderId = "shopOrderId";
    static constexpr const char* kShouldShowFinishButton = "shouldShowFinishButton";
    static constexpr const char* kShowBackButton = "showBackButton";
    static constexpr const char* kShowShop = "showShop";
    static constexpr const char* kSubject = "subject";
    static constexpr const char* kText = "text";
    static constexpr const char* kTitle = "title";
    static constexpr const char* kTitleString = "titleString";
    static constexpr const char* kTopicId = "topicId";
    static constexpr const char* kTopicMusic = "topicMusic";
    static constexpr const char* kTopicReply = "topicReply";
    static constexpr const char* kTopicType = "topicType";
    static constexpr const char* kUid = "uid";
    static constexpr const char* kUrl = "url";
    static constexpr const char* kUserUid = "userUid";
};
