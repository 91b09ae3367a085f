#pragma once
// ZAVOMyProfileViewController: the personal centre, root of the "我" tab
// ("个人中心", no back button). A vertical scroller holds, top to bottom,
// the own header (ZAVOProfileHeadView, 110), the shop tiles (55), the
// welfare banner (150), the balances "金币" and "禾币" (80) and the tools
// (80): "禾禾儿歌" unless this client's code "521" is an element of the
// configuration's "verBlackLlistIos", then "小工具", "排行榜", "省钱淘".
// Every tile opens its page through the router, which asks a guest to log
// in where a page needs an account.
//
// Each appearance refreshes the header and replaces the balance tiles, and
// so does a logout while the page shows (a session the service ended); a
// member's profile is fetched first (a failure shows its text, then the
// stored account). The tools are filled once per view, when the
// configuration request ends: after a failure they are the three tiles
// without the songs; a success that left no configuration stored leaves
// the block empty.
//
// Main loop only; callbacks hold the screen weakly.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/widgets/ZAVOToolsActionSmallViewLayout.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class SysConfig;
class ZAVOProfileHeadView;
class ZAVOMyPersonalModuleView;

class ZAVOMyProfileViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kClientCode = "521";
    static constexpr int64_t kSongsBoardId = 11;

    ZAVOMyProfileViewController();

    // Whether the songs tile shows for a configuration's black list: only
    // an element that is exactly this client's code hides it.
    static bool showsSongs(const std::optional<std::string>& blackList);
    // The tools after a configuration request succeeded, for the
    // configuration then stored: none without one.
    static std::vector<ZAVOToolsActionSmallViewLayout::Info> toolsForConfiguration(const SysConfig* config);

    void refreshData();

    const std::shared_ptr<ui::ScrollView>& scrollView();
    const std::shared_ptr<ZAVOProfileHeadView>& headView();
    const std::shared_ptr<ZAVOMyPersonalModuleView>& moduleView();
    const std::shared_ptr<ui::View>& welfareView();
    const std::shared_ptr<ui::View>& moneyView();
    const std::shared_ptr<ui::View>& toolsView();
    const std::shared_ptr<ui::Button>& welfareButton() const { return m_welfareButton; }
    const ZAVOToolsActionSmallViewLayout* assetsLayout() const { return m_assetsLayout.get(); }
    const ZAVOToolsActionSmallViewLayout* toolsLayout() const { return m_toolsLayout.get(); }

    std::string className() const override { return "ZAVOMyProfileViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void reLayOutSubViews();
    void initassetsLayout();
    void initToolsLayout();
    void asynToolsLayourWithArray(const std::vector<ZAVOToolsActionSmallViewLayout::Info>& tiles);

    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ZAVOProfileHeadView> m_headView;
    std::shared_ptr<ZAVOMyPersonalModuleView> m_moduleView;
    std::shared_ptr<ui::View> m_welfareView;
    std::shared_ptr<ui::Button> m_welfareButton;
    std::shared_ptr<ui::View> m_moneyView;
    std::shared_ptr<ui::View> m_toolsView;
    std::unique_ptr<ZAVOToolsActionSmallViewLayout> m_assetsLayout;
    std::unique_ptr<ZAVOToolsActionSmallViewLayout> m_toolsLayout;
    platform::NotificationCenter::Token m_logoutObserver;
};
