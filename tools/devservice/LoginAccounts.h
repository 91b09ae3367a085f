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
// - A code is six random digits, good for kCodeTries tries; asking for a
//   new one replaces it.
// - A QQ open id or Weibo user id signs in to its account: the sample users'
//   ids to theirs, any other id to an account made for it the first time.
//   A guest registration makes a new guest account each time.
//
// Safe to call from the server's threads at once.
#include "tools/devservice/Outcome.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace devservice {

class LoginAccounts {
public:
    using Json = nlohmann::json;

    static constexpr int kBadParameter = -501;
    static constexpr int kNoUser = -1002;
    static constexpr int kEmailTaken = -1010;
    static constexpr int kWrongPassword = -1011;
    static constexpr int kPhoneTaken = -1031;
    static constexpr int kWrongCode = -1032;

    static constexpr int kCodeTries = 5;

    enum class Network { QQ, Weibo };

    // New accounts are numbered above `highestUid`.
    explicit LoginAccounts(int64_t highestUid);

    // The uid of the account `name` names, when `password` is hers.
    Outcome login(const std::string& name, const std::string& password) const;
    // A new code texted to `phone`: handed to the text messages' handler
    // (the stand-in's console), when one is set.
    std::string sendCode(const std::string& phone);
    using TextMessages = std::function<void(const std::string& phone, const std::string& code)>;
    void setTextMessages(TextMessages handler);
    // The code last texted to `phone` and not used up.
    std::optional<std::string> codeSentTo(const std::string& phone) const;
    Outcome registerByPhone(const std::string& phone, const std::string& code, const std::string& password);
    Outcome registerByEmail(const std::string& email, const std::string& password);
    Outcome resetPassword(const std::string& phone, const std::string& code, const std::string& password);
    // The account of the network's user `id` (made now when she has none);
    // the result is {"uid": n, "made": bool}.
    Outcome socialAccount(Network network, const std::string& id);
    int64_t newGuest();

    // The user objects of the accounts made while the stand-in runs.
    void keepUser(int64_t uid, const Json& user);
    std::optional<Json> runUser(int64_t uid) const;

private:
    struct Account {
        int64_t uid = 0;
        std::string password;
    };
    struct Code {
        std::string digits;
        int triesLeft = 0;
    };
    // Whether `code` is the one texted to `phone`; a wrong one uses a try.
    bool takeCode(const std::string& phone, const std::string& code);

    mutable std::mutex m_mutex;
    TextMessages m_textMessages;
    int64_t m_lastUid = 0;
    std::map<std::string, Account> m_accounts; // phone number or e-mail -> account
    std::map<std::string, Code> m_codes;       // phone number -> the code texted to it
    std::map<std::pair<Network, std::string>, int64_t> m_social;
    std::map<int64_t, Json> m_runUsers;
};

} // namespace devservice
