#include "tools/devservice/LoginAccounts.h"

#include "platform/foundation/Digest.h"
#include "tools/devservice/ServiceClock.h"

#include <random>

namespace devservice {

namespace {

constexpr int64_t kSampleUser = 100231; // 小雨妈妈
constexpr const char* kSamplePassword = "123456";
constexpr int64_t kMinute = 60 * 1000;
constexpr int64_t kHour = 60 * kMinute;

} // namespace

LoginAccounts::LoginAccounts(int64_t highestUid)
    : m_lastUid(highestUid)
{
    for (const char* name : { "13800138000", "xiaoyu@example.com" })
        m_accounts[name] = Account { kSampleUser, kSamplePassword };
    // The sample users the social logins answer with, by their ids there.
    m_social[{ Network::QQ, "6C1F3B7A9E2D4F5A8B0C1D2E3F4A5B6C" }] = 100412;
    m_social[{ Network::QQ, "7D2E4C8B0A1F3E5D6C7B8A9F0E1D2C3B" }] = 100598;
    m_social[{ Network::Weibo, "5012345678" }] = 100387;
}

Outcome LoginAccounts::login(const std::string& name, const std::string& password) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_accounts.find(name);
    if (it == m_accounts.end() || password.empty() || !platform::sameText(it->second.password, password))
        return Outcome::error(kWrongPassword);
    return Outcome { 0, it->second.uid };
}

Outcome LoginAccounts::sendCode(const std::string& phone)
{
    std::random_device random;
    std::string digits;
    for (int i = 0; i < 6; ++i)
        digits += static_cast<char>('0' + random() % 10);
    TextMessages handler;
    {
        std::lock_guard lock(m_mutex);
        const int64_t now = ServiceClock::epochMillis();
        auto it = m_numbers.find(phone);
        if (it == m_numbers.end() && m_numbers.size() >= kNumbersKept) {
            for (auto kept = m_numbers.begin(); kept != m_numbers.end();)
                kept = stillKept(kept->second, now) ? std::next(kept) : m_numbers.erase(kept);
            if (m_numbers.size() >= kNumbersKept)
                return Outcome::error(kBusy);
        }
        Number& number = it != m_numbers.end() ? it->second : m_numbers[phone];
        stillKept(number, now);
        if (number.lockedUntil > now || number.sends.size() >= static_cast<size_t>(kCodesPerHour))
            return Outcome::error(kTooManyCodes);
        number.digits = digits;
        number.sentAt = now;
        number.sends.push_back(now);
        handler = m_textMessages;
    }
    if (handler)
        handler(phone, digits);
    return Outcome { 0, digits };
}

void LoginAccounts::setTextMessages(TextMessages handler)
{
    std::lock_guard lock(m_mutex);
    m_textMessages = std::move(handler);
}

std::optional<std::string> LoginAccounts::codeSentTo(const std::string& phone) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_numbers.find(phone);
    if (it == m_numbers.end() || it->second.digits.empty() || ServiceClock::epochMillis() - it->second.sentAt >= kCodeMinutes * kMinute)
        return std::nullopt;
    return it->second.digits;
}

bool LoginAccounts::stillKept(Number& number, int64_t now)
{
    std::erase_if(number.sends, [now](int64_t sent) { return now - sent >= kHour; });
    if (!number.digits.empty() && now - number.sentAt >= kCodeMinutes * kMinute)
        number.digits.clear();
    if (number.lockedUntil != 0 && number.lockedUntil <= now) {
        number.lockedUntil = 0;
        number.wrongTries = 0;
    }
    return !number.digits.empty() || !number.sends.empty() || number.lockedUntil != 0 || number.wrongTries != 0;
}

int LoginAccounts::takeCode(const std::string& phone, const std::string& code)
{
    auto it = m_numbers.find(phone);
    if (it == m_numbers.end())
        return kWrongCode;
    Number& number = it->second;
    const int64_t now = ServiceClock::epochMillis();
    stillKept(number, now);
    if (number.lockedUntil > now)
        return kTooManyCodes;
    if (number.digits.empty() || code.empty() || !platform::sameText(number.digits, code)) {
        // A wrong code counts whether or not a code is waiting: tries are
        // the number's, not a code's.
        if (++number.wrongTries >= kCodeTries) {
            number.lockedUntil = now + kLockMinutes * kMinute;
            number.digits.clear();
        }
        return kWrongCode;
    }
    number.digits.clear();
    number.wrongTries = 0;
    return 0;
}

bool LoginAccounts::roomForAccount()
{
    const int64_t now = ServiceClock::epochMillis();
    while (!m_madeTimes.empty() && now - m_madeTimes.front() >= kMinute)
        m_madeTimes.pop_front();
    return m_madeTimes.size() < static_cast<size_t>(kAccountsPerMinute);
}

bool LoginAccounts::takeNewAccount()
{
    if (!roomForAccount())
        return false;
    m_madeTimes.push_back(ServiceClock::epochMillis());
    return true;
}

Outcome LoginAccounts::registerByPhone(const std::string& phone, const std::string& code, const std::string& password)
{
    if (phone.empty() || password.empty())
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    if (m_accounts.count(phone))
        return Outcome::error(kPhoneTaken);
    // A registration the minute has no room for leaves her code unused.
    if (!roomForAccount())
        return Outcome::error(kBusy);
    if (int refused = takeCode(phone, code))
        return Outcome::error(refused);
    takeNewAccount();
    int64_t uid = ++m_lastUid;
    m_accounts[phone] = Account { uid, password };
    return Outcome { 0, uid, true };
}

Outcome LoginAccounts::registerByEmail(const std::string& email, const std::string& password)
{
    if (email.empty() || password.empty())
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    if (m_accounts.count(email))
        return Outcome::error(kEmailTaken);
    if (!takeNewAccount())
        return Outcome::error(kBusy);
    int64_t uid = ++m_lastUid;
    m_accounts[email] = Account { uid, password };
    return Outcome { 0, uid, true };
}

Outcome LoginAccounts::resetPassword(const std::string& phone, const std::string& code, const std::string& password)
{
    if (phone.empty() || password.empty())
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    auto it = m_accounts.find(phone);
    if (it == m_accounts.end())
        return Outcome::error(kNoUser);
    if (int refused = takeCode(phone, code))
        return Outcome::error(refused);
    // Her other names log in with the new password too.
    const int64_t uid = it->second.uid;
    for (auto& [name, account] : m_accounts)
        if (account.uid == uid)
            account.password = password;
    return Outcome { 0, uid };
}

Outcome LoginAccounts::socialAccount(Network network, const std::string& id)
{
    if (id.empty())
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    auto it = m_social.find({ network, id });
    if (it != m_social.end())
        return Outcome { 0, it->second, false };
    if (!takeNewAccount())
        return Outcome::error(kBusy);
    const int64_t uid = ++m_lastUid;
    m_social[{ network, id }] = uid;
    return Outcome { 0, uid, true };
}

bool LoginAccounts::hasSocialAccount(Network network, const std::string& id) const
{
    std::lock_guard lock(m_mutex);
    return m_social.count({ network, id }) > 0;
}

Outcome LoginAccounts::newGuest()
{
    std::lock_guard lock(m_mutex);
    if (!takeNewAccount())
        return Outcome::error(kBusy);
    return Outcome { 0, ++m_lastUid, true };
}

void LoginAccounts::keepUser(int64_t uid, const Json& user)
{
    std::lock_guard lock(m_mutex);
    m_runUsers[uid] = user;
}

std::optional<LoginAccounts::Json> LoginAccounts::runUser(int64_t uid) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_runUsers.find(uid);
    return it == m_runUsers.end() ? std::nullopt : std::optional<Json>(it->second);
}

} // namespace devservice
