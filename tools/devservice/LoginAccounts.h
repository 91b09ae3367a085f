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
// - A code is six random digits, good for kCodeMinutes, one use and one
//   purpose (CodeUse: the account's registration or reset, a payment
//   phone's binding, the Alipay account's, a 禾币 application, an order
//   phone): a code texted for one is refused by every other. Codes are
//   texted at the request of a client (a device at an address): a client's
//   new code for a purpose replaces the one texted at its own request for
//   it only, so a stranger asking codes for her number takes none of hers.
//   Whoever reads a code on the phone may enter it, from any client.
// - A client is sent at most kCodesPerHour codes for a number an hour, and
//   codes for at most kNumbersPerClient numbers an hour.
// - A device the number's account is signed in on (it holds a token issued
//   there, Sessions) is hers: what others ask for her number never keeps
//   her from a code there. A number is sent at most kTextsPerNumber codes
//   within kTextMinutes at the request of her devices, and as many at the
//   request of every other client together; an address is sent at most
//   kCodesPerAddress codes for a number an hour at the request of devices
//   not hers, whatever device ids it names. So a stranger holds her back
//   only on a device she has not signed in on, minutes at a time, and
//   texts to her phone stay bounded: at most kCodesPerAddress an hour at
//   one address's request, kTextsPerNumber each kTextMinutes at every
//   other client's and as many at her own devices'.
// - Guessing is bounded by the codes: a wrong code for a number counts
//   against every code of that purpose waiting there, from whichever
//   client it comes, and a code dies at its kCodeTries-th wrong try (she
//   asks another). A wrong code when none waits is refused and counts
//   nothing. So a number takes at most kCodeTries guesses at each code it
//   is texted, whatever the devices, and no tries lock a number or a
//   client: nobody's tries keep her from asking a new code.
// - Every client is a device id the client writes itself, so a client that
//   names a new one on every request escapes every bound of one client:
//   the table of numbers has bounds no client name escapes. At most
//   kNewNumbersPerMinute numbers it keeps nothing of are sent codes a
//   minute, over every client; what is kept of a number (its codes
//   waiting and the sends that bound it) is kept until it is over, never
//   pushed out by other numbers, and goes at the same cost however many
//   are kept (the least recently heard first, once over); past
//   kNumbersKept numbers a new one is refused, but at the request of a
//   device its account is signed in on (so at most one more a known
//   account).
// - A registration (by phone or e-mail, or a first social sign-in) makes an
//   account: at most kRegistrationsPerMinute a minute for one client and
//   kNewAccountsPerMinute over every client; a guest at most
//   kGuestsPerMinute a minute for one client and kNewGuestsPerMinute over
//   every client, counted apart, so a client making guests stops no
//   registration (-1012 past any). At most kAccountsKept registered
//   accounts and kGuestsKept guests are kept: one more lets go, of its
//   kind, the account made longest ago that never logged in after it was
//   made nor sent a change (signing reads is not use: a flood that signs a
//   request with each keeps none), else the one made longest ago that
//   logged in but never sent a change; an account that sent a change is
//   kept, and only when every kept one has is a new one refused. What is
//   let go is forgotten whole (its page, names, tokens and what its reads
//   marked). The times are the service's clock (ServiceClock).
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
    static constexpr int kCodeGone = -1034; // the digits of a code expired or dead of wrong tries

    static constexpr int kCodeTries = 5;
    static constexpr int kCodesPerHour = 5;
    static constexpr int kTextsPerNumber = 5;
    static constexpr int kCodesPerAddress = 10;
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
    // What a code is texted for: it is taken for that alone.
    enum class CodeUse { Account, PayPhone, PayAccount, CoinApplication, OrderPhone };
    // How an account was used since it was made: logged in again, sent a
    // change (signed with its token).
    struct Use {
        bool loggedIn = false;
        bool wrote = false;
    };

    // New accounts are numbered above `highestUid`.
    explicit LoginAccounts(int64_t highestUid);
    // New accounts are numbered above `uid` too (one an earlier run dealt:
    // whatever it left is never a new account's).
    void numberAbove(int64_t uid);

    // The uid of the account `name` names, when `password` is hers.
    Outcome login(const std::string& name, const std::string& password) const;
    // A new code for `use` texted to `phone` at the request of `client`
    // ("<address> <device id>", as ServiceReplies names a client; the
    // result holds its digits): handed to the text messages' handler (the
    // stand-in's console), when one is set.
    Outcome sendCode(const std::string& phone, const std::string& client = {}, CodeUse use = CodeUse::Account);
    using TextMessages = std::function<void(const std::string& phone, const std::string& code)>;
    void setTextMessages(TextMessages handler);
    // The code last texted to `phone` (for `use`, else for anything) that
    // still waits: not used up, expired nor dead of wrong tries.
    std::optional<std::string> codeSentTo(const std::string& phone) const;
    std::optional<std::string> codeSentTo(const std::string& phone, CodeUse use) const;
    // 0 when `code` is one texted to `phone` for `use` (it is used up),
    // else the refusal: kCodeGone for the digits of one that expired or
    // died of wrong tries within the hour, else kWrongCode (a wrong one a
    // try at each code waiting there).
    int useCode(const std::string& phone, const std::string& code, CodeUse use);
    Outcome registerByPhone(const std::string& phone, const std::string& code, const std::string& password, const std::string& client = {});
    Outcome registerByEmail(const std::string& email, const std::string& password, const std::string& client = {});
    Outcome resetPassword(const std::string& phone, const std::string& code, const std::string& password);
    // The account of the network's user `id` (made now when she has none);
    // the result is {"uid": n, "made": bool}.
    Outcome socialAccount(Network network, const std::string& id, const std::string& client = {});
    bool hasSocialAccount(Network network, const std::string& id) const;
    // A new guest account (its uid), or the refusal past the client's bound.
    Outcome newGuest(const std::string& client = {});
    // The numbers whose codes, tries or locks are kept now.
    size_t numbersKept() const;
    // How an account made in the run was used (Sessions keeps it), set
    // once as the routes are installed; and what else forgets an account
    // let go (its tokens, its marks), each called with the uid.
    void setAccountUse(std::function<Use(int64_t uid)> use);
    // Whether the account `uid` is signed in on the device `device`
    // (Sessions keeps it), set once as the routes are installed.
    void setSignedInOn(std::function<bool(int64_t uid, const std::string& device)> signedIn);
    void onLetGo(std::function<void(int64_t uid)> forget);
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
    // A code texted to a number, kept its hour whether it still waits or not.
    struct Code {
        std::string digits;
        int64_t sentAt = 0;
        int wrongTries = 0; // made while it waited, from any client
    };
    // What one client was sent for a number.
    struct Asker {
        std::map<CodeUse, Code> codes; // the code texted at its request last, for each use
        std::deque<int64_t> sends; // within the hour
    };
    // What a number was sent, by every client.
    struct Number {
        std::map<std::string, Asker> askers;
        std::deque<int64_t> sends; // within kTextMinutes, at the request of devices not hers
        std::deque<int64_t> ownSends; // within kTextMinutes, at her devices' request
        std::map<std::string, std::deque<int64_t>> addresses; // within the hour, each address's for devices not hers
        int64_t lastHeard = 0;
    };
    // The accounts of one kind made in the run (guests, or registered),
    // in the order they may be let go.
    struct Kept {
        size_t count = 0;
        std::deque<int64_t> unused; // made longest ago first; some may have been used since
        std::deque<int64_t> loggedIn; // logged in, no change yet when queued
    };
    // Whether the number kept least recently heard is over (and lets it go).
    bool dropOldestIfOver(int64_t now);
    // Whether `client` names a device the account of `phone` is signed in on.
    bool askedByHer(const std::string& phone, const std::string& client) const;
    // Whether one more account may be made now for `client` (counting it).
    bool takeAccount(const std::string& client);
    int takeCode(const std::string& phone, const std::string& code, CodeUse use);
    // Whether `code` may still be taken at `now`.
    static bool waits(const Code& code, int64_t now);
    // The newest code waiting at `phone` (for `use`, else for any).
    std::optional<std::string> newestCode(const std::string& phone, std::optional<CodeUse> use) const;
    // Drops what a number no longer needs kept: sends past their window,
    // codes past their hour (false: nothing left of it).
    static bool stillKept(Number& number, int64_t now);
    bool hasRoomForAccount(const std::string& client);
    // Room for one more account of `kept`'s kind, at most `most` kept: lets
    // one go when full (false: every kept one sent a change).
    bool roomToKeep(Kept& kept, size_t most);
    void keep(Kept& kept, int64_t uid);
    void letGo(int64_t uid);

    mutable std::mutex m_mutex;
    TextMessages m_textMessages;
    int64_t m_lastUid = 0;
    std::map<std::string, Account> m_accounts; // phone number or e-mail -> account
    RecentMap<std::string, Number> m_numbers; // phone number -> what it was sent and tried
    ClientCounts m_numbersAsked { kNumbersPerClient, 60 * 60 * 1000 }; // new numbers each client asked codes for
    ClientCounts m_newNumbers { kNewNumbersPerMinute, 60 * 1000 }; // numbers new to the table, every client's ("")
    ClientCounts m_registrations { kRegistrationsPerMinute, 60 * 1000 };
    ClientCounts m_newAccounts { kNewAccountsPerMinute, 60 * 1000 }; // every client's ("")
    Kept m_registered;
    ClientCounts m_guests { kGuestsPerMinute, 60 * 1000 };
    ClientCounts m_newGuests { kNewGuestsPerMinute, 60 * 1000 }; // every client's ("")
    Kept m_guestsKept;
    std::function<Use(int64_t)> m_use;
    std::function<bool(int64_t, const std::string&)> m_signedInOn;
    std::vector<std::function<void(int64_t)>> m_forget;
    std::map<std::pair<Network, std::string>, int64_t> m_social;
    std::map<int64_t, std::vector<std::string>> m_namesOf; // a registered run account -> its login names
    std::map<int64_t, std::pair<Network, std::string>> m_socialOf; // a run account -> its network id
    std::map<int64_t, Json> m_runUsers;
};

} // namespace devservice
