#pragma once
// ZAVOReceiveAddressViewController: "金币兑换", where the gifts ticked in the
// gold market are ordered against the user's gold coins: the gifts, the
// receiver address form (name, mobile, postal code, province and city
// from the region picker, street), a note with the service's QQ number. The
// form is checked row by row, confirmed ("确认兑奖奖品?"), the address
// saved with the service when it is new or changed, then the order sent.
// Only the service's success lowers `coins` of the current account by the
// ticked gifts' prices (held to 0 .. 2^31 - 1) and posts
// "COINS_CHANGED_NOTIFY"; the page then goes back to the market.
//
// Differences from the design it follows, each to keep data or money
// right: a failed address save puts the stored address back as it was (a
// new one is removed) instead of deleting it; with no ticked gift nothing
// is sent and "请选择要兑换的奖品" shows; the exchange chain (address save,
// then order) runs once at a time; the order's reply applies even when the
// page was closed before it came (the service has taken the coins), and a
// success closes the page so the same gifts cannot be ordered again from
// it; mobile numbers and postal codes are ASCII digits only.
//
// The address lives only in the local store; the page never downloads it.
// The address save's callbacks hold the page weakly; the order's hold it
// until they have run.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/widgets/ZAVORegionWheels.h"
#include "platform/ui/controls/PickerView.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/text/TextField.h"
#include "service/coins/Gift.h"
#include "service/coins/ReceiverAddress.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZAVOReceiveAddressViewController : public ZAVOBaseViewController,
                                         public ui::PickerViewDataSource,
                                         public ui::PickerViewDelegate {
public:
    static constexpr const char* kCoinsChangedNotification = "COINS_CHANGED_NOTIFY";
    static constexpr const char* kAlertTitle = "禾禾育儿";
    static constexpr const char* kConfirmMessage = "确认兑奖奖品?";
    static constexpr const char* kNoGiftMessage = "请选择要兑换的奖品";
    static constexpr const char* kServiceQQKey = "service_qq";
    static constexpr const char* kDefaultServiceQQ = "800012345";
    static constexpr int kNameTag = 999;
    static constexpr int kMobileTag = 1000;
    static constexpr int kZipTag = 1001;
    static constexpr int kRegionTag = 1002;
    static constexpr int kStreetTag = 1003;
    static constexpr double kPickerHeight = 216;
    static constexpr double kToolbarHeight = 44;

    ZAVOReceiveAddressViewController();
    ~ZAVOReceiveAddressViewController() override;

    const std::vector<Gift::Ptr>& giftArray() const { return m_giftArray; }
    // Before the view loads, or after: a loaded page lists the new gifts
    // and moves the form below them.
    void setGiftArray(std::vector<Gift::Ptr> gifts);
    // The gifts of `ids` (a link, `zavo --open`): the stored ones at once
    // (storedGifts); when the store lacks some (a fresh install), the gifts
    // are fetched as the gold market does, under the loading form, and the
    // page lists them once they came. A fetch that fails covers the page
    // with the standard failure, whose "点击重试" (or a pull) asks again.
    void setGiftIds(std::vector<int64_t> ids);
    // The stored gifts of `ids`, ticked, in that order, each once; ids
    // without a stored gift are left out.
    static std::vector<Gift::Ptr> storedGifts(const std::vector<int64_t>& ids);

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<ui::View>& wareInfoView() const { return m_wareInfoView; }
    const std::shared_ptr<ui::View>& addressInfoView() const { return m_addressInfoView; }
    const std::shared_ptr<ui::View>& descriptionInfoView() const { return m_descriptionInfoView; }
    const std::shared_ptr<ui::View>& backRoundView() const { return m_backRoundView; }
    const std::shared_ptr<ui::PickerView>& cityPicker() const { return m_cityPicker; }
    const std::shared_ptr<ui::Toolbar>& toolbar() const { return m_toolbar; }
    const std::shared_ptr<ui::Button>& confirmButton() const { return m_confirmButton; }
    const std::shared_ptr<ui::Button>& regionButton() const { return m_regionButton; }
    const std::shared_ptr<ui::Button>& pickerCancelButton() const { return m_pickerCancelButton; }
    const std::shared_ptr<ui::Button>& pickerSureButton() const { return m_pickerSureButton; }
    const std::shared_ptr<ui::Label>& noteLabel() const { return m_noteLabel; }
    std::shared_ptr<ui::TextField> field(int tag) const;
    const ZAVORegionWheels& wheels() const { return m_wheels; }
    bool isAddressChange() const { return m_isAddressChange; }

    // The stored address of the current user, or null.
    static ReceiverAddress::Ptr address();
    // "12,34,": the ticked gifts' ids in array order, each with a comma.
    std::string giftIdsString() const;
    // The ticked gifts' prices, summed in 64 bits.
    int64_t totalCoins() const;

    // The confirm button: the checks in order, then the confirmation.
    void exchangeWare();
    void showAddressSelectPicker();
    void hidePickView(bool confirmed);
    bool isPickerShown() const;

    // The picker's data source and delegate.
    int numberOfComponentsInPickerView(ui::PickerView&) override { return 3; }
    int numberOfRowsInComponent(ui::PickerView& picker, int component) override;
    std::string titleForRow(ui::PickerView& picker, int row, int component) override;
    void didSelectRow(ui::PickerView& picker, int row, int component) override;

    std::string className() const override { return "ZAVOReceiveAddressViewController"; }

protected:
    void viewDidLoad() override;

private:
    void retrieveGifts(std::vector<int64_t> ids);
    void buildWareInfoView();
    void buildAddressInfoView();
    void buildDescriptionInfoView();
    void fillFromAddress();
    void registerForNotifications();
    void keyboardWillShow(const platform::Notification& notification);
    void makeCityPicker();
    void showAlert(const std::string& message);
    void showExchangeAlertView();
    void checkAndUpdateReceiveAddress();
    void exchange();
    void endExchange() { m_exchanging = false; }
    void closeAfterExchange();

    std::vector<Gift::Ptr> m_giftArray;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ui::View> m_wareInfoView;
    std::shared_ptr<ui::View> m_addressInfoView;
    std::shared_ptr<ui::View> m_descriptionInfoView;
    std::shared_ptr<ui::View> m_backRoundView;
    std::weak_ptr<ui::View> m_currentFocusView;
    std::shared_ptr<ui::PickerView> m_cityPicker;
    std::shared_ptr<ui::Toolbar> m_toolbar;
    std::shared_ptr<ui::Button> m_pickerCancelButton;
    std::shared_ptr<ui::Button> m_pickerSureButton;
    std::shared_ptr<ui::Button> m_confirmButton;
    std::shared_ptr<ui::Button> m_regionButton;
    std::shared_ptr<ui::Label> m_noteLabel;
    std::vector<std::shared_ptr<ui::TextField>> m_fields;
    ZAVORegionWheels m_wheels;
    bool m_isAddressChange = false;
    bool m_exchanging = false;
    // The gifts are being fetched (their loading form shows with the page).
    bool m_giftsLoading = false;
};
