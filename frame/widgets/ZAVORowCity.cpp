/*
 * Picks the part between the first two dashes: "广东省-深圳市-南山区" gives "深圳市", while "广东省-" gives an
 * empty text.
 */
#include "frame/widgets/ZAVORowCity.h"

std::string ZAVORowCity::shown(const std::optional<std::string>& city)
{
    if (!city)
        return kUnknownCity;
    size_t dash = city->find('-');
    if (dash == std::string::npos)
        return *city;
    size_t next = city->find('-', dash + 1);
    return city->substr(dash + 1, next == std::string::npos ? std::string::npos : next - dash - 1);
}
