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

Outcome LoginAccounts::sendCode(const std::string& phone, const std::string& client, CodeUse use)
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
        // What a device she is signed in on asks is counted apart from
        // what anyone else asks, so that no one else's requests hold hers.
        const bool hers = askedByHer(phone, client);
        const std::string address = client.substr(0, client.find(' '));
        Number* known = m_numbers.find(phone);
        bool refused = false;
        bool newToClient = true;
        if (known) {
            stillKept(*known, now);
            auto asker = known->askers.find(client);
            newToClient = asker == known->askers.end() || asker->second.sends.empty();
            if (asker != known->askers.end() && asker->second.sends.size() >= static_cast<size_t>(kCodesPerHour))
                refused = true;
            else if (hers)
                refused = known->ownSends.size() >= static_cast<size_t>(kTextsPerNumber);
            else if (known->sends.size() >= static_cast<size_t>(kTextsPerNumber))
                refused = true;
            else if (auto asked = known->addresses.find(address); asked != known->addresses.end())
                refused = asked->second.size() >= static_cast<size_t>(kCodesPerAddress);
        } else if (!hers) {
            // A number new to the table: bounded over every client, and
            // never by pushing out what is kept of another. Her own device
            // is not refused for others' numbers: each known account adds
            // one number at most.
            refused = !m_newNumbers.hasRoom("", now) || (m_numbers.size() >= kNumbersKept && !dropOldestIfOver(now));
        }
        // A client asking codes for ever new numbers is stopped at its own bound.
        if (!refused && newToClient)
            refused = !m_numbersAsked.hasRoom(client, now);
        if (refused)
            return Outcome::error(kTooManyCodes);
        if (newToClient)
            m_numbersAsked.take(client, now);
        if (!known && !hers)
            m_newNumbers.take("", now);
        Number& number = m_numbers.touch(phone);
        number.lastHeard = now;
        Asker& asker = number.askers[client];
        asker.codes[use] = Code { digits, now, 0 };
        asker.sends.push_back(now);
        if (hers) {
            number.ownSends.push_back(now);
        } else {
            number.sends.push_back(now);
            number.addresses[address].push_back(now);
        }
        handler = m_textMessages;
    }
    if (handler)
        handler(phone, digits);
    return Outcome { 0, digits };
}

bool LoginAccounts::askedByHer(const std::string& phone, const std::string& client) const
{
    const size_t space = client.find(' ');
    if (space == std::string::npos || !m_signedInOn)
        return false;
    auto account = m_accounts.find(phone);
    return account != m_accounts.end() && m_signedInOn(account->second.uid, client.substr(space + 1));
}

void LoginAccounts::setTextMessages(TextMessages handler)
{
    std::lock_guard lock(m_mutex);
    m_textMessages = std::move(handler);
}

bool LoginAccounts::waits(const Code& code, int64_t now)
{
    return !code.digits.empty() && now - code.sentAt < kCodeMinutes * kMinute && code.wrongTries < kCodeTries;
}

std::optional<std::string> LoginAccounts::codeSentTo(const std::string& phone) const
{
    std::lock_guard lock(m_mutex);
    return newestCode(phone, std::nullopt);
}

std::optional<std::string> LoginAccounts::codeSentTo(const std::string& phone, CodeUse use) const
{
    std::lock_guard lock(m_mutex);
    return newestCode(phone, use);
}

std::optional<std::string> LoginAccounts::newestCode(const std::string& phone, std::optional<CodeUse> use) const
{
    const Number* number = m_numbers.find(phone);
    if (!number)
        return std::nullopt;
    const int64_t now = ServiceClock::epochMillis();
    const Code* newest = nullptr;
    for (const auto& [client, asker] : number->askers)
        for (const auto& [of, code] : asker.codes)
            if ((!use || of == *use) && waits(code, now) && (!newest || code.sentAt >= newest->sentAt))
                newest = &code;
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
    dropBefore(number.ownSends, now, kTextMinutes * kMinute);
    for (auto it = number.addresses.begin(); it != number.addresses.end();) {
        dropBefore(it->second, now, kHour);
        it = it->second.empty() ? number.addresses.erase(it) : std::next(it);
    }
    for (auto it = number.askers.begin(); it != number.askers.end();) {
        Asker& asker = it->second;
        dropBefore(asker.sends, now, kHour);
        // A code that no longer waits is kept for its hour, so that its
        // digits typed late are told apart from a wrong code.
        std::erase_if(asker.codes, [now](const auto& code) { return now - code.second.sentAt >= kHour; });
        const bool kept = !asker.codes.empty() || !asker.sends.empty();
        it = kept ? std::next(it) : number.askers.erase(it);
    }
    return !number.askers.empty() || !number.sends.empty() || !number.ownSends.empty() || !number.addresses.empty();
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

int LoginAccounts::takeCode(const std::string& phone, const std::string& code, CodeUse use)
{
    const int64_t now = ServiceClock::epochMillis();
    // Nothing kept of the number: no code waits there to be guessed.
    Number* number = m_numbers.find(phone);
    if (!number)
        return kWrongCode;
    stillKept(*number, now);
    // Whoever reads a code on the phone may enter it, from any client; a
    // code texted for another use is no code here.
    std::vector<Code*> waiting;
    bool gone = false;
    for (auto& [by, asker] : number->askers)
        if (auto it = asker.codes.find(use); it != asker.codes.end()) {
            if (waits(it->second, now))
                waiting.push_back(&it->second);
            else if (!code.empty() && platform::sameText(it->second.digits, code))
                gone = true;
        }
    // Her code typed right after it expired or died of wrong tries: she
    // is told to ask another, not that she typed it wrong.
    if (gone && std::none_of(waiting.begin(), waiting.end(), [&code](const Code* each) { return platform::sameText(each->digits, code); }))
        return kCodeGone;
    if (waiting.empty())
        return kWrongCode;
    for (Code* each : waiting)
        if (!code.empty() && platform::sameText(each->digits, code)) {
            each->digits.clear();
            if (!stillKept(*number, now))
                m_numbers.erase(phone);
            return 0;
        }
    // A wrong code is a guess at every code it could have been: each takes
    // a try, and dies at its last (she asks another).
    for (Code* each : waiting)
        ++each->wrongTries;
    stillKept(*number, now);
    return kWrongCode;
}

int LoginAccounts::useCode(const std::string& phone, const std::string& code, CodeUse use)
{
    if (phone.empty())
        return kBadParameter;
    std::lock_guard lock(m_mutex);
    return takeCode(phone, code, use);
}

bool LoginAccounts::hasRoomForAccount(const std::string& client)
{
    const int64_t now = ServiceClock::epochMillis();
    return m_registrations.hasRoom(client, now) && m_newAccounts.hasRoom("", now) && roomToKeep(m_registered, kAccountsKept);
}

bool LoginAccounts::takeAccount(const std::string& client)
{
    if (!hasRoomForAccount(client))
        return false;
    const int64_t now = ServiceClock::epochMillis();
    m_registrations.take(client, now);
    m_newAccounts.take("", now);
    return true;
}

bool LoginAccounts::roomToKeep(Kept& kept, size_t most)
{
    // Each account leaves a queue at most twice, so room costs the same
    // however many are kept: the unused made longest ago go first, then
    // those that only logged in; one that sent a change stays.
    while (kept.count >= most) {
        std::optional<int64_t> goes;
        while (!goes && !kept.unused.empty()) {
            const int64_t uid = kept.unused.front();
            kept.unused.pop_front();
            const Use use = m_use ? m_use(uid) : Use {};
            if (use.wrote)
                continue;
            if (use.loggedIn)
                kept.loggedIn.push_back(uid);
            else
                goes = uid;
        }
        while (!goes && !kept.loggedIn.empty()) {
            const int64_t uid = kept.loggedIn.front();
            kept.loggedIn.pop_front();
            if (!(m_use && m_use(uid).wrote))
                goes = uid;
        }
        if (!goes)
            return false;
        letGo(*goes);
        --kept.count;
    }
    return true;
}

void LoginAccounts::keep(Kept& kept, int64_t uid)
{
    kept.unused.push_back(uid);
    ++kept.count;
}

void LoginAccounts::letGo(int64_t uid)
{
    m_runUsers.erase(uid);
    if (auto names = m_namesOf.find(uid); names != m_namesOf.end()) {
        for (const std::string& name : names->second)
            m_accounts.erase(name);
        m_namesOf.erase(names);
    }
    if (auto social = m_socialOf.find(uid); social != m_socialOf.end()) {
        m_social.erase(social->second);
        m_socialOf.erase(social);
    }
    for (const auto& forget : m_forget)
        forget(uid);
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
    if (int refused = takeCode(phone, code, CodeUse::Account))
        return Outcome::error(refused);
    takeAccount(client);
    int64_t uid = ++m_lastUid;
    m_accounts[phone] = Account { uid, password };
    m_namesOf[uid].push_back(phone);
    keep(m_registered, uid);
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
    m_namesOf[uid].push_back(email);
    keep(m_registered, uid);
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
    if (int refused = takeCode(phone, code, CodeUse::Account))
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
    m_socialOf[uid] = { network, id };
    keep(m_registered, uid);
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
    if (!m_guests.hasRoom(client, now) || !m_newGuests.hasRoom("", now) || !roomToKeep(m_guestsKept, kGuestsKept))
        return Outcome::error(kBusy);
    m_guests.take(client, now);
    m_newGuests.take("", now);
    const int64_t uid = ++m_lastUid;
    keep(m_guestsKept, uid);
    return Outcome { 0, uid, true };
}

void LoginAccounts::setAccountUse(std::function<Use(int64_t uid)> use)
{
    std::lock_guard lock(m_mutex);
    m_use = std::move(use);
}

void LoginAccounts::setSignedInOn(std::function<bool(int64_t uid, const std::string& device)> signedIn)
{
    std::lock_guard lock(m_mutex);
    m_signedInOn = std::move(signedIn);
}

void LoginAccounts::onLetGo(std::function<void(int64_t uid)> forget)
{
    std::lock_guard lock(m_mutex);
    m_forget.push_back(std::move(forget));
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
