#pragma once
// The remembered paths of the users' money and accounts, answered from an
// AccountState that starts empty over the sample replies:
// - the check-in (once per service day) and the share reward add to the
//   caller's gold coins; a gift exchange takes them (refused when short);
//   so do, through the community and question paths, the coins a post, a
//   reply or an answer earns and a question's reward;
// - app coins: an exchange to gold coins or a cash-out takes the balance and
//   heads the application list; an Alipay binding is answered from then on;
// - service orders: made with the count and price sent (total = count ×
//   unit price in fen), paid when the payment service's notice for that
//   order arrives ("shopOrder/notify", as the order's "notify_url" says),
//   refunded once (after-sales from then on); the lists by state and the
//   detail show them;
// - free trials: an application ("try/order/apply.json", from the trial's
//   page) sets the item's "tryOrderId" and heads the user's applications;
//   the trial list shows each caller, signed in, her own application alone
//   (of the run, or hers among the samples'), never another buyer's;
// - the talents prompt: once the user was offered it (its list fetched) or
//   followed anyone (the prompt's batch follow included) the configuration
//   answers "showTanlent" false for them; the prompt never offers the user
//   to themself;
// - the profile: fields set, avatar and background photo uploaded; the life
//   stage ("status": 1 preparing, 2 pregnant, 3 a baby) follows the
//   birthday or due date set, written back in the service's own form
//   ("yyyy-MM-dd 00:00:00", null for none); every user the samples name has
//   a profile ("user/profile/view.json"), and so does every account made in
//   the run;
// - the logins and registrations (LoginAccounts): a login answers the
//   account whose password was sent, a registration a new account, each
//   with a token issued to her (Sessions);
// - an order is refunded, listed and shown to its buyer only, the binding
//   read only with her token.
// usersChanged() then writes the balances and profile fields into every
// user object of a reply.
#include "tools/devservice/AccountState.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace devservice {

class DevServer;
class ServiceObjects;

class AccountMemory {
public:
    // Routes the paths above on `server` (which serves the samples), with
    // the payment service's side (PaymentProvider) and the logins
    // (LoginAccounts); the routes keep the state, returned for tests to
    // look into. The users are those of `objects` (made from `dataRoot`
    // when none are given).
    static std::shared_ptr<AccountState> install(DevServer& server, const std::filesystem::path& dataRoot,
        std::shared_ptr<const ServiceObjects> objects = nullptr);

    // Writes into every user object of `reply` (an object with "uid" and
    // "nickname") the run's changes to that user: the balances added to the
    // figures shown, the profile fields set where the object has them.
    static void usersChanged(const AccountState& state, nlohmann::json& reply);

    // The coins a create's reply tells the user she earned ("发帖成功，金币+5"
    // in "errorMSg", "回复成功，金币+2" in the result's "noticeMsg"); 0 when
    // it names none. What the reply says is what her balance gets.
    static int64_t awardedCoins(const nlohmann::json& envelope);

    // The user's gold coins as the samples give them (her profile), before
    // the run's changes; none when no sample profile names them.
    static std::optional<int64_t> sampleCoins(DevServer& server, int64_t uid);
};

} // namespace devservice
