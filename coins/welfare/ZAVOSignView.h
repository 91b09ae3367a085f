#pragma once
// ZAVOSignView: the daily check-in tile of the welfare page: the coin icon
// with the user's gold-coin balance, and in the middle the check-in
// picture. A tap asks the service for today's check-in; the service says
// how many coins it grants.
//
// Whether today is checked in is decided when the tile is made (the
// settings' record of today) and follows a check-in recorded by another
// tile; the tile does not follow midnight. Coins are
// granted once a day on the phone: while the request runs a tap sends
// nothing, and once today's check-in is recorded (a success, or the
// service's "already checked in") the tile takes no more taps, as a tile
// made checked in. Coins change only from a success carrying a whole amount
// 0 ... 100000 that keeps the balance within 32 bits.
//
// The balance follows the `coins` of the account taken when the tile was
// made, through the object store's change reports (so the exchange or the
// share reward move it too). Callbacks hold the tile weakly.
#include "frame/base/ZAVOBaseView.h"
#include "frame/base/ZAVOWeakRef.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <optional>

class Account;

class ZAVOSignView : public ZAVOBaseView {
public:
    static constexpr const char* kSignInCoinsKey = "USER_SIGN_IN_COINS";
    static constexpr long kAlreadyCheckedIn = -1013;

    ZAVOSignView();
    ~ZAVOSignView() override;

    const std::shared_ptr<ui::ImageView>& goldImgView() const { return m_goldImgView; }
    const std::shared_ptr<ui::Label>& goldCoinCountLabel() const { return m_goldCoinCountLabel; }
    const std::shared_ptr<ui::ImageView>& signInImgView() const { return m_signInImgView; }
    const std::shared_ptr<Account>& accountMe() const { return m_accountMe; }

    // Today's check-in is recorded as far as this tile knows.
    bool isCheckedIn() const { return m_checkedIn; }
    bool isCheckingIn() const { return m_checkingIn; }

    std::string className() const override { return "ZAVOSignView"; }

protected:
    void layoutSubviews() override;

private:
    void autoLayoutSubViews();
    void checkIn();
    void checkInSucceeded(const platform::Json& result);
    void checkInFailed(const std::optional<platform::Error>& error);
    // Today counts as checked in: the record, the picture, no more taps.
    void recordCheckIn();
    // The checked-in picture, and taps do nothing.
    void showCheckedIn();
    void showCoins(int32_t coins);

    ZAVOWeakRef<ZAVOSignView>::Token m_token = ZAVOWeakRef<ZAVOSignView>::makeToken();
    std::shared_ptr<ui::ImageView> m_goldImgView;
    std::shared_ptr<ui::Label> m_goldCoinCountLabel;
    std::shared_ptr<ui::ImageView> m_signInImgView;
    std::shared_ptr<Account> m_accountMe;
    std::shared_ptr<void> m_coinsObservation;
    std::optional<int32_t> m_shownCoins;
    bool m_checkedIn = false;
    platform::NotificationCenter::Token m_checkInObservation;
    bool m_checkingIn = false;
};
