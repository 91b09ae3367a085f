#pragma once
// ZAVOLaunchGuideViewController: the first screen of a first launch (until
// the user logs in, registers or chooses a life stage): four full-screen
// pictures to swipe through, the page dots, and two buttons that stay over
// every page: "立即登录" opens the login screen, "随便逛逛" the life-stage
// chooser, each presented in a navigation controller of its own with the
// bar hidden. Those screens are made through the screen registry
// ("ZAVOLoginViewController", "ZAVOMotherStatusViewController"); when one
// is not registered the tap only logs and the guide stays.
//
// The pieces are made on first use; viewDidLoad adds the pictures to the
// pager, then the pager, the dots and the two buttons, in that order.
// Main loop only.
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/lists/ScrollView.h"

#include <memory>
#include <string>
#include <vector>

class ZAVOLaunchGuideViewController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    static constexpr const char* kLoginScreen = "ZAVOLoginViewController";
    static constexpr const char* kLifeStageScreen = "ZAVOMotherStatusViewController";
    // The pager holds four pages whatever the number of pictures.
    static constexpr int kPageCount = 4;

    ZAVOLaunchGuideViewController();
    ~ZAVOLaunchGuideViewController() override;

    const std::vector<std::string>& pictureNameArray();
    // Start-up: the first picture's pixels are decoded on a worker while
    // the app goes on launching, so that the first frame does not wait for
    // all of it. The guide then draws that same (cached) image.
    static void decodeFirstPictureAhead();
    const std::shared_ptr<ui::ScrollView>& scrollView();
    const std::shared_ptr<ui::PageControl>& pageControl();
    const std::shared_ptr<ui::Button>& leftButton();
    const std::shared_ptr<ui::Button>& rightButton();

    // One image view per picture name, side by side in the pager.
    void addPicture();
    void leftButtonOnClick();
    void rightButtonOnClick();

    // The dots follow the pager.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    std::string className() const override { return "ZAVOLaunchGuideViewController"; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ZAVOLaunchGuideViewController> self();
    std::shared_ptr<ui::Button> makeButton(const std::string& title, const ui::Color& titleColor,
        const ui::Color& highlightedTitleColor, const ui::Color& background, const ui::Color& highlightedBackground);
    void presentInNavigation(const std::string& screenName);

    std::vector<std::string> m_pictureNameArray;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ui::PageControl> m_pageControl;
    std::shared_ptr<ui::Button> m_leftButton;
    std::shared_ptr<ui::Button> m_rightButton;
};
