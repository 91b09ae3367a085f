#pragma once
// ZAVOShareViewController: the page after a first login that offers two
// options, following the app's official Weibo account and sharing a
// recommendation of the app, and the button "设置个人资料", which carries
// out the chosen options and opens the life-stage chooser.
//
// The options start unchosen and toggle on a tap, so nothing is posted
// unless the user asked for it. Logged in to Weibo, the follow wins over
// the recommendation (one of them is sent); without Weibo only the
// recommendation goes to QQ. Over the options a welcome picture
// ("欢迎插图"). The posts run on the clients' own queues and
// nobody waits for them; "LOGIN_FINISH_NOTIFY" is posted last. Only its
// route and `zavo --open` reach the page. Main loop only.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class ZAVOShareViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kFollowText = "关注禾禾育儿官方微博";
    static constexpr const char* kShareText = "分享禾禾育儿给好友";
    static constexpr const char* kTitle = "欢迎来到禾禾育儿";
    static constexpr const char* kPictureName = "欢迎插图";

    ZAVOShareViewController();
    ~ZAVOShareViewController() override;

    const std::shared_ptr<ui::Button>& followButton() const { return m_followButton; }
    const std::shared_ptr<ui::Button>& shareButton() const { return m_shareButton; }
    const std::shared_ptr<ui::Label>& followLabel() const { return m_followLabel; }
    const std::shared_ptr<ui::Label>& shareLabel() const { return m_shareLabel; }
    const std::shared_ptr<ui::Button>& settingButton() const { return m_settingButton; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return m_imageView; }

    std::shared_ptr<ui::Button> commonButtonwithFrame(ui::Rect frame);
    std::shared_ptr<ui::Label> commonLabelwithFrame(ui::Rect frame);
    void goToStatusSetting();
    void addQQShare();
    void sinaUpdate();
    void sinaCreate();

    std::string className() const override { return "ZAVOShareViewController"; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ui::Button> m_followButton;
    std::shared_ptr<ui::Button> m_shareButton;
    std::shared_ptr<ui::Label> m_followLabel;
    std::shared_ptr<ui::Label> m_shareLabel;
    std::shared_ptr<ui::Button> m_settingButton;
    std::shared_ptr<ui::ImageView> m_imageView;
};
