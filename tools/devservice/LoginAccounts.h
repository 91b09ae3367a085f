#pragma once
// Who may log in as whom on a service stand-in: the accounts that log in by
// name (a phone number or an e-mail address) and password, the codes it
// texted to phone numbers, and the accounts of QQ and Weibo users.
//
// - The sample user 小雨妈妈 (uid 100231) logs in as 13800138000 or
//   xiaoyu@example.com with the password 123456; an account registered
//   while the stand-in runs with what it was registered with. A wrong
//   password and a name nobody registered are refused alike, with -1011
//   (the service tells neither apart).
// - A registration makes a new account, numbered above every user the
//   samples name: by phone with the code last texted to that number (a
//   number registered already -1031, a wrong code -1032), by e-mail
//   (one registered already -1010). A password reset takes the code as a
//   registration does, for a number that has an account (-1002 else).
// - A code is six random digits, good for kCodeMinutes and one use; asking
//   for a new one replaces it. A number is sent at most kCodesPerHour codes
//   an hour, and takes kCodeTries wrong codes, whichever codes they were
//   tried against; then it is locked for kLockMinutes (-1033 "获取验证码次
//   数过多" for a code asked or tried then), so a six-digit code is guessed
//   at kCodeTries tries an hour at most. The numbers kept (their codes,
//   tries and locks) are at most kNumbersKept; past that a new number is
//   sent no code (-1012) until one's hour is over.
// - Every registration, a guest's and a first social sign-in included,
//   makes an account: at most kAccountsPerMinute a minute in the whole
//   stand-in (-1012 past it), as a service bounds sign-ups against scripts.
//   The times are the service's clock (ServiceClock).
// - A QQ open id or Weibo user id signs in to its account: the sample users'
//   ids to theirs, any other id to an account made for it the first time.
//   A guest registration makes a new guest account each time.
//
// Safe to call from the server's threads at once.
#include "tools/devservice/Outcome.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devservice {

class LoginAccounts {
public:
    using Json = nlohmann::json;

    static constexpr int kBadParameter = -501;
    static constexpr int kNoUser = -1002;
    static constexpr int kEmailTaken = -1010;
    static constexpr int kWrongPassword = -1011;
    static constexpr int kBusy = -1012;
    static constexpr int kPhoneTaken = -1031;
    static constexpr int kWrongCode = -1032;
    static constexpr int kTooManyCodes = -1033;

    static constexpr int kCodeTries = 5;
    static constexpr int64_t kLockMinutes = 60;
    static constexpr int kCodesPerHour = 5;
    static constexpr int64_t kCodeMinutes = 10;
    static constexpr size_t kNumbersKept = 10000;
    static constexpr int kAccountsPerMinute = 60;

    enum class Network { QQ, Weibo };

    // New accounts are numbered above `highestUid`.
    explicit LoginAccounts(int64_t highestUid);

    // The uid of the account `name` names, when `password` is hers.
    Outcome login(const std::string& name, const std::string& password) const;
    // A new code texted to `phone` (the result holds its digits): handed to
    // the text messages' handler (the stand-in's console), when one is set.
    Outcome sendCode(const std::string& phone);
    using TextMessages = std::function<void(const std::string& phone, const std::string& code)>;
    void setTextMessages(TextMessages handler);
    // The code last texted to `phone`, not used up nor expired.
    std::optional<std::string> codeSentTo(const std::string& phone) const;
    Outcome registerByPhone(const std::string& phone, const std::string& code, const std::string& password);
    Outcome registerByEmail(const std::string& email, const std::string& password);
    Outcome resetPassword(const std::string& phone, const std::string& code, const std::string& password);
    // The account of the network's user `id` (made now when she has none);
    // the result is {"uid": n, "made": bool}.
    Outcome socialAccount(Network network, const std::string& id);
    bool hasSocialAccount(Network network, const std::string& id) const;
    // A new guest account (its uid), or the refusal past the minute's bound.
    Outcome newGuest();

    // The user objects of the accounts made while the stand-in runs.
    void keepUser(int64_t uid, const Json& user);
    std::optional<Json> runUser(int64_t uid) const;

private:
    struct Account {
        int64_t uid = 0;
        std::string password;
    };
    // What a number was sent and tried.
    struct Number {
        std::string digits; // the code texted last, "" once used
        int64_t sentAt = 0;
        int wrongTries = 0; // since the last lock, whichever codes
        int64_t lockedUntil = 0;
        std::vector<int64_t> sends; // when codes were sent, within the hour
    };
    // 0 when `code` is the one texted to `phone` (and uses it up), else the
    // refusal; a wrong one uses a try of the number's.
    int takeCode(const std::string& phone, const std::string& code);
    // Drops what a number no longer needs kept: its hour's sends, an
    // expired code, a lock over (false: nothing left of it).
    static bool stillKept(Number& number, int64_t now);
    // Whether a new account may be made now (counting it, or not).
    bool takeNewAccount();
    bool roomForAccount();

    mutable std::mutex m_mutex;
    TextMessages m_textMessages;
    int64_t m_lastUid = 0;
    std::map<std::string, Account> m_accounts; // phone number or e-mail -> account
    std::map<std::string, Number> m_numbers;   // phone number -> what it was sent and tried
    std::deque<int64_t> m_madeTimes;           // accounts made within the minute
    std::map<std::pair<Network, std::string>, int64_t> m_social;
    std::map<int64_t, Json> m_runUsers;
};

} // namespace devservice
