/*
 * Holds the one script of the process and builds it from configuration texts. The first current()
 * calls fromConfiguration(), which hands each text to its reader; later calls return the same
 * object, so changes made through the reference stay until resetForTests() drops it. A text that
 * cannot be read becomes an empty optional or, for the authorisation, NotDetermined.
 */
#include "platform/location/LocationScript.h"

#include "platform/foundation/Configuration.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace platform::location {

namespace {

// Strips spaces and tabs only. The result is a view into the caller's text and must not outlive
// it.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::optional<double> number(std::string_view s)
{
    s = trimmed(s);
    if (s.empty())
        return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Accepted only if the whole text was consumed, so "2,3" fails at its comma. from_chars also
    // reads "nan" and "inf", which isfinite turns away; "1e999" fails through ec.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::unique_ptr<LocationScript>& holder()
{
    static std::unique_ptr<LocationScript> script;
    return script;
}

} // namespace

LocationScript& LocationScript::current()
{
    auto& script = holder();
    if (!script)
        script = std::make_unique<LocationScript>(fromConfiguration());
    return *script;
}

void LocationScript::resetForTests()
{
    // Only drops the script; the next current() reads the configuration. References obtained
    // earlier are invalid from here on.
    holder().reset();
}

LocationScript LocationScript::fromConfiguration()
{
    auto& config = Configuration::shared();
    LocationScript script;
    script.authorization = parseAuthorization(config.string("location_authorization"))
                               .value_or(AuthorizationStatus::NotDetermined);
    // Any text other than exactly "allow" counts as a refusal.
    script.grant = config.string("location_grant") == "allow";
    script.fix = parseFix(config.string("location_fix"));
    script.placemark = parsePlacemark(config.string("location_placemark"));
    return script;
}

std::optional<Coordinate> LocationScript::parseFix(std::string_view text)
{
    auto comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    auto longitude = number(text.substr(0, comma));
    auto latitude = number(text.substr(comma + 1));
    // NaN would pass these comparisons, since each is false for it; number() has already excluded
    // it.
    if (!longitude || !latitude || std::fabs(*longitude) > 180 || std::fabs(*latitude) > 90)
        return std::nullopt;
    // The text gives longitude first, Coordinate takes latitude first, hence the swap.
    return Coordinate { *latitude, *longitude };
}

std::optional<Placemark> LocationScript::parsePlacemark(std::string_view text)
{
    if (trimmed(text).empty())
        return std::nullopt;
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t bar = text.find('|', start);
        // Empty parts are kept, so "北京市||朝阳区" gives three parts with an empty middle one and the
        // district stays in third place.
        parts.emplace_back(trimmed(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start)));
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    if (parts.size() > 3)
        return std::nullopt;
    // Pads short lists with empty strings, so indices 1 and 2 exist even for a text without a bar.
    parts.resize(3);
    return Placemark { parts[0], parts[1], parts[2] };
}

std::optional<AuthorizationStatus> LocationScript::parseAuthorization(std::string_view text)
{
    if (text == "notDetermined")
        return AuthorizationStatus::NotDetermined;
    if (text == "restricted")
        return AuthorizationStatus::Restricted;
    if (text == "denied")
        return AuthorizationStatus::Denied;
    if (text == "always")
        return AuthorizationStatus::AuthorizedAlways;
    if (text == "whenInUse")
        return AuthorizationStatus::AuthorizedWhenInUse;
    return std::nullopt;
}

} // namespace platform::location
