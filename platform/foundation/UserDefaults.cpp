/*
 * Keeps settings in memory, loads them from the settings file on first use and writes them back on
 * request. Setters end in setLocked and getters start from lookup, which hands out a copy that is
 * then converted without the lock. Values of secret keys take a side path to the keychain in both
 * directions. Methods ending in Locked expect the caller to hold m_mutex, which is not recursive,
 * so they must not call the public methods. The encoding helpers turn dates and bytes into tagged
 * JSON and back, for the file and the keychain alike.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/ClampedInteger.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Logger.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>

namespace fs = std::filesystem;

namespace platform {

namespace {

// The constructor and resetForTests both start the secret set from this list; addSecretKey extends
// it at run time.
const char* const kBuiltInSecretKeys[] = { "token", "qqToken", "qqOpenID", "KAppUserInfoKey" };

// Secrets sit in the keychain under their own prefix so that they never meet
// the keychain's other items (the device id).
std::string keychainKey(std::string_view key)
{
    return "defaults." + std::string(key);
}

// ---- file encoding ----
// A data value is {"$data": "<base64>"} and a top-level date {"$date": secs};
// a dictionary key of the app's own that starts with '$' gets one more '$',
// so that no stored dictionary is ever read back as a tag.

// A copy of an object or array with `value` applied to each member and
// `key` to each key name; other values stay as they are. Encoding and
// decoding walk the containers alike and differ only at the leaves.
template <typename ValueFn, typename KeyFn>
Json mapMembers(const Json& v, ValueFn value, KeyFn key)
{
    if (v.is_object()) {
        Json out = Json::object();
        for (auto& [name, member] : v.items())
            out[key(name)] = value(member);
        return out;
    }
    if (v.is_array()) {
        Json out = Json::array();
        for (auto& member : v)
            out.push_back(value(member));
        return out;
    }
    return v;
}

// Passes itself to mapMembers, so bytes are tagged at any depth. An app dictionary {"$date": 5} is
// written as {"$$date": 5} and thus cannot be mistaken for a date.
Json encodeValue(const Json& v)
{
    if (v.is_binary()) {
        const auto& bytes = v.get_binary();
        return Json { { "$data", base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) } };
    }
    return mapMembers(v, encodeValue, [](const std::string& key) { return key.starts_with('$') ? "$" + key : key; });
}

Json decodeValue(const Json& v)
{
    // A tag is an object with exactly this one member holding text. The doubled '$' keeps the
    // app's own "$data" key from matching.
    if (v.is_object() && v.size() == 1 && v.contains("$data") && v["$data"].is_string()) {
        if (auto bytes = base64Decode(v["$data"].get_ref<const std::string&>()))
            return Json::binary(std::vector<uint8_t>(bytes->begin(), bytes->end()));
        return Json(); // unreadable data reads as absent
    }
    // Takes off the one '$' that encodeValue added: "$$x" becomes "$x" again.
    return mapMembers(v, decodeValue, [](const std::string& key) { return key.starts_with("$$") ? key.substr(1) : key; });
}

// In memory a date is a plain number, so the flag has to travel beside the value to tell it from a
// double.
struct Decoded {
    Json value;
    bool isDate = false;
};

// The inverse of decodeEntry. The date tag exists only at this top level; inside containers a date
// is not a kind of its own.
Json encodeEntry(const Json& value, bool isDate)
{
    if (isDate)
        return Json { { "$date", value } };
    return encodeValue(value);
}

Decoded decodeEntry(const Json& v)
{
    // The number is read as a double even if the file holds it without a fraction, so dates have
    // one type in memory.
    if (v.is_object() && v.size() == 1 && v.contains("$date") && v["$date"].is_number())
        return { Json(v["$date"].get<double>()), true };
    return { decodeValue(v), false };
}

std::string dumpSafely(const Json& j)
{
    // Text that is not UTF-8 must not make saving fail; it is stored with
    // replacement characters instead.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// ---- conversions, as the platform's number and text values do them ----

std::string_view skipSpace(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\f' || s[i] == '\v'))
        ++i;
    return s.substr(i);
}

// Reads leading digits and stops at the first other character: "  -42abc" gives -42, "3.75" gives
// 3 and "YES" gives 0.
int64_t integerFromText(std::string_view text)
{
    std::string_view s = skipSpace(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // Saturates on overflow, like the platform.
    uint64_t magnitude = 0;
    // The negative range reaches one further than the positive one, to 9223372036854775808, so the
    // limit depends on the sign.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1 : uint64_t(std::numeric_limits<int64_t>::max());
    bool saturated = false;
    for (char c : s) {
        if (c < '0' || c > '9')
            break;
        uint64_t digit = uint64_t(c - '0');
        // Tested before multiplying, so magnitude can't pass the limit. With the positive limit
        // and 922337203685477580 read so far, a 7 still fits, as (limit - 7) / 10 is that same
        // number; for an 8 the quotient is one less, and the result saturates.
        if (magnitude > (limit - digit) / 10) {
            saturated = true;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (saturated)
        return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    // The lowest value is returned directly, because its magnitude does not fit int64_t and
    // negating the converted number would overflow.
    if (negative)
        return magnitude == limit ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude);
    return int64_t(magnitude);
}

double doubleFromText(std::string_view text)
{
    // from_chars accepts neither leading spaces nor a plus sign, so both are removed first. It
    // handles a minus sign itself.
    std::string_view s = skipSpace(text);
    if (!s.empty() && s[0] == '+')
        s.remove_prefix(1);
    double value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // Covers text without a number and numbers outside the range of double; both read as 0. Text
    // after a number is no error, so "-42abc" gives -42.
    if (ec != std::errc())
        return 0;
    return value;
}

bool boolFromText(std::string_view text)
{
    // "YES", "yes", "true", "T", or a number other than zero ("1", "007").
    std::string_view s = skipSpace(text);
    if (!s.empty() && (s[0] == '+' || s[0] == '-'))
        s.remove_prefix(1);
    // With the zeros gone the first character left decides: "007" leaves "7" and is true, "0"
    // leaves nothing and is false.
    while (!s.empty() && s[0] == '0')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    char c = s[0];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}


std::string textFromDouble(double d)
{
    char buf[64];
    // Without a precision to_chars writes the shortest text that reads back as the same double,
    // such as "0.1" or "3" for 3.0. That fits easily in the buffer.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, ptr) : std::string();
}

} // namespace

int64_t integerFromDouble(double d)
{
    return clampedInteger<int64_t>(d);
}

UserDefaults& UserDefaults::standard()
{
    // Built on the first call, which the language makes thread-safe. The constructor reads no
    // file; that waits for loadLocked.
    static UserDefaults defaults;
    return defaults;
}

UserDefaults::UserDefaults()
    : m_secretKeys(std::begin(kBuiltInSecretKeys), std::end(kBuiltInSecretKeys))
{
}

// Does nothing after the first call until reload() clears the flag. The caller holds m_mutex.
void UserDefaults::loadLocked()
{
    if (m_loaded)
        return;
    // Set before reading, so a missing or damaged file also counts as loaded and is not tried
    // again on every access.
    m_loaded = true;
    m_values.clear();
    const fs::path file = Folders::settingsFile();
    std::string text;
    if (!Folders::readFile(file, text))
        return;
    // Text that does not parse becomes null and so meets the same branch as valid JSON of the
    // wrong shape, such as "[1]".
    Json parsed = parseJson(text).value_or(Json());
    if (!parsed.is_object()) {
        // A damaged file is kept aside for inspection, never overwritten.
        fs::path aside = Folders::moveAside(file);
        log::warn("settings: damaged settings file moved to {}; starting empty", aside.filename().string());
        return;
    }
    for (auto& [key, encoded] : parsed.items()) {
        Decoded d = decodeEntry(encoded);
        // A stored null or unreadable data leaves the key absent, so a registered default can
        // answer for it.
        if (d.value.is_null())
            continue;
        // An item already in the keychain wins over the copy in the file.
        if (m_secretKeys.contains(key)) {
            // Written before the key was known as secret: it moves to the
            // keychain and leaves the file on the next save.
            if (!Keychain::shared().stringForKey(keychainKey(key)))
                Keychain::shared().setString(keychainKey(key), dumpSafely(encodeEntry(d.value, d.isDate)));
            continue;
        }
        m_values[key] = Entry { std::move(d.value), d.isDate };
    }
}

void UserDefaults::setLocked(std::string_view key, Entry entry)
{
    // Loading must come first: it clears m_values, so a value set before the first load would be
    // lost.
    loadLocked();
    // Secrets are handed to the keychain at once, without waiting for synchronize(). They are
    // stored as encoded JSON text, so dates and data keep their kind there too.
    if (m_secretKeys.contains(key)) {
        if (entry.value.is_null())
            Keychain::shared().remove(keychainKey(key));
        else
            Keychain::shared().setString(keychainKey(key), dumpSafely(encodeEntry(entry.value, entry.isDate)));
        return;
    }
    if (entry.value.is_null()) {
        // Looks the key up as a string_view, which the map's std::less<> allows, and erases
        // through the iterator, so no std::string is built.
        if (auto it = m_values.find(key); it != m_values.end())
            m_values.erase(it);
        return;
    }
    m_values.insert_or_assign(std::string(key), std::move(entry));
}

// A stored value comes before a registered default. A secret whose keychain text is missing, does
// not parse or decodes to null also falls through to the default.
std::optional<UserDefaults::Entry> UserDefaults::lookupLocked(std::string_view key)
{
    loadLocked();
    if (m_secretKeys.contains(key)) {
        if (auto text = Keychain::shared().stringForKey(keychainKey(key))) {
            if (auto parsed = parseJson(*text)) {
                Decoded d = decodeEntry(*parsed);
                if (!d.value.is_null())
                    return Entry { std::move(d.value), d.isDate };
            }
        }
    } else if (auto it = m_values.find(key); it != m_values.end()) {
        return it->second;
    }
    if (auto it = m_registered.find(key); it != m_registered.end())
        return it->second;
    return std::nullopt;
}

// Returns a copy, so getters can go on using it after the lock is released and other threads
// change the map.
std::optional<UserDefaults::Entry> UserDefaults::lookup(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    return lookupLocked(key);
}

void UserDefaults::setObject(std::string_view key, const Json& value)
{
    std::lock_guard lock(m_mutex);
    setLocked(key, Entry { value, false });
}

// The argument type fixes the JSON kind: setInteger(1), setBool(true) and setDouble(1.0) store
// three different kinds, which the getters later tell apart.
void UserDefaults::setString(std::string_view key, std::string_view value) { setObject(key, Json(std::string(value))); }
void UserDefaults::setInteger(std::string_view key, int64_t value) { setObject(key, Json(value)); }
void UserDefaults::setBool(std::string_view key, bool value) { setObject(key, Json(value)); }
void UserDefaults::setDouble(std::string_view key, double value) { setObject(key, Json(value)); }

void UserDefaults::setDate(std::string_view key, TimeInterval secondsSince1970)
{
    std::lock_guard lock(m_mutex);
    // The flag is all that separates this from setDouble; without it dateForKey would refuse the
    // value.
    setLocked(key, Entry { Json(secondsSince1970), true });
}

void UserDefaults::setData(std::string_view key, std::string_view bytes)
{
    setObject(key, Json::binary(std::vector<uint8_t>(bytes.begin(), bytes.end())));
}

void UserDefaults::removeObjectForKey(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    // An empty Entry holds null, which setLocked takes as a removal.
    setLocked(key, Entry {});
}

Json UserDefaults::objectForKey(std::string_view key)
{
    auto e = lookup(key);
    return e ? e->value : Json();
}

bool UserDefaults::hasKey(std::string_view key)
{
    return lookup(key).has_value();
}

std::optional<std::string> UserDefaults::optionalStringForKey(std::string_view key)
{
    auto e = lookup(key);
    // A date is refused here, or its seconds would read as ordinary number text.
    if (!e || e->isDate)
        return std::nullopt;
    const Json& v = e->value;
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_boolean())
        return std::string(v.get<bool>() ? "1" : "0");
    // is_number_integer() is true for unsigned numbers as well. They are printed as uint64_t, so
    // values above the int64_t range don't turn negative.
    if (v.is_number_integer())
        return v.is_number_unsigned() ? std::to_string(v.get<uint64_t>()) : std::to_string(v.get<int64_t>());
    if (v.is_number_float())
        return textFromDouble(v.get<double>());
    return std::nullopt;
}

std::string UserDefaults::stringForKey(std::string_view key)
{
    return optionalStringForKey(key).value_or(std::string());
}

int64_t UserDefaults::integerForKey(std::string_view key)
{
    auto e = lookup(key);
    if (!e || e->isDate)
        return 0;
    const Json& v = e->value;
    if (v.is_boolean())
        return v.get<bool>() ? 1 : 0;
    // Must come before the is_number_integer() test, which would also match. Values too large for
    // int64_t read as its maximum.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        return u > uint64_t(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max() : int64_t(u);
    }
    if (v.is_number_integer())
        return v.get<int64_t>();
    if (v.is_number_float())
        return integerFromDouble(v.get<double>());
    if (v.is_string())
        return integerFromText(v.get_ref<const std::string&>());
    return 0;
}

bool UserDefaults::boolForKey(std::string_view key)
{
    auto e = lookup(key);
    if (!e || e->isDate)
        return false;
    const Json& v = e->value;
    if (v.is_boolean())
        return v.get<bool>();
    if (v.is_number_integer())
        return v.is_number_unsigned() ? v.get<uint64_t>() != 0 : v.get<int64_t>() != 0;
    if (v.is_number_float())
        return v.get<double>() != 0.0;
    if (v.is_string())
        return boolFromText(v.get_ref<const std::string&>());
    return false;
}

double UserDefaults::doubleForKey(std::string_view key)
{
    auto e = lookup(key);
    if (!e || e->isDate)
        return 0;
    const Json& v = e->value;
    if (v.is_boolean())
        return v.get<bool>() ? 1 : 0;
    if (v.is_number())
        return v.get<double>();
    if (v.is_string())
        return doubleFromText(v.get_ref<const std::string&>());
    return 0;
}

std::optional<TimeInterval> UserDefaults::dateForKey(std::string_view key)
{
    auto e = lookup(key);
    if (!e || !e->isDate || !e->value.is_number())
        return std::nullopt;
    return e->value.get<double>();
}

std::optional<std::string> UserDefaults::dataForKey(std::string_view key)
{
    auto e = lookup(key);
    // Text is not converted to bytes; only a binary value counts.
    if (!e || e->isDate || !e->value.is_binary())
        return std::nullopt;
    const auto& bytes = e->value.get_binary();
    return std::string(bytes.begin(), bytes.end());
}

Json UserDefaults::arrayForKey(std::string_view key)
{
    auto e = lookup(key);
    // Needs no isDate test, since a date holds a number and is no array.
    if (!e || !e->value.is_array())
        return Json();
    return e->value;
}

Json UserDefaults::dictionaryForKey(std::string_view key)
{
    auto e = lookup(key);
    if (!e || !e->value.is_object())
        return Json();
    return e->value;
}

// Adds to what earlier calls registered. The same key is replaced and a null withdraws it. Numbers
// registered here are not dates, so dateForKey won't return them.
void UserDefaults::registerDefaults(const Json& defaults)
{
    if (!defaults.is_object())
        return;
    std::lock_guard lock(m_mutex);
    for (auto& [key, value] : defaults.items()) {
        if (value.is_null())
            m_registered.erase(key);
        else
            m_registered.insert_or_assign(key, Entry { value, false });
    }
}

std::vector<std::string> UserDefaults::allKeys()
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    std::set<std::string> keys;
    for (auto& [key, entry] : m_values)
        keys.insert(key);
    // A secret key is listed only if the keychain holds an item for it. The set merges both
    // sources in sorted order.
    for (auto& key : m_secretKeys) {
        if (Keychain::shared().stringForKey(keychainKey(key)))
            keys.insert(key);
    }
    return { keys.begin(), keys.end() };
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    // True here means that the write was noted. If it fails at the end of the batch, only the log
    // tells, as the destructor has no result to return.
    if (m_batchDepth > 0) {
        m_writeDue = true;
        return true;
    }
    return writeLocked();
}

// The lock is held just for the counting. Held for the life of the batch it would block every call
// made inside it.
UserDefaults::Batch::Batch()
{
    auto& d = standard();
    std::lock_guard lock(d.m_mutex);
    ++d.m_batchDepth;
}

UserDefaults::Batch::~Batch()
{
    auto& d = standard();
    std::lock_guard lock(d.m_mutex);
    // The decrement comes first, so it happens whether or not a write is due.
    if (--d.m_batchDepth > 0 || !d.m_writeDue)
        return;
    d.m_writeDue = false;
    d.writeLocked();
}

bool UserDefaults::writeLocked()
{
    // After reload() the map is empty until the next load. Writing without loading would replace
    // the file with an empty object.
    loadLocked();
    Json file = Json::object();
    for (auto& [key, entry] : m_values) {
        // Secret keys are kept out of m_values by the setters, the loader and addSecretKey; this
        // test holds the rule once more at the point of writing.
        if (!m_secretKeys.contains(key))
            file[key] = encodeEntry(entry.value, entry.isDate);
    }
    if (!Folders::writeAtomically(Folders::settingsFile(), dumpSafely(file), 0600)) {
        log::error("settings: could not write the settings file");
        return false;
    }
    return true;
}

void UserDefaults::reload()
{
    Keychain::shared().reload();
    std::lock_guard lock(m_mutex);
    // The next access reads the file again; changes not yet written are lost.
    m_loaded = false;
    m_values.clear();
}

void UserDefaults::resetForTests()
{
    std::lock_guard lock(m_mutex);
    // Keychain items go before the set is cut back to the built-in keys, or items of keys added
    // later would stay behind.
    for (auto& key : m_secretKeys)
        Keychain::shared().remove(keychainKey(key));
    m_secretKeys = std::set<std::string, std::less<>>(std::begin(kBuiltInSecretKeys), std::end(kBuiltInSecretKeys));
    m_values.clear();
    m_registered.clear();
    // The empty store counts as loaded, so the next access does not read a file.
    m_loaded = true;
    std::error_code ec;
    fs::remove(Folders::settingsFile(), ec);
}

void UserDefaults::addSecretKey(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    // Brings a value still in the file into m_values, where the move below finds it. The file
    // keeps its copy until the next write.
    loadLocked();
    auto [it, inserted] = m_secretKeys.emplace(key);
    if (!inserted)
        return;
    if (auto found = m_values.find(key); found != m_values.end()) {
        Keychain::shared().setString(keychainKey(key), dumpSafely(encodeEntry(found->second.value, found->second.isDate)));
        m_values.erase(found);
    }
}

bool UserDefaults::isSecretKey(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    return m_secretKeys.contains(key);
}

} // namespace platform
