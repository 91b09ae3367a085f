/*
 * Opens the app's screens by class name: a method packs its parameters into ZAVOScreenArguments,
 * and the screen registry makes the screen, so no screen's own header is needed here. The common
 * path is open(), which checks for a guest where asked, then pushes on or presents over one shared
 * navigation controller, m_topViewController. The login and search flows put their own navigation
 * controller in its place, so later pushes land in the flow in front; initTopViewController() sets
 * it back to the selected tab. Without a top controller, or when the registry makes nothing, these
 * calls end without opening a screen. Some views are not screens and are added straight to a view
 * or a window.
 */
#include "frame/router/ZAVOViewControllerTransManage.h"

#include "frame/base/ZAVOBaseViewController.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOJumpServeOrderViewProtocol.h"
#include "frame/router/ZAVOPromptLoginView.h"
#include "frame/router/ZAVOTabBarManage.h"
#include "frame/router/ZAVOUITabBarController.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/ZAVOselectItemView.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/account/Account.h"
#include "service/account/CurrentUser.h"
#include "service/community/Subject.h"
#include "service/community/TopicReply.h"
#include "service/knowledge/Article.h"
#include "service/questions/Answer.h"
#include "service/system/SysConfig.h"
#include "service/system/ViewPicture.h"

namespace {

using Opening = ZAVOViewControllerTransManage::Opening;

// Returns the pointer itself by reference, so that sharedPointer() can fill it and resetForTests()
// can empty it.
std::shared_ptr<ZAVOViewControllerTransManage>& sharedRouter()
{
    // Made first, so it outlives the screens and observers let go at exit.
    platform::NotificationCenter::defaultCenter();
    static std::shared_ptr<ZAVOViewControllerTransManage> router;
    return router;
}

ZAVOScreenRegistry& registry() { return ZAVOScreenRegistry::shared(); }

// Turns the account into the object type the arguments hold, so that the callers' brace lists need
// no cast. A null account is handed on as a null object.
platform::store::ObjectPtr object(const std::shared_ptr<Account>& account)
{
    return account;
}

// Adds the two optional strings to a copy of the arguments. A missing string leaves its key out,
// while a string that is present but empty is set, so a screen can tell the two apart. The city's
// key is a parameter because the screens read it under different names: the composers use
// kSameCityString, the board's question list kCityString.
ZAVOScreenArguments withCityAndDate(ZAVOScreenArguments arguments, const char* cityKey,
    const std::optional<std::string>& cityString, const std::optional<std::string>& dateString)
{
    if (cityString)
        arguments.set(cityKey, *cityString);
    if (dateString)
        arguments.set(ZAVOArgumentKeys::kDateString, *dateString);
    return arguments;
}

// The configured address with exactly one "/" between it and `path`.
std::string joined(const char* key, const std::string& path)
{
    // Slashes are trimmed on both sides of the seam only: "root//" and "/tools/7" give
    // "root/tools/7", and slashes further inside stay. An empty base leaves "/tools/7", without a
    // host.
    std::string base = platform::Configuration::shared().string(key);
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    std::string tail = path;
    while (!tail.empty() && tail.front() == '/')
        tail.erase(tail.begin());
    return base + "/" + tail;
}

} // namespace

ZAVOViewControllerTransManage& ZAVOViewControllerTransManage::sharedInstance()
{
    return *sharedPointer();
}

// Makes the router on first use, and as a shared_ptr: gotoLogin() and goToConsultantRankView()
// take weak_from_this(), which is empty for an object no shared_ptr owns, and their callbacks
// would then do nothing.
std::shared_ptr<ZAVOViewControllerTransManage> ZAVOViewControllerTransManage::sharedPointer()
{
    auto& router = sharedRouter();
    if (!router)
        router = std::make_shared<ZAVOViewControllerTransManage>();
    return router;
}

// The next use makes a new router without a top controller. Callbacks left over from the old one
// hold it weakly and do nothing once it is gone; a holder of sharedPointer() keeps it alive.
void ZAVOViewControllerTransManage::resetForTests()
{
    sharedRouter().reset();
}

ZAVOViewControllerTransManage::ZAVOViewControllerTransManage() = default;
ZAVOViewControllerTransManage::~ZAVOViewControllerTransManage() = default;

// The router shares ownership, so a flow's navigation controller lives at least until another
// takes its place. Null is accepted; open() then logs the request and opens nothing.
void ZAVOViewControllerTransManage::setTopViewController(std::shared_ptr<ui::NavigationController> controller)
{
    m_topViewController = std::move(controller);
}

// Leads the router back to the tab bar after a flow had taken its place. A selected controller
// that is not a navigation controller gives a null cast, and with it no top controller. The shared
// manager is made here if it does not exist yet.
void ZAVOViewControllerTransManage::initTopViewController()
{
    auto& tab = ZAVOTabBarManage::sharedInstance().mainViewController();
    setTopViewController(std::dynamic_pointer_cast<ui::NavigationController>(tab->selectedViewController()));
}

// True tells the caller to stop, and by then the login prompt has already been asked for. It is a
// question with a side effect, so call it only when an action is really about to start.
bool ZAVOViewControllerTransManage::stopsForGuest()
{
    if (!Account::isGuestAccount())
        return false;
    gotoLogin();
    return true;
}

void ZAVOViewControllerTransManage::gotoLogin()
{
    // The prompt runs its action later, when the user chooses to log in, and the router may be
    // gone by then. Until that moment the top controller stays as it was, so a dismissed prompt
    // leaves no trace in the router.
    std::weak_ptr<ZAVOViewControllerTransManage> weak = weak_from_this();
    ZAVOPromptLoginView::showWithActionBlock([weak] {
        if (auto self = weak.lock())
            self->presentLoginScreen();
    });
}

// Finds the host in two walks: up the parents from the top controller to the root, then along the
// presented controllers to the frontmost one. With a composer open over the home tab, the first
// walk ends at the tab bar controller and the second at the composer, and the login goes over the
// composer. Presenting from the tab's controller instead would meet one that already presents
// something.
void ZAVOViewControllerTransManage::presentLoginScreen()
{
    if (!m_topViewController)
        return;
    auto login = registry().makeScreen("ZAVOLoginViewController");
    if (!login)
        return;
    login->setHidesBottomBarWhenPushed(true);
    auto nav = ui::ViewController::make<ui::NavigationController>(login);
    nav->setNavigationBarHidden(true);
    // Over what is presented over the top controller (a composer whose
    // author's session ended asks for her login over her words).
    ui::ViewController* root = m_topViewController.get();
    while (root->parentViewController())
        root = root->parentViewController();
    // The walk up the parents uses raw pointers; from here on the host is owned, so it cannot
    // vanish while it presents the login.
    std::shared_ptr<ui::ViewController> host = root->weak_from_this().lock();
    // A controller on its way out is not a host: the login would leave the screen together with
    // it. The walk stops at the controller beneath.
    while (host && host->presentedViewController() && !host->presentedViewController()->isBeingDismissed())
        host = host->presentedViewController();
    if (!host)
        return;
    // The host differs from the root only if something was already presented. The mark on the
    // login's view lets other code tell this login from one opened over the plain tabs.
    if (host.get() != root)
        nav->view()->setAssociatedValue(ZAVOPromptLoginView::kLoginOverAScreenKey, true);
    host->presentViewController(nav, true);
    // The screens of the login flow push inside it until the login
    // screen closes (initTopViewController).
    setTopViewController(nav);
}

// Pops in whichever flow the router points at now: during a login that is the login's own stack,
// not the tab behind it.
void ZAVOViewControllerTransManage::currentNavigationPop()
{
    if (m_topViewController)
        m_topViewController->popViewController(true);
}

// The order of the checks matters: the guest is stopped first and the top controller looked up
// next, so no screen is made that could not be shown. A null result means nothing was opened; a
// caller that goes on to work with the screen has to test for it.
std::shared_ptr<ui::ViewController> ZAVOViewControllerTransManage::open(const std::string& screenName,
    const ZAVOScreenArguments& arguments, Opening opening, bool hidesBottomBar, bool guestCheck)
{
    if (guestCheck && stopsForGuest())
        return nullptr;
    // A copy, so the screen goes to the controller found here and that controller stays alive,
    // even if making the screen changes the router's top controller.
    auto top = m_topViewController;
    if (!top) {
        platform::log::info("router: no top controller to open {}", screenName);
        return nullptr;
    }
    auto screen = registry().makeScreen(screenName, arguments);
    if (!screen)
        return nullptr;
    // Set before the push, because the flag says what happens to the bar when the screen is
    // pushed.
    if (hidesBottomBar)
        screen->setHidesBottomBarWhenPushed(true);
    switch (opening) {
    case Opening::Push:
        top->pushViewController(screen, true);
        break;
    // The screen gets a stack of its own, but the router's top controller stays as it was. A
    // caller whose flow opens further screens through the router has to switch it, as the two
    // search methods do.
    case Opening::PresentNav: {
        auto nav = ui::ViewController::make<ui::NavigationController>(screen);
        nav->setNavigationBarHidden(true);
        top->presentViewController(nav, true);
        break;
    }
    case Opening::Present:
        top->presentViewController(screen, true);
        break;
    }
    return screen;
}

// The last screen on the current stack, or null without a top controller. PopSendViewWithBoardId()
// uses it to find the view to cover.
std::shared_ptr<ui::ViewController> ZAVOViewControllerTransManage::topScreen() const
{
    return m_topViewController ? m_topViewController->topViewController() : nullptr;
}

// This address and the one from secondWebHostAddress() differ only in the configuration key of the
// host. A leading slash in `path` makes no difference.
std::string ZAVOViewControllerTransManage::webSiteAddress(const std::string& path)
{
    return joined(kWebSiteRootKey, path);
}

std::string ZAVOViewControllerTransManage::secondWebHostAddress(const std::string& path)
{
    return joined(kSecondWebHostKey, path);
}

// --- questions ---------------------------------------------------------------

void ZAVOViewControllerTransManage::gotoAskViewController()
{
    open("ZAVOAskQuestionViewController", {}, Opening::Push, true);
}

void ZAVOViewControllerTransManage::goToQuestionDetailViewControllerWithQuestionId(const std::string& questionId,
    int64_t questionType)
{
    open("ZAVOQuestionDetailViewController", { { ZAVOArgumentKeys::kQuestionId, questionId }, { ZAVOArgumentKeys::kQuestionType, questionType } },
        Opening::Push, true);
}

// Leaves the type's key out instead of passing a default, so the screen can tell an unknown type
// from type 0.
void ZAVOViewControllerTransManage::goToQuestionDetailViewControllerWithQuestionId(const std::string& questionId)
{
    open("ZAVOQuestionDetailViewController", { { ZAVOArgumentKeys::kQuestionId, questionId } }, Opening::Push, true);
}

// Once the search is shown, its own navigation controller becomes the router's top controller.
// Without that, a result opened through the router would be pushed on the tab behind the search,
// out of sight.
void ZAVOViewControllerTransManage::gotoSearchQuestionController()
{
    if (auto screen = open("ZAVOSearchQuestionController", {}, Opening::PresentNav, false)) {
        // The screen hands out its navigation controller as a raw pointer, while the router needs
        // to share ownership; shared_from_this() recovers the owner.
        if (auto* nav = screen->navigationController())
            setTopViewController(std::static_pointer_cast<ui::NavigationController>(nav->shared_from_this()));
    }
}

void ZAVOViewControllerTransManage::gotoHomeSearchController()
{
    // The same hand-over as for the question search, and again only for a screen that was really
    // opened: on a null result the router keeps its old top controller.
    if (auto screen = open("ZAVOHomeSearchViewController", {}, Opening::PresentNav, false)) {
        if (auto* nav = screen->navigationController())
            setTopViewController(std::static_pointer_cast<ui::NavigationController>(nav->shared_from_this()));
    }
}

void ZAVOViewControllerTransManage::gotoAskDoctorViewController()
{
    open("ZAVOAskDoctorViewController", {}, Opening::Push, true);
}

// Replying needs an account, so a guest gets the prompt and no screen is made. The answer referred
// to is optional, and its key is set only when there is one.
void ZAVOViewControllerTransManage::gotoAnswerViewContrWithQuestionId(const std::string& questionId,
    const std::shared_ptr<Answer>& answer)
{
    ZAVOScreenArguments arguments { { ZAVOArgumentKeys::kQuestionId, questionId } };
    if (answer)
        arguments.set(ZAVOArgumentKeys::kReferAnswer, platform::store::ObjectPtr(answer));
    open("ZAVOReplyViewController", arguments, Opening::Present, false, true);
}

void ZAVOViewControllerTransManage::goToAccountQuestion(const std::shared_ptr<Account>& account)
{
    open("ZAVOAccountQuestionViewController", { { ZAVOArgumentKeys::kAccount, object(account) } }, Opening::Push, false);
}

void ZAVOViewControllerTransManage::goToAccountReplyQuestion(const std::shared_ptr<Account>& account)
{
    // The registry finds screens by this text, so the spelling here must match the one used at
    // registration. A name that matches none opens nothing.
    open("ZAVOAccounQuestionReplyViewController", { { ZAVOArgumentKeys::kAccount, object(account) } }, Opening::Push, false);
}

void ZAVOViewControllerTransManage::goToAskGuideViewControllerWithQuestionInfo(const std::optional<platform::Json>& questionInfo)
{
    ZAVOScreenArguments arguments;
    if (questionInfo)
        arguments.setAny(ZAVOArgumentKeys::kQuestionInfo, *questionInfo);
    open("ZAVOAskGuideViewController", arguments, Opening::PresentNav, false);
}

// Pushes on the navigation controller of `vc`, not on the router's top controller. So it also
// works in a flow the router does not point at, such as the guide that
// goToAskGuideViewControllerWithQuestionInfo() presents. Without a controller, or with one outside
// a stack, it returns before a screen is made.
void ZAVOViewControllerTransManage::gotoPutQuestionViewControllerWithQuestionType(int16_t questionType,
    int64_t coinsNubmer, ui::ViewController* vc, const std::optional<platform::Json>& questionInfo)
{
    auto* nav = vc ? vc->navigationController() : nullptr;
    if (!nav)
        return;
    // Widened to 64 bits, the integer type that the question detail screen's call also stores
    // under this key.
    ZAVOScreenArguments arguments { { ZAVOArgumentKeys::kQuestionType, int64_t(questionType) }, { ZAVOArgumentKeys::kCoinsNubmer, coinsNubmer } };
    if (questionInfo)
        arguments.setAny(ZAVOArgumentKeys::kQuestionInfo, *questionInfo);
    if (auto screen = registry().makeScreen("ZAVOputQuestionViewController", arguments))
        nav->pushViewController(screen, true);
}

// --- community ---------------------------------------------------------------

void ZAVOViewControllerTransManage::gotoMyboardViewController()
{
    open("ZAVOMyZAVOBoardViewController", {}, Opening::Push, true);
}

void ZAVOViewControllerTransManage::gotoBoardListViewController()
{
    open("ZAVOZAVOBoardsViewController", {}, Opening::Push, true);
}

void ZAVOViewControllerTransManage::gotoBoardWithBoardId(int64_t boardId)
{
    // Two boards are not topic lists: 11 opens the music screen, which gets the id, and 1 opens
    // the screen for asking a question, which does not. Any other number, such as 5, goes to the
    // topic list without a range check.
    if (boardId == 11)
        goToZAVOMusicViewControllerWithBoardId(11);
    else if (boardId == 1)
        gotoAskViewController();
    else
        open("ZAVOBoardTopicListViewController", { { ZAVOArgumentKeys::kBoardId, boardId } }, Opening::Push, true);
}

void ZAVOViewControllerTransManage::goToTopicDetailViewControllerWithTopicId(const std::string& topicId, int64_t topicType)
{
    open("ZAVOTopicDetailViewController", { { ZAVOArgumentKeys::kTopicId, topicId }, { ZAVOArgumentKeys::kTopicType, topicType } }, Opening::Push, true);
}

void ZAVOViewControllerTransManage::goToTopicReplyViewControllerWithTopicId(const std::string& topicId,
    const platform::store::ObjectPtr& topicReply)
{
    ZAVOScreenArguments arguments { { ZAVOArgumentKeys::kTopicId, topicId } };
    if (topicReply)
        arguments.set(ZAVOArgumentKeys::kReferTopicReply, topicReply);
    open("ZAVOTopicReplyViewController", arguments, Opening::Present, true, true);
}

void ZAVOViewControllerTransManage::goToAccountTopic(const std::shared_ptr<Account>& account)
{
    open("ZAVOAccountTopicsViewController", { { ZAVOArgumentKeys::kAccount, object(account) } }, Opening::Push, false);
}

void ZAVOViewControllerTransManage::goTOAccountReplyTopic(const std::shared_ptr<Account>& account)
{
    open("ZAVOAccountTopicReplyViewController", { { ZAVOArgumentKeys::kAccount, object(account) } }, Opening::Push, false);
}

// The two composers are presented over the top controller without a stack of their own, and only
// for a user who is logged in. They take the same arguments; only the screen's name differs.
void ZAVOViewControllerTransManage::gotoSendTopiceViewControllerWithBoardId(int64_t boardId,
    const std::optional<std::string>& cityString, const std::optional<std::string>& dateString)
{
    open("ZAVOSendTopicViewController", withCityAndDate({ { ZAVOArgumentKeys::kBoardId, boardId } }, ZAVOArgumentKeys::kSameCityString, cityString, dateString),
        Opening::Present, false, true);
}

void ZAVOViewControllerTransManage::gotoSendVideoTopiceViewControllerWithBoardId(int64_t boardId,
    const std::optional<std::string>& cityString, const std::optional<std::string>& dateString)
{
    open("ZAVOSendVideoTopicViewController",
        withCityAndDate({ { ZAVOArgumentKeys::kBoardId, boardId } }, ZAVOArgumentKeys::kSameCityString, cityString, dateString), Opening::Present, false, true);
}

void ZAVOViewControllerTransManage::gotoSubjectDetailListViewControllerWithSubject(const std::shared_ptr<Subject>& subject)
{
    open("ZAVOSubjectDetailViewController", { { ZAVOArgumentKeys::kSubject, platform::store::ObjectPtr(subject) } }, Opening::Push, true);
}

// Takes the same values as the composers, but hands the city on under kCityString and pushes the
// screen on the current stack.
void ZAVOViewControllerTransManage::gotoBoardQuestionViewControllerWithBoardId(int64_t boardId,
    const std::optional<std::string>& cityString, const std::optional<std::string>& dateString)
{
    open("ZAVOBoardQuestionViewController", withCityAndDate({ { ZAVOArgumentKeys::kBoardId, boardId } }, ZAVOArgumentKeys::kCityString, cityString, dateString),
        Opening::Push, true);
}

// The chooser is a view laid over another view, not a presented screen, so the router's top
// controller does not change and there is nothing to pop. The guest check comes first here too,
// before anything is looked up or made.
void ZAVOViewControllerTransManage::PopSendViewWithBoardId(int64_t boardId, const std::optional<std::string>& cityString,
    const std::optional<std::string>& dateString, uint64_t fromType, std::function<void()> removeBlock)
{
    if (stopsForGuest())
        return;
    // Where it goes is known before it is made, so nothing is made in vain.
    ui::View* host = nullptr;
    // 0 covers the whole tab bar controller, bar included, as the centre button needs. Any other
    // value covers only the view of the screen on top of the current stack, and without such a
    // screen nothing is shown.
    if (fromType == 0) {
        host = ZAVOTabBarManage::sharedInstance().mainViewController()->view().get();
    } else if (auto screen = topScreen()) {
        host = screen->view().get();
    }
    if (!host)
        return;
    ZAVOScreenArguments arguments = withCityAndDate({ { ZAVOArgumentKeys::kFromType, int64_t(fromType) }, { ZAVOArgumentKeys::kBoardId, boardId } },
        "cityString", cityString, dateString);
    // An empty function is left out, because calling an empty std::function throws. The chooser
    // can take the key's presence to mean that there is something to call.
    if (removeBlock)
        arguments.setAny(ZAVOArgumentKeys::kRemoveBlock, std::move(removeBlock));
    if (auto chooser = registry().makeView("ZAVOSendView", arguments))
        host->addSubview(chooser);
}

void ZAVOViewControllerTransManage::goToMasterView()
{
    pushBaseScreen("ZAVOMasterTableView", {}, "禾禾达人");
}

// Wraps one registered view in a plain base screen with a title, for lists that have no screen
// class of their own. If the registry makes no such view, the screen is still pushed, with its
// title and an empty body. Null comes back only when there is no top controller.
std::shared_ptr<ui::ViewController> ZAVOViewControllerTransManage::pushBaseScreen(const std::string& viewName,
    const ZAVOScreenArguments& arguments, const std::string& title)
{
    auto top = m_topViewController;
    if (!top)
        return nullptr;
    auto screen = ui::ViewController::make<ZAVOBaseViewController>();
    // The list and the title are put in before the push, so the view has to exist now and cannot
    // wait until it is first shown.
    screen->loadViewIfNeeded();
    // Leaves the top 64 points to the title: on a screen 667 points high the list is 603 high.
    ui::Rect frame { 0, 64, ZAVOScreen::width(), ZAVOScreen::height() - 64 };
    // The caller's arguments are const, hence the copy. The frame goes along so the view can be
    // laid out while it is made; it is set once more afterwards, whatever the maker did with it.
    ZAVOScreenArguments listArguments = arguments;
    listArguments.setAny(ZAVOArgumentKeys::kFrame, frame);
    if (auto list = registry().makeView(viewName, listArguments)) {
        list->setFrame(frame);
        screen->view()->addSubview(list);
    }
    screen->titleView()->setTitle(title);
    top->pushViewController(screen, true);
    return screen;
}

// --- accounts ----------------------------------------------------------------

void ZAVOViewControllerTransManage::gotoMobileRegisterViewController()
{
    open("ZAVOMobieRegistViewController", {}, Opening::Push, true);
}

void ZAVOViewControllerTransManage::gotoModifyPasswordViewControllerWithMobile(const std::string& phoneNumber)
{
    open("ZAVOModifyPasswordViewController", { { ZAVOArgumentKeys::kPhoneNumber, phoneNumber } }, Opening::Push, true);
}

void ZAVOViewControllerTransManage::gotoShareViewController()
{
    open("ZAVOShareViewController", {}, Opening::Push, true);
}

void ZAVOViewControllerTransManage::gotoMotherStatusViewController()
{
    open("ZAVOMotherStatusViewController", {}, Opening::PresentNav, true);
}

void ZAVOViewControllerTransManage::goToProfileViewControllerWithAccountUid(int64_t uid, bool showShop)
{
    open("ZAVOAccountProfileViewController", { { ZAVOArgumentKeys::kUid, uid }, { ZAVOArgumentKeys::kShowShop, showShop } }, Opening::Push, true);
}

void ZAVOViewControllerTransManage::goTOLevelRule()
{
    gotoWebViewControllerWithUrl(webSiteAddress("index.php?m=Mobile&a=level"), std::string("等级规则"));
}

void ZAVOViewControllerTransManage::goTOmedalViewController(int64_t uid)
{
    open("ZAVOMedalListViewController", { { ZAVOArgumentKeys::kUserUid, uid } }, Opening::Push, false);
}

void ZAVOViewControllerTransManage::goToAccountFollowViewController(int64_t uid)
{
    open("ZAVOFollowListViewController", { { ZAVOArgumentKeys::kUid, uid }, { ZAVOArgumentKeys::kFollowType, int64_t(0) } }, Opening::Push, true);
}

// The same screen as for followed accounts; kFollowType alone tells the lists apart, 0 for those
// followed and 1 for the fans.
void ZAVOViewControllerTransManage::goToAccountFansViewController(int64_t uid)
{
    open("ZAVOFollowListViewController", { { ZAVOArgumentKeys::kUid, uid }, { ZAVOArgumentKeys::kFollowType, int64_t(1) } }, Opening::Push, true);
}

void ZAVOViewControllerTransManage::goToPersonalDataViewControllerShowFinishButton(bool showFinishButton)
{
    open("ZAVOPersonalDataViewController", { { ZAVOArgumentKeys::kShouldShowFinishButton, showFinishButton } }, Opening::Push, true);
}

void ZAVOViewControllerTransManage::goToSettingViewController()
{
    open("ZAVOSettingViewController", {}, Opening::Push, true);
}

void ZAVOViewControllerTransManage::goToReportViewController(const std::shared_ptr<Account>& account)
{
    open("ZAVOReportViewController", { { ZAVOArgumentKeys::kAccount, object(account) } }, Opening::Present, true);
}

void ZAVOViewControllerTransManage::goToRankViewController()
{
    open("ZAVORankViewController", {}, Opening::Push, true);
}

void ZAVOViewControllerTransManage::goToConsultantRankView()
{
    auto screen = pushBaseScreen("ZAVOBaseRankTableView", { { ZAVOArgumentKeys::kAccountType, int64_t(9) } }, "宝妈顾问团");
    // The screen comes back as a general controller, and the button sits in the base screen's
    // title bar. The cast also covers a null screen, when there was no top controller to push on.
    auto* base = dynamic_cast<ZAVOBaseViewController*>(screen.get());
    if (!base)
        return;
    auto& rules = base->titleView()->rightButton();
    rules->setTitle("顾问团规则");
    rules->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(12));
    // A strong pointer here would close a ring: the router owns the top controller, which owns the
    // screen, its button, the action and so the router again. Held weakly, the router can go, and
    // a later tap does nothing.
    std::weak_ptr<ZAVOViewControllerTransManage> weak = weak_from_this();
    rules->addAction([weak](ui::Control&) {
        if (auto self = weak.lock())
            self->gotoWebViewControllerWithUrl(secondWebHostAddress("index.php?m=Mobile&a=counsellor"), std::string("顾问团规则"));
    }, ui::ControlEvent::TouchUpInside);
}

// Opens one screen with two ranking tables. The order of the two names is kept in the array, so
// the recent ranking comes before the overall one.
void ZAVOViewControllerTransManage::pushSubRank(const std::string& rankName, const std::string& first, const std::string& second)
{
    ZAVOScreenArguments arguments { { ZAVOArgumentKeys::kRankName, rankName } };
    arguments.setAny(ZAVOArgumentKeys::kRankTableArray, std::vector<std::string> { first, second });
    open("ZAVOSubRankViewController", arguments, Opening::Push, false);
}

void ZAVOViewControllerTransManage::goToGoldRankView()
{
    // The recent table is yesterday's here, while the answer and accepted rankings begin with
    // today's.
    pushSubRank("金币排行榜", "昨日排行榜", "总排行榜");
}

void ZAVOViewControllerTransManage::goToAnswerRankView()
{
    pushSubRank("回答排行榜", "今日排行榜", "总排行榜");
}

void ZAVOViewControllerTransManage::goToTodayReplyTopicRankView()
{
    // This ranking has a single table, so it is wrapped in a base screen and does not use the
    // two-table screen of pushSubRank().
    pushBaseScreen("ZAVOOtherRankTableView", { { ZAVOArgumentKeys::kAccountType, int64_t(6) } }, "今日回帖榜");
}

void ZAVOViewControllerTransManage::goToAcceptedRankView()
{
    pushSubRank("被采纳排行榜", "今日排行榜", "总排行榜");
}

void ZAVOViewControllerTransManage::goToCollectViewController()
{
    // The last flag turns on the guest check in open(): a guest sees the login prompt, and the
    // screen is never made.
    open("ZAVOCollectViewController", {}, Opening::Push, true, true);
}

// --- coins -------------------------------------------------------------------

void ZAVOViewControllerTransManage::goToBindAliPayForCoinsViewController()
{
    open("ZAVOBindAliPayForCoinsViewController", {}, Opening::Push, true);
}

void ZAVOViewControllerTransManage::goToChangeCoinsViewController()
{
    open("ZAVOChangeCoinsViewController", {}, Opening::Push, true);
}

void ZAVOViewControllerTransManage::goToCashCoinsViewController()
{
    open("ZAVOCashCoinsViewController", {}, Opening::Push, true);
}

void ZAVOViewControllerTransManage::gotoMyZavCoinsViewController()
{
    open("ZAVOMyZACoinsViewController", {}, Opening::Push, true, true);
}

void ZAVOViewControllerTransManage::goToWelfareViewController()
{
    open("ZAVOWelfareViewController", {}, Opening::Push, true, true);
}

void ZAVOViewControllerTransManage::goToGoldMissionViewController()
{
    open("ZAVOGoldMissionViewController", {}, Opening::Push, true, true);
}

void ZAVOViewControllerTransManage::goToGoldCoinMarketViewController()
{
    open("ZAVOGoldMarketViewController", {}, Opening::Push, true, true);
}

void ZAVOViewControllerTransManage::goToReceiveAddressViewController(std::any giftArray)
{
    // The gifts arrive as std::any and go on unopened: the router does not know their type, so the
    // caller and the screen have to agree on it.
    ZAVOScreenArguments arguments;
    arguments.set(ZAVOArgumentKeys::kGiftArray, std::move(giftArray));
    open("ZAVOReceiveAddressViewController", arguments, Opening::Push, true);
}

// --- messages ----------------------------------------------------------------

void ZAVOViewControllerTransManage::goToMessageCenterViewController(const ui::IndexPath& selectIndexpath)
{
    ZAVOScreenArguments arguments;
    arguments.setAny(ZAVOArgumentKeys::kSelectIndexpath, selectIndexpath);
    // Her messages: a guest (her session ended while 消息 showed) is asked
    // to log in, as on the way to the tab.
    open("ZAVOMessageCenterViewController", arguments, Opening::Push, true, true);
}

void ZAVOViewControllerTransManage::goToMainMessageViewController()
{
    // The same screen class also fills the message tab, where there is nothing to go back to.
    // Pushed on a stack it needs a way back, hence the flag.
    open("ZAVOMainMessageViewController", { { ZAVOArgumentKeys::kShowBackButton, true } }, Opening::Push, false);
}

// --- knowledge ---------------------------------------------------------------

void ZAVOViewControllerTransManage::goToKnowledgeViewController()
{
    open("ZAVOKnowLedgeViewController", {}, Opening::Push, true);
}

void ZAVOViewControllerTransManage::goToArticleDetailViewController(const std::shared_ptr<Article>& article)
{
    ZAVOScreenArguments arguments { { ZAVOArgumentKeys::kTitle, std::string("知识详情") }, { ZAVOArgumentKeys::kArticle, platform::store::ObjectPtr(article) } };
    // The address is read from the article, so a null article must skip this line. The screen then
    // still opens, with its title but without the address key.
    if (article)
        arguments.set(ZAVOArgumentKeys::kUrl, article->url());
    open("ZAVOArticleDetailViewController", arguments, Opening::Push, true);
}

void ZAVOViewControllerTransManage::goToKnowledgeCatalogViewController()
{
    open("ZAVOKnowLedgeCataLogViewController", {}, Opening::Push, true);
}

void ZAVOViewControllerTransManage::gotoTipsListViewControllerWithTipsGroup(const platform::Json& tipsGroup)
{
    ZAVOScreenArguments arguments;
    arguments.setAny(ZAVOArgumentKeys::kTipsGroup, tipsGroup);
    open("ZAVOTipsListWithTipsGroupViewController", arguments, Opening::Push, true);
}

void ZAVOViewControllerTransManage::goToToolsViewController()
{
    // The uid becomes the last part of the path, so 42 gives "tools/42" under the site's root. It
    // is read at each opening, so a change of account shows in the next address.
    std::string uid = currentUidText();
    open("ZAVOToolsViewController", { { ZAVOArgumentKeys::kUrl, webSiteAddress("tools/" + uid) }, { ZAVOArgumentKeys::kTitle, std::string("小工具") } },
        Opening::Present, false);
}

// --- music -------------------------------------------------------------------

void ZAVOViewControllerTransManage::goToZAVOMusicViewControllerWithBoardId(int64_t boardId)
{
    open("ZAVOMusicViewController", { { ZAVOArgumentKeys::kBoardId, boardId } }, Opening::Push, true);
}

void ZAVOViewControllerTransManage::gotoMusicListControllerWithTopic(const platform::store::ObjectPtr& topicMusic, bool beginPlay)
{
    open("ZAVOMusicListViewController", { { ZAVOArgumentKeys::kTopicMusic, topicMusic }, { ZAVOArgumentKeys::kBeginPlay, beginPlay } }, Opening::Push, false);
}

void ZAVOViewControllerTransManage::gotoLocalMusicListControllerBeginPlay(bool beginPlay)
{
    open("ZAVOLocalMusicViewController", { { ZAVOArgumentKeys::kBeginPlay, beginPlay } }, Opening::Push, false);
}

// --- shop --------------------------------------------------------------------

void ZAVOViewControllerTransManage::goToOrderListViewController()
{
    open("ZAVOMineOrderListViewController", {}, Opening::Push, true, true);
}

void ZAVOViewControllerTransManage::goToServeOrderPayedList()
{
    // The result is null when a guest was sent to the login prompt or nothing could be opened;
    // there is no list to switch then.
    auto screen = open("ZAVOMineOrderListViewController", {}, Opening::Push, true, true);
    if (!screen)
        return;
    // On the paid service orders from its first frame: a jump half a second
    // later would first show the rebate orders, as if the payment were one.
    screen->loadViewIfNeeded();
    // Asked through the protocol, so the router needs no header of the order screen. A screen that
    // does not offer the jump stays on the list it starts with.
    if (auto* list = dynamic_cast<ZAVOJumpServeOrderViewProtocol*>(screen.get()))
        list->jumpServeOrderView();
}

void ZAVOViewControllerTransManage::goToShopOrderDetailViewControllerWithShopOrderId(const std::string& shopOrderId)
{
    open("ZAVOShopOrderDetailViewController", { { ZAVOArgumentKeys::kShopOrderId, shopOrderId } }, Opening::Push, true);
}

void ZAVOViewControllerTransManage::goToHomeMarketViewController()
{
    open("ZAVOMarketHomeViewController", {}, Opening::Push, true);
}

void ZAVOViewControllerTransManage::goTOCateItemSearchViewControllerWithKeyWords(const std::string& keyWords)
{
    open("ZAVOCateItemSearchViewController", { { ZAVOArgumentKeys::kKeyword, keyWords } }, Opening::Push, true);
}

void ZAVOViewControllerTransManage::goToMapForLocationViewControllerWithInitAnnotation(std::any annotation)
{
    // As with the gifts, the annotation passes through as std::any, and its type is a matter
    // between the caller and the map screen.
    ZAVOScreenArguments arguments;
    arguments.set(ZAVOArgumentKeys::kFirstAnnotation, std::move(annotation));
    open("ZAVOMapForLocationViewController", arguments, Opening::Push, true);
}

// --- shared views ------------------------------------------------------------

namespace {

// Kept outside the router object, so the source can be set before the router exists and stays in
// force after resetForTests().
ZAVOViewControllerTransManage::WindowSource& appWindowSource()
{
    static ZAVOViewControllerTransManage::WindowSource source;
    return source;
}

} // namespace

// Replaces the earlier source. An empty function clears it, and the advertisement then uses the
// key window.
void ZAVOViewControllerTransManage::setAppWindowSource(WindowSource source) { appWindowSource() = std::move(source); }

// Takes the window from the source if one is set, and falls back to the key window when there is
// no source or it returns null. While m_advertisementWithheld is set nothing is made at all, so a
// withheld advertisement is not shown later by itself.
void ZAVOViewControllerTransManage::showAdvertisement()
{
    if (m_advertisementWithheld)
        return;
    std::shared_ptr<ui::Window> window;
    if (auto& source = appWindowSource())
        window = source();
    if (!window)
        window = ui::Window::keyWindow();
    if (!window)
        return;
    ZAVOScreenArguments arguments;
    arguments.setAny(ZAVOArgumentKeys::kFrame, window->bounds());
    auto ad = registry().makeView("ZAVOAdView", arguments);
    if (!ad)
        return;
    // The maker received the same bounds as an argument; setting them again makes the view fill
    // the window even if the maker ignored them.
    ad->setFrame(window->bounds());
    // The view is added inside the block, so that the change itself is what dissolves: from the
    // window without the advertisement to the window with it, over 0.75 seconds. The block refers
    // to local variables and therefore has to run before this method returns.
    ui::Animator::transition(window, 0.75, ui::AnimationTransition::CrossDissolve, [&] { window->addSubview(ad); });
}

// Puts a selection sheet in the key window itself, not on the router's stack, so it needs no top
// controller and leaves the current one alone. Without a key window the call ends at once, and
// `selectBlock` is never called.
void ZAVOViewControllerTransManage::showSelectItemViewWithItemInfoArray(
    const std::vector<std::shared_ptr<ZAVOItemInfo>>& itemInfoArray, const selectInfoSettingInfor& settingInfo,
    const std::string& selectTitle, std::function<void(const std::vector<int64_t>&)> selectBlock)
{
    auto window = ui::Window::keyWindow();
    if (!window)
        return;
    ZAVOScreenArguments arguments { { ZAVOArgumentKeys::kSelectTitle, selectTitle } };
    // The vector is handed over with shared pointers in it, so the sheet works on the caller's own
    // item objects, not on copies of them.
    arguments.setAny(ZAVOArgumentKeys::kItemArray, itemInfoArray);
    arguments.setAny(ZAVOArgumentKeys::kSettingInfo, settingInfo);
    // Stored under the callback type the sheet itself declares, and only if there is a callback,
    // so the sheet can go by the key's presence.
    if (selectBlock)
        arguments.setAny(ZAVOArgumentKeys::kSureBlock, ZAVOselectItemView::SureBlock(std::move(selectBlock)));
    // Below the window's overlays: a message shown just before (a session
    // the service ended) stays readable over the sheet.
    if (auto sheet = registry().makeView("ZAVOselectItemView", arguments))
        window->addContentView(sheet);
}
