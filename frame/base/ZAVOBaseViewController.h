#pragma once
// ZAVOBaseViewController: the base of every full screen. It gives each
// screen the same frame: the app's title bar (ZAVOTitleView, 20 points from
// the top) with a back button in place of the platform's navigation bar,
// the grey 244 page, the light status bar, the swipe from the left edge
// that goes back although the navigation bar is hidden, a reload when the
// network comes back, the page statistics under the title, the standard
// failure callback, and a few shared operations (guest check, floating
// shop-cart button, keyboard toolbar, two input checks, a one-second
// count-down).
//
// A screen that reloads from the service derives from
// ZAVOViewControllerProtocol (refresh); only such a screen hears
// "ZAVONetWorkChange", and reloads on every status but "UnReachable".
// Page statistics and the two router operations are named actions of the
// screen registry (frame/core/ZAVOFrameActions.h): page begin / end with
// the title under "title", the login and the shopping cart.
//
// A page whose first load failed shows the standard failure with "点击重试"
// in the area that stays empty (showLoadFailure), as well as the passing
// message; the retry, a pull (of the list, or of the failure itself) or a
// later load that comes hides it (hideLoadFailure). A page that has content
// keeps it and only says so.
//
// A page shown again (back from the page above, another tab) has every
// row its lists show draw itself again from its model (ZAVOBaseTableCell's
// refresh), so relative times ("12秒前发帖") and what the pages above
// changed are current.
//
// A page's results (the standard failure callback's message, showResult)
// are shown while the page is on top or closing (the page that appears
// then shows them); while another page covers it they are held, and shown
// when it is back on top, after a message then showing has had its time;
// a page that has left drops them.
//
// Screens are made with plain construction; the frame is built in
// viewDidLoad. Main thread only, except the count-down's ticks.
#include "frame/base/ZAVOBaseView.h"
#include "frame/base/ZAVOLoadFailureView.h"
#include "frame/base/ZAVOTitleView.h"
#include "frame/base/ZAVOViewControllerProtocol.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/gestures/GestureRecognizer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class ZAVOBaseViewController : public ui::ViewController, public ui::GestureRecognizerDelegate {
public:
    using ErrorBlock = ZAVOBaseView::ErrorBlock;

    static constexpr const char* kBackImageName = "返回";
    static constexpr const char* kShopCarImageName = "shopCar";
    static constexpr const char* kHideKeyboardImageName = "收缩键盘";
    static constexpr double kTitleViewTop = 20;
    static constexpr double kTitleViewHeight = 44;

    ZAVOBaseViewController();
    ~ZAVOBaseViewController() override;

    const std::shared_ptr<ZAVOTitleView>& titleView() const { return m_titleView; }
    void setTitleView(std::shared_ptr<ZAVOTitleView> titleView) { m_titleView = std::move(titleView); }
    // The error's description is this page's result (showResult); with
    // none (whatever the code) the HUD is dismissed while the page is on
    // top. A new callback on every read; it holds the page weakly.
    ErrorBlock errorBlock() const;
    // Shows a success, info or error message of this page: at once, held
    // for the page's return, or dropped (see above). A later result replaces
    // a held one. A loading form is shown only at once.
    void showResult(ui::HUDStyle style, const std::string& status);
    // The standard failure of a first load over `area` of `host` (the
    // page below its title bar by default), its "点击重试" running `retry`;
    // nothing for a cancelled load. Shown again, it is moved and told anew.
    // A pull of it retries too (unless it lies on a list with its own pull).
    void showLoadFailure(const std::optional<platform::Error>& error, std::function<void()> retry,
        std::optional<ui::Rect> area = std::nullopt, ui::View* host = nullptr);
    // A failed first load of what the page is about (a question, an
    // order): `text` as this page's passing message (without one, the
    // standard failure callback's), and the standard failure over `area`
    // (all below the title bar by default, so nothing of a page without its
    // object is shown or offered), whose retry shows the loading form and
    // runs `reload`. A cancelled load only takes the loading form away.
    void firstLoadFailed(const platform::Error& error, std::function<void()> reload, const std::string& text = {},
        std::optional<ui::Rect> area = std::nullopt, ui::View* host = nullptr);
    // A failed load of the page's object: with the object shown only the
    // standard failure callback's message, else firstLoadFailed.
    void objectLoadFailed(const platform::Error& error, bool objectShown, std::function<void()> reload);
    // The two callbacks of a call that loads the page's object, holding the
    // page weakly: an object that comes takes the loading form and the
    // failure away and goes to `came`; a failure, or a reply without the
    // object, is a failed first load whose retry runs `reload`.
    template <class Page, class Object>
    static std::pair<std::function<void(const std::shared_ptr<Object>&)>, std::function<void(const platform::Error&)>>
    objectLoad(const std::shared_ptr<Page>& page, void (Page::*reload)(), void (Page::*came)(std::shared_ptr<Object>))
    {
        std::weak_ptr<Page> weak = page;
        std::function<void(const platform::Error&)> failed = [weak, reload](const platform::Error& error) {
            if (auto self = weak.lock())
                self->firstLoadFailed(error, [weak, reload] {
                    if (auto again = weak.lock())
                        ((*again).*reload)();
                });
        };
        auto success = [weak, failed, came](const std::shared_ptr<Object>& object) {
            auto self = weak.lock();
            if (!self)
                return;
            if (!object) {
                failed(platform::Error(platform::Error::kURLErrorDomain, platform::Error::kCannotDecode));
                return;
            }
            self->objectCame();
            ((*self).*came)(object);
        };
        return { std::move(success), std::move(failed) };
    }
    void hideLoadFailure();
    // What a page whose object came leaves behind: the loading form and the
    // failure go.
    void objectCame();
    // Null before the first failure; hidden while none shows.
    const std::shared_ptr<ZAVOLoadFailureView>& loadFailureView() const { return m_loadFailureView; }
    bool isViewDidLoad() const { return m_isViewDidLoad; }
    void setIsViewDidLoad(bool value) { m_isViewDidLoad = value; }
    bool isFirstRefreshed() const { return m_isFirstRefreshed; }
    void setIsFirstRefreshed(bool value) { m_isFirstRefreshed = value; }
    // Loaded and not in a window; false for a view never loaded.
    bool isViewDidDisappear() const;

    // For a guest: asks the router for the login prompt and answers true
    // (the caller stops its action); else false.
    bool checkAndPromptIsGuestAccount();
    // The view's bounds below the title bar.
    ui::Rect getFullFrameWithoutTitleView();
    // A new floating shop-cart button on the view (every call makes one).
    std::shared_ptr<ui::Button> shopCarButton();
    // The shop-cart button of this screen, near the bottom edge when the
    // screen hides the bottom bar.
    void appendShopCarButton();
    // A toolbar for text inputs whose one button ends editing
    // (dismissKeyBoard).
    std::shared_ptr<ui::Toolbar> getInputAccessoryView();
    virtual void dismissKeyBoard() { endEditing(); }

    // Eleven ASCII digits beginning with 1.
    static bool checkPhoneNumber(const std::string& text);
    // A positive whole number without a leading zero.
    static bool checkPositiveNumber(const std::string& text);
    // Calls `residualBlock` on the main loop with the seconds part of the
    // count (seconds % 60) at once and then every second, counting down,
    // and a last time with 0: N + 1 calls for N below 60. The count-down
    // owns itself and runs to its end whatever becomes of the screen (the
    // callback should hold its screen weakly); the calls come in order.
    static void startTimerWithSecond(int seconds, std::function<void(int residual)> residualBlock);

    // The network-change hook: refreshes unless the status is "UnReachable".
    void netChangeed(const platform::Notification& notification);

    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }
    std::string className() const override { return "ZAVOBaseViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void reportPage(const char* action);
    void comeOnTop();
    bool showsOwnLoading() const;
    enum class ResultPlace { Now, Held, Dropped };
    ResultPlace resultPlace() const;
    bool isOnTop() const;
    void showHeldResult();

    std::shared_ptr<ZAVOTitleView> m_titleView;
    bool m_isViewDidLoad = false;
    bool m_isFirstRefreshed = false;
    bool m_hasAppeared = false;
    // The HUD's show count when this page's time on top began and ended.
    uint64_t m_hudShowsFrom = 0;
    uint64_t m_hudShowsUntil = 0;
    // A result that came while another page covered this one.
    std::optional<std::pair<ui::HUDStyle, std::string>> m_heldResult;
    std::shared_ptr<ZAVOLoadFailureView> m_loadFailureView;
};
