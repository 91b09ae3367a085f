#include "tools/devservice/LoginAccounts.h"

#include "platform/foundation/Digest.h"
#include "tools/devservice/ServiceClock.h"

#include <algorithm>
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

void LoginAccounts::numberAbove(int64_t uid)
{
    std::lock_guard lock(m_mutex);
    m_lastUid = std::max(m_lastUid, uid);
}

Outcome LoginAccounts::login(const std::string& name, const std::string& password) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_accounts.find(name);
    if (it == m_accounts.end() || password.empty() || !platform::sameText(it->second.password, password))
        return Outcome::error(kWrongPassword);
    return Outcome { 0, it->second.uid };
}

namespace {

void dropBefore(std::deque<int64_t>& times, int64_t now, int64_t window)
{
    while (!times.empty() && now - times.front() >= window)
        times.pop_front();
}

} // namespace

Outcome LoginAccounts::sendCode(const std::string& phone, const std::string& client)
{
    std::random_device random;
    std::string digits;
    for (int i = 0; i < 6; ++i)
        digits += static_cast<char>('0' + random() % 10);
    TextMessages handler;
    {
        std::lock_guard lock(m_mutex);
        const int64_t now = ServiceClock::epochMillis();
        // A little of what is over goes with every request: the table is
        // kept at the same cost however full it is.
        for (int i = 0; i < 2 && dropOldestIfOver(now); ++i) {
        }
        Number* known = m_numbers.find(phone);
        bool refused = false;
        bool newToClient = true;
        if (known) {
            stillKept(*known, now);
            auto asker = known->askers.find(client);
            newToClient = asker == known->askers.end() || asker->second.sends.empty();
            refused = known->lockedUntil > now || known->sends.size() >= static_cast<size_t>(kTextsPerNumber)
                || (asker != known->askers.end()
                    && (asker->second.lockedUntil > now || asker->second.sends.size() >= static_cast<size_t>(kCodesPerHour)));
        } else {
            // A number new to the table: bounded over every client, and
            // never by pushing out what is kept of another.
            refused = !m_newNumbers.hasRoom("", now) || (m_numbers.size() >= kNumbersKept && !dropOldestIfOver(now));
        }
        // A client asking codes for ever new numbers is stopped at its own bound.
        if (!refused && newToClient)
            refused = !m_numbersAsked.hasRoom(client, now);
        if (refused)
            return Outcome::error(kTooManyCodes);
        if (newToClient)
            m_numbersAsked.take(client, now);
        if (!known)
            m_newNumbers.take("", now);
        Number& number = m_numbers.touch(phone);
        number.lastHeard = now;
        Asker& asker = number.askers[client];
        asker.digits = digits;
        asker.sentAt = now;
        asker.sends.push_back(now);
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
    const Number* number = m_numbers.find(phone);
    if (!number)
        return std::nullopt;
    const int64_t now = ServiceClock::epochMillis();
    const Asker* newest = nullptr;
    for (const auto& [client, asker] : number->askers)
        if (!asker.digits.empty() && now - asker.sentAt < kCodeMinutes * kMinute && (!newest || asker.sentAt >= newest->sentAt))
            newest = &asker;
    return newest ? std::optional<std::string>(newest->digits) : std::nullopt;
}

size_t LoginAccounts::numbersKept() const
{
    std::lock_guard lock(m_mutex);
    return m_numbers.size();
}

bool LoginAccounts::stillKept(Number& number, int64_t now)
{
    dropBefore(number.sends, now, kTextMinutes * kMinute);
    dropBefore(number.wrongTries, now, kHour);
    if (number.lockedUntil != 0 && number.lockedUntil <= now)
        number.lockedUntil = 0;
    for (auto it = number.askers.begin(); it != number.askers.end();) {
        Asker& asker = it->second;
        dropBefore(asker.sends, now, kHour);
        dropBefore(asker.wrongTries, now, kHour);
        if (!asker.digits.empty() && now - asker.sentAt >= kCodeMinutes * kMinute)
            asker.digits.clear();
        if (asker.lockedUntil != 0 && asker.lockedUntil <= now)
            asker.lockedUntil = 0;
        const bool kept = !asker.digits.empty() || !asker.sends.empty() || !asker.wrongTries.empty() || asker.lockedUntil != 0;
        it = kept ? std::next(it) : number.askers.erase(it);
    }
    return !number.askers.empty() || !number.sends.empty() || !number.wrongTries.empty() || number.lockedUntil != 0;
}

bool LoginAccounts::dropOldestIfOver(int64_t now)
{
    // Every time a number keeps is at most its last heard, and nothing it
    // keeps lasts past an hour from then.
    Number* oldest = m_numbers.oldest();
    if (!oldest || now - oldest->lastHeard < kHour)
        return false;
    m_numbers.eraseOldest();
    return true;
}

int LoginAccounts::takeCode(const std::string& phone, const std::string& code, const std::string& client)
{
    const int64_t now = ServiceClock::epochMillis();
    // Nothing kept of the number: no code waits there to be guessed.
    if (!m_numbers.find(phone))
        return kWrongCode;
    Number& number = m_numbers.touch(phone);
    stillKept(number, now);
    number.lastHeard = now;
    Asker& asker = number.askers[client];
    if (number.lockedUntil > now || asker.lockedUntil > now)
        return kTooManyCodes;
    // Whoever reads a code on the phone may enter it, from any client.
    Asker* sent = nullptr;
    if (!code.empty())
        for (auto& [by, candidate] : number.askers)
            if (!candidate.digits.empty() && platform::sameText(candidate.digits, code))
                sent = &candidate;
    if (!sent) {
        // A wrong code counts whether or not a code is waiting: tries are
        // the client's and the number's, not a code's.
        asker.wrongTries.push_back(now);
        number.wrongTries.push_back(now);
        if (asker.wrongTries.size() >= static_cast<size_t>(kCodeTries)) {
            asker.lockedUntil = now + kLockMinutes * kMinute;
            asker.digits.clear();
        }
        // Past the number's bound every wrong try of the hour locks it for
        // minutes, and voids the codes a guess could have found.
        if (number.wrongTries.size() >= static_cast<size_t>(kTriesPerNumber)) {
            number.lockedUntil = now + kNumberLockMinutes * kMinute;
            for (auto& [by, each] : number.askers)
                each.digits.clear();
        }
        return kWrongCode;
    }
    sent->digits.clear();
    asker.wrongTries.clear();
    if (!stillKept(number, now))
        m_numbers.erase(phone);
    return 0;
}

int LoginAccounts::useCode(const std::string& phone, const std::string& code, const std::string& client)
{
    if (phone.empty())
        return kBadParameter;
    std::lock_guard lock(m_mutex);
    return takeCode(phone, code, client);
}

bool LoginAccounts::hasRoomForAccount(const std::string& client)
{
    const int64_t now = ServiceClock::epochMillis();
    return m_accountsMade < kAccountsKept && m_registrations.hasRoom(client, now) && m_newAccounts.hasRoom("", now);
}

bool LoginAccounts::takeAccount(const std::string& client)
{
    if (!hasRoomForAccount(client))
        return false;
    const int64_t now = ServiceClock::epochMillis();
    m_registrations.take(client, now);
    m_newAccounts.take("", now);
    ++m_accountsMade;
    return true;
}

Outcome LoginAccounts::registerByPhone(const std::string& phone, const std::string& code, const std::string& password,
    const std::string& client)
{
    if (phone.empty() || password.empty())
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    if (m_accounts.count(phone))
        return Outcome::error(kPhoneTaken);
    // A registration the minute has no room for leaves her code unused.
    if (!hasRoomForAccount(client))
        return Outcome::error(kBusy);
    if (int refused = takeCode(phone, code, client))
        return Outcome::error(refused);
    takeAccount(client);
    int64_t uid = ++m_lastUid;
    m_accounts[phone] = Account { uid, password };
    return Outcome { 0, uid, true };
}

Outcome LoginAccounts::registerByEmail(const std::string& email, const std::string& password, const std::string& client)
{
    if (email.empty() || password.empty())
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    if (m_accounts.count(email))
        return Outcome::error(kEmailTaken);
    if (!takeAccount(client))
        return Outcome::error(kBusy);
    int64_t uid = ++m_lastUid;
    m_accounts[email] = Account { uid, password };
    return Outcome { 0, uid, true };
}

Outcome LoginAccounts::resetPassword(const std::string& phone, const std::string& code, const std::string& password,
    const std::string& client)
{
    if (phone.empty() || password.empty())
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    auto it = m_accounts.find(phone);
    if (it == m_accounts.end())
        return Outcome::error(kNoUser);
    if (int refused = takeCode(phone, code, client))
        return Outcome::error(refused);
    // Her other names log in with the new password too.
    const int64_t uid = it->second.uid;
    for (auto& [name, account] : m_accounts)
        if (account.uid == uid)
            account.password = password;
    return Outcome { 0, uid };
}

Outcome LoginAccounts::socialAccount(Network network, const std::string& id, const std::string& client)
{
    if (id.empty())
        return Outcome::error(kBadParameter);
    std::lock_guard lock(m_mutex);
    auto it = m_social.find({ network, id });
    if (it != m_social.end())
        return Outcome { 0, it->second, false };
    if (!takeAccount(client))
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

Outcome LoginAccounts::newGuest(const std::string& client)
{
    std::lock_guard lock(m_mutex);
    const int64_t now = ServiceClock::epochMillis();
    if (!m_guests.hasRoom(client, now) || !m_newGuests.hasRoom("", now))
        return Outcome::error(kBusy);
    // Room for one more: the guest made longest ago that never signed a
    // request goes; one that did is kept for good (at most kGuestsKept).
    while (m_guestsKept >= kGuestsKept && !m_guestOrder.empty()) {
        const int64_t oldest = m_guestOrder.front();
        m_guestOrder.pop_front();
        if (m_guestUsed && m_guestUsed(oldest))
            continue;
        m_runUsers.erase(oldest);
        --m_guestsKept;
        if (m_letGuestGo)
            m_letGuestGo(oldest);
    }
    if (m_guestsKept >= kGuestsKept)
        return Outcome::error(kBusy);
    m_guests.take(client, now);
    m_newGuests.take("", now);
    const int64_t uid = ++m_lastUid;
    m_guestOrder.push_back(uid);
    ++m_guestsKept;
    return Outcome { 0, uid, true };
}

void LoginAccounts::setGuestUse(std::function<bool(int64_t uid)> used, std::function<void(int64_t uid)> letGo)
{
    std::lock_guard lock(m_mutex);
    m_guestUsed = std::move(used);
    m_letGuestGo = std::move(letGo);
}

size_t LoginAccounts::runAccountsKept() const
{
    std::lock_guard lock(m_mutex);
    return m_runUsers.size();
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
