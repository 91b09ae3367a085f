#include "tools/devservice/AccountMemory.h"

#include "tools/devservice/DevServer.h"
#include "tools/devservice/LoginAccounts.h"
#include "tools/devservice/MemoryRoutes.h"
#include "tools/devservice/PaymentNotice.h"
#include "tools/devservice/PaymentProvider.h"
#include "tools/devservice/SampleIndex.h"
#include "tools/devservice/ServiceClock.h"
#include "tools/devservice/ServiceMemory.h"
#include "tools/devservice/ServiceObjects.h"
#include "tools/devservice/ServiceReplies.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>

namespace devservice {

using Json = nlohmann::json;

namespace {

using AccountReplies = ServiceReplies;
using CodeUse = LoginAccounts::CodeUse;

// The app-coin paths live under the question service's base.
constexpr const char* kAskPrefix = "/ask/rest/";


// "401,402,401" -> the ids in order. The app ends every id with a comma
// ("401,402,"), so an empty last piece ends the list; any other piece that is
// no id refuses the whole list (none).
std::vector<int64_t> idList(const std::string& text)
{
    std::vector<int64_t> ids;
    size_t start = 0;
    while (start < text.size()) {
        size_t comma = text.find(',', start);
        std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int64_t id = SampleIndex::integerOf(Json(piece), -1);
        if (id <= 0)
            return {};
        ids.push_back(id);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return ids;
}

// The value of one quoted field of an Alipay order string: key="value".
void setOrderStringField(std::string& orderString, const std::string& key, const std::string& value)
{
    std::string head = key + "=\"";
    size_t at = orderString.find(head);
    if (at == std::string::npos)
        return;
    size_t start = at + head.size();
    size_t end = orderString.find('"', start);
    if (end == std::string::npos)
        return;
    orderString.replace(start, end - start, value);
}

// The longest nickname the service keeps, in bytes (20 Chinese characters):
// every registration and change refuses a longer one with -501 "参数错误".
constexpr size_t kNicknameBytes = 60;

// The service's life stages, as its user objects carry them in "status".
constexpr int kPreparing = 1;
constexpr int kPregnant = 2;
constexpr int kHasBaby = 3;

// "yyyy-MM-dd" with a month and a day in range.
bool isDayText(const std::string& text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9'))
            return false;
    int month = std::stoi(text.substr(5, 2));
    int day = std::stoi(text.substr(8, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// "68.00", "9.9" or "68" -> fen; none for anything else.
std::optional<int64_t> fenOfYuanText(const std::string& text)
{
    size_t dot = text.find('.');
    std::string whole = text.substr(0, dot);
    std::string cents = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    auto digits = [](const std::string& s) { return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); };
    if (whole.empty() || whole.size() > 12 || cents.size() > 2 || !digits(whole) || !digits(cents) || (dot != std::string::npos && cents.empty()))
        return std::nullopt;
    while (cents.size() < 2)
        cents += '0';
    return std::stoll(whole) * 100 + std::stoll(cents);
}

std::string yuanText(int64_t fen)
{
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(fen / 100), static_cast<long long>(fen % 100));
    return text;
}

class AccountRoutes : public MemoryRoutes {
public:
    AccountRoutes(DevServer& server, std::shared_ptr<AccountState> state)
        : MemoryRoutes(server, state->sessions())
        , m_state(std::move(state))
    {
    }

    void installAll()
    {
        installGoldCoins();
        installAppCoins();
        installOrders();
        installTrials();
        installTalentsPrompt();
        installProfile();
        installLogins();
        installUidSearch();
    }

private:
    // A user's own lists (her orders, 禾币 applications, trials) hold her
    // rows alone: the samples' rows of other users are left out.
    static void keepCallersRows(Json& envelope, int64_t caller)
    {
        Json own = Json::array();
        for (const Json& row : AccountReplies::sampleRows(envelope))
            if (SampleIndex::integerOf(row, "uid") == caller)
                own.push_back(row);
        envelope["result"] = std::move(own);
    }

    // The check-in and share rewards, and the gift exchange.
    void installGoldCoins()
    {
        onChange("coin/daily/checkin.json", Change::Edit, [this](const RecordedRequest& r) {
            Json envelope = AccountReplies::sampleEnvelope(m_server, r);
            if (!AccountReplies::isSuccess(envelope))
                return AccountReplies::jsonReply(envelope);
            int64_t amount = SampleIndex::integerOf(envelope.value("result", Json()));
            return outcomeReply(envelope, m_state->checkIn(AccountReplies::caller(r), amount, ServiceClock::todayText()));
        });
        onChange("coin/daily/share.json", Change::Edit, [this](const RecordedRequest& r) {
            Json envelope = AccountReplies::sampleEnvelope(m_server, r);
            if (!AccountReplies::isSuccess(envelope))
                return AccountReplies::jsonReply(envelope);
            int64_t amount = SampleIndex::integerOf(envelope.value("result", Json()));
            return outcomeReply(envelope, m_state->shareReward(AccountReplies::caller(r), amount, ServiceClock::todayText()));
        });
        onChange("gift/order/add.json", Change::AddsRow, [this](const RecordedRequest& r) { return giftExchangeReply(r); });
    }

    // 禾币: the exchange or cash-out and its list, and the Alipay binding.
    void installAppCoins()
    {
        // The app sends the application as a GET (its code in the query).
        // The exchange or cash-out takes a code texted to her payment phone
        // (asked at "authcode/zcoin/pay/apply.json"), once.
        onChange("authcode/zcoin/pay/apply.json", Change::Edit, [this](const RecordedRequest& r) {
            return codeReply(r, SampleIndex::textOf(paymentBindingOf(AccountReplies::caller(r)), "cashPhone"), CodeUse::CoinApplication);
        });
        onChangeAt(kAskPrefix, "zcoin/apply.json", Change::AddsRowByGet, [this](const RecordedRequest& r) {
            Json envelope = AccountReplies::sampleEnvelope(m_server, r);
            if (!AccountReplies::isSuccess(envelope))
                return AccountReplies::jsonReply(envelope);
            int64_t uid = AccountReplies::caller(r);
            if (auto refused = codeRefusal(r, SampleIndex::textOf(paymentBindingOf(uid), "cashPhone"), CodeUse::CoinApplication))
                return *refused;
            int64_t zcoins = SampleIndex::integerOf(sampleAccount(m_server, uid), "zcoins");
            auto outcome = m_state->applyCoins(uid, zcoins, AccountReplies::integerParam(r, "count"),
                static_cast<int>(SampleIndex::integerOf(Json(r.param("type")))), ServiceClock::nowText());
            outcome.result = Json();
            return outcomeReply(envelope, outcome);
        });
        onAt(kAskPrefix, "zcoin/applyList.json", [this](const RecordedRequest& r) {
            Json envelope = AccountReplies::sampleEnvelope(m_server, r);
            if (!AccountReplies::isSuccess(envelope))
                return AccountReplies::jsonReply(envelope);
            keepCallersRows(envelope, AccountReplies::caller(r));
            if (AccountReplies::integerParam(r, "curPage") > 1)
                return AccountReplies::jsonReply(envelope);
            headFirstPage(envelope, m_state->coinApplications(AccountReplies::caller(r)));
            return AccountReplies::jsonReply(envelope);
        });
        // One binding per user: the phone bound here and the account bound
        // below are one record, which "user/pay/get.json" answers.
        // Each binding takes the code texted for it (as every code is), once:
        // a first phone's to that phone, a change of the phone bound to the
        // phone bound (whoever holds her session alone moves no payment),
        // the account's to her payment phone.
        onChange("authcode/pay/phone/sendcode.json", Change::Edit, [this](const RecordedRequest& r) {
            return codeReply(r, payPhoneCodeTo(AccountReplies::caller(r), r.param("phone")), CodeUse::PayPhone);
        });
        onChange("authcode/pay/account/sendcode.json", Change::Edit, [this](const RecordedRequest& r) {
            return codeReply(r, SampleIndex::textOf(paymentBindingOf(AccountReplies::caller(r)), "cashPhone"), CodeUse::PayAccount);
        });
        onChange("user/pay/phone/bind.json", Change::Edit, [this](const RecordedRequest& r) {
            Json envelope = AccountReplies::sampleEnvelope(m_server, r);
            if (!AccountReplies::isSuccess(envelope))
                return AccountReplies::jsonReply(envelope);
            int64_t uid = AccountReplies::caller(r);
            if (uid <= 0 || r.param("phone").empty())
                return AccountReplies::errorReply(AccountState::kBadParameter);
            if (auto refused = codeRefusal(r, payPhoneCodeTo(uid, r.param("phone")), CodeUse::PayPhone))
                return *refused;
            m_state->bindPayment(uid, Json { { "cashPhone", r.param("phone") } });
            return AccountReplies::jsonReply(envelope);
        });
        onChange("user/pay/account/bind.json", Change::Edit, [this](const RecordedRequest& r) {
            Json envelope = AccountReplies::sampleEnvelope(m_server, r);
            if (!AccountReplies::isSuccess(envelope))
                return AccountReplies::jsonReply(envelope);
            int64_t uid = AccountReplies::caller(r);
            if (uid <= 0 || r.param("account").empty())
                return AccountReplies::errorReply(AccountState::kBadParameter);
            if (auto refused = codeRefusal(r, SampleIndex::textOf(paymentBindingOf(uid), "cashPhone"), CodeUse::PayAccount))
                return *refused;
            m_state->bindPayment(uid, Json { { "account", r.param("account") }, { "accountName", r.param("accountName") },
                                          { "accountType", AccountReplies::integerParam(r, "accountType") } });
            return AccountReplies::jsonReply(envelope);
        });
        on("user/pay/get.json", [this](const RecordedRequest& r) {
            if (auto refused = privateReadRefusal(r))
                return *refused;
            Json envelope = AccountReplies::sampleEnvelope(m_server, r);
            Json binding = paymentBindingOf(AccountReplies::caller(r));
            if (binding.is_null()) {
                envelope.erase("result");
            } else {
                envelope["code"] = 0;
                envelope["result"] = std::move(binding);
            }
            return AccountReplies::jsonReply(envelope);
        });
    }

    // Service orders: made, paid by the payment service's notice, refunded,
    // listed by state and shown in detail.
    void installOrders()
    {
        onChange("shopOrder/create.json", Change::AddsRow, [this](const RecordedRequest& r) { return orderCreateReply(r); });
        on("shopOrder/notify", [this](const RecordedRequest& r) { return paymentNoticeReply(r); });
        onChange("shopOrder/refundApply.json", Change::Edit, [this](const RecordedRequest& r) {
            Json envelope = AccountReplies::sampleEnvelope(m_server, r);
            if (!AccountReplies::isSuccess(envelope))
                return AccountReplies::jsonReply(envelope);
            std::string orderId = r.param("orderId");
            auto outcome = m_state->refundOrder(AccountReplies::caller(r), orderId, r.param("refundMsg"), sampleOrder(orderId));
            return outcomeReply(envelope, outcome);
        });
        on("shopOrder/list.json", [this](const RecordedRequest& r) {
            if (auto refused = privateReadRefusal(r))
                return *refused;
            Json envelope = AccountReplies::sampleEnvelope(m_server, r);
            if (!AccountReplies::isSuccess(envelope))
                return AccountReplies::jsonReply(envelope);
            std::optional<int64_t> state;
            if (r.hasParam("paymentStatus"))
                state = AccountReplies::integerParam(r, "paymentStatus");
            bool firstPage = AccountReplies::integerParam(r, "curPage") <= 1;
            const int64_t caller = AccountReplies::caller(r);
            keepCallersRows(envelope, caller);
            envelope["result"] = m_state->orderRows(caller, state, AccountReplies::sampleRows(envelope), firstPage);
            return AccountReplies::jsonReply(envelope);
        });
        on("shopOrder/detail.json", [this](const RecordedRequest& r) { return orderDetailReply(r); });
        // The phone an order is made with is the caller's own: the one she
        // confirmed for orders in the run, else her account's, else the one
        // she bound for payments, else none.
        on("shopOrder/defaultPhoneNumber", [this](const RecordedRequest& r) {
            if (auto refused = privateReadRefusal(r))
                return *refused;
            Json envelope = AccountReplies::sampleEnvelope(m_server, r);
            if (!AccountReplies::isSuccess(envelope))
                return AccountReplies::jsonReply(envelope);
            const int64_t uid = AccountReplies::caller(r);
            std::optional<std::string> phone = m_state->orderPhone(uid);
            if (!phone) {
                auto runUser = m_logins ? m_logins->runUser(uid) : std::nullopt;
                phone = SampleIndex::textOf(runUser ? *runUser : sampleAccount(m_server, uid), "phoneNumber");
            }
            if (phone->empty())
                phone = SampleIndex::textOf(paymentBindingOf(uid), "cashPhone");
            envelope["result"] = *phone;
            return AccountReplies::jsonReply(envelope);
        });
        onChange("authcode/shopOrder/phone/sendcode.json", Change::Edit, [this](const RecordedRequest& r) { return codeReply(r, r.param("phone"), CodeUse::OrderPhone); });
        onChange("shopOrder/phone/valid.json", Change::Edit, [this](const RecordedRequest& r) {
            Json envelope = AccountReplies::sampleEnvelope(m_server, r);
            if (!AccountReplies::isSuccess(envelope))
                return AccountReplies::jsonReply(envelope);
            const int64_t uid = AccountReplies::caller(r);
            if (uid <= 0 || r.param("phone").empty())
                return AccountReplies::errorReply(AccountState::kBadParameter);
            if (auto refused = codeRefusal(r, r.param("phone"), CodeUse::OrderPhone))
                return *refused;
            m_state->setOrderPhone(uid, r.param("phone"));
            return AccountReplies::jsonReply(envelope);
        });
    }

    // Free trials: the application and the user's applications, and the
    // trial list marked with them.
    void installTrials()
    {
        // The trial page's form (which carries the uid and token of the
        // address the app opened the page with) is answered with a page;
        // the app's own calls with JSON.
        on("try/order/apply.json", [this](const RecordedRequest& r) {
            bool page = r.header("Accept").find("text/html") != std::string::npos;
            if (auto refused = refusal(r, Change::AddsRow)) {
                if (!page)
                    return *refused;
                Json body = Json::parse(refused->body, nullptr, false);
                return trialAnswerPage(AccountState::Outcome::error(static_cast<int>(SampleIndex::integerOf(body, "code", AccountState::kBadParameter))));
            }
            int64_t itemId = AccountReplies::integerParam(r, "tryItemId");
            const Json item = trialItem(itemId);
            // A trial takes applications from its start to its end, as its
            // row says (未开始, 已结束 outside them): any other is no trial
            // to apply for.
            if (const char* closed = trialClosed(item)) {
                if (page)
                    return trialPage("申请失败", closed);
                return AccountReplies::errorReply(AccountState::kTrialNotFound);
            }
            auto outcome = m_state->applyTrial(AccountReplies::caller(r), item, r.param("reason"), ServiceClock::nowText());
            if (page)
                return trialAnswerPage(outcome);
            return outcomeReply(Json { { "code", 0 } }, outcome);
        });
        on("try/order/list.json", [this](const RecordedRequest& r) {
            Json envelope = AccountReplies::sampleEnvelope(m_server, r);
            if (!AccountReplies::isSuccess(envelope))
                return AccountReplies::jsonReply(envelope);
            keepCallersRows(envelope, AccountReplies::caller(r));
            if (AccountReplies::integerParam(r, "curPage") > 1)
                return AccountReplies::jsonReply(envelope);
            headFirstPage(envelope, m_state->trialOrders(AccountReplies::caller(r)));
            return AccountReplies::jsonReply(envelope);
        });
        // A trial reads 已申请 for the caller's own application alone (one
        // of the run, else one of hers the samples hold), told to her with
        // her token: another buyer's shows as none.
        on("try/item/list.json", [this](const RecordedRequest& r) {
            Json envelope = AccountReplies::sampleEnvelope(m_server, r);
            const int64_t uid = signedIn(r) ? AccountReplies::caller(r) : 0;
            if (envelope.contains("result") && envelope["result"].is_array()) {
                const std::set<int64_t> samples = uid > 0 ? sampleTrialOrders(uid) : std::set<int64_t> {};
                for (Json& row : envelope["result"]) {
                    int64_t applied = uid > 0 ? m_state->trialOrderId(uid, SampleIndex::integerOf(row, "tryItemId")) : 0;
                    if (!applied && samples.count(SampleIndex::integerOf(row, "tryOrderId")))
                        applied = SampleIndex::integerOf(row, "tryOrderId");
                    row["tryOrderId"] = applied;
                }
            }
            return AccountReplies::jsonReply(envelope);
        });
    }

    // The numbers of `uid`'s applications among the samples' (every page).
    std::set<int64_t> sampleTrialOrders(int64_t uid)
    {
        std::set<int64_t> own;
        std::set<int64_t> seen;
        for (int page = 1; page <= 20; ++page) {
            const size_t before = seen.size();
            for (const Json& row : AccountReplies::sampleRows(
                     AccountReplies::sampleEnvelope(m_server, "try/order/list.json", Json { { "curPage", std::to_string(page) } }))) {
                seen.insert(SampleIndex::integerOf(row, "tryOrderId"));
                if (SampleIndex::integerOf(row, "uid") == uid)
                    own.insert(SampleIndex::integerOf(row, "tryOrderId"));
            }
            if (seen.size() == before)
                break; // past the last page
        }
        return own;
    }

    // The talents prompt: answered by any follow of the caller.
    void installTalentsPrompt()
    {
        on("admin/sys/config.json", [this](const RecordedRequest& r) {
            Json envelope = AccountReplies::sampleEnvelope(m_server, r);
            if (m_state->answeredTalentsPrompt(AccountReplies::caller(r)) && envelope.contains("result") && envelope["result"].is_object())
                envelope["result"]["showTanlent"] = false;
            return AccountReplies::jsonReply(envelope);
        });
        on("recomment/list.json", [this](const RecordedRequest& r) {
            Json envelope = AccountReplies::sampleEnvelope(m_server, r);
            int64_t uid = AccountReplies::caller(r);
            if (uid > 0 && envelope.contains("result") && envelope["result"].is_array()) {
                Json rows = Json::array();
                for (const Json& row : envelope["result"]) {
                    const Json& user = row.contains("user") ? row["user"] : row;
                    if (SampleIndex::integerOf(user, "uid") != uid)
                        rows.push_back(row);
                }
                // The prompt is offered once: a user who was shown it has
                // answered it, with 确定 (the follows come next) or 取消
                // (the app sends nothing for that). Only her own signed
                // request marks it: a read names anyone's uid.
                if (!rows.empty() && signedIn(r))
                    m_state->answerTalentsPrompt(uid);
                envelope["result"] = std::move(rows);
            }
            return AccountReplies::jsonReply(envelope);
        });
    }

    // The profile: the fields set, the photos uploaded, every sample user's
    // profile.
    void installProfile()
    {
        onChange("user/profile/set.json", Change::Edit, [this](const RecordedRequest& r) {
            Json envelope = AccountReplies::sampleEnvelope(m_server, r);
            if (!AccountReplies::isSuccess(envelope))
                return AccountReplies::jsonReply(envelope);
            Json fields = Json::object();
            for (const char* key : { "nickname", "city", "gender", "babyGender", "status" }) {
                if (!r.hasParam(key))
                    continue;
                std::string value = r.param(key);
                if (std::string(key) == "nickname" && value.size() > kNicknameBytes)
                    return AccountReplies::errorReply(AccountState::kBadParameter);
                bool number = std::string(key) == "gender" || std::string(key) == "babyGender" || std::string(key) == "status";
                if (number)
                    fields[key] = SampleIndex::integerOf(Json(value));
                else
                    fields[key] = value;
            }
            // The life stage follows the birthday sent: none is preparing,
            // a day still to come is a due date, a day gone a baby's
            // birthday. The service writes the day back in its own form.
            if (r.hasParam("babyBirthday")) {
                std::string day = r.param("babyBirthday");
                if (day.empty()) {
                    fields["babyBirthday"] = nullptr;
                    fields["status"] = kPreparing;
                } else if (isDayText(day)) {
                    fields["babyBirthday"] = day + " 00:00:00";
                    fields["status"] = day > ServiceClock::todayText() ? kPregnant : kHasBaby;
                } else {
                    return AccountReplies::errorReply(AccountState::kBadParameter);
                }
            }
            m_state->setProfile(AccountReplies::caller(r), fields);
            return AccountReplies::jsonReply(envelope);
        });
        onChange("user/avatar/set.json", Change::Edit, [this](const RecordedRequest& r) { return photoReply(r, "profileImage"); });
        onChange("user/profile/set/bg.json", Change::Edit, [this](const RecordedRequest& r) { return photoReply(r, "bgImageUrl"); });
    }

    // Why `item` takes no application now: not started, or ended (as the
    // trial list tells them, an absent time being now); null while open.
    static const char* trialClosed(const Json& item)
    {
        if (!item.is_object())
            return nullptr;
        const std::string now = ServiceClock::nowText();
        const std::string start = SampleIndex::textOf(item, "startTime");
        const std::string end = SampleIndex::textOf(item, "endTime");
        if (!start.empty() && start > now)
            return "这个试用还没有开始，开始后再来申请吧。";
        if (!end.empty() && end < now)
            return "这个试用已经结束了，看看别的试用吧。";
        return nullptr;
    }

    // The page a trial's form is answered with.
    static Reply trialPage(const std::string& title, const std::string& text)
    {
        return Reply { 200, "text/html; charset=utf-8",
            "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head><meta charset=\"utf-8\"><title>" + title + "</title></head>\n<body>\n<h1>" + title
                + "</h1>\n<p>" + text + "</p>\n</body>\n</html>\n" };
    }

    static Reply trialAnswerPage(const AccountState::Outcome& outcome)
    {
        std::string title = outcome.code == 0 ? "申请已提交" : "申请失败";
        std::string text = outcome.code == 0 ? "我们会在三个工作日内完成审核，结果请在“我的试用”中查看。"
                                             : AccountState::messageFor(outcome.code) + "，请返回后重试。";
        if (outcome.code == AccountState::kBadParameter || outcome.code == AccountState::kNotSignedIn)
            text = "请先登录后再申请。";
        // A second application: applied already, as the trial list says.
        if (outcome.code == AccountState::kAlreadyApplied) {
            title = "已申请";
            text = "结果请在“我的试用”中查看。";
        }
        return trialPage(title, text);
    }

    Reply giftExchangeReply(const RecordedRequest& r)
    {
        Json envelope = AccountReplies::sampleEnvelope(m_server, r);
        if (!AccountReplies::isSuccess(envelope))
            return AccountReplies::jsonReply(envelope);
        std::map<int64_t, Json> gifts;
        for (const char* list : { "gift/list.json", "gift/hotGift/list.json" })
            for (const Json& row : AccountReplies::sampleRows(AccountReplies::sampleEnvelope(m_server, list, Json::object())))
                gifts.emplace(SampleIndex::integerOf(row, "giftId"), row);
        std::vector<AccountState::GiftLine> lines;
        for (int64_t id : idList(r.param("giftIdStr"))) {
            auto it = gifts.find(id);
            if (it == gifts.end())
                return AccountReplies::errorReply(AccountState::kBadParameter);
            AccountState::GiftLine line { id, SampleIndex::integerOf(it->second, "price"), std::nullopt };
            if (it->second.contains("stock"))
                line.stock = SampleIndex::integerOf(it->second, "stock");
            lines.push_back(line);
        }
        int64_t uid = AccountReplies::caller(r);
        Json receiver { { "receiverName", r.param("receiverName") }, { "phoneNumber", r.param("phoneNumber") },
            { "addrId", AccountReplies::integerParam(r, "addrId") } };
        int64_t coins = SampleIndex::integerOf(sampleAccount(m_server, uid), "coins");
        return outcomeReply(envelope, m_state->exchangeGifts(uid, coins, lines, receiver, ServiceClock::nowText()));
    }

    Reply orderCreateReply(const RecordedRequest& r)
    {
        Json envelope = AccountReplies::sampleEnvelope(m_server, r);
        if (!AccountReplies::isSuccess(envelope))
            return AccountReplies::jsonReply(envelope);
        Json row = envelope.value("result", Json::object());
        int64_t count = AccountReplies::integerParam(r, "commodityCount");
        int64_t sampleCount = std::max<int64_t>(SampleIndex::integerOf(row, "commodityCount", 1), 1);
        if (!row.is_object() || count < 1 || count > 9999)
            return AccountReplies::errorReply(AccountState::kBadParameter);
        // The sample answers one piece: its amount is the unit price.
        int64_t unit = SampleIndex::integerOf(row, "amount") / sampleCount;
        row["commodityCount"] = count;
        row["amount"] = unit * count;
        if (std::string phone = r.param("phoneNumber"); !phone.empty())
            row["phoneNumber"] = phone;
        auto outcome = m_state->createOrder(AccountReplies::caller(r), row, ServiceClock::nowText());
        if (outcome.code != 0)
            return AccountReplies::errorReply(outcome.code);
        if (outcome.result.contains("alipayInfo") && outcome.result["alipayInfo"].is_string()) {
            std::string orderString = outcome.result["alipayInfo"].get<std::string>();
            setOrderStringField(orderString, "out_trade_no", outcome.result["orderId"].get<std::string>());
            setOrderStringField(orderString, "total_fee", yuanText(unit * count));
            outcome.result["alipayInfo"] = merchantSigned(orderString);
            m_state->updateOrder(outcome.result);
        }
        envelope["result"] = outcome.result;
        return AccountReplies::jsonReply(envelope);
    }

    // The payment service's notice: the order named by "out_trade_no" is
    // paid when "trade_status" says the trade succeeded, for a notice the
    // payment service signed (with the key agreed with it), posted, of the
    // order's own amount, while the order is unpaid. Every field is read
    // from the signed form alone: the address's query is no part of it.
    Reply paymentNoticeReply(const RecordedRequest& r)
    {
        if (r.method != "POST")
            return Reply { 405, "text/plain", "fail" };
        if (!r.query.empty())
            return Reply { 400, "text/plain", "fail" };
        PaymentNotice::Fields fields;
        for (const auto& [name, value] : r.form)
            if (!fields.emplace(name, value).second)
                return Reply { 400, "text/plain", "fail" }; // a field sent twice is no signed set
        if (!PaymentNotice::verify(fields, m_state->noticeKey()))
            return Reply { 403, "text/plain", "fail" };
        auto field = [&fields](const char* name) {
            auto it = fields.find(name);
            return it == fields.end() ? std::string() : it->second;
        };
        std::string orderId = field("out_trade_no");
        std::string status = field("trade_status");
        auto amount = fenOfYuanText(field("total_fee"));
        if (orderId.empty() || !amount || (status != "TRADE_SUCCESS" && status != "TRADE_FINISHED"))
            return Reply { 400, "text/plain", "fail" };
        auto outcome = m_state->orderPaid(orderId, *amount, sampleOrder(orderId));
        if (outcome.code != 0)
            return Reply { 409, "text/plain", "fail" };
        return Reply { 200, "text/plain", "success" };
    }

    // Every login and registration answers with the account it names (the
    // sample reply when it is hers, else her object) and a token the
    // stand-in issued to her, in place of the sample's; a refused one
    // issues nothing, so it expires none of her tokens.
    void installLogins()
    {
        using Network = LoginAccounts::Network;
        // The text message with a code (LoginAccounts says where it goes).
        onPost("authcode/send.json", [this](const RecordedRequest& r) { return codeReply(r, r.param("phoneNumber"), CodeUse::Account); });
        onPost("user/login.json", [this](const RecordedRequest& r) {
            return signIn(r, m_logins->login(r.param("username"), r.param("password")), nullptr);
        });
        // A reset ends every login she had: whoever held her old password
        // holds none of her tokens; the reply's token is her only one.
        onPost("user/phone/password.json", [this](const RecordedRequest& r) {
            auto reset = m_logins->resetPassword(r.param("phoneNumber"), r.param("authcode"), r.param("password"));
            if (reset.code == 0)
                m_sessions->endTokens(SampleIndex::integerOf(reset.result));
            return signIn(r, reset, nullptr);
        });
        onPost("user/phone/reg.json", [this](const RecordedRequest& r) {
            const std::string phone = r.param("phoneNumber");
            return signIn(r, m_logins->registerByPhone(phone, r.param("authcode"), r.param("password"), AccountReplies::client(r)), [phone](Json& user, int64_t uid) {
                user["phoneNumber"] = phone;
                user["email"] = "";
                user["nickname"] = "新手妈妈" + std::to_string(uid);
            });
        });
        onPost("user/reg.json", [this](const RecordedRequest& r) {
            const std::string email = r.param("email");
            const std::string nickname = r.param("nickname");
            if (nickname.size() > kNicknameBytes)
                return AccountReplies::errorReply(AccountState::kBadParameter);
            return signIn(r, m_logins->registerByEmail(email, r.param("password"), AccountReplies::client(r)), [email, nickname](Json& user, int64_t uid) {
                user["email"] = email;
                user["phoneNumber"] = "";
                user["nickname"] = nickname.empty() ? "新手妈妈" + std::to_string(uid) : nickname;
            });
        });
        onPost("guest/reg.json", [this](const RecordedRequest& r) {
            return signIn(r, m_logins->newGuest(AccountReplies::client(r)), [](Json& user, int64_t uid) { user["nickname"] = "游客" + std::to_string(uid); });
        });
        // The network's user: QQ's open id, Weibo's user id in the details
        // sent. Her name there names an account made for her.
        for (auto [path, network] : { std::pair { "user/login/qq.json", Network::QQ }, std::pair { "user/login/weibo.json", Network::Weibo } })
            onPost(path, [this, network](const RecordedRequest& r) {
                Json details = sent(r);
                std::string id = network == Network::QQ ? r.param("openid") : SampleIndex::textOf(details, "idstr");
                if (network == Network::Weibo && id.empty())
                    id = SampleIndex::textOf(details, "id");
                std::string name = SampleIndex::textOf(details, network == Network::QQ ? "nickname" : "screen_name");
                // A name longer than a nickname may be is refused as a
                // registration's is, before an account is made for it.
                if (name.size() > kNicknameBytes && !m_logins->hasSocialAccount(network, id))
                    return AccountReplies::errorReply(AccountState::kBadParameter);
                return signIn(r, m_logins->socialAccount(network, id, AccountReplies::client(r)), [name](Json& user, int64_t uid) {
                    user["nickname"] = name.empty() ? "新手妈妈" + std::to_string(uid) : name;
                    user["email"] = "";
                    user["phoneNumber"] = "";
                });
            });
        // A page (an account made in the run, or a sample user's): her
        // phone number and e-mail address are told to her alone, signed
        // in; no one else's read carries them, nor any token.
        on("user/profile/view.json", [this](const RecordedRequest& r) {
            Json envelope = AccountReplies::sampleEnvelope(m_server, r);
            if (auto user = m_logins->runUser(queryUid(r)))
                envelope = Json { { "code", 0 }, { "result", *user } };
            if (auto result = envelope.find("result"); result != envelope.end() && result->is_object()) {
                result->erase("token");
                // Every page carries the caller's relation to its user (the
                // reply filter writes hers in), an account of the run's too.
                if (!result->contains("followStatus") && SampleIndex::integerOf(*result, "uid") > 0)
                    (*result)["followStatus"] = 0;
                const bool own = signedIn(r) && SampleIndex::integerOf(*result, "uid") == AccountReplies::caller(r);
                if (!own)
                    for (const char* secret : { "email", "phoneNumber" })
                        result->erase(secret);
            }
            return AccountReplies::jsonReply(envelope);
        });
    }

    // A search by uid finds every account the service knows, those made in
    // the run too, as her page shows her to anyone (no phone, e-mail or
    // token).
    void installUidSearch()
    {
        on("user/search/uid.json", [this](const RecordedRequest& r) {
            Json envelope = AccountReplies::sampleEnvelope(m_server, r);
            auto user = m_logins->runUser(AccountReplies::integerParam(r, "queryUid"));
            if (!user || !AccountReplies::isSuccess(envelope))
                return AccountReplies::jsonReply(envelope);
            for (const char* secret : { "email", "phoneNumber", "token" })
                user->erase(secret);
            envelope["result"] = Json::array({ *user });
            return AccountReplies::jsonReply(envelope);
        });
    }

    // The text message with a code to `phone`, at the request's client's
    // request (LoginAccounts bounds them and says where they go).
    Reply codeReply(const RecordedRequest& r, const std::string& phone, CodeUse use)
    {
        Json envelope = AccountReplies::sampleEnvelope(m_server, r);
        if (!AccountReplies::isSuccess(envelope))
            return AccountReplies::jsonReply(envelope);
        if (phone.empty() || phone.size() > 20)
            return AccountReplies::errorReply(AccountState::kBadParameter);
        if (auto sent = m_logins->sendCode(phone, AccountReplies::client(r), use); sent.code != 0)
            return AccountReplies::errorReply(sent.code);
        return AccountReplies::jsonReply(envelope);
    }

    // The refusal of a change whose "codeStr" is not a code texted to
    // `phone` for `use` (which it uses up).
    std::optional<Reply> codeRefusal(const RecordedRequest& r, const std::string& phone, CodeUse use)
    {
        if (phone.empty())
            return AccountReplies::errorReply(LoginAccounts::kWrongCode);
        if (int refused = m_logins->useCode(phone, r.param("codeStr"), use))
            return AccountReplies::errorReply(refused);
        return std::nullopt;
    }

    // A login, a registration or a text message is sent by POST: a read
    // makes no account, texts no one and issues no token.
    void onPost(const std::string& path, Handler handler)
    {
        on(path, [handler = std::move(handler)](const RecordedRequest& r) {
            return r.method == "POST" ? handler(r) : notAllowed("POST");
        });
    }

    // The reply of a login or registration that `account` answered (the
    // uid; made: a new account, which `made` fills in over the sample
    // registration's object).
    Reply signIn(const RecordedRequest& r, const Outcome& account, const std::function<void(Json&, int64_t)>& made)
    {
        if (account.code != 0)
            return AccountReplies::errorReply(account.code);
        const int64_t uid = SampleIndex::integerOf(account.result);
        // Signing in to an account made before (a login, a reset, a known
        // network id) is using it.
        if (!account.made)
            m_sessions->noteLogin(uid);
        Json envelope = AccountReplies::sampleEnvelope(m_server, r);
        Json user = envelope.value("result", Json());
        if (account.made && made) {
            // A new account starts as the service's new accounts do (a
            // guest as its guests), nothing of a sample user's own.
            const char* kind = r.path.find("guest/reg.json") != std::string::npos ? "guest/reg.json" : "user/phone/reg.json";
            user = AccountReplies::sampleEnvelope(m_server, kind, Json::object()).value("result", Json::object());
            if (!user.is_object())
                user = Json::object();
            user["uid"] = uid;
            user["regTime"] = ServiceClock::nowText();
            // What she may set in her profile is on her object from the
            // start, unset, so that what she sets shows on her page and
            // her rows to everyone.
            // Her relation to whoever reads her is on her object as on
            // every sample user's (each reply shows the caller's own).
            for (const auto& [field, unset] : { std::pair<const char*, Json> { "city", "" }, { "babyBirthday", nullptr }, { "babyGender", 0 },
                     { "gender", 0 }, { "status", kPreparing }, { "followStatus", 0 } })
                if (!user.contains(field))
                    user[field] = unset;
            made(user, uid);
            user.erase("token");
            m_logins->keepUser(uid, user);
        } else if (!AccountReplies::isSuccess(envelope) || !user.is_object() || SampleIndex::integerOf(user, "uid") != uid) {
            if (auto runUser = m_logins->runUser(uid))
                user = *runUser;
            else
                user = sampleAccount(m_server, uid);
            if (!user.is_object() || SampleIndex::integerOf(user, "uid") != uid)
                return AccountReplies::errorReply(AccountState::kNoUser);
        }
        user["token"] = m_sessions->issue(uid, r.header(AccountReplies::kDeviceHeader));
        return AccountReplies::jsonReply(Json { { "code", 0 }, { "result", user } });
    }

    // An order string as the service hands it to the payer: its notice goes
    // to this service's notice path, and it carries the service's signature
    // (the key it shares with the payment service), so that only what the
    // service made is paid.
    std::string merchantSigned(std::string orderString) const
    {
        setOrderStringField(orderString, "notify_url", m_server.ownAddress() + PaymentProvider::kNoticePath);
        return PaymentNotice::signOrderText(orderString, m_state->noticeKey());
    }

    // The order row of the sample detail of `orderId`, when it is that order's.
    Json sampleOrder(const std::string& orderId)
    {
        Json detail = AccountReplies::sampleEnvelope(m_server, "shopOrder/detail.json", Json { { "orderId", orderId } });
        Json row = detail.contains("result") && detail["result"].is_object() ? detail["result"].value("shopOrder", Json()) : Json();
        return row.is_object() && SampleIndex::textOf(row, "orderId") == orderId ? row : Json();
    }

    // An order is shown to its buyer only, signed in: another buyer's is
    // answered as an order that does not exist.
    Reply orderDetailReply(const RecordedRequest& r)
    {
        if (auto refused = privateReadRefusal(r))
            return *refused;
        std::string orderId = r.param("orderId");
        const int64_t caller = AccountReplies::caller(r);
        auto kept = m_state->order(orderId);
        Json envelope = AccountReplies::sampleEnvelope(m_server, r);
        if (!kept) {
            Json row = envelope.value("result", Json::object()).value("shopOrder", Json::object());
            if (row.is_object() && row.contains("uid") && SampleIndex::integerOf(row, "uid") != caller)
                return AccountReplies::errorReply(AccountState::kBadParameter);
            if (row.is_object() && row.contains("alipayInfo") && row["alipayInfo"].is_string())
                envelope["result"]["shopOrder"]["alipayInfo"] = merchantSigned(row["alipayInfo"].get<std::string>());
            return AccountReplies::jsonReply(envelope);
        }
        if (SampleIndex::integerOf(*kept, "uid") != caller)
            return AccountReplies::errorReply(AccountState::kBadParameter);
        // A run order shows with the vendor and commodity of a sample
        // detail of the same commodity, else of the default detail.
        std::string commodityId = SampleIndex::textOf(*kept, "commodityId");
        if (SampleIndex::textOf(envelope.value("result", Json::object()).value("shopOrder", Json::object()), "orderId") != orderId) {
            Json same = AccountReplies::sampleEnvelope(m_server, "commodity/detail.json", Json { { "commodityId", commodityId } });
            envelope = AccountReplies::sampleEnvelope(m_server, "shopOrder/detail.json", Json::object());
            if (!envelope.contains("result") || !envelope["result"].is_object())
                envelope["result"] = Json::object();
            if (same.contains("result") && same["result"].is_object()) {
                Json commodity = same["result"].contains("commodity") ? same["result"]["commodity"] : same["result"];
                if (SampleIndex::textOf(commodity, "commodityId") == commodityId) {
                    envelope["result"]["commodity"] = commodity;
                    if (commodity.contains("vendor"))
                        envelope["result"]["vendor"] = commodity["vendor"];
                }
            }
        }
        envelope["code"] = 0;
        envelope["result"]["shopOrder"] = *kept;
        return AccountReplies::jsonReply(envelope);
    }

    Json trialItem(int64_t itemId)
    {
        for (int page = 1; page <= 10 && itemId > 0; ++page) {
            Json envelope = AccountReplies::sampleEnvelope(m_server, "try/item/list.json",
                page == 1 ? Json::object() : Json { { "curPage", std::to_string(page) } });
            Json rows = AccountReplies::sampleRows(envelope);
            if (rows.empty())
                break;
            for (const Json& row : rows)
                if (SampleIndex::integerOf(row, "tryItemId") == itemId)
                    return row;
            if (page > 1 && rows.size() < 20)
                break;
        }
        return Json();
    }

    // An uploaded photo is kept and served at an address of its own, which
    // the reply gives and the user's objects show from then on.
    Reply photoReply(const RecordedRequest& r, const char* field)
    {
        Json envelope = AccountReplies::sampleEnvelope(m_server, r);
        if (!AccountReplies::isSuccess(envelope))
            return AccountReplies::jsonReply(envelope);
        int64_t uid = AccountReplies::caller(r);
        const Part* file = r.part("newFile");
        if (uid <= 0 || !file || file->content.empty())
            return AccountReplies::errorReply(AccountState::kBadParameter);
        // Only the user's newest photo of each kind is kept: the one it
        // replaced is no longer served.
        std::string path;
        {
            std::lock_guard lock(m_photoMutex);
            path = std::string(ServiceMemory::kServicePrefix) + "user/photo/" + std::to_string(uid) + "-" + std::to_string(++m_photos) + ".jpg";
            std::string& kept = m_photoPaths[{ uid, field }];
            if (!kept.empty())
                m_server.removeRoute("GET", kept);
            kept = path;
            m_server.route("GET", path, Reply { 200, file->contentType.empty() ? "image/jpeg" : file->contentType, file->content });
        }
        std::string url = m_server.url(path);
        m_state->setProfile(uid, Json { { field, url } });
        envelope["code"] = 0;
        envelope["result"] = url;
        return AccountReplies::jsonReply(envelope);
    }

public:
    void setObjects(std::shared_ptr<const ServiceObjects> objects) { m_objects = std::move(objects); }

private:
    // The caller's payment binding (phone and Alipay account): her own
    // sample, then what she bound in the run over it; null when she has
    // none. The samples' binding is its user's alone: another's account
    // never shows through.
    Json paymentBindingOf(int64_t uid) const
    {
        Json binding = AccountReplies::sampleEnvelope(m_server, "user/pay/get.json", Json { { "uid", std::to_string(uid) } })
                           .value("result", Json());
        if (!binding.is_object() || SampleIndex::integerOf(binding, "uid") != uid)
            binding = Json();
        if (auto run = m_state->paymentBinding(uid)) {
            if (!binding.is_object())
                binding = Json::object();
            binding.update(*run);
        }
        return binding;
    }

    // Where the code of a payment phone binding goes: the phone bound, when
    // she has one, else `phone`, the one to bind.
    std::string payPhoneCodeTo(int64_t uid, const std::string& phone) const
    {
        std::string bound = SampleIndex::textOf(paymentBindingOf(uid), "cashPhone");
        return bound.empty() ? phone : bound;
    }

    // The user's figures as the samples show them: their account reply,
    // else their row in the samples.
    Json sampleAccount(DevServer& server, int64_t uid) const
    {
        Json envelope = AccountReplies::sampleEnvelope(server, "user/profile/view.json",
            Json { { "uid", std::to_string(uid) }, { "queryUid", std::to_string(uid) } });
        auto it = envelope.find("result");
        if (it != envelope.end() && it->is_object() && SampleIndex::integerOf(*it, "uid") == uid)
            return *it;
        return m_objects ? m_objects->user(uid).value_or(Json::object()) : Json::object();
    }

public:
    // Makes who logs in as whom, numbering new accounts above every user
    // the samples name.
    void makeLogins()
    {
        auto users = m_objects ? m_objects->users() : std::map<int64_t, Json>{};
        int64_t highest = users.empty() ? 0 : users.rbegin()->first;
        m_logins = std::make_shared<LoginAccounts>(highest);
        m_state->setLogins(m_logins);
        // The sample users existed before the run; an account made in the
        // run that was never used may be let go, its tokens and what its
        // reads marked with it.
        auto sessions = m_state->sessions();
        sessions->setSampleUsers(highest, users.size());
        m_logins->setAccountUse([sessions](int64_t uid) { return LoginAccounts::Use { sessions->loggedIn(uid), sessions->wrote(uid) }; });
        // A device she is signed in on is hers: no stranger's code requests
        // keep her from a code there.
        m_logins->setSignedInOn([sessions](int64_t uid, const std::string& device) { return sessions->signedInOn(uid, device); });
        m_logins->onLetGo([sessions, state = std::weak_ptr<AccountState>(m_state)](int64_t uid) {
            sessions->forget(uid);
            if (auto kept = state.lock())
                kept->forgetReads(uid);
        });
    }

private:
    std::shared_ptr<AccountState> m_state;
    std::shared_ptr<const ServiceObjects> m_objects;
    std::shared_ptr<LoginAccounts> m_logins;
    std::mutex m_photoMutex;
    int64_t m_photos = 0;
    std::map<std::pair<int64_t, std::string>, std::string> m_photoPaths; // (uid, field) -> its photo's path
};

void changeUser(const AccountState& state, Json& user)
{
    int64_t uid = SampleIndex::integerOf(user, "uid");
    if (uid <= 0)
        return;
    if (user.contains("coins"))
        user["coins"] = SampleIndex::integerOf(user, "coins") + state.coinsChange(uid);
    if (user.contains("zcoins"))
        user["zcoins"] = SampleIndex::integerOf(user, "zcoins") + state.zcoinsChange(uid);
    const Json fields = state.profileChanges(uid);
    for (auto& [key, value] : fields.items())
        if (user.contains(key))
            user[key] = value;
}

void changeUsersIn(const AccountState& state, const std::set<int64_t>& changed, Json& node)
{
    if (node.is_object()) {
        if (node.contains("uid") && node.contains("nickname") && changed.count(SampleIndex::integerOf(node, "uid")))
            changeUser(state, node);
        for (auto& [key, value] : node.items())
            if (value.is_structured())
                changeUsersIn(state, changed, value);
    } else if (node.is_array()) {
        for (Json& value : node)
            if (value.is_structured())
                changeUsersIn(state, changed, value);
    }
}

} // namespace

std::shared_ptr<AccountState> AccountMemory::install(DevServer& server, const std::filesystem::path& dataRoot,
    std::shared_ptr<const ServiceObjects> objects)
{
    auto state = std::make_shared<AccountState>();
    auto routes = std::make_shared<AccountRoutes>(server, state);
    routes->setObjects(objects ? std::move(objects) : ServiceObjects::load(dataRoot));
    routes->makeLogins();
    state->setNoticeKey(PaymentProvider::install(server));
    routes->installAll();
    return state;
}

int64_t AccountMemory::awardedCoins(const Json& envelope)
{
    static const std::string kMark = "金币+";
    auto amountIn = [](const Json& text) -> int64_t {
        if (!text.is_string())
            return 0;
        const std::string& message = text.get_ref<const std::string&>();
        size_t at = message.find(kMark);
        if (at == std::string::npos)
            return 0;
        int64_t amount = 0;
        for (size_t i = at + kMark.size(); i < message.size() && message[i] >= '0' && message[i] <= '9' && amount < 1000000; ++i)
            amount = amount * 10 + (message[i] - '0');
        return amount;
    };
    if (!envelope.is_object() || !ServiceReplies::isSuccess(envelope))
        return 0;
    if (int64_t amount = amountIn(envelope.value("errorMSg", Json())))
        return amount;
    auto result = envelope.find("result");
    return result != envelope.end() && result->is_object() ? amountIn(result->value("noticeMsg", Json())) : 0;
}

std::optional<int64_t> AccountMemory::sampleCoins(DevServer& server, int64_t uid)
{
    Json envelope = ServiceReplies::sampleEnvelope(server, "user/profile/view.json",
        Json { { "uid", std::to_string(uid) }, { "queryUid", std::to_string(uid) } });
    auto result = envelope.find("result");
    if (result == envelope.end() || !result->is_object() || SampleIndex::integerOf(*result, "uid") != uid
        || !result->contains("coins"))
        return std::nullopt;
    return SampleIndex::integerOf(*result, "coins");
}

void AccountMemory::usersChanged(const AccountState& state, Json& reply)
{
    std::set<int64_t> changed = state.changedUsers();
    if (!changed.empty())
        changeUsersIn(state, changed, reply);
}

} // namespace devservice
