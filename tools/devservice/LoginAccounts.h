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
//   samples name: by phone with a code texted to that number (a
//   number registered already -1031, a wrong code -1032), by e-mail
//   (one registered already -1010). A password reset takes the code as a
//   registration does, for a number that has an account (-1002 else).
// - A code is six random digits, good for kCodeMinutes and one use. Codes
//   are texted at the request of a client (a device at an address): a
//   client's new code replaces the one texted at its own request only, so a
//   stranger asking codes for her number takes none of hers. Whoever reads
//   a code on the phone may enter it, from any client.
// - A client is sent at most kCodesPerHour codes for a number an hour, and
//   codes for at most kNumbersPerClient numbers an hour; a number is sent at
//   most kTextsPerNumber codes within kTextMinutes over every client. A
//   client takes kCodeTries wrong codes for a number (whichever codes they
//   were tried against), then that client is locked out of that number for
//   kLockMinutes (-1033 "获取验证码次数过多" for a code asked or tried then):
//   a stranger's wrong tries do not lock the owner's device out. A number
//   takes kTriesPerNumber wrong codes an hour over every client, then it is
//   locked for everyone for kNumberLockMinutes (its codes void), and each
//   wrong try within that hour after the lock locks it again: a code is
//   guessed at a few dozen tries an hour at most however many devices
//   guess, while what a stranger can do to her number lasts minutes.
// - Every client is a device id the client writes itself, so a client that
//   names a new one on every request escapes every bound above: the table
//   of numbers has bounds no client name escapes. At most
//   kNewNumbersPerMinute numbers it keeps nothing of are sent codes a
//   minute, over every client; what is kept of a number (a code waiting, a
//   lock, the sends and tries that bound it) is kept until it is over,
//   never pushed out by other numbers, and goes at the same cost however
//   many are kept (the least recently heard first, once over); past
//   kNumbersKept numbers a new one is refused. A wrong try at a number it
//   keeps nothing of is refused and keeps nothing: no code waits there.
// - A registration (by phone or e-mail, or a first social sign-in) makes an
//   account: at most kRegistrationsPerMinute a minute for one client and
//   kNewAccountsPerMinute over every client, kAccountsKept in the run; a
//   guest at most kGuestsPerMinute a minute for one client and
//   kNewGuestsPerMinute over every client, counted apart, so a client
//   making guests stops no registration (-1012 past any). At most
//   kGuestsKept guests are kept: one more lets go the guest made longest ago
//   that never signed a request (its object and tokens forgotten), and is
//   refused when every kept guest has. The times are the service's clock
//   (ServiceClock).
// - A QQ open id or Weibo user id signs in to its account: the sample users'
//   ids to theirs, any other id to an account made for it the first time.
//   A guest registration makes a new guest account each time.
//
// Safe to call from the server's threads at once.
#include "tools/devservice/ClientCounts.h"
#include "tools/devservice/Outcome.h"
#include "tools/devservice/RecentMap.h"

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
    static constexpr int kTriesPerNumber = 20;
    static constexpr int64_t kLockMinutes = 60;
    static constexpr int64_t kNumberLockMinutes = 10;
    static constexpr int kCodesPerHour = 5;
    static constexpr int kTextsPerNumber = 5;
    static constexpr int64_t kTextMinutes = 10;
    static constexpr size_t kNumbersPerClient = 10;
    static constexpr int64_t kCodeMinutes = 10;
    static constexpr size_t kNewNumbersPerMinute = 100;
    static constexpr size_t kNumbersKept = 10000;
    static constexpr size_t kRegistrationsPerMinute = 10;
    static constexpr size_t kNewAccountsPerMinute = 60;
    static constexpr size_t kAccountsKept = 20000;
    static constexpr size_t kGuestsPerMinute = 10;
    static constexpr size_t kNewGuestsPerMinute = 60;
    static constexpr size_t kGuestsKept = 10000;

    enum class Network { QQ, Weibo };

    // New accounts are numbered above `highestUid`.
    explicit LoginAccounts(int64_t highestUid);
    // New accounts are numbered above `uid` too (one an earlier run dealt:
    // whatever it left is never a new account's).
    void numberAbove(int64_t uid);

    // The uid of the account `name` names, when `password` is hers.
    Outcome login(const std::string& name, const std::string& password) const;
    // A new code texted to `phone` at the request of `client` (the result
    // holds its digits): handed to the text messages' handler (the
    // stand-in's console), when one is set.
    Outcome sendCode(const std::string& phone, const std::string& client = {});
    using TextMessages = std::function<void(const std::string& phone, const std::string& code)>;
    void setTextMessages(TextMessages handler);
    // The code last texted to `phone`, not used up nor expired.
    std::optional<std::string> codeSentTo(const std::string& phone) const;
    // 0 when `code` is one texted to `phone` (it is used up), else the
    // refusal (a wrong one a try of `client`'s and of the number's).
    int useCode(const std::string& phone, const std::string& code, const std::string& client = {});
    Outcome registerByPhone(const std::string& phone, const std::string& code, const std::string& password, const std::string& client = {});
    Outcome registerByEmail(const std::string& email, const std::string& password, const std::string& client = {});
    Outcome resetPassword(const std::string& phone, const std::string& code, const std::string& password, const std::string& client = {});
    // The account of the network's user `id` (made now when she has none);
    // the result is {"uid": n, "made": bool}.
    Outcome socialAccount(Network network, const std::string& id, const std::string& client = {});
    bool hasSocialAccount(Network network, const std::string& id) const;
    // A new guest account (its uid), or the refusal past the client's bound.
    Outcome newGuest(const std::string& client = {});
    // The numbers whose codes, tries or locks are kept now.
    size_t numbersKept() const;
    // What a guest did: whether it signed a request, and forgetting it
    // (its tokens) when it is let go. Set once, as the routes are installed.
    void setGuestUse(std::function<bool(int64_t uid)> used, std::function<void(int64_t uid)> letGo);
    // The accounts (guests among them) made in the run and kept now.
    size_t runAccountsKept() const;

    // The user objects of the accounts made while the stand-in runs.
    void keepUser(int64_t uid, const Json& user);
    std::optional<Json> runUser(int64_t uid) const;

private:
    struct Account {
        int64_t uid = 0;
        std::string password;
    };
    // What one client was sent and tried for a number.
    struct Asker {
        std::string digits; // the code texted at its request last, "" once used
        int64_t sentAt = 0;
        std::deque<int64_t> sends; // within the hour
        std::deque<int64_t> wrongTries; // within the hour, whichever codes
        int64_t lockedUntil = 0;
    };
    // What a number was sent and tried, by every client.
    struct Number {
        std::map<std::string, Asker> askers;
        std::deque<int64_t> sends; // within kTextMinutes, every client's
        std::deque<int64_t> wrongTries; // within the hour, every client's
        int64_t lockedUntil = 0;
        int64_t lastHeard = 0;
    };
    // Whether the number kept least recently heard is over (and lets it go).
    bool dropOldestIfOver(int64_t now);
    // Whether one more account may be made now for `client` (counting it).
    bool takeAccount(const std::string& client);
    int takeCode(const std::string& phone, const std::string& code, const std::string& client);
    // Drops what a number no longer needs kept: sends and tries past their
    // hour, expired codes, locks over (false: nothing left of it).
    static bool stillKept(Number& number, int64_t now);
    bool hasRoomForAccount(const std::string& client);

    mutable std::mutex m_mutex;
    TextMessages m_textMessages;
    int64_t m_lastUid = 0;
    std::map<std::string, Account> m_accounts; // phone number or e-mail -> account
    RecentMap<std::string, Number> m_numbers; // phone number -> what it was sent and tried
    ClientCounts m_numbersAsked { kNumbersPerClient, 60 * 60 * 1000 }; // new numbers each client asked codes for
    ClientCounts m_newNumbers { kNewNumbersPerMinute, 60 * 1000 }; // numbers new to the table, every client's ("")
    ClientCounts m_registrations { kRegistrationsPerMinute, 60 * 1000 };
    ClientCounts m_newAccounts { kNewAccountsPerMinute, 60 * 1000 }; // every client's ("")
    size_t m_accountsMade = 0;
    ClientCounts m_guests { kGuestsPerMinute, 60 * 1000 };
    ClientCounts m_newGuests { kNewGuestsPerMinute, 60 * 1000 }; // every client's ("")
    std::deque<int64_t> m_guestOrder; // guests that may be let go, made longest ago first
    size_t m_guestsKept = 0;
    std::function<bool(int64_t)> m_guestUsed;
    std::function<void(int64_t)> m_letGuestGo;
    std::map<std::pair<Network, std::string>, int64_t> m_social;
    std::map<int64_t, Json> m_runUsers;
};

} // namespace devservice
