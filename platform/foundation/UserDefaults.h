#pragma once
// The settings store: the platform's user defaults.
//
// Values by text key, of the kinds the platform keeps: bool, integer, double,
// text, date, data (bytes), array and dictionary. Reads convert like the
// platform does: integerForKey of the text "12" is 12, boolForKey of "YES",
// "true" or "1" is true, stringForKey of a number is its decimal text, and an
// absent key reads as 0, false, empty or nullopt.
//
// Values live in memory; synchronize() writes them to Folders::settingsFile()
// atomically. Unlike the platform there is no background save: the app calls
// synchronize() when it has changed something that must survive.
//
// Secret keys (the login token, social tokens, the signed-in user) are read
// and written through the same calls, but stored in the keychain stand-in and
// never in the settings file.
//
// Dates and data keep their kind through the file. A date is seconds since
// 1970; objectForKey of a date gives that number. Data is a JSON binary value
// in memory (Json::binary); the data calls take and give it as std::string.
#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A number read as an integer the way the platform's number values do it:
// the fraction dropped, values past the range at its nearest end, NaN as 0
// (a plain conversion of those is undefined).
int64_t integerFromDouble(double d);

class UserDefaults {
public:
    static UserDefaults& standard();

    // Null removes the key, as setting nil does on the platform.
    void setObject(std::string_view key, const Json& value);
    void setString(std::string_view key, std::string_view value);
    void setInteger(std::string_view key, int64_t value);
    void setBool(std::string_view key, bool value);
    void setDouble(std::string_view key, double value);
    void setDate(std::string_view key, TimeInterval secondsSince1970);
    void setData(std::string_view key, std::string_view bytes);
    void removeObjectForKey(std::string_view key);

    // Null when absent (registered defaults count as present).
    Json objectForKey(std::string_view key);
    bool hasKey(std::string_view key);
    // Text, or a number's decimal text; empty otherwise.
    std::string stringForKey(std::string_view key);
    std::optional<std::string> optionalStringForKey(std::string_view key);
    int64_t integerForKey(std::string_view key);
    bool boolForKey(std::string_view key);
    double doubleForKey(std::string_view key);
    // Only values stored as dates.
    std::optional<TimeInterval> dateForKey(std::string_view key);
    // Only values stored as data.
    std::optional<std::string> dataForKey(std::string_view key);
    // Null unless the value is an array (a dictionary). Iterating a null Json
    // visits nothing, so callers may loop over the result directly.
    Json arrayForKey(std::string_view key);
    Json dictionaryForKey(std::string_view key);

    // Fallback values for keys never set; kept in memory only.
    void registerDefaults(const Json& defaults);
    // Keys holding a stored value (settings file and secrets), sorted.
    std::vector<std::string> allKeys();

    // Writes the settings file; false when it could not be written. Inside
    // a Batch it only notes that the file is due, and says true.
    bool synchronize();

    // While a batch is open (they nest; any thread), synchronize() writes
    // nothing; the end of the outermost batch writes the file once if one
    // was asked for meanwhile. For a run of steps that each save what they
    // set, such as the app's start: one write instead of one per step.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
    // Forgets what is in memory and reads the file again (a restart).
    // Registered defaults are kept, as they belong to the running app.
    void reload();
    // Tests: empties the store in memory and on disk (secrets too), drops the
    // registered defaults and restores the built-in secret keys.
    void resetForTests();

    // Keys whose values go to the keychain instead of the settings file.
    void addSecretKey(std::string_view key);
    bool isSecretKey(std::string_view key);

private:
    UserDefaults();
    struct Entry {
        Json value;
        bool isDate = false;
    };
    void loadLocked();
    bool writeLocked();
    void setLocked(std::string_view key, Entry entry);
    std::optional<Entry> lookupLocked(std::string_view key);
    std::optional<Entry> lookup(std::string_view key);

    std::mutex m_mutex;
    bool m_loaded = false;
    std::map<std::string, Entry, std::less<>> m_values;
    std::map<std::string, Entry, std::less<>> m_registered;
    std::set<std::string, std::less<>> m_secretKeys;
    int m_batchDepth = 0;
    bool m_writeDue = false; // synchronize() asked for inside a batch
};

} // namespace platform
