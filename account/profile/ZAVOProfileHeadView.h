#pragma once
// ZAVOProfileHeadView: the personal centre's header, 110 high: the current
// user's round avatar with the adviser badge, the nickname, the place and
// life-stage line of this device, "uid: %d" (hidden for a guest) and an
// arrow at the right marking the way into one's own profile.
//
// It shows only what is stored and sends nothing itself: it is filled when
// made and again at every `refresh`. The owner sets `viewTapBlock`; the
// avatar handles its own tap.
//
// Main loop only.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class Account;
class ZAVOAvatarView;

class ZAVOProfileHeadView : public ZAVOBaseView {
public:
    // The line under a guest's name.
    static constexpr const char* kGuestLoginHint = "点击登录";

    static constexpr double kHeight = 110;
    static constexpr double kAvatarSide = 80;
    static constexpr const char* kArrowImage = "右边箭头";

    explicit ZAVOProfileHeadView(ui::Rect frame);

    void refresh() { loadData(); }
    void loadData();

    const std::shared_ptr<Account>& account() const { return m_account; }
    const std::shared_ptr<ZAVOAvatarView>& avatarImgView() const { return m_avatarImgView; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::Label>& locationAndBabyInfoLabel() const { return m_locationAndBabyInfoLabel; }
    const std::shared_ptr<ui::ImageView>& rightImgView() const { return m_rightImgView; }
    const std::shared_ptr<ui::Label>& uidLabel() const { return m_uidLabel; }

    void layoutSubviews() override { autolayoutSubviews(); }
    std::string className() const override { return "ZAVOProfileHeadView"; }

private:
    // Frame code of the header's layout, run from layout.
    void autolayoutSubviews();

    std::shared_ptr<Account> m_account;
    std::shared_ptr<ZAVOAvatarView> m_avatarImgView;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_locationAndBabyInfoLabel;
    std::shared_ptr<ui::ImageView> m_rightImgView;
    std::shared_ptr<ui::Label> m_uidLabel;
};
