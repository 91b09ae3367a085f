/*
 * Reads a "longitude,latitude" text into a coordinate and keeps both. Each half goes through the
 * strict number reader, and one bad half voids the whole.
 */
#include "shop/merchant/ZAVOAnnotation.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// One whole number text, read in single precision as the vendor's position
// always was; spaces around it are allowed.
std::optional<float> number(const std::string& text)
{
    size_t start = text.find_first_not_of(' ');
    size_t end = text.find_last_not_of(' ');
    if (start == std::string::npos)
        return std::nullopt;
    std::string trimmed = text.substr(start, end - start + 1);
    char* stop = nullptr;
    // strtof leaves errno alone on success, so an old ERANGE would otherwise be taken for this
    // call's.
    errno = 0;
    float value = std::strtof(trimmed.c_str(), &stop);
    // The whole text must be used up, so "12abc" fails. strtof also accepts "nan" and "inf", which
    // the last test refuses.
    if (stop != trimmed.c_str() + trimmed.size() || errno == ERANGE || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<ZAVOCoordinate> ZAVOAnnotation::coordinateFromLocation(const std::string& location)
{
    size_t comma = location.find(',');
    if (comma == std::string::npos || location.find(',', comma + 1) != std::string::npos)
        return std::nullopt;
    auto longitude = number(location.substr(0, comma));
    auto latitude = number(location.substr(comma + 1));
    if (!longitude || !latitude)
        return std::nullopt;
    // The text has longitude first: "1,95" is latitude 95 and gives nothing, while "95,1" is
    // accepted.
    if (*latitude < -90 || *latitude > 90 || *longitude < -180 || *longitude > 180)
        return std::nullopt;
    return ZAVOCoordinate { double(*latitude), double(*longitude) };
}

void ZAVOAnnotation::setStringLocation(std::string location)
{
    // The text is read before it is moved from.
    m_coordinate = coordinateFromLocation(location);
    m_stringLocation = std::move(location);
}
