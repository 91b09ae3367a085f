/*
 * Turns typed text into amounts, yes-or-no answers and region parts, with no state and no
 * requests. Text is examined byte by byte, so a UTF-8 character outside ASCII counts as several
 * bytes and does not pass as a digit. The amount checks build on one saturating reader, and the
 * fixed-length checks test the size before they look at single characters.
 */
#include "coins/ZAVOCoinsInput.h"

#include "frame/base/ZAVOBaseViewController.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// True for empty text as well, so the callers check the size first.
bool allDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), isDigit); }

} // namespace

int64_t ZAVOCoinsInput::amountValue(std::string_view text)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    for (char c : text) {
        if (!isDigit(c))
            break;
        int digit = c - '0';
        // Tests for overflow before multiplying, as signed overflow is undefined. With
        // 922337203685477580 read so far, a next digit 7 gives exactly the maximum, while 8 lowers
        // the limit to 922337203685477579 and returns the maximum at once.
        if (value > (kMax - digit) / 10)
            return kMax;
        value = value * 10 + digit;
    }
    return value;
}

ZAVOCoinsInput::Mirror ZAVOCoinsInput::mirrorAmount(std::string_view text, int64_t balance)
{
    // With a balance of -3, a typed 5 therefore gives 0 and `replaced`, not a negative amount.
    balance = std::max<int64_t>(balance, 0);
    int64_t amount = amountValue(text);
    if (amount > balance)
        return { balance, true };
    return { amount, false };
}


bool ZAVOCoinsInput::isAcceptedAmount(std::string_view text, int64_t balance)
{
    // The pattern check is needed beside the value: "12a" reads as 12 but is not a positive
    // number.
    return ZAVOBaseViewController::checkPositiveNumber(std::string(text)) && amountValue(text) <= balance;
}

bool ZAVOCoinsInput::isAlipayAccount(std::string_view text)
{
    if (text.size() == 11 && text.front() == '1' && allDigits(text))
        return true;
    if (text.empty() || text.size() > kMaxAccountLength)
        return false;
    // Bytes of multi-byte characters fail whether char is signed (below the space) or unsigned
    // (above 0x7f).
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7f; }))
        return false;
    size_t at = text.find('@');
    if (at == 0 || at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos)
        return false;
    std::string_view domain = text.substr(at + 1);
    size_t dot = domain.find('.');
    // `dot` is the first dot of the domain. Finding one also proves the domain is not empty, which
    // back() requires.
    return dot != std::string_view::npos && dot > 0 && domain.back() != '.';
}

bool ZAVOCoinsInput::isMobileNumber(std::string_view text)
{
    // The length test comes first, so the reads of the second and third characters below stay in
    // range.
    if (text.size() != 11 || !allDigits(text) || text[0] != '1')
        return false;
    char second = text[1], third = text[2];
    switch (second) {
    case '3':
    case '7':
        return true;
    case '4':
        return third == '7';
    case '5':
        return third != '4';
    case '8':
        return third == '0' || third >= '5';
    default:
        return false;
    }
}

bool ZAVOCoinsInput::isZipCode(std::string_view text)
{
    return text.size() == 6 && allDigits(text);
}

ZAVOCoinsInput::Region ZAVOCoinsInput::regionFromText(std::string_view text)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Stops after three parts, so "a-b-c-d" drops "d". Empty text still gives one empty part, so
    // parts[0] exists.
    while (parts.size() < 3) {
        size_t dash = text.find('-', start);
        parts.push_back(text.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start));
        if (dash == std::string_view::npos)
            break;
        start = dash + 1;
    }
    switch (parts.size()) {
    case 1:
        return { std::string(parts[0]), std::string(parts[0]), std::string(parts[0]) };
    case 2:
        return { std::string(parts[0]), std::string(parts[1]), std::string(parts[1]) };
    default:
        return { std::string(parts[0]), std::string(parts[1]), std::string(parts[2]) };
    }
}

std::string ZAVOCoinsInput::textOfRegion(const Region& region)
{
    std::string text = region.state;
    if (!region.district.empty())
        text += "-" + region.district;
    // The city is compared with the district only, so a lone "北京市", which fills all three parts,
    // comes back as "北京市-北京市".
    if (!region.city.empty() && region.city != region.district)
        text += "-" + region.city;
    return text;
}
