/*
 * Keeps, in memory, the changes a run makes to user accounts: two coin balances, orders, trial
 * applications, payment bindings and profile fields. Balances are stored as differences, so a
 * caller passes in the sample figure and the code adds the run's change before deciding whether it
 * suffices. Sample orders are copied into the order map the first time a payment or refund reaches
 * them, and from then on the copy stands in for the sample row. The maps share one non-recursive
 * mutex which the public operations take themselves, so calling one of them while holding it would
 * deadlock. A check and the change that depends on it belong under the same lock.
 */
#include "tools/devservice/AccountState.h"

#include "tools/devservice/SampleIndex.h"
#include "tools/devservice/StateMaps.h"

#include <algorithm>
#include <cstdio>

namespace devservice {

using Json = nlohmann::json;

namespace {

// Orders made by the run take their number from this one on, after the
// service day, so that they never meet a sample order's.
constexpr int64_t kFirstRunOrder = 5001;

int64_t paymentStatusOf(const Json& row)
{
    return SampleIndex::integerOf(row, "paymentStatus");
}

// "2026-12-15 ..." -> "261215"
std::string orderDay(const std::string& time)
{
    // The length check keeps the substr calls from throwing. A short time gives six zeros, so the
    // day part of an order id keeps its width.
    if (time.size() < 10)
        return "000000";
    return time.substr(2, 2) + time.substr(5, 2) + time.substr(8, 2);
}

} // namespace

std::string AccountState::messageFor(int code)
{
    // Codes of this class and of LoginAccounts meet in one switch, so their values must differ:
    // two equal case labels do not compile.
    switch (code) {
    case kNotSignedIn:
        return "帐号验证失败";
    case kServerFull:
        return "服务器数据库错误";
    case kBadParameter:
        return "参数错误";
    case kBusy:
        return "网络异常, 请稍后重试!";
    case kTooManyCodes:
        return "获取验证码次数过多";
    case LoginAccounts::kWrongCode:
        return "验证码错误";
    case LoginAccounts::kCodeGone:
        return "验证码已失效，请重新获取";
    case kNoUser:
        return "用户不存在";
    case kTooFewCoins:
        return "金币不足";
    case kCheckedInToday:
        return "今天您已经签到过了";
    case kTrialNotFound:
        return "试用商品没找到";
    case kAlreadyApplied:
        return "数据库中存在重复记录";
    case kNoRefund:
        return "该订单不能申请退款";
    case kOutOfStock:
        return "服务商品库存不足";
    default:
        return {};
    }
}

void AccountState::awardCoins(int64_t uid, int64_t amount)
{
    // Non-positive amounts are dropped silently, so an award cannot lower a balance.
    if (uid <= 0 || amount <= 0)
        return;
    std::lock_guard lock(m_mutex);
    m_coins[uid] += amount;
}

AccountState::Outcome AccountState::spendCoins(int64_t uid, const std::string& what, int64_t amount, int64_t coins)
{
    if (uid <= 0 || amount < 0)
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    // The repeat check comes before the balance check, so asking again for something already paid
    // succeeds even when the user is now short. A zero amount succeeds too but leaves no mark, so
    // spentOn stays false for it.
    if (amount == 0 || m_spent.count({ uid, what }))
        return Outcome {};
    // With a sample balance of 50 and a run change of -20 the user has 30, so an amount of 40 is
    // refused and 30 passes.
    if (coins + m_coins[uid] < amount)
        return Outcome::error(kTooFewCoins);
    m_coins[uid] -= amount;
    // The mark is set under the same lock as the deduction, so two simultaneous calls for one
    // thing cannot both take coins.
    m_spent.insert({ uid, what });
    return Outcome {};
}

bool AccountState::spentOn(int64_t uid, const std::string& what) const
{
    std::lock_guard lock(m_mutex);
    return m_spent.count({ uid, what }) > 0;
}

int64_t AccountState::coinsChange(int64_t uid) const
{
    std::lock_guard lock(m_mutex);
    return StateMaps::valueOr(m_coins, uid);
}

int64_t AccountState::zcoinsChange(int64_t uid) const
{
    std::lock_guard lock(m_mutex);
    return StateMaps::valueOr(m_zcoins, uid);
}

AccountState::Outcome AccountState::checkIn(int64_t uid, int64_t amount, const std::string& day)
{
    if (uid <= 0 || amount < 0)
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    // try_emplace stores the day only for a user without an entry, and then first is true and the
    // grant goes ahead. Otherwise the stored day decides. Just the latest day is kept and compared
    // for equality, so a different day counts as a new one.
    auto [it, first] = m_checkInDay.try_emplace(uid, day);
    if (!first && it->second == day)
        return Outcome::error(kCheckedInToday);
    it->second = day;
    m_coins[uid] += amount;
    return Outcome { 0, amount };
}

AccountState::Outcome AccountState::shareReward(int64_t uid, int64_t amount, const std::string& day)
{
    if (uid <= 0 || amount < 0)
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    auto [it, first] = m_shareDay.try_emplace(uid, day);
    // Unlike a second check-in, a repeated share is a success that grants 0, so the caller gets no
    // error code.
    if (!first && it->second == day)
        return Outcome { 0, 0 };
    it->second = day;
    m_coins[uid] += amount;
    return Outcome { 0, amount };
}

AccountState::Outcome AccountState::exchangeGifts(int64_t uid, int64_t coins, const std::vector<GiftLine>& gifts,
    const Json& receiver, const std::string& time)
{
    if (uid <= 0 || gifts.empty())
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    int64_t total = 0;
    // Counts how often a gift occurs in this request, since one gift may fill several lines. The
    // first loop only checks; coins and gift counts move after the last refusal is past, so a
    // refused exchange takes nothing.
    std::map<int64_t, int64_t> pieces;
    for (const GiftLine& gift : gifts) {
        if (gift.price < 0)
            return Outcome::error(kBadParameter);
        total += gift.price;
        int64_t wanted = ++pieces[gift.giftId];
        // With a stock of 3 and 2 already taken, a first line for the gift passes (2 + 1 = 3) and
        // a second is refused (2 + 2 = 4). A gift without a stock figure is not limited.
        if (gift.stock && m_giftsTaken[gift.giftId] + wanted > *gift.stock)
            return Outcome::error(kOutOfStock);
    }
    // The balance the caller sees is the sample's plus the run's change.
    if (coins + m_coins[uid] < total)
        return Outcome::error(kTooFewCoins);
    m_coins[uid] -= total;
    Json ids = Json::array();
    for (const GiftLine& gift : gifts) {
        ++m_giftsTaken[gift.giftId];
        ids.push_back(gift.giftId);
    }
    // Appended, so the vector runs oldest first and giftExchanges reads it through newestFirst.
    m_giftExchanges[uid].push_back(Json { { "gifts", ids }, { "receiver", receiver }, { "createTime", time }, { "coins", total } });
    return Outcome { 0, Json() };
}

int64_t AccountState::giftsTaken(int64_t giftId) const
{
    std::lock_guard lock(m_mutex);
    return StateMaps::valueOr(m_giftsTaken, giftId);
}

Json AccountState::giftExchanges(int64_t uid) const
{
    std::lock_guard lock(m_mutex);
    return StateMaps::newestFirst(m_giftExchanges, uid);
}

AccountState::Outcome AccountState::applyCoins(int64_t uid, int64_t zcoins, int64_t count, int type, const std::string& time)
{
    if (uid <= 0 || count <= 0 || (type != kCashOut && type != kExchange))
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    // zcoins is added to the run's change here, so it has to be the figure without that change;
    // otherwise earlier applications would count twice.
    if (zcoins + m_zcoins[uid] < count)
        return Outcome::error(kTooFewCoins);
    m_zcoins[uid] -= count;
    int status = 0;
    if (type == kExchange) {
        // Gold coins are credited one for one: exchanging 30 lowers m_zcoins by 30 and raises
        // m_coins by 30.
        m_coins[uid] += count;
        status = 1;
    }
    // The counter is shared by the users and raised before use, so the first application gets
    // 9001.
    Json row { { "payId", ++m_lastPayId }, { "payAmount", count }, { "payStatus", status }, { "createTime", time },
        { "payType", type }, { "uid", uid } };
    m_coinApplications[uid].push_back(row);
    return Outcome { 0, row };
}

Json AccountState::coinApplications(int64_t uid) const
{
    std::lock_guard lock(m_mutex);
    return StateMaps::newestFirst(m_coinApplications, uid);
}

void AccountState::bindPayment(int64_t uid, const Json& fields)
{
    std::lock_guard lock(m_mutex);
    // A first binding finds a null value here and starts as a record holding the uid. The merge
    // then replaces just the keys present in fields, which must be a JSON object because update()
    // throws for other types.
    Json& binding = m_payment[uid];
    if (!binding.is_object())
        binding = Json { { "uid", uid } };
    binding.update(fields);
}

std::optional<Json> AccountState::paymentBinding(int64_t uid) const
{
    std::lock_guard lock(m_mutex);
    return StateMaps::find(m_payment, uid);
}

void AccountState::setOrderPhone(int64_t uid, const std::string& phone)
{
    std::lock_guard lock(m_mutex);
    m_orderPhones[uid] = phone;
}

std::optional<std::string> AccountState::orderPhone(int64_t uid) const
{
    std::lock_guard lock(m_mutex);
    return StateMaps::find(m_orderPhones, uid);
}

AccountState::Outcome AccountState::createOrder(int64_t uid, Json row, const std::string& time)
{
    if (uid <= 0 || !row.is_object())
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    // The number runs on across days and users and does not restart. The first order, made at
    // "2026-12-15 ...", becomes "SO2612155001". The width of 4 is a minimum, so larger numbers are
    // not cut, and the longest possible id still fits the buffer.
    int64_t number = kFirstRunOrder + m_lastOrder++;
    char id[32];
    std::snprintf(id, sizeof id, "SO%s%04lld", orderDay(time).c_str(), static_cast<long long>(number));
    row["orderId"] = id;
    // The key's presence alone asks for a code; whatever value the caller put there is replaced.
    if (row.contains("authCode")) {
        // Twelve letters and digits that cannot be misread for another.
        static constexpr char kLetters[] = "ACDEFGHJKLMNPQRTUVWXY34679";
        std::string code;
        do {
            code.clear();
            // The distribution includes its upper bound, and sizeof counts the terminating null:
            // 26 characters give a sizeof of 27 and a last index of 25. A code drawn before fails
            // the insert and is drawn again.
            for (int i = 0; i < 12; ++i)
                code += kLetters[std::uniform_int_distribution<size_t>(0, sizeof kLetters - 2)(m_codeSource)];
        } while (!m_reservationCodes.insert(code).second);
        row["authCode"] = code;
    }
    // Set last, so values the caller supplied for these fields do not survive: a new order starts
    // unpaid and belongs to uid.
    row["uid"] = uid;
    row["createTime"] = time;
    row["status"] = 0;
    row["paymentStatus"] = 0;
    m_orders[id] = KeptOrder { row, uid, true, number };
    return Outcome { 0, row };
}

void AccountState::updateOrder(const Json& row)
{
    std::lock_guard lock(m_mutex);
    auto it = m_orders.find(SampleIndex::textOf(row, "orderId"));
    // Replaces the whole row, payment fields included, so the row passed in must carry the order's
    // current state. Owner and sequence stay as they were, and an unknown id is ignored.
    if (it != m_orders.end())
        it->second.row = row;
}

AccountState::Outcome AccountState::orderPaid(const std::string& orderId, int64_t amount, const Json& sampleRow)
{
    std::lock_guard lock(m_mutex);
    auto it = m_orders.find(orderId);
    if (it == m_orders.end()) {
        // A sample row is accepted only if it names the same order. Its copy is kept with runOrder
        // false, and later calls work on that copy and ignore the sampleRow they are given.
        if (!sampleRow.is_object() || SampleIndex::textOf(sampleRow, "orderId") != orderId)
            return Outcome::error(kBadParameter);
        it = m_orders.emplace(orderId, KeptOrder { sampleRow, SampleIndex::integerOf(sampleRow, "uid"), false, 0 }).first;
    }
    Json& row = it->second.row;
    // Only state 0 can be paid, so a repeated notice fails here: the first one has already set the
    // state to 1.
    if (paymentStatusOf(row) != 0 || SampleIndex::integerOf(row, "amount", -1) != amount)
        return Outcome::error(kBadParameter);
    row["paymentStatus"] = 1;
    row["status"] = 1;
    return Outcome { 0, row };
}

AccountState::Outcome AccountState::refundOrder(int64_t caller, const std::string& orderId, const std::string& message, const Json& sampleRow)
{
    std::lock_guard lock(m_mutex);
    auto it = m_orders.find(orderId);
    if (it == m_orders.end()) {
        // The buyer is checked before the sample order is copied in, so a caller cannot bring
        // another user's order into the map. The check further down covers orders already kept.
        if (!sampleRow.is_object() || SampleIndex::textOf(sampleRow, "orderId") != orderId || SampleIndex::integerOf(sampleRow, "uid") != caller)
            return Outcome::error(kBadParameter);
        it = m_orders.emplace(orderId, KeptOrder { sampleRow, SampleIndex::integerOf(sampleRow, "uid"), false, 0 }).first;
    }
    if (it->second.uid != caller)
        return Outcome::error(kBadParameter);
    Json& row = it->second.row;
    int64_t state = paymentStatusOf(row);
    // States 1 and 2 can be refunded. An unpaid order (0) and one refunded before (-1) both end
    // here.
    if (state != 1 && state != 2)
        return Outcome::error(kNoRefund);
    // The list reads the payment state from "status": -1 is after-sales.
    row["status"] = -1;
    row["paymentStatus"] = -1;
    row["refundMsg"] = message;
    return Outcome { 0, Json() };
}

std::optional<Json> AccountState::order(const std::string& orderId) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_orders.find(orderId);
    return it == m_orders.end() ? std::nullopt : std::optional<Json>(it->second.row);
}

Json AccountState::orderRows(int64_t uid, std::optional<int64_t> paymentStatus, const Json& sampleRows, bool withRunOrders) const
{
    std::lock_guard lock(m_mutex);
    auto inList = [&](const Json& row) { return !paymentStatus || paymentStatusOf(row) == *paymentStatus; };
    std::vector<const KeptOrder*> own;
    for (auto& [id, kept] : m_orders)
        if (withRunOrders && kept.runOrder && kept.uid == uid && inList(kept.row))
            own.push_back(&kept);
    // The map is ordered by id text, so creation order has to come from sequence. The pointers
    // stay valid because the lock keeps the map unchanged until the rows are copied.
    std::sort(own.begin(), own.end(), [](auto* a, auto* b) { return a->sequence > b->sequence; });
    Json rows = Json::array();
    for (const KeptOrder* kept : own)
        rows.push_back(kept->row);
    if (sampleRows.is_array()) {
        for (const Json& row : sampleRows) {
            // The run's version is looked up before filtering, so a row is judged by its present
            // state: an order unpaid in the samples but paid in the run drops out of the list for
            // state 0.
            auto changed = m_orders.find(SampleIndex::textOf(row, "orderId"));
            const Json& shown = changed != m_orders.end() ? changed->second.row : row;
            if (inList(shown))
                rows.push_back(shown);
        }
    }
    // A sample order the run moved into this state shows on the list's first page.
    if (withRunOrders) {
        for (auto& [id, kept] : m_orders) {
            if (kept.runOrder || !inList(kept.row))
                continue;
            const std::string& orderId = id; // older compilers cannot capture a structured binding
            bool listed = std::any_of(rows.begin(), rows.end(), [&](const Json& row) { return SampleIndex::textOf(row, "orderId") == orderId; });
            // Goes in right after the run's own orders and ahead of the sample rows.
            if (!listed)
                rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(own.size()), kept.row);
        }
    }
    return rows;
}

AccountState::Outcome AccountState::applyTrial(int64_t uid, const Json& item, const std::string& reason, const std::string& time)
{
    if (uid <= 0)
        return Outcome::error(kBadParameter);
    int64_t itemId = SampleIndex::integerOf(item, "tryItemId");
    if (!item.is_object() || itemId <= 0)
        return Outcome::error(kTrialNotFound);
    std::lock_guard lock(m_mutex);
    // Reserves the (uid, item) key and detects a repeat in one step. A second application is
    // refused without using up a number; trialOrderId gives the first one's.
    auto [it, first] = m_trialOrders.try_emplace({ uid, itemId });
    if (!first)
        return Outcome::error(kAlreadyApplied);
    {
        // Numbers count down and are shared by the users: the first application gets 5000, the
        // next 4999.
        it->second = Json { { "tryOrderId", m_nextTrialOrder-- }, { "uid", uid }, { "trytype", 1 }, { "createTime", time },
            { "status", 0 }, { "tryItemId", itemId }, { "tryDesc", item.value("tryDesc", "") },
            { "picUrl", item.value("picUrl", "") }, { "detailUrl", item.value("detailUrl", "") }, { "reason", reason } };
    }
    return Outcome { 0, Json { { "tryOrderId", it->second["tryOrderId"] } } };
}

int64_t AccountState::trialOrderId(int64_t uid, int64_t tryItemId) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_trialOrders.find({ uid, tryItemId });
    return it == m_trialOrders.end() ? 0 : SampleIndex::integerOf(it->second, "tryOrderId");
}

Json AccountState::trialOrders(int64_t uid) const
{
    std::lock_guard lock(m_mutex);
    std::vector<const Json*> own;
    for (auto& [key, row] : m_trialOrders)
        if (key.first == uid)
            own.push_back(&row);
    // The map yields rows by item id, so they are sorted by number. As numbers fall, ascending
    // order is newest first: 4999 comes before 5000.
    std::sort(own.begin(), own.end(), [](auto* a, auto* b) {
        return SampleIndex::integerOf(*a, "tryOrderId") < SampleIndex::integerOf(*b, "tryOrderId");
    });
    Json rows = Json::array();
    for (const Json* row : own)
        rows.push_back(*row);
    return rows;
}

void AccountState::answerTalentsPrompt(int64_t uid)
{
    std::lock_guard lock(m_mutex);
    if (uid > 0)
        m_talentsAnswered.insert(uid);
}

bool AccountState::answeredTalentsPrompt(int64_t uid) const
{
    std::lock_guard lock(m_mutex);
    return m_talentsAnswered.count(uid) > 0;
}

void AccountState::forgetReads(int64_t uid)
{
    std::lock_guard lock(m_mutex);
    // Only the prompt's mark goes; balances, orders and profile fields stay.
    m_talentsAnswered.erase(uid);
}

void AccountState::setProfile(int64_t uid, const Json& fields)
{
    if (uid <= 0 || !fields.is_object())
        return;
    std::lock_guard lock(m_mutex);
    Json& kept = m_profiles[uid];
    if (!kept.is_object())
        kept = Json::object();
    // Merges by key, so setting a city later keeps a nickname set earlier.
    kept.update(fields);
}

Json AccountState::profileChanges(int64_t uid) const
{
    std::lock_guard lock(m_mutex);
    return StateMaps::valueOr(m_profiles, uid, Json::object());
}

std::set<int64_t> AccountState::changedUsers() const
{
    std::lock_guard lock(m_mutex);
    std::set<int64_t> users;
    // Having an entry is what counts, not its value: a user who was awarded 10 coins and spent 10
    // is still listed with a change of 0. Orders, trials and payment bindings do not by themselves
    // put a user here.
    for (auto& [uid, change] : m_coins)
        users.insert(uid);
    for (auto& [uid, change] : m_zcoins)
        users.insert(uid);
    for (auto& [uid, fields] : m_profiles)
        users.insert(uid);
    return users;
}

} // namespace devservice
