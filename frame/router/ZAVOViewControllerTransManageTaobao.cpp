// The router's Taobao goods and cart routes.
#include "frame/router/ZAVOViewControllerTransManage.h"

#include "frame/core/ZAVOSystemSettingRead.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/account/Account.h"
#include "service/shop/CateItem.h"
#include "service/shop/ZAVOTAEManager.h"

namespace {

using Router = ZAVOViewControllerTransManage;
using platform::sdk::TaeSDK;

// An alert button that stores the flag's new value, then runs `block`.
std::shared_ptr<ui::AlertAction> flagAction(const char* title, const char* key, int64_t value, std::function<void()> block)
{
    // The flag is stored and synchronized before `block` runs, so whatever the block opens already
    // sees the new value. An empty `block` still stores the flag. `key` is captured as a bare
    // pointer and has to outlive the alert; the callers pass the router's own constants.
    return ui::AlertAction::make(title, ui::AlertActionStyle::Default, [key, value, block](ui::AlertAction&) {
        auto& defaults = platform::UserDefaults::standard();
        defaults.setInteger(key, value);
        defaults.synchronize();
        if (block)
            block();
    });
}

// After every trade step that succeeded the Taobao user is bound to the
// account.
void bindTaobaoUser()
{
    Account::bindTaobaoUserInfoSuccess(nullptr, nullptr);
}

Router::TradeSuccess afterTrade(Router::TradeSuccess success)
{
    // The bind is started before the caller's callback, and an empty `success` skips just the
    // callback, not the bind.
    return [success = std::move(success)](const TaeSDK::TradeResult& result) {
        bindTaobaoUser();
        if (success)
            success(result);
    };
}

// A trade page that did not open (or was closed at once) is told: without
// it the user's tap on the goods or the cart does nothing visible.
Router::TradeFailure toldFailure(Router::TradeFailure failure)
{
    // The message goes up first and does not depend on the caller: routes called with a null
    // `failure` still tell the user.
    return [failure = std::move(failure)](const platform::Error& error) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, Router::kTradeFailureText);
        if (failure)
            failure(error);
    };
}

// A goods page: the goods' title on the settings, the sub-controller flag
// set for the shop tab.
TaeSDK::Screen goodsScreen(const CateItem& item)
{
    // `settings` is a copy, so the goods' title stays with this one screen. The cart and page
    // routes read `taeSetting()` afresh and get the standing title.
    auto settings = ZAVOTAEManager::taeSetting();
    settings.title = item.title();
    // Building the screen has this side effect on the stored settings, so call this just when the
    // page is really about to open.
    ZAVOSystemSettingRead::setGotoSubController(true);
    TaeSDK::Screen screen;
    screen.itemId = item.tbItemId();
    screen.itemType = item.itemType();
    screen.title = settings.title;
    screen.params = ZAVOTAEManager::taeParamsDic();
    return screen;
}

} // namespace

void ZAVOViewControllerTransManage::goToShopCarViewController()
{
    // This check comes before the flag is read, so a guest gets no cart whatever the flag holds.
    if (stopsForGuest())
        return;
    // 0 shows the notice first, -1 (stored by 不再提示) opens the cart at once, and another value such
    // as 3 does nothing at all.
    int64_t flag = platform::UserDefaults::standard().integerForKey(kShopCarPromptFlag);
    if (flag == 0) {
        // The alert's buttons keep the block, so it holds the router weakly; if the router is gone
        // by the time of the tap, the cart is not opened.
        std::weak_ptr<Router> weak = weak_from_this();
        showShopCarForTaoBaoAlertView([weak] {
            if (auto self = weak.lock())
                self->gotoShopCar();
        });
    } else if (flag == -1) {
        gotoShopCar();
    }
}

void ZAVOViewControllerTransManage::showShopCarForTaoBaoAlertView(std::function<void()> block)
{
    // Without a controller to present on, the block is dropped rather than run, so the cart stays
    // closed too.
    if (!m_topViewController)
        return;
    auto alert = ui::AlertController::alertControllerWithTitle(std::string("禾禾育儿温馨提示"),
        std::string("禾禾育儿内打开的宝贝详情加入购物车，这里才会显示哦～"), ui::AlertControllerStyle::Alert);
    // Both buttons go on to the cart. They differ in what they store: -1 silences the notice, 0
    // brings it back next time.
    alert->addAction(flagAction("不再提示", kShopCarPromptFlag, -1, block));
    alert->addAction(flagAction("知道了", kShopCarPromptFlag, 0, block));
    m_topViewController->presentViewController(alert, true);
}

void ZAVOViewControllerTransManage::checkAccountLoginForTaobaoTAEDetail(const std::shared_ptr<CateItem>& item,
    TradeSuccess success, TradeFailure failure)
{
    if (!item)
        return;
    // A signed-in user skips the offer, and the stored flag is not even read.
    if (!Account::isGuestAccount()) {
        showItemCateItemDetail(item, std::move(success), std::move(failure));
        return;
    }
    // Same coding as the cart's flag: 0 asks, -1 goes straight to the goods, and another value
    // opens nothing and calls neither callback.
    int64_t flag = platform::UserDefaults::standard().integerForKey(kTaobaoLoginFlag);
    if (flag == 0) {
        std::weak_ptr<Router> weak = weak_from_this();
        // The callbacks are copied, not moved, because two alert buttons each hold a copy of this
        // block.
        showLoginForTaoBaoAlertView([weak, item, success, failure] {
            if (auto self = weak.lock())
                self->showItemCateItemDetail(item, success, failure);
        });
    } else if (flag == -1) {
        showItemCateItemDetail(item, std::move(success), std::move(failure));
    }
}

void ZAVOViewControllerTransManage::showLoginForTaoBaoAlertView(std::function<void()> block)
{
    if (!m_topViewController)
        return;
    auto alert = ui::AlertController::alertControllerWithTitle(std::string("登录禾禾育儿"),
        std::string("登录禾禾育儿帐号，所购买的商品的金币返利会返到禾禾育儿帐号内，所获得的金币就可以到金币商城兑换商品了."),
        ui::AlertControllerStyle::Alert);
    // These two buttons open the goods without a login; the one added below neither stores the
    // flag nor runs `block`, so after it the goods do not open and the offer is due again for a
    // guest.
    alert->addAction(flagAction("不再提示", kTaobaoLoginFlag, -1, block));
    alert->addAction(flagAction("以后再说", kTaobaoLoginFlag, 0, block));
    std::weak_ptr<Router> weak = weak_from_this();
    // The offer is her login prompt: its 立刻登录 opens the login screen
    // itself, never a second prompt asking the same.
    alert->addAction(ui::AlertAction::make("立刻登录", ui::AlertActionStyle::Default, [weak](ui::AlertAction&) {
        if (auto self = weak.lock())
            self->presentLoginScreen();
    }));
    m_topViewController->presentViewController(alert, true);
}

void ZAVOViewControllerTransManage::showItemCateItemDetail(const std::shared_ptr<CateItem>& item, TradeSuccess success,
    TradeFailure failure)
{
    if (!item)
        return;
    // The mark on the goods picks the page: 0 opens the plain item page, a nonzero value the one
    // that carries a partner id.
    if (item->isTk() != 0)
        showTaoKeCateItemDetail(item, std::move(success), std::move(failure));
    else
        showTaobaoCateItemDetail(item, std::move(success), std::move(failure));
}

void ZAVOViewControllerTransManage::gotoShopCar()
{
    ZAVOSystemSettingRead::setGotoSubController(true);
    TaeSDK::Screen screen;
    screen.title = ZAVOTAEManager::taeSetting().title;
    // The cart has no caller to report to, so a trade just binds the user, and a failure shows the
    // message and then logs.
    TaeSDK::sharedInstance().showCart(screen, [](const TaeSDK::TradeResult&) { bindTaobaoUser(); },
        toldFailure([](const platform::Error&) { platform::log::info("打开购物车失败"); }));
}

void ZAVOViewControllerTransManage::showTaobaoCateItemDetail(const std::shared_ptr<CateItem>& item,
    TradeSuccess success, TradeFailure failure)
{
    if (!item)
        return;
    TaeSDK::Screen screen = goodsScreen(*item);
    TaeSDK::sharedInstance().showItemDetail(screen, afterTrade(std::move(success)), toldFailure(std::move(failure)));
}

void ZAVOViewControllerTransManage::showTaoKeCateItemDetail(const std::shared_ptr<CateItem>& item,
    TradeSuccess success, TradeFailure failure)
{
    if (!item)
        return;
    auto taoKeParams = ZAVOTAEManager::taoKeParams();
    // The partner id comes from the goods themselves and replaces the one in the local parameters
    // before it reaches the screen.
    taoKeParams.pid = item->taobaoPid();
    TaeSDK::Screen screen = goodsScreen(*item);
    screen.taokePid = taoKeParams.pid;
    TaeSDK::sharedInstance().showTaoKeItemDetail(screen, afterTrade(std::move(success)), toldFailure(std::move(failure)));
}

void ZAVOViewControllerTransManage::showCateItemPage(const std::string& pageUrl, TradeSuccess success,
    TradeFailure failure)
{
    // This screen is not built by `goodsScreen`, so the sub-controller flag keeps its value and no
    // item id or extra parameters are sent.
    TaeSDK::Screen screen;
    screen.pageUrl = pageUrl;
    screen.title = ZAVOTAEManager::taeSetting().title;
    TaeSDK::sharedInstance().showPage(screen, afterTrade(std::move(success)), toldFailure(std::move(failure)));
}
