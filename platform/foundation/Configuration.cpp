/*
 * Looks a key up through overrides, environment, the two JSON files and built-in defaults,
 * stopping at the first source that has it. The files are parsed lazily under the mutex and cached
 * until reload(), while overrides and environment variables are consulted on every lookup and so
 * take effect at once.
 */
#include "platform/foundation/Configuration.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Folders.h"

#include <cctype>
#include <cstdlib>

namespace platform {

namespace {
// A missing, malformed or non-object file becomes an empty object, so lookups fall through to the
// next source.
Json readObject(const std::filesystem::path& file)
{
    std::string text;
    if (!Folders::readFile(file, text))
        return Json::object();
    auto parsed = parseJson(text);
    return parsed && parsed->is_object() ? std::move(*parsed) : Json::object();
}

// An empty text is returned as a value and ends the search; a number or other type counts as
// absent.
std::optional<std::string> textValue(const Json& object, std::string_view key)
{
    auto it = object.find(std::string(key));
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}
} // namespace

Configuration& Configuration::shared()
{
    // Never destroyed: worker threads read it (the network thread a
    // transfer's limits) until they stop.
    static Configuration* configuration = new Configuration;
    return *configuration;
}

std::string Configuration::environmentName(std::string_view key)
{
    std::string name = "ZAVO_";
    // The casts matter: passing a negative char to the cctype functions is undefined.
    for (char c : key)
        name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : '_';
    return name;
}

std::string Configuration::builtInDefault(std::string_view key)
{
    // The local service stand-in (tools/devservice) answers all the bases.
    static const auto& defaults = *new std::map<std::string, std::string, std::less<>> {
        { kServiceBase, "http://127.0.0.1:8090/rest/" },
        { kSearchBase, "http://127.0.0.1:8090/search/rest/" },
        { kAskBase, "http://127.0.0.1:8090/ask/rest/" },
        { kMarketBase, "http://127.0.0.1:8090/market/" },
        { kLinkExtractUrl, "http://127.0.0.1:8090/tburl/extract.json" },
        { kQQOpenBase, "http://127.0.0.1:8090/qq/" },
        { kServiceTimeZone, "Asia/Shanghai" },
    };
    auto it = defaults.find(key);
    return it == defaults.end() ? std::string() : it->second;
}

// The caller must hold m_mutex, since this fills the cached files and m_loaded.
void Configuration::loadLocked()
{
    if (m_loaded)
        return;
    m_appFile = readObject(Folders::root() / "config.json");
    m_bundleFile = readObject(Bundle::main().resourcePath() / "config.json");
    m_loaded = true;
}

std::optional<std::string> Configuration::optionalString(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    if (auto it = m_overrides.find(key); it != m_overrides.end())
        return it->second;
    // Unlike an empty text in a file or an override, an empty variable is skipped.
    if (const char* env = std::getenv(environmentName(key).c_str()); env && *env)
        return std::string(env);
    loadLocked();
    if (auto v = textValue(m_appFile, key))
        return v;
    if (auto v = textValue(m_bundleFile, key))
        return v;
    if (auto v = builtInDefault(key); !v.empty())
        return v;
    return std::nullopt;
}

std::string Configuration::string(std::string_view key)
{
    return optionalString(key).value_or(std::string());
}

void Configuration::reload()
{
    std::lock_guard lock(m_mutex);
    // This only marks the cache stale; the files are read by the next lookup that gets past
    // overrides and environment.
    m_loaded = false;
}

void Configuration::setOverride(std::string_view key, std::optional<std::string> value)
{
    std::lock_guard lock(m_mutex);
    // An empty string still overrides; only nullopt brings the other sources back.
    if (value)
        m_overrides.insert_or_assign(std::string(key), std::move(*value));
    else if (auto it = m_overrides.find(key); it != m_overrides.end())
        m_overrides.erase(it);
}

void Configuration::clearOverrides()
{
    std::lock_guard lock(m_mutex);
    m_overrides.clear();
}

} // namespace platform
