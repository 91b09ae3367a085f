/*
 * Signs one sample notice, checks that it verifies, then alters either the notice or the key in
 * one way per case and expects a refusal.
 */
#include "platform/sdk/AlipayNotice.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::sdk::AlipayNotice;

TEST(AlipayNoticeTest, OnlyTheNoticeSignedWithTheKeyVerifies)
{
    const AlipayNotice::Fields notice { { "out_trade_no", "SO1" }, { "trade_status", "TRADE_SUCCESS" }, { "total_fee", "68.00" } };
    const AlipayNotice::Fields signedNotice = AlipayNotice::sign(notice, "k1");
    EXPECT_EQ(signedNotice.at("sign_type"), "HMAC-SHA256");
    // SHA-256 gives 32 bytes, which are 64 hex digits.
    EXPECT_EQ(signedNotice.at("sign").size(), 64u);
    EXPECT_TRUE(AlipayNotice::verify(signedNotice, "k1"));

    struct Case {
        const char* what;
        std::function<void(AlipayNotice::Fields&)> change;
        const char* key;
    };
    // The first two cases leave the notice alone and vary the key. The added field is refused
    // because all fields but sign and sign_type go into the signed text.
    const Case cases[] = {
        { "another key", [](AlipayNotice::Fields&) {}, "k2" },
        { "no key", [](AlipayNotice::Fields&) {}, "" },
        { "another amount", [](AlipayNotice::Fields& f) { f["total_fee"] = "0.01"; }, "k1" },
        { "another order", [](AlipayNotice::Fields& f) { f["out_trade_no"] = "SO2"; }, "k1" },
        { "a field added", [](AlipayNotice::Fields& f) { f["buyer"] = "x"; }, "k1" },
        { "no signature", [](AlipayNotice::Fields& f) { f.erase("sign"); }, "k1" },
        { "another method", [](AlipayNotice::Fields& f) { f["sign_type"] = "RSA"; }, "k1" },
        { "the signature cut", [](AlipayNotice::Fields& f) { f["sign"].pop_back(); }, "k1" },
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that changes do not pile up and a refusal has just one
        // cause.
        AlipayNotice::Fields changed = signedNotice;
        c.change(changed);
        EXPECT_FALSE(AlipayNotice::verify(changed, c.key)) << c.what;
    }
    // A notice signed with no key verifies nowhere.
    EXPECT_FALSE(AlipayNotice::verify(AlipayNotice::sign(notice, ""), ""));
}

} // namespace
