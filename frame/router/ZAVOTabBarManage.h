#pragma once
// ZAVOTabBarManage: builds and owns the app's main screen, a
// ZAVOUITabBarController with four tabs (首页, 值得买, 消息, 我), each screen
// in a navigation controller whose bar is hidden, and the centre compose
// button between the second and the third tab. It is the tab bar's
// delegate: a guest cannot open the message tab (the login prompt shows
// instead), and the router's top controller follows every tab change.
//
// The tab screens come from the screen registry by class name; only a tab
// whose screen nobody registered holds an empty base screen under the
// tab's title. Positions on the bar count the placeholder under the centre
// button: tab n is at position n below 2 and at n + 1 from 2 on.
//
// One shared instance, made on first use; building it makes the home tab's
// navigation controller the router's top controller. Main loop only.
#include "frame/router/ZAVOUITabBarController.h"
#include "platform/ui/navigation/NavigationController.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

class ZAVOTabBarManage : public ui::TabBarControllerDelegate, public std::enable_shared_from_this<ZAVOTabBarManage> {
public:
    struct Tab {
        const char* screen;
        const char* title;
        const char* image;
        const char* selectedImage;
    };
    static constexpr std::array<Tab, 4> kTabs { {
        { "ZAVOHomeViewController", "首页", "Home normal.png", "Home press.png" },
        { "ZAVOServiceViewController", "值得买", "Good normal.png", "Good press.png" },
        { "ZAVOMainMessageViewController", "消息", "Message normal.png", "Message press.png" },
        { "ZAVOMyProfileViewController", "我", "User normal.png", "User press.png" },
    } };
    static constexpr const char* kCenterImage = "+.png";
    static constexpr size_t kMessageTab = 2;

    static ZAVOTabBarManage& sharedInstance();
    // Whether the shared instance (and so the main tab bar) exists.
    static bool hasSharedInstance();
    // Tests: the next use builds a new tab bar.
    static void resetForTests();

    ZAVOTabBarManage();
    ~ZAVOTabBarManage() override;

    const std::shared_ptr<ZAVOUITabBarController>& mainViewController() const { return m_mainViewController; }
    const std::shared_ptr<ZAVOUITabBarController>& tabBarController() const { return m_tabBarController; }
    // The white strip 49 points high along the screen's bottom, made on
    // first read (the message screen's bar background).
    const std::shared_ptr<ui::View>& backView();

    // Builds the tab bar: screens, navigation controllers and items, the
    // delegate, home selected and made the router's top controller, the
    // centre button opening the compose chooser.
    std::shared_ptr<ZAVOUITabBarController> createMainViewController();
    // Selects tab `tab` (0 to 3) and makes its navigation controller the
    // router's top controller.
    void changeSelectIndex(size_t tab);
    // The badge of the message tab's item; none removes it.
    void setMessageBadgeCount(const std::optional<std::string>& count);
    // The bar position of tab number `tab`.
    static size_t positionOfTab(size_t tab) { return tab < 2 ? tab : tab + 1; }
    // The navigation controller of tab `tab`.
    std::shared_ptr<ui::NavigationController> navigationControllerOfTab(size_t tab) const;

    bool shouldSelectViewController(ui::TabBarController& tab, ui::ViewController& vc) override;
    void didSelectViewController(ui::TabBarController& tab, ui::ViewController& vc) override;

private:
    std::shared_ptr<ZAVOUITabBarController> m_mainViewController;
    std::shared_ptr<ZAVOUITabBarController> m_tabBarController;
    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ui::ViewController> m_messageScreen;
};
