#include "tools/devservice/LoginAccounts.h"

#include "platform/foundation/Digest.h"

#include <random>

namespace devservice {

namespace {

constexpr int64_t kSampleUser = 100231; // 小雨妈妈
constexpr const char* kSamplePassword = "123456";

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

std::string LoginAccounts::sendCode(const std::string& phone)
{
    std::random_device random;
    std::string digits;
    for (int i = 0; i < 6; ++i)
        digits += static_cast<char>('0' + random() % 10);
    TextMessages handler;
    {
        std::lock_guard lock(m_mutex);
        m_codes[phone] = Code { digits, kCodeTries };
        handler = m_textMessages;
    }
    if (handler)
        handler(phone, digits);
    return digits;
}

void LoginAccounts::setTextMessages(TextMessages handler)
{
    std::lock_guard lock(m_mutex);
    m_textMessages = std::move(handler);
}

std::optional<std::string> LoginAccounts::codeSentTo(const std::string& phone) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_codes.find(phone);
    return it == m_codes.end() ? std::nullopt : std::optional<std::string>(it->second.digits);
}

bool LoginAccounts::takeCode(const std::string& phone, const std::string& code)
{
    auto it = m_codes.find(phone);
    if (it == m_codes.end())
        return false;
    if (code.empty() || !platform::sameText(it->second.digits, code)) {
        if (--it->second.triesLeft <= 0)
            m_codes.erase(it);
        return false;
    }
    m_codes.erase(it);
    return true;
}

Outcome LoginAccounts::registerByPhone(const std::string& phone, const std::string& code, const std::string& password)
{
    if (phone.empty() || password.empty())
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    if (m_accounts.count(phone))
        return Outcome::error(kPhoneTaken);
    if (!takeCode(phone, code))
        return Outcome::error(kWrongCode);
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
    if (!takeCode(phone, code))
        return Outcome::error(kWrongCode);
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
    auto [it, made] = m_social.try_emplace({ network, id }, 0);
    if (made)
        it->second = ++m_lastUid;
    return Outcome { 0, it->second, made };
}

int64_t LoginAccounts::newGuest()
{
    std::lock_guard lock(m_mutex);
    return ++m_lastUid;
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
