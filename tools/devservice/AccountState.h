#pragma once
// What a remembering service stand-in keeps of the users' accounts while it
// runs: the gold coins a check-in, a share or a gift exchange moved, the app
// coins ("禾币") an exchange or cash-out took and the applications made, the
// bound Alipay account, the service orders made, paid and refunded, the
// free-trial applications, whether a user answered the talents prompt, and
// the profile fields the app set.
//
// Balances are kept as changes to what the sample replies show: a reply that
// carries a user's "coins" shows the sample figure plus the run's change.
// Every operation takes the caller's uid and is safe to call from the
// server's threads at once.
#include "tools/devservice/LoginAccounts.h"
#include "tools/devservice/Outcome.h"
#include "tools/devservice/Sessions.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace devservice {

class AccountState {
public:
    using Json = nlohmann::json;

    // The service's errors the stand-in answers with.
    static constexpr int kNotSignedIn = -403;
    static constexpr int kServerFull = -500; // what every account together keeps is full
    static constexpr int kBadParameter = -501;
    static constexpr int kNoUser = -1002;
    static constexpr int kTooFewCoins = -1003;
    static constexpr int kBusy = -1012; // too many new accounts this minute
    static constexpr int kCheckedInToday = -1013;
    static constexpr int kTooManyCodes = -1033; // codes asked, or tried, too often for a number
    static constexpr int kTrialNotFound = -1060;
    static constexpr int kAlreadyApplied = -503; // a second application for one trial
    static constexpr int kNoRefund = -1063;
    static constexpr int kOutOfStock = -1068;

    // The service's text for an error code the stand-in answers with ("" for
    // one it has none for).
    static std::string messageFor(int code);

    using Outcome = devservice::Outcome;

    // The logins issued: the tokens a change must carry.
    std::shared_ptr<Sessions> sessions() const { return m_sessions; }
    // Who logs in as whom; set once as the routes are installed.
    std::shared_ptr<LoginAccounts> logins() const { return m_logins; }
    void setLogins(std::shared_ptr<LoginAccounts> logins) { m_logins = std::move(logins); }
    // The key the payment service signs its notices to this service with,
    // agreed as the routes are installed (PaymentProvider).
    const std::string& noticeKey() const { return m_noticeKey; }
    void setNoticeKey(std::string key) { m_noticeKey = std::move(key); }

    // ---- gold coins ----
    // The run's change to the user's gold coins and app coins.
    int64_t coinsChange(int64_t uid) const;
    int64_t zcoinsChange(int64_t uid) const;
    // One check-in per user and service day (`day`, "yyyy-MM-dd"); the
    // result is the amount granted, added to the user's coins.
    Outcome checkIn(int64_t uid, int64_t amount, const std::string& day);
    // The share reward, once per user and day; later shares that day are
    // granted 0.
    Outcome shareReward(int64_t uid, int64_t amount, const std::string& day);
    // Coins the service gives for something the user wrote (a post, a reply,
    // an answer), as its reply told her.
    void awardCoins(int64_t uid, int64_t amount);
    // Takes `amount` once for `what` (a question's reward, by its id) from
    // `coins` (the sample balance) plus the run's change; refused (-1003)
    // when short. A second call for the same `what` takes nothing.
    Outcome spendCoins(int64_t uid, const std::string& what, int64_t amount, int64_t coins);
    bool spentOn(int64_t uid, const std::string& what) const;

    struct GiftLine {
        int64_t giftId = 0;
        int64_t price = 0;
        // Pieces the sample offers; nullopt when it names no stock.
        std::optional<int64_t> stock;
    };
    // Takes the gifts' price once from `coins` (the user's balance now), or
    // refuses when it is short (-1003) or a gift has run out (-1068). The
    // receiver is kept with the exchange.
    Outcome exchangeGifts(int64_t uid, int64_t coins, const std::vector<GiftLine>& gifts, const Json& receiver,
        const std::string& time);
    // Pieces of a gift the run gave out.
    int64_t giftsTaken(int64_t giftId) const;
    // The user's exchanges, newest first: {"gifts": [ids], "receiver", "createTime", "coins"}.
    Json giftExchanges(int64_t uid) const;

    // ---- app coins ----
    static constexpr int kCashOut = -1; // to Alipay points
    static constexpr int kExchange = -2; // to gold coins
    // Takes `count` from `zcoins` (the balance now): an exchange adds it to
    // the gold coins at once (state 1), a cash-out waits for review
    // (state 0). The result is the application row.
    Outcome applyCoins(int64_t uid, int64_t zcoins, int64_t count, int type, const std::string& time);
    // The user's applications, newest first, as the application list sends them.
    Json coinApplications(int64_t uid) const;
    // One payment binding per user: the payment phone and the Alipay
    // account are fields of the same record, so binding one keeps the other.
    // `fields` are merged into what the user has bound in the run.
    void bindPayment(int64_t uid, const Json& fields);
    std::optional<Json> paymentBinding(int64_t uid) const;
    // The phone she confirmed for her service orders in the run.
    void setOrderPhone(int64_t uid, const std::string& phone);
    std::optional<std::string> orderPhone(int64_t uid) const;

    // ---- service orders ----
    // Keeps `row` (the order as the app asked for it: commodity, count,
    // amount, phone) as the user's new unpaid order, numbered "SO" + the
    // service day (yyMMdd) + a running number; the result is the row.
    Outcome createOrder(int64_t uid, Json row, const std::string& time);
    // Puts a run order's row as the service finished making it.
    void updateOrder(const Json& row);
    // The payment's notice from the payment service: the unpaid order of
    // `amount` (fen) is paid; a notice for another amount or for an order
    // paid (or refunded) already is refused and changes nothing.
    // `sampleRow` is the order as the samples give it, for an order the run
    // did not make.
    Outcome orderPaid(const std::string& orderId, int64_t amount, const Json& sampleRow);
    // A refund of a paid order by its buyer: after-sales (-1) from then on;
    // another user's order is refused as one that does not exist (-501),
    // an unpaid order or a second refund (-1063).
    Outcome refundOrder(int64_t caller, const std::string& orderId, const std::string& message, const Json& sampleRow);
    // The order as the run made or changed it; nullopt for one it did not touch.
    std::optional<Json> order(const std::string& orderId) const;
    // A list of orders: the caller's run orders in the state (all states
    // when nullopt), newest first, then the sample rows as the run changed
    // them, without those now in another state.
    Json orderRows(int64_t uid, std::optional<int64_t> paymentStatus, const Json& sampleRows, bool withRunOrders) const;

    // ---- free trials ----
    // An application for the trial `item` (its sample row); one per user
    // and item, a second answers the first's number. The result is
    // {"tryOrderId": number}.
    Outcome applyTrial(int64_t uid, const Json& item, const std::string& reason, const std::string& time);
    // The user's application for the item, 0 when none.
    int64_t trialOrderId(int64_t uid, int64_t tryItemId) const;
    // The user's applications, newest first.
    Json trialOrders(int64_t uid) const;

    // ---- talents prompt ----
    void answerTalentsPrompt(int64_t uid);
    bool answeredTalentsPrompt(int64_t uid) const;
    // Forgets what `uid`'s reads marked (an account let go).
    void forgetReads(int64_t uid);

    // ---- profile ----
    // Fields the app set ("nickname", "city", "profileImage", ...), answered
    // back in every user object of the user from then on.
    void setProfile(int64_t uid, const Json& fields);
    Json profileChanges(int64_t uid) const;
    // Every user with a changed profile or balance.
    std::set<int64_t> changedUsers() const;

private:
    struct KeptOrder {
        Json row;
        int64_t uid = 0;
        bool runOrder = false;
        int64_t sequence = 0; // creation order, for newest first
    };

    mutable std::mutex m_mutex;
    std::map<int64_t, int64_t> m_coins;
    std::map<int64_t, int64_t> m_zcoins;
    std::map<int64_t, std::string> m_checkInDay;
    std::set<std::pair<int64_t, std::string>> m_spent;
    std::map<int64_t, std::string> m_shareDay;
    std::map<int64_t, int64_t> m_giftsTaken;
    std::map<int64_t, std::vector<Json>> m_giftExchanges;
    int64_t m_lastPayId = 9000;
    std::map<int64_t, std::vector<Json>> m_coinApplications;
    std::map<int64_t, Json> m_payment;
    std::map<int64_t, std::string> m_orderPhones;
    int64_t m_lastOrder = 0;
    // Each order's reservation code is its own: drawn at random, never one
    // issued before.
    std::mt19937_64 m_codeSource { std::random_device {}() };
    std::set<std::string> m_reservationCodes;
    std::map<std::string, KeptOrder> m_orders;
    // The app lists applications by their number, ascending: the service
    // numbers a new one below every earlier one, so it heads the list.
    int64_t m_nextTrialOrder = 5000;
    std::map<std::pair<int64_t, int64_t>, Json> m_trialOrders; // (uid, item) -> row
    std::set<int64_t> m_talentsAnswered;
    std::map<int64_t, Json> m_profiles;
    std::shared_ptr<Sessions> m_sessions = std::make_shared<Sessions>();
    std::shared_ptr<LoginAccounts> m_logins;
    std::string m_noticeKey;
};

} // namespace devservice
