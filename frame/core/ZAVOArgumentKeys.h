#pragma once
// ZAVOArgumentKeys: the keys of the screen arguments (ZAVOScreenArguments)
// that a screen's maker reads and another part writes: the router, the
// frame's routes, the feature registrations and the pages that open
// another area's screen. Both sides name each key by the constant here, so
// a key renamed on one side alone does not compile. A key only one feature
// (or only the frame) uses may stay a text there; app/AppRegistrationNamesTest
// fails on a key written out as text in two top folders, on a text beside
// its constant here, and on a key that two constants spell.
struct ZAVOArgumentKeys {
    static constexpr const char* kAccount = "account";
    static constexpr const char* kAccountType = "accountType";
    static constexpr const char* kAccountUid = "accountUid";
    static constexpr const char* kAllLinksActive = "allLinksActive";
    static constexpr const char* kArticle = "article";
    static constexpr const char* kBabyBirthday = "babyBirthday";
    static constexpr const char* kBeginPlay = "beginPlay";
    static constexpr const char* kBindType = "bindType";
    static constexpr const char* kBoardId = "boardId";
    static constexpr const char* kCallBackPhone = "CallBackPhone";
    static constexpr const char* kCity = "city";
    static constexpr const char* kCityString = "cityString";
    // Spelled as the composer has always read it.
    static constexpr const char* kCoinsNubmer = "coinsNubmer";
    static constexpr const char* kCommodityId = "commodityId";
    static constexpr const char* kDate = "date";
    static constexpr const char* kDateString = "dateString";
    static constexpr const char* kFansId = "fansId";
    static constexpr const char* kFirstAnnotation = "firstAnnotation";
    static constexpr const char* kFollowType = "followType";
    static constexpr const char* kFrame = "frame";
    static constexpr const char* kFromType = "fromType";
    static constexpr const char* kGiftArray = "giftArray";
    static constexpr const char* kItemArray = "itemArray";
    static constexpr const char* kKeyword = "keyword";
    static constexpr const char* kKeywordsArray = "keywordsArray";
    static constexpr const char* kPhoneNumber = "phoneNumber";
    static constexpr const char* kQuestion = "question";
    static constexpr const char* kQuestionId = "questionId";
    static constexpr const char* kQuestionInfo = "questionInfo";
    static constexpr const char* kQuestionInfoBlock = "questionInfoBlock";
    static constexpr const char* kQuestionType = "questionType";
    static constexpr const char* kRankName = "rankName";
    static constexpr const char* kRankTableArray = "rankTableArray";
    static constexpr const char* kReferAnswer = "referAnswer";
    static constexpr const char* kReferTopicReply = "referTopicReply";
    static constexpr const char* kRemoveBlock = "removeBlock";
    static constexpr const char* kResult = "result";
    static constexpr const char* kSameCityString = "sameCityString";
    // Spelled as the messages centre has always read it.
    static constexpr const char* kSelectIndexpath = "selectIndexpath";
    static constexpr const char* kSelectTitle = "selectTitle";
    static constexpr const char* kSettingInfo = "settingInfo";
    static constexpr const char* kShootFinishBlock = "shootFinishBlock";
    static constexpr const char* kShopOrderId = "shopOrderId";
    static constexpr const char* kShouldShowFinishButton = "shouldShowFinishButton";
    static constexpr const char* kShowBackButton = "showBackButton";
    static constexpr const char* kShowShop = "showShop";
    static constexpr const char* kSubject = "subject";
    static constexpr const char* kSureBlock = "sureBlock";
    static constexpr const char* kText = "text";
    static constexpr const char* kTipsGroup = "tipsGroup";
    static constexpr const char* kTitle = "title";
    static constexpr const char* kTitleString = "titleString";
    static constexpr const char* kTopic = "topic";
    static constexpr const char* kTopicId = "topicId";
    static constexpr const char* kTopicMusic = "topicMusic";
    static constexpr const char* kTopicReply = "topicReply";
    static constexpr const char* kTopicType = "topicType";
    static constexpr const char* kUid = "uid";
    static constexpr const char* kUrl = "url";
    static constexpr const char* kUserUid = "userUid";
    // The page the question composer is opened on.
    static constexpr const char* kVc = "vc";
    static constexpr const char* kVendor = "vendor";
};
