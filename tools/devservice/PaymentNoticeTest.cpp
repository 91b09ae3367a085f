/*
 * Signs one notice, then alters it or the key in a single way per case and expects every altered
 * one to fail.
 */
#include "tools/devservice/PaymentNotice.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using devservice::PaymentNotice;

TEST(PaymentNoticeTest, OnlyTheNoticeSignedWithTheKeyVerifies)
{
    const PaymentNotice::Fields notice { { "out_trade_no", "SO1" }, { "trade_status", "TRADE_SUCCESS" }, { "total_fee", "68.00" } };
    const PaymentNotice::Fields signedNotice = PaymentNotice::sign(notice, "k1");
    EXPECT_EQ(signedNotice.at("sign_type"), "HMAC-SHA256");
    // HMAC-SHA256 gives 32 bytes, written as two hex digits each.
    EXPECT_EQ(signedNotice.at("sign").size(), 64u);
    EXPECT_TRUE(PaymentNotice::verify(signedNotice, "k1"));

    // The change is applied after signing, so the signature still belongs to the unaltered fields.
    struct Case {
        const char* what;
        std::function<void(PaymentNotice::Fields&)> change;
        const char* key;
    };
    // The first two rows leave the fields alone and vary only the key; the others keep the right
    // key, so only the changed field can cause the refusal.
    const Case cases[] = {
        { "another key", [](PaymentNotice::Fields&) {}, "k2" },
        { "no key", [](PaymentNotice::Fields&) {}, "" },
        { "another amount", [](PaymentNotice::Fields& f) { f["total_fee"] = "0.01"; }, "k1" },
        { "another order", [](PaymentNotice::Fields& f) { f["out_trade_no"] = "SO2"; }, "k1" },
        { "a field added", [](PaymentNotice::Fields& f) { f["buyer"] = "x"; }, "k1" },
        { "no signature", [](PaymentNotice::Fields& f) { f.erase("sign"); }, "k1" },
        { "another method", [](PaymentNotice::Fields& f) { f["sign_type"] = "RSA"; }, "k1" },
        { "the signature cut", [](PaymentNotice::Fields& f) { f["sign"].pop_back(); }, "k1" },
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so changes do not add up.
        PaymentNotice::Fields changed = signedNotice;
        c.change(changed);
        EXPECT_FALSE(PaymentNotice::verify(changed, c.key)) << c.what;
    }
    // A notice signed with no key verifies nowhere.
    EXPECT_FALSE(PaymentNotice::verify(PaymentNotice::sign(notice, ""), ""));
}

} // namespace
