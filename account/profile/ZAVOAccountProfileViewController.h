#pragma once
// ZAVOAccountProfileViewController: any user's profile page, one's own
// included, opened by the router with `uid` and `showShop`. A vertical
// scroller holds the header (ZAVOAccountProfileHeadView) and, by the user's
// type, the block under it; over it lie the title bar (clear at the top,
// taking its colour over the first 180 points of scrolling) with "设置" on
// one's own page or "更多" (the user menu: report, block private mail) on
// another's, and on another's page the bottom bar with the follow button
// and "私信". A tap on one's own header changes its background photo.
//
// The profile loads on opening, after a login ("ZAVOUserLogInFinish") and
// when the network comes back; a failed load leaves the header alone with
// the account stored under that uid and, until a profile came, the standard
// failure under it, whose "点击重试" (or a pull) loads again. A uid below 1
// sends nothing.
//
// The follow button acts through ZAVOFollowAction on the look it shows:
// one follow or unfollow of that user runs at a time, taps meanwhile send
// nothing (a second follow would otherwise raise the stored status twice).
// The follow look is applied after every successful load and every follow
// change.
//
// A shop owner (user type 1 or 2) gets, under the header, the tabs "动态"
// and "店铺" over a two-page pager: the dynamic block and the shop's goods
// list (made by name, "ZAVOVenderShopTableView", once, with the shop found
// for the owner; without a shop when the look-up fails). `showShop` opens
// such a page on "店铺". The page's content then ends at the pager's bottom.
//
// Main loop only; callbacks hold the page weakly.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOViewControllerProtocol.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/images/ImagePickerController.h"
#include "platform/ui/lists/ScrollView.h"

#include <cstdint>
#include <memory>

class Account;
class Vendor;
class ZAVOTopSegementView;
class ZAVOAccountProfileHeadView;
class ZAVOProfileDynamicInfoView;

class ZAVOAccountProfileViewController : public ZAVOBaseViewController,
                                         public virtual ZAVOViewControllerProtocol,
                                         public ui::ScrollViewDelegate,
                                         public ui::ImagePickerControllerDelegate {
public:
    static constexpr double kBottomBarHeight = 49;
    static constexpr double kTitleFadeDistance = 180;
    static constexpr const char* kMoreImageName = "更多";

    ZAVOAccountProfileViewController();
    ~ZAVOAccountProfileViewController() override;

    int32_t uid() const { return m_uid; }
    void setUid(int32_t uid) { m_uid = uid; }
    bool showShop() const { return m_showShop; }
    void setShowShop(bool showShop) { m_showShop = showShop; }

    void refresh() override;
    const std::shared_ptr<Account>& currentAccount() const { return m_currentAccount; }
    void setCurrentAccount(const std::shared_ptr<Account>& account);
    int16_t currentUserType() const { return m_currentUserType; }

    const std::shared_ptr<ui::ScrollView>& scrollView();
    const std::shared_ptr<ui::View>& contentView();
    const std::shared_ptr<ZAVOAccountProfileHeadView>& headView();
    const std::shared_ptr<ZAVOProfileDynamicInfoView>& dynamicInfoView();
    bool hasDynamicInfoView() const { return static_cast<bool>(m_dynamicInfoView); }
    const std::shared_ptr<ui::Toolbar>& bottomToolBar();
    const std::shared_ptr<ui::Button>& followButton();
    const std::shared_ptr<ui::Button>& messageButton();
    // A shop owner's tabs, pager and goods list (made on first access; the
    // list is null while no view of that name is registered).
    const std::shared_ptr<ZAVOTopSegementView>& topSegementView();
    const std::shared_ptr<ui::ScrollView>& vendorDetailScrollView();
    const std::shared_ptr<ui::View>& venderShopTableView();
    bool hasTopSegementView() const { return static_cast<bool>(m_topSegementView); }
    const std::shared_ptr<Vendor>& vendor() const { return m_vendor; }
    // The title bar's right-hand button of the account last set (null
    // before an account).
    const std::shared_ptr<ui::Button>& rightButton() const { return m_rightButton; }

    void setFollowButtonState();
    void updateFollowState();
    void showActionPicker();
    void reportAccount();
    void closeOffAccount();

    // One's own header: a new background photo from the camera or the
    // library, scaled to the header, uploaded, then faded in.
    void changeBackgroundImage();

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
        const ui::ImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;

    std::string className() const override { return "ZAVOAccountProfileViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<ui::Button> makeRightButton();
    void refreshVendor();
    void refreshData();
    void showHeaderAlone();
    void showRetry(const platform::Error& error);
    static bool isShopOwnerType(int16_t type) { return type == 1 || type == 2; }
    void openMail();
    void presentPicker(ui::ImagePickerSourceType source);
    void uploadBackground(const std::shared_ptr<ui::Image>& picked);
    // Frame code of the page's layout, run from layout.
    void ZAVOAutolayoutSubViews();

    int32_t m_uid = 0;
    bool m_showShop = false;
    int16_t m_currentUserType = -1;
    bool m_loaded = false;
    std::shared_ptr<Account> m_currentAccount;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ui::View> m_contentView;
    std::shared_ptr<ZAVOAccountProfileHeadView> m_headView;
    std::shared_ptr<ZAVOProfileDynamicInfoView> m_dynamicInfoView;
    std::shared_ptr<ui::Toolbar> m_bottomToolBar;
    std::shared_ptr<ui::Button> m_followButton;
    std::shared_ptr<ui::Button> m_messageButton;
    std::shared_ptr<ui::Button> m_rightButton;
    std::shared_ptr<ZAVOTopSegementView> m_topSegementView;
    std::shared_ptr<ui::ScrollView> m_vendorDetailScrollView;
    std::shared_ptr<ui::View> m_vendorDetailContentView;
    std::shared_ptr<ui::View> m_venderShopTableView;
    bool m_venderShopTableViewMade = false;
    std::shared_ptr<Vendor> m_vendor;
};
