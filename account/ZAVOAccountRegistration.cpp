#include "account/ZAVOAccountRegistration.h"

#include "account/lists/ZAVOAccounQuestionReplyViewController.h"
#include "account/lists/ZAVOAccountQuestionViewController.h"
#include "account/lists/ZAVOAccountTopicReplyViewController.h"
#include "account/lists/ZAVOAccountTopicsViewController.h"
#include "account/lists/ZAVOCollectViewController.h"
#include "account/lists/ZAVOFollowListViewController.h"
#include "account/login/ZAVOBindPhoneViewController.h"
#include "account/login/ZAVOLoginViewController.h"
#include "account/login/ZAVOMobieRegistViewController.h"
#include "account/login/ZAVOModifyPasswordViewController.h"
#include "account/profile/ZAVOAccountAction.h"
#include "account/profile/ZAVOAccountCell.h"
#include "account/profile/ZAVOAccountProfileViewController.h"
#include "account/profile/ZAVOMyProfileViewController.h"
#include "account/profile/ZAVOReportViewController.h"
#include "account/rank/ZAVOBaseRankTableView.h"
#include "account/rank/ZAVOMedalListViewController.h"
#include "account/rank/ZAVOOtherRankTableView.h"
#include "account/rank/ZAVORankViewController.h"
#include "account/rank/ZAVOSubRankViewController.h"
#include "account/settings/ZAVOPersonalDataViewController.h"
#include "account/settings/ZAVOSettingViewController.h"
#include "account/social/ZAVOShareViewController.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "platform/foundation/SplitList.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Screen.h"
#include "service/account/Account.h"

#include <limits>

namespace {

// A uid from a route or the command line: 1 or more within 32 bits, else 0
// (nothing is asked for).
int32_t routeUid(const ZAVOScreenArguments& arguments)
{
    auto uid = arguments.integer(ZAVOArgumentKeys::kUid);
    if (!uid || *uid < 1 || *uid > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(*uid);
}

// The user a page shows: from the router an account; from the command line
// a uid (and an optional nickname): the stored account, else one made for
// the page and never saved.
std::shared_ptr<Account> routeAccount(const ZAVOScreenArguments& arguments)
{
    auto account = arguments.object<Account>(ZAVOArgumentKeys::kAccount);
    if (account)
        return account;
    int32_t uid = routeUid(arguments);
    if (uid < 1)
        return nullptr;
    account = Account::account(uid);
    if (!account) {
        account = platform::store::Context::defaultContext().insert<Account>();
        account->setUid(uid);
        if (auto nickname = arguments.text("nickname"))
            account->setNickname(*nickname);
    }
    return account;
}

// The segment titles of a rank page: a list from the router, or titles
// joined by "," from the command line; absent, the router's titles for
// that name.
std::vector<std::string> rankTitles(const ZAVOScreenArguments& arguments, const std::string& rankName)
{
    if (auto titles = arguments.any<std::vector<std::string>>(ZAVOArgumentKeys::kRankTableArray))
        return *titles;
    std::vector<std::string> titles;
    if (auto joined = arguments.text(ZAVOArgumentKeys::kRankTableArray)) {
        for (std::string_view title : platform::splitList(*joined, ','))
            titles.emplace_back(title);
        return titles;
    }
    if (rankName == "金币排行榜")
        return { "昨日排行榜", "总排行榜" };
    if (rankName == "回答排行榜" || rankName == "被采纳排行榜")
        return { "今日排行榜", "总排行榜" };
    return titles;
}

template<class Table>
void registerRankTable(ZAVOScreenRegistry& registry, const char* name)
{
    registry.registerView(name, [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        auto frame = arguments.any<ui::Rect>(ZAVOArgumentKeys::kFrame).value_or(ui::Screen::main().bounds());
        auto type = arguments.integer(ZAVOArgumentKeys::kAccountType).value_or(0);
        return ui::View::make<Table>(frame, static_cast<int16_t>(type >= 0 && type <= 32767 ? type : 0));
    });
}

template<class Page>
void registerUserPage(ZAVOScreenRegistry& registry, const char* name)
{
    registry.registerScreen(name, [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        auto page = ui::ViewController::make<Page>();
        page->setAccount(routeAccount(arguments));
        return page;
    });
}

// A user page whose title names the user: a uid the store does not hold (a
// link, a fresh install) has the user's profile fetched, and the page takes
// the fetched account once it came.
template<class Page>
void registerNamedUserPage(ZAVOScreenRegistry& registry, const char* name)
{
    registry.registerScreen(name, [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        auto page = ui::ViewController::make<Page>();
        int32_t uid = routeUid(arguments);
        bool unknown = !arguments.has(ZAVOArgumentKeys::kAccount) && uid > 0 && !Account::account(uid);
        page->setAccount(routeAccount(arguments));
        if (unknown) {
            std::weak_ptr<Page> weak = page;
            Account::retrieveProfileWithUid(uid,
                [weak, uid](const Account::Ptr& account) {
                    if (auto self = weak.lock(); self && account && account->uid() == uid)
                        self->setAccount(account);
                },
                {});
        }
        return page;
    });
}

} // namespace

void ZAVOAccountRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    registry.registerScreen("ZAVOMobieRegistViewController",
        [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> { return ui::ViewController::make<ZAVOMobieRegistViewController>(); });
    registry.registerScreen("ZAVOModifyPasswordViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        auto page = ui::ViewController::make<ZAVOModifyPasswordViewController>();
        page->setPhoneNumber(arguments.text(ZAVOArgumentKeys::kPhoneNumber).value_or(""));
        return page;
    });
    // From the command line the block is absent: the order binding then
    // only closes the page.
    registry.registerScreen("ZAVOBindPhoneViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        auto page = ui::ViewController::make<ZAVOBindPhoneViewController>();
        page->setBindType(static_cast<int16_t>(arguments.integer(ZAVOArgumentKeys::kBindType).value_or(0)));
        if (auto block = arguments.any<ZAVOBindPhoneViewController::ReturnNewPhoneNumberBlock>("returnNewPhoneNumberBlock"))
            page->setReturnNewPhoneNumberBlock(*block);
        return page;
    });
    registry.registerScreen("ZAVOLoginViewController",
        [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> { return ui::ViewController::make<ZAVOLoginViewController>(); });
    ZAVOAccountAction::registerActions(registry);
    registry.registerScreen("ZAVOSettingViewController",
        [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> { return ui::ViewController::make<ZAVOSettingViewController>(); });
    registry.registerScreen("ZAVOPersonalDataViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        auto page = ui::ViewController::make<ZAVOPersonalDataViewController>();
        page->setShouldShowFinishButton(arguments.flag(ZAVOArgumentKeys::kShouldShowFinishButton).value_or(false));
        return page;
    });
    registry.registerScreen("ZAVOShareViewController",
        [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> { return ui::ViewController::make<ZAVOShareViewController>(); });
    registry.registerScreen("ZAVOAccountProfileViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        auto page = ui::ViewController::make<ZAVOAccountProfileViewController>();
        page->setUid(routeUid(arguments));
        page->setShowShop(arguments.flag(ZAVOArgumentKeys::kShowShop).value_or(false));
        return page;
    });
    // The "我" tab's screen.
    registry.registerScreen("ZAVOMyProfileViewController",
        [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> { return ui::ViewController::make<ZAVOMyProfileViewController>(); });
    // From the router an account; from the command line a uid: the stored
    // account, else one made for the page and never saved.
    registerNamedUserPage<ZAVOReportViewController>(registry, "ZAVOReportViewController");
    registerUserPage<ZAVOAccountQuestionViewController>(registry, "ZAVOAccountQuestionViewController");
    registerNamedUserPage<ZAVOAccountTopicsViewController>(registry, "ZAVOAccountTopicsViewController");
    registerUserPage<ZAVOAccounQuestionReplyViewController>(registry, "ZAVOAccounQuestionReplyViewController");
    registerNamedUserPage<ZAVOAccountTopicReplyViewController>(registry, "ZAVOAccountTopicReplyViewController");
    // The user row, from the command line on a plain page: the account of
    // "uid" (stored, else unsaved), filled at once.
    registry.registerView("ZAVOAccountCell", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        auto cell = std::make_shared<ZAVOAccountCell>();
        cell->setFrame({ 0, 0, 375, ZAVOAccountCell::kHeight });
        cell->setAccount(routeAccount(arguments));
        cell->refresh();
        return cell;
    });
    registry.registerScreen("ZAVOCollectViewController",
        [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> { return ui::ViewController::make<ZAVOCollectViewController>(); });
    // Without a usable uid the list is empty and nothing is sent.
    registry.registerScreen("ZAVOFollowListViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        auto page = ui::ViewController::make<ZAVOFollowListViewController>();
        page->setUid(routeUid(arguments));
        page->setFollowType(arguments.integer(ZAVOArgumentKeys::kFollowType).value_or(0) == 1 ? 1 : 0);
        return page;
    });
    registry.registerScreen("ZAVORankViewController",
        [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> { return ui::ViewController::make<ZAVORankViewController>(); });
    registry.registerScreen("ZAVOSubRankViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        auto page = ui::ViewController::make<ZAVOSubRankViewController>();
        page->setRankName(arguments.text(ZAVOArgumentKeys::kRankName).value_or(""));
        page->setRankTableArray(rankTitles(arguments, page->rankName()));
        return page;
    });
    registerRankTable<ZAVOBaseRankTableView>(registry, "ZAVOBaseRankTableView");
    registerRankTable<ZAVOOtherRankTableView>(registry, "ZAVOOtherRankTableView");
    // Without a usable uid nothing is sent and the head shows no figures.
    registry.registerScreen("ZAVOMedalListViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        auto page = ui::ViewController::make<ZAVOMedalListViewController>();
        auto uid = arguments.integer(ZAVOArgumentKeys::kUserUid);
        page->setUserUid(uid && *uid > 0 && *uid <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(*uid) : 0);
        return page;
    });
}
