#pragma once
// ZAVOCoinsInput: what the coin pages read from what the user typed before
// anything is sent: the amount of app coins, the text-message code, the
// Alipay account, the receiver's mobile number and postal code, and the
// region text of the address form ("省-市-区").
//
// Numbers are ASCII digits only: the pattern engines' \d also takes
// full-width digits and those of other scripts, which the amount reader
// and the service would not read as the same number.
#include <cstdint>
#include <string>
#include <string_view>

class ZAVOCoinsInput {
public:
    ZAVOCoinsInput() = delete;

    static constexpr size_t kMaxAccountLength = 100;

    // The leading ASCII digits of `text` as a whole number, saturating at
    // the largest 64-bit value; 0 when the text does not start with one.
    static int64_t amountValue(std::string_view text);
    // The amount field as it is typed: its value held to 0 .. `balance`
    // (a balance below 0 counts as 0). `replaced` tells whether the field
    // must show `amount` in place of what was typed (the value went past
    // the balance).
    struct Mirror {
        int64_t amount = 0;
        bool replaced = false;
    };
    static Mirror mirrorAmount(std::string_view text, int64_t balance);
    // An amount the forms may send: a positive number
    // (`ZAVOBaseViewController::checkPositiveNumber`) no larger than
    // `balance`.
    static bool isAcceptedAmount(std::string_view text, int64_t balance);

    // An Alipay account: eleven ASCII digits starting with 1, or an e-mail
    // address of at most 100 printable ASCII characters without spaces,
    // with one "@", something before it and a dot inside the part after it.
    static bool isAlipayAccount(std::string_view text);

    // Mobile numbers of the receiver: 13x, 147, 15x but 154, 17x, 180 and
    // 185..189, then eight digits; all ASCII.
    static bool isMobileNumber(std::string_view text);
    // Exactly six ASCII digits.
    static bool isZipCode(std::string_view text);

    // The three parts of a region text split at every "-": one part fills
    // all three, two parts give the province and the second part twice,
    // more than three keep the first three.
    struct Region {
        std::string state;
        std::string district;
        std::string city;
        bool operator==(const Region&) const = default;
    };
    static Region regionFromText(std::string_view text);
    // The region text of a stored address: the province, then "-" and the
    // district when there is one, then "-" and the city when there is one
    // that differs from the district.
    static std::string textOfRegion(const Region& region);
};
