#include "home/ZAVOHomeViewController.h"

#include "frame/core/ZAVONotifications.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/widgets/ZAVOCustomAlert.h"
#include "frame/widgets/ZAVOItemInfo.h"
#include "home/ZAVOHomeTableView.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "service/account/Account.h"
#include "service/account/Follows.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/community/RecommendUser.h"
#include "service/community/Talent.h"
#include "service/home/Feed.h"
#include "service/media/Attachment.h"
#include "service/system/SysConfig.h"
#include "service/system/WelcomePicture.h"

#include <algorithm>

namespace {

ZAVOViewControllerTransManage& router() { return ZAVOViewControllerTransManage::sharedInstance(); }

// The advertisement step runs for the first home page of the process.
bool& advertisementStepTaken()
{
    static bool taken = false;
    return taken;
}

int64_t talentUid(const RecommendUser& row)
{
    if (auto talent = row.talent(); talent && talent->uid() >= 1)
        return talent->uid();
    if (auto user = row.user(); user && user->uid() >= 1)
        return user->uid();
    return 0;
}

// A talent row the current user may be offered: not herself, not someone
// she already follows.
bool offerable(const RecommendUser& row, int64_t me)
{
    const int64_t uid = talentUid(row);
    if (uid >= 1 && uid == me)
        return false;
    if (uid >= 1 && me >= 1) {
        auto follow = platform::store::Context::defaultContext().findFirst<Follows>(platform::store::key("toUid") == uid);
        if (follow && follow->status() >= 1)
            return false;
    }
    return true;
}

// The users (by uid, the guest too) who were offered the talents on this
// device; kept in the settings so a restart, a login or a logout does not
// offer them again.
std::vector<int64_t> offeredUids()
{
    std::vector<int64_t> out;
    const platform::Json stored = platform::UserDefaults::standard().objectForKey(ZAVOHomeViewController::kTalentOfferedKey);
    if (stored.is_array())
        for (const auto& value : stored)
            if (value.is_number_integer())
                out.push_back(value.get<int64_t>());
    return out;
}

bool wasOffered(int64_t uid)
{
    auto offered = offeredUids();
    return std::find(offered.begin(), offered.end(), uid) != offered.end();
}

// This phone's guest is one user through the registration that gives her
// another uid: offered as the provisional guest, she was offered.
bool offeredBefore(int64_t uid)
{
    return wasOffered(uid) || (Account::isGuestAccount() && wasOffered(Account::kGuestUid));
}

void rememberOffered(int64_t uid)
{
    auto offered = offeredUids();
    if (std::find(offered.begin(), offered.end(), uid) != offered.end())
        return;
    offered.push_back(uid);
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(ZAVOHomeViewController::kTalentOfferedKey, platform::Json(offered));
    defaults.synchronize();
}

} // namespace

ZAVOHomeViewController::ZAVOHomeViewController() = default;
ZAVOHomeViewController::~ZAVOHomeViewController() = default;

void ZAVOHomeViewController::resetAdvertisementForTests() { advertisementStepTaken() = false; }

const std::shared_ptr<ZAVOHomeTableView>& ZAVOHomeViewController::tableView()
{
    if (!m_tableView) {
        m_tableView = ui::View::make<ZAVOHomeTableView>(getFullFrameWithoutTitleView());
        m_tableView->setCellSelectBlock([](const std::shared_ptr<Feed>& feed) {
            if (feed)
                openFeed(*feed);
        });
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        m_tableView->setContentShownBlock([weak] {
            if (auto self = std::static_pointer_cast<ZAVOHomeViewController>(weak.lock()))
                self->feedShown();
        });
        m_tableView->setFeedLoadedBlock([weak] {
            if (auto self = std::static_pointer_cast<ZAVOHomeViewController>(weak.lock()))
                self->feedLoaded();
        });
        m_tableView->refreshWithShowLoading(true);
    }
    return m_tableView;
}

const std::shared_ptr<ui::Button>& ZAVOHomeViewController::searchButon()
{
    if (!m_searchButon) {
        m_searchButon = ui::Button::buttonWithType(ui::ButtonType::Custom);
        m_searchButon->setFrame({ ui::Screen::main().bounds().width() - 65, 0, 60, 44 });
        m_searchButon->setBackgroundColor(ui::Color::clear());
        m_searchButon->setImage(ui::Image::imageNamed("搜索"));
        m_searchButon->removeAllActions();
        m_searchButon->addAction([](ui::Control&) { router().gotoHomeSearchController(); }, ui::ControlEvent::TouchUpInside);
    }
    return m_searchButon;
}

void ZAVOHomeViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();

    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto on = [weak](void (ZAVOHomeViewController::*handler)()) {
        return [weak, handler](const platform::Notification&) {
            if (auto self = std::static_pointer_cast<ZAVOHomeViewController>(weak.lock()))
                ((*self).*handler)();
        };
    };
    auto& center = platform::NotificationCenter::defaultCenter();
    m_observers.push_back(center.observe(ZAVONotifications::kUserLogInFinish, on(&ZAVOHomeViewController::loginChangeNotifacation)));
    m_observers.push_back(center.observe(ZAVONotifications::kUserLogOutFinish, on(&ZAVOHomeViewController::loginChangeNotifacation)));
    m_observers.push_back(center.observe(ZAVONotifications::kUserStatueChange, on(&ZAVOHomeViewController::accountStatueChangeNotification)));
    m_observers.push_back(
        center.observe(Account::kAccountsReplacedNotification, on(&ZAVOHomeViewController::accountsReplacedNotification)));
    // Her new post heads the feed: the feed asks again when it shows next.
    m_observers.push_back(center.observe(ZAVONotifications::kSendTopicFinishNotify, [weak](const platform::Notification&) {
        if (auto self = std::static_pointer_cast<ZAVOHomeViewController>(weak.lock()))
            self->m_postSent = true;
    }));

    titleView()->setTitle(kTitle);
    // The picture runs on from the title bar into the header below it.
    if (auto& background = titleView()->backGroundImgView()) {
        background->setHeight(129);
        background->setImage(ui::Image::imageNamed("首页头部背景"));
    }
    if (auto& back = titleView()->leftButton()) {
        back->setHidden(true);
        back->setEnabled(false);
    }
    titleView()->addSubview(searchButon());
    view()->addSubview(tableView());

    showAdvertisement();
}

void ZAVOHomeViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    titleView()->setTitle(kShownTitle);
    m_isDisAppeared = false;
    if (m_postSent) {
        m_postSent = false;
        // Her post heads the feed: she sees it from its top, wherever she
        // had scrolled (the new first page is shorter than the rows she
        // had paged through).
        auto& table = *tableView()->tableview();
        table.setContentOffset(table.minimumContentOffset());
        tableView()->refreshWithShowLoading(false);
    }
    alertRecommendUser();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::DispatchQueue::main().after(kAdvertisementWindow, [weak] {
        if (auto self = std::static_pointer_cast<ZAVOHomeViewController>(weak.lock()))
            self->m_isShowAdv = false;
    });
}

void ZAVOHomeViewController::viewWillDisappear(bool animated)
{
    ZAVOBaseViewController::viewWillDisappear(animated);
    // Leaving counts from its start: talents that come while a page slides
    // in over this one (the first setup after a registration) or a screen
    // covers it (the login) wait for her return.
    m_isDisAppeared = true;
}

void ZAVOHomeViewController::viewDidDisappear(bool animated)
{
    ZAVOBaseViewController::viewDidDisappear(animated);
    m_isDisAppeared = true;
}

void ZAVOHomeViewController::refresh()
{
    if (m_tableView)
        m_tableView->refreshWithShowLoading(false);
}

void ZAVOHomeViewController::openFeed(const Feed& feed)
{
    switch (feed.feedType()) {
    case Feed::kQuestion:
        router().goToQuestionDetailViewControllerWithQuestionId(feed.referId());
        break;
    case Feed::kTopic:
        router().goToTopicDetailViewControllerWithTopicId(feed.referId(), 5);
        break;
    case Feed::kSubject:
        if (auto subject = feed.FeedConvertToSubject())
            router().gotoSubjectDetailListViewControllerWithSubject(subject);
        break;
    case Feed::kLink:
        if (platform::Url(feed.redirectUrl()).isWebAddress())
            router().gotoWebViewControllerWithUrl(feed.redirectUrl(), std::nullopt);
        else
            platform::log::info("home feed: a link entry without a web address opens nothing");
        break;
    default:
        break;
    }
}

void ZAVOHomeViewController::showAdvertisement()
{
    if (advertisementStepTaken())
        return;
    advertisementStepTaken() = true;
    auto& context = platform::store::Context::defaultContext();
    if (auto picture = context.findFirst<WelcomePicture>()) {
        if (picture->endDate() && *picture->endDate() < platform::Date::now()) {
            context.truncate<WelcomePicture>();
            context.save();
        } else {
            bool stored = false;
            for (const auto& attachment : picture->attachments())
                stored = stored || (attachment && attachment->image());
            if (stored) {
                router().showAdvertisement();
                m_isShowAdv = true;
            }
        }
    }
    ZAVONetWorkManage::sharedInstance().updateAd();
}

void ZAVOHomeViewController::alertRecommendUser()
{
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    SysConfig::retrieveSysConfigSuccess(
        [weak] {
            auto self = std::static_pointer_cast<ZAVOHomeViewController>(weak.lock());
            if (!self)
                return;
            auto config = SysConfig::sysConfig();
            auto me = Account::me();
            const int64_t uid = me ? me->uid() : 0;
            if (self->m_isShowAdv || !config || !config->showTanlent() || self->m_isDisAppeared || self->m_preuid == uid
                || offeredBefore(uid))
                return;
            self->m_preuid = uid;
            const Offer offer { uid, Account::isGuestAccount() };
            RecommendUser::retrieveRecommendUserForHomeWithSuccess(
                [weak, offer](const std::vector<RecommendUser::Ptr>& fetched) {
                    auto page = std::static_pointer_cast<ZAVOHomeViewController>(weak.lock());
                    if (!page)
                        return;
                    // Nobody is offered herself nor someone she follows.
                    std::vector<RecommendUser::Ptr> users;
                    for (const auto& row : fetched)
                        if (row && offerable(*row, offer.uid))
                            users.push_back(row);
                    page->m_recommentUserArray = users;
                    if (users.empty())
                        return;
                    // The sheet comes over the home page only: one that went
                    // away meanwhile (a tap on another tab) asks again when
                    // it shows again.
                    if (page->m_isDisAppeared) {
                        page->m_preuid = 0;
                        return;
                    }
                    // Nor before the page's own content has shown: a sheet
                    // over a blank page would take the next tap.
                    page->m_pendingOffer = offer;
                    page->offerWhenHome();
                },
                [weak](const platform::Error&) {
                    if (auto page = std::static_pointer_cast<ZAVOHomeViewController>(weak.lock())) {
                        // Not offered: this user is asked for again.
                        page->m_preuid = 0;
                        page->talentsNotHad();
                    }
                });
        },
        [weak](const platform::Error&) {
            if (auto page = std::static_pointer_cast<ZAVOHomeViewController>(weak.lock()))
                page->talentsNotHad();
        });
}

void ZAVOHomeViewController::talentsNotHad() { m_askAgainWhenFeedLoads = true; }

void ZAVOHomeViewController::feedLoaded()
{
    if (std::exchange(m_askAgainWhenFeedLoads, false) && !m_isDisAppeared)
        alertRecommendUser();
}

bool ZAVOHomeViewController::stillFor(const Offer& offer)
{
    auto me = Account::me();
    // This phone's guest stays herself through the registration that gives
    // her another uid.
    return (me ? me->uid() : 0) == offer.uid || (offer.guest && Account::isGuestAccount());
}

void ZAVOHomeViewController::feedShown() { offerWhenHome(); }

void ZAVOHomeViewController::offerWhenHome()
{
    if (!m_pendingOffer)
        return;
    if (m_isDisAppeared || !stillFor(*m_pendingOffer)) {
        // Asked again when the page shows again.
        m_pendingOffer.reset();
        m_preuid = 0;
        return;
    }
    if (!tableView()->contentShown())
        return;
    // Two asks may cross a guest's registration (one under each uid): the
    // answer that comes second finds her offered already.
    if (auto me = Account::me(); offeredBefore(me ? me->uid() : 0)) {
        m_pendingOffer.reset();
        return;
    }
    const Offer offer = *m_pendingOffer;
    m_pendingOffer.reset();
    offerTalents(offer);
}

void ZAVOHomeViewController::offerTalents(const Offer& offer)
{
    const auto& users = m_recommentUserArray;
    ZAVOItemInfo::Objects objects(users.begin(), users.end());
    auto tiles = ZAVOItemInfo::GetItemArrayFromObjArry(objects);
    if (!tiles)
        return;
    selectInfoSettingInfor settings;
    settings.closeOnViewTap = false;
    settings.defaultSelectAll = true;
    settings.singleSelect = false;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    router().showSelectItemViewWithItemInfoArray(*tiles, settings, kTalentTitle,
        [weak](const std::vector<int64_t>& chosen) {
            if (auto chooser = std::static_pointer_cast<ZAVOHomeViewController>(weak.lock()))
                chooser->talentsChosen(chosen);
        });
    // Offered once: the switch stays off for this run, and this user is not
    // offered the talents again on this device.
    if (auto shown = SysConfig::sysConfig())
        shown->setShowTanlent(false);
    rememberOffered(offer.uid);
    // A guest registered meanwhile is offered them under her new uid too.
    if (auto me = Account::me(); me && me->uid() != offer.uid && stillFor(offer)) {
        rememberOffered(me->uid());
        m_preuid = me->uid();
    }
}

std::string ZAVOHomeViewController::talentUids(const std::vector<std::shared_ptr<RecommendUser>>& rows,
    const std::vector<int64_t>& chosen)
{
    std::string text;
    for (int64_t index : chosen) {
        if (index < 0 || size_t(index) >= rows.size() || !rows[size_t(index)])
            continue;
        const int64_t uid = talentUid(*rows[size_t(index)]);
        if (uid < 1)
            continue;
        text += std::to_string(uid) + ",";
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

void ZAVOHomeViewController::talentsChosen(const std::vector<int64_t>& chosen)
{
    if (chosen.empty())
        return;
    m_uids = talentUids(m_recommentUserArray, chosen);
    if (checkAndPromptIsGuestAccount())
        return;
    attentionUsers();
}

void ZAVOHomeViewController::attentionUsers()
{
    if (m_uids.empty())
        return;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    Account::attentionUsersWithUsersUids(m_uids,
        [weak] {
            auto self = std::static_pointer_cast<ZAVOHomeViewController>(weak.lock());
            if (!self)
                return;
            self->m_uids.clear();
            platform::DispatchQueue::main().after(kFollowedDelay, [] {
                ZAVOCustomAlert::showCustomtitle("", kFollowedMessage, 2, "", std::nullopt, kFollowedDuration, nullptr, nullptr);
            });
        },
        [weak](const platform::Error& error) {
            auto self = std::static_pointer_cast<ZAVOHomeViewController>(weak.lock());
            if (!self)
                return;
            self->m_uids.clear();
            // The chosen talents are dropped: say so unless the user cancelled.
            if (error.isCancelled())
                return;
            std::string message = error.localizedDescription();
            HUDZAVOAddition::showResult(ui::HUDStyle::Error, message.empty() ? kNetworkFailure : message);
        });
}

void ZAVOHomeViewController::loginChangeNotifacation()
{
    // The card first, so that the feed's refresh finds its fetch under way.
    tableView()->refreshHeadInfo();
    tableView()->refreshWithShowLoading(false);
    attentionUsers();
}

void ZAVOHomeViewController::accountStatueChangeNotification() { tableView()->refreshHeadInfo(); }

void ZAVOHomeViewController::accountsReplacedNotification() { tableView()->refreshWithShowLoading(false); }
