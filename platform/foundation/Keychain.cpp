/*
 * Keeps the items as a JSON object in memory and mirrors it to the keychain file. The methods that
 * read or change items take the mutex and call loadLocked(), which reads the file on first use and
 * does nothing afterwards; setString and remove then write the whole object back through
 * saveLocked() when something changed. The two Locked methods take no lock themselves, so they
 * must be called with the mutex held.
 */
#include "platform/foundation/Keychain.h"

#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace platform {

Keychain& Keychain::shared()
{
    static Keychain keychain;
    return keychain;
}

void Keychain::loadLocked()
{
    if (m_loaded)
        return;
    // Set before the file is read, so a missing or damaged file is not tried again on each call.
    m_loaded = true;
    m_items = Json::object();
    const fs::path file = Folders::keychainFile();
    std::string text;
    if (!Folders::readFile(file, text))
        return;
    // A text that parseJson refuses becomes a null value here and so fails the object test below.
    Json parsed = parseJson(text).value_or(Json());
    bool ok = parsed.is_object();
    if (ok) {
        // One value that is not a string condemns the whole file, because the lookups read items
        // as strings without checking their type.
        for (auto& [key, value] : parsed.items()) {
            if (!value.is_string()) {
                ok = false;
                break;
            }
        }
    }
    if (!ok) {
        // Keep the damaged file for inspection rather than overwrite it on
        // the next change; start with an empty keychain.
        fs::path aside = Folders::moveAside(file);
        log::warn("keychain: damaged file moved to {}", aside.filename().string());
        return;
    }
    m_items = std::move(parsed);
}

bool Keychain::saveLocked()
{
    const fs::path folder = Folders::keychainFolder();
    ::chmod(folder.c_str(), 0700);
    // A value that is not UTF-8 (decoded from a call-back URL, say) must not
    // make saving throw; it is stored with replacement characters instead.
    if (!Folders::writeAtomically(Folders::keychainFile(), m_items.dump(-1, ' ', false, Json::error_handler_t::replace), 0600)) {
        log::error("keychain: could not write the keychain file");
        return false;
    }
    return true;
}

bool Keychain::setString(std::string_view key, std::string_view value)
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    std::string k(key);
    auto it = m_items.find(k);
    if (it != m_items.end() && it->get_ref<const std::string&>() == value)
        return true;
    m_items[k] = std::string(value);
    return saveLocked();
}

std::optional<std::string> Keychain::stringForKey(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    auto it = m_items.find(std::string(key));
    if (it == m_items.end())
        return std::nullopt;
    return it->get<std::string>();
}

bool Keychain::remove(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    // erase() returns how many items went; for an unknown key nothing changed, so no write is
    // needed.
    if (m_items.erase(std::string(key)) == 0)
        return true;
    return saveLocked();
}

std::vector<std::string> Keychain::allKeys()
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    std::vector<std::string> keys;
    for (auto& [key, value] : m_items.items())
        keys.push_back(key);
    return keys;
}

void Keychain::reload()
{
    std::lock_guard lock(m_mutex);
    // This only drops the copy in memory; the next access does the reading.
    m_loaded = false;
    m_items = Json::object();
}

void Keychain::resetForTests()
{
    std::lock_guard lock(m_mutex);
    m_items = Json::object();
    // Marked as loaded so that the next call starts from this empty object and does not read the
    // disk.
    m_loaded = true;
    std::error_code ec;
    fs::remove(Folders::keychainFile(), ec);
}

} // namespace platform
