#pragma once
// ZAVOOrderAmount: the figure a service order is paid with, read exactly.
//
// The payment library charges the "total_fee" of the order text (yuan, as
// the service writes it, e.g. "68.00"); the order's "amount" is the same
// figure in fen. The pay page shows what will be charged, so it reads the
// charged figure from the order text, in whole fen, and takes it only when
// it is a plain decimal with at most two places, the text names it once and
// it equals the stored amount. Anything else (a fraction of a fen, an amount
// the store cut from a fraction or a truth value, two figures) is no amount:
// the order is not paid from this page.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class ZAVOOrderAmount {
public:
    // Fen of a yuan text: digits, optionally "." and one or two digits;
    // nothing else (no sign, space, exponent or third place), at most
    // 10^12 yuan.
    static std::optional<int64_t> fenOfYuanText(std::string_view text);
    // The fen the library will be asked to charge for an order text and a
    // stored amount: the text's "total_fee" (AlipayOrderString) when it reads exactly and equals
    // the amount; none otherwise, or when it is not above 0.
    static std::optional<int64_t> fenToCharge(std::string_view orderText, int64_t amount);
};
