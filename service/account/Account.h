#pragma once
// A user as the object store keeps it: the current user, the authors of
// questions, answers, topics and replies, and the rows of rank and follow
// lists. This class also knows who the current user is (the setting "uid"),
// makes the local guest every device has before it logs in, registers a
// guest with the service, links nested "user" objects of replies, and
// uploads the push device token.
//
// Secrets stay out of the store file: `token` and `password` are kept in
// memory only, and the current user's token is the setting "token", which
// the settings store keeps in the keychain stand-in.
//
// Main run loop only, like the object store.
#include "platform/foundation/Json.h"
#include "platform/store/Context.h"
#include "platform/store/Entity.h"
#include "platform/store/SortDescriptor.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Account final : public platform::store::ManagedObject {
    STORE_ENTITY(Account);
    STORE_INT32(uid, setUid);
    STORE_TEXT(nickname, setNickname);
    STORE_TEXT(email, setEmail);
    STORE_TEXT(phoneNumber, setPhoneNumber);
    STORE_INT16(gender, setGender);
    STORE_DATE(babyBirthday, setBabyBirthday);
    STORE_INT16(babyGender, setBabyGender);
    STORE_TEXT(city, setCity);
    STORE_DATE(regTime, setRegTime);
    STORE_INT16(status, setStatus);
    STORE_INT16(userType, setUserType);
    STORE_INT16(isGuest, setIsGuest);
    STORE_BOOL(isCounsellor, setIsCounsellor);
    STORE_INT16(level, setLevel);
    STORE_INT32(coins, setCoins);
    STORE_INT32(coinsYesterday, setCoinsYesterday);
    STORE_INT32(credits, setCredits);
    STORE_INT32(zcoins, setZcoins);
    STORE_INT32(zcoinsNum, setZcoinsNum);
    STORE_INT32(questionCount, setQuestionCount);
    STORE_INT32(answerCount, setAnswerCount);
    STORE_INT32(appreciationCount, setAppreciationCount);
    STORE_INT64(postNum, setPostNum);
    STORE_INT64(questionNum, setQuestionNum);
    STORE_INT64(topicNum, setTopicNum);
    STORE_INT64(answerNum, setAnswerNum);
    STORE_INT64(appreciationNum, setAppreciationNum);
    STORE_INT32(accInLastWeek, setAccInLastWeek);
    STORE_TEXT(accInLastWeekRank, setAccInLastWeekRank);
    STORE_INT16(accountType, setAccountType);
    STORE_INT16(followStatus, setFollowStatus);
    STORE_TEXT(profileImage, setProfileImage);
    STORE_TEXT(bgImageUrl, setBgImageUrl);
    STORE_TEXT(medalIdListStr, setMedalIdListStr);
    STORE_TEXT(deviceToken, setDeviceToken);
    STORE_BOOL(isShared, setIsShared);

public:
    using Ptr = std::shared_ptr<Account>;
    using AccountSuccess = std::function<void(const Ptr& account)>;

    static constexpr int32_t kGuestUid = 1000;
    static constexpr const char* kPreparingText = "备孕中";
    // The name the service gives its guest. The guest's local row, and the
    // placeholder author of a row whose author is missing (a guest row as
    // well), carry no name of their own.
    static constexpr const char* kGuestName = "禾禾访客";

    // --- secrets, in memory only ---------------------------------------------
    // The login token: the one this row was imported or made with, else for
    // the current user the setting "token".
    std::string token() const;
    void setToken(std::optional<std::string> token) { m_token = std::move(token); }
    std::string password() const { return m_password.value_or(""); }
    void setPassword(std::optional<std::string> password) { m_password = std::move(password); }

    // --- who is who ----------------------------------------------------------
    // The account whose uid is the setting "uid"; null when the setting holds
    // no uid of 1 or more, or no such row exists.
    static Ptr me();
    // The first account with that uid.
    static Ptr account(int64_t uid);
    // The first account marked as guest.
    static Ptr guestAccount();
    // No current account, or the current account is a guest.
    static bool isGuestAccount();
    bool isMe() const;
    // uid 10000 to 20000, both included.
    bool isSystemUser() const;
    // The nickname as rows show it: a nameless guest row (the guest, or the
    // placeholder of a missing author) is named kGuestName.
    std::string shownNickname() const;

    // Makes `uid` (text or number, stored as given) and `token` the current
    // user and switches the four automatic-sharing settings on; the settings
    // are written after each change. The request headers are renewed by the
    // caller.
    static void initUserDefaultWithUid(const platform::Json& uid, std::string_view token);

    // The local guest (uid 1000, the configured guest token, birthday and
    // city from the settings), made current. The store is not saved.
    static Ptr makeTempAccount();
    // A guest row standing in for a missing author; the current user stays.
    // Every call makes a new row.
    static Ptr makeAccountForNullUser();
    static Ptr makeAccountForNullUser(platform::store::Context& context);

    // --- importing users -----------------------------------------------------
    // The entity's own import of one user object: a missing, null or
    // non-object user becomes a placeholder (makeAccountForNullUser); the
    // current user's uid gives the current account unchanged; anything else
    // is the ordinary import (the row with that uid is updated, else one is
    // made).
    static platform::store::ObjectPtr importUserObject(platform::store::Context& context, const platform::Json& object);
    // The author of an imported entity object (its "user"): a placeholder
    // when the object or its user is missing or null; the current account,
    // unchanged, for the current user's uid; else the row with that uid
    // updated from the user object while keeping its "followStatus" unless
    // the object brings one; else a new row.
    static Ptr accountForNestedUser(platform::store::Context& context, const platform::Json& importedObject,
        std::string_view userKey = "user");
    // What a registration reply does (also the guest registration): imports
    // the reply, fits the baby's birthday and gender to the device's life
    // stage and makes the account current with the reply's uid and token.
    // Null, and nothing changed, for a reply without an object holding a uid
    // of 1 or more.
    static Ptr importRegistration(const platform::Json& reply);

    void didImport(const platform::Json& object) override;

    // --- guest registration --------------------------------------------------
    // Registers the device's guest with the service: tries at once and every
    // 20 s while the user is a guest, at most 3 times (running out of them
    // leaves her owed a registration: isGuestRegistrationOwed). failure runs for each
    // failed try; success runs once, with the new account, or with `me()`
    // when the user stopped being a guest or the tries ran out.
    static void getGuestAccountWithDeviceId(std::optional<std::string> deviceId, AccountSuccess success,
        ZAVOFailure failure);
    // Whether this phone's guest is still the local one (uid 1000) because
    // her last registration ran out of tries: she is owed one, which the
    // app asks again once the service answers (kept over a restart of the
    // app; false once she is registered, or anyone else is the user).
    static bool isGuestRegistrationOwed();
    // Posted after a registered guest replaced every stored account (and
    // its success ran): rows that named one of them as their author have
    // lost it until they are read again.
    static constexpr const char* kAccountsReplacedNotification = "ZAVOAccountsReplaced";
    // One try: POST "guest/reg.json", registration import, success(account).
    static void retrieveGuestAccountWithDeviceId(std::optional<std::string> deviceId, AccountSuccess success,
        ZAVOFailure failure);

    // --- push device token ---------------------------------------------------
    // Asks the app to upload the stored device token (ZAVOAppDelegateServices).
    void uploadDeviceToken() const;
    // POST "user/deviceToken/update.json"; on success the upload is
    // remembered ("should_not_upload_device_token"). No callbacks; a failure
    // is dropped.
    static void syncDeviceToken(const std::string& token);

    // --- texts and helpers ---------------------------------------------------
    static std::vector<Ptr> getSortedAccountWithSortDescriptor(const platform::store::SortDescriptor& descriptor,
        std::vector<Ptr> accounts);
    // "yyyy年MM月dd日" of the birthday, or "备孕中" without one.
    std::string formattedBirthday() const;
    // "备孕中" without a birthday or while the device's stage is preparing
    // (setting "status_type" 1); else the baby's age or the due month.
    std::string relativeBirthday() const;
    // "Lv.3 " (a trailing blank included).
    std::string levelString() const;

    // --- login and registration (AccountLogin.cpp) ---------------------------
    // Each makes the reply's account the current user (uid and token in the
    // settings, automatic sharing switched on); a reply naming no user is a
    // failure and changes nothing. The caller renews the request headers.
    // POST "user/login.json": `username` is a phone number or an e-mail
    // address as typed.
    static void loginWithEmail(const std::string& username, const std::string& password, AccountSuccess success,
        ZAVOFailure failure);
    // POST "user/reg.json" / "user/phone/reg.json": the new account's baby
    // birthday and gender follow the device's life stage.
    static void registerWithEmail(const std::string& email, const std::string& password, const std::string& nickname,
        AccountSuccess success, ZAVOFailure failure);
    static void registerWithPhoneNumber(const std::string& phoneNumber, const std::string& deviceId,
        const std::string& authcode, const std::string& password, AccountSuccess success, ZAVOFailure failure);
    // POST "user/phone/password.json" with the new password.
    static void retrievePasswordByPhoneNumber(const std::string& phoneNumber, const std::string& deviceId,
        const std::string& authcode, const std::string& password, AccountSuccess success, ZAVOFailure failure);
    // POST "authcode/send.json": a verification code by text message.
    static void getValidateCodeWithPhoneNumber(const std::string& phoneNumber, const std::string& deviceId,
        ZAVOSuccess success, ZAVOFailure failure);
    // POST "user/password/sendemail.json": a password mail.
    static void findPasswordWithEmail(const std::string& email, ZAVOSuccess success, ZAVOFailure failure);
    // The service login of a social network (POST `path` through request
    // type 2): the reply's account is imported and becomes the current user
    // with the reply's "uid" as sent and its "token". A reply naming no user
    // is a failure.
    static void loginWithSocialNetwork(const std::string& path, const platform::Json& parameters,
        AccountSuccess success, ZAVOFailure failure);
    // POST "user/taoBind.json" (request type 5) with the stored Taobao user
    // ("tae_user_userId", "tae_user_avatarUrl", "tae_user_nick"; empty texts
    // for absent ones).
    static void bindTaobaoUserInfoSuccess(ZAVOSuccess success, ZAVOFailure failure);

    // --- profile (AccountProfile.cpp) ----------------------------------------
    // The picture to upload, encoded as JPEG at the quality asked (0..1); the
    // view layer passes its image's encoder.
    using JpegEncoder = std::function<std::string(double quality)>;
    // POST "user/profile/set.json" with gender, nickname, the baby's birthday
    // ("yyyy-MM-dd" or null) and gender (only with a birthday) and the city
    // (a default without one); then the device-token upload. Either callback
    // may be empty.
    void syncUpdateWithSuccessBlock(AccountSuccess success, ZAVOFailure failure);
    // The stage-setting screens' quiet profile updates: no callbacks.
    void syncUpdateGuestDeliverStatus();
    void syncUpdateGuestHaveBabyStatus();
    // Multipart uploads for the current user ("uid", "token", file "newFile"
    // named "avatar.jpg"): the avatar at JPEG quality 0.3, the background at
    // 0.7. Success stores the new address from the reply; a reply with a
    // service error code or no reply object is a failure.
    void uploadAvatar(const JpegEncoder& image, ZAVOSuccess success, ZAVOFailure failure);
    void uploadBGImage(const JpegEncoder& image, ZAVOSuccess success, ZAVOFailure failure);
    // The daily coin rewards, POST with no parameters, the reply's result as
    // it came: for a share of the day ("coin/daily/share.json") and for the
    // day's check-in ("coin/daily/checkin.json").
    static void retrieveShareCoinsSuccess(ZAVOResultHandler success, ZAVOFailure failure);
    static void retrieveCheckInCoinsSuccess(ZAVOResultHandler success, ZAVOFailure failure);
    // GET "user/profile/view.json" for this account: its coin balance.
    void syncMyCoinsSuccess(std::function<void(int64_t coins)> success, ZAVOFailure failure);
    // GET "user/profile/view.json": another user's profile is imported; the
    // current user's row is merged field by field, taking only values that
    // say something (not null, not empty).
    static void retrieveProfileWithUid(int32_t uid, AccountSuccess success, ZAVOFailure failure);
    // GET "user/search/uid.json": the user with that number, or null.
    static void retrieveProfileWithKeyWord(int64_t keyword, AccountSuccess success, ZAVOFailure failure);
    // POST "user/report.json": reports this account.
    void reportWithContent(const std::string& content, ZAVOSuccess success, ZAVOFailure failure);

    // --- relations and ranks (AccountRelations.cpp) --------------------------
    using AccountsSuccess = std::function<void(const std::vector<Ptr>& accounts)>;
    // Tags in `accountType` of the rank lists cached in the store; the
    // statistics lists use their type (4 to 8).
    static constexpr int16_t kNewcomerList = 1;
    static constexpr int16_t kStarMotherList = 2;
    // Follow and unfollow: once the change went through, the user's profile
    // is asked again, so her stored relation (0 none, 1 followed, 2 both
    // ways) and counts are the service's before `success` runs; when that
    // ask fails, a follow leaves at least 1 and an unfollow 0. Her other
    // stored relations to the user (`Follows`, the rows of her own follow
    // and fans lists) are brought in step too, so every list that shows
    // the user shows the change when its rows are drawn next.
    static void attentionUserWithUserUid(int32_t uid, ZAVOSuccess success, ZAVOFailure failure);
    static void deleteAttentionUserWithUserUid(int32_t uid, ZAVOSuccess success, ZAVOFailure failure);
    // GET "follow/count.json" with "queryUid": the reply's result as it came
    // (how many the user follows and how many follow her).
    static void retrieveFollowCountWithUid(int64_t uid, ZAVOResultHandler success, ZAVOFailure failure);
    // `uids` as the caller joins them.
    static void attentionUsersWithUsersUids(const std::string& uids, ZAVOSuccess success, ZAVOFailure failure);
    static void closeOffUserWithUserUid(int32_t uid, ZAVOSuccess success, ZAVOFailure failure);
    // Coin ranks (rows with coins, or yesterday's coins, above 0) and the
    // counsellors: imported and handed over, not cached under a tag.
    static void retrieveTotalRankListSuccess(AccountsSuccess success, ZAVOFailure failure);
    static void retrieveYestdaylRankListSuccess(AccountsSuccess success, ZAVOFailure failure);
    static void retrieveConsellerListSuccess(AccountsSuccess success, ZAVOFailure failure);
    // Medal ranks and statistics lists: the first page replaces the accounts
    // of the tag (never the current user's row, which only leaves the list).
    static void retrieveStarMotherListSuccess(ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveNewcomeListSuccess(ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveAllGloriousWithType(int16_t type, ZAVOSuccess success, ZAVOFailure failure);
    // "user/tongji/" and the list's file for types 4 to 8.
    static std::string gloriousPath(int16_t type);
    // GET "user/view/lastweek.json": the reply's result as it came.
    static void retrieveLastWeakDataSuccess(ZAVOResultHandler success, ZAVOFailure failure);

private:
    std::optional<std::string> m_token;
    std::optional<std::string> m_password;
};
