#pragma once
// ZAVOAccountProfileHeadView: the header of a user's profile page, 244 high:
// the background photo under a cover, the round avatar with its ring, the
// follow and fans counts on either side (each over a button that opens the
// list behind it, for guests too), the nickname and the place and
// life-stage line.
//
// The header asks for the counts itself whenever it is given an account; a
// reply is applied only while the header still shows the uid it was asked
// for. Pulled down (`scrolloffset:`), the background and the cover grow
// upward over the gap while their bottoms stay on the header's bottom.
// Once hidden (an account without a background photo) the cover stays
// hidden. Fresh pictures come in by a 0.55 s cross-dissolve, pictures from
// the memory cache at once.
//
// Main loop only.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class Account;

class ZAVOAccountProfileHeadView : public ZAVOBaseView {
public:
    static constexpr double kHeight = 244;
    static constexpr double kAvatarSide = 80;
    static constexpr double kSideMargin = 15;
    static constexpr double kDissolve = 0.55;
    static constexpr const char* kDefaultBackground = "个人中心默认背景";
    static constexpr const char* kCover = "个人背景蒙层";
    static constexpr const char* kDefaultAvatar = "默认头像";

    ZAVOAccountProfileHeadView();

    const std::shared_ptr<Account>& currentAccount() const { return m_currentAccount; }
    void setCurrentAccount(const std::shared_ptr<Account>& account);
    // The distance the page is pulled down beyond its top (0 or more).
    void scrolloffset(double offset);
    // Shows a new background at once (after one's own upload).
    void setBackImg(const std::shared_ptr<ui::Image>& image);

    const std::shared_ptr<ui::ImageView>& backImgView() const { return m_backImgView; }
    const std::shared_ptr<ui::ImageView>& coverImgView() const { return m_coverImgView; }
    const std::shared_ptr<ui::ImageView>& avatarImgView() const { return m_avatarImgView; }
    const std::shared_ptr<ui::Label>& focusCountLabel() const { return m_focusCountLabel; }
    const std::shared_ptr<ui::Label>& focusLabel() const { return m_focusLabel; }
    const std::shared_ptr<ui::Label>& fansCountLabel() const { return m_fansCountLabel; }
    const std::shared_ptr<ui::Label>& fansLabel() const { return m_fansLabel; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::Label>& statueLabel() const { return m_statueLabel; }
    const std::shared_ptr<ui::Button>& focusButton() const { return m_focusButton; }
    const std::shared_ptr<ui::Button>& fansButton() const { return m_fansButton; }
    const std::shared_ptr<ui::View>& avatarRoundView() const { return m_avatarRoundView; }

    void layoutSubviews() override { ZAVOAutoLayoutSubViews(); }
    std::string className() const override { return "ZAVOAccountProfileHeadView"; }

private:
    // Frame code of the header's layout, run from layout.
    void ZAVOAutoLayoutSubViews();
    void loadPicture(const std::shared_ptr<ui::ImageView>& view, const std::string& url, const char* placeholder);
    void countTapped(bool fans);

    std::shared_ptr<Account> m_currentAccount;
    std::shared_ptr<ui::ImageView> m_backImgView;
    std::shared_ptr<ui::ImageView> m_coverImgView;
    std::shared_ptr<ui::ImageView> m_avatarImgView;
    std::shared_ptr<ui::Label> m_focusCountLabel;
    std::shared_ptr<ui::Label> m_focusLabel;
    std::shared_ptr<ui::Label> m_fansCountLabel;
    std::shared_ptr<ui::Label> m_fansLabel;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_statueLabel;
    std::shared_ptr<ui::Button> m_focusButton;
    std::shared_ptr<ui::Button> m_fansButton;
    std::shared_ptr<ui::View> m_avatarRoundView;
    double m_scrollOffset = 0;
};
