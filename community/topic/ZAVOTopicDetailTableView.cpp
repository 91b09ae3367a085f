#include "community/topic/ZAVOTopicDetailTableView.h"

#include "community/compose/ZAVOTopicReplyViewController.h"
#include "community/topic/ZAVOTopicDetailHeadView.h"
#include "frame/base/ZAVOListSupport.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOReceivedReplyCell.h"
#include "frame/widgets/ZAVOShareView.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/WXApi.h"
#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/TextField.h"
#include "service/community/Topic.h"
#include "service/account/Account.h"
#include "service/community/TopicReply.h"
#include "service/social/ZAVOQQHTTPClient.h"
#include "service/social/ZAVOShareLinks.h"

#include <algorithm>
#include <climits>
#include <cstdio>

using platform::store::FetchedResultsController;
using platform::store::FetchRequest;
using platform::store::SortDescriptor;
using platform::store::key;

namespace {

// The step-back check runs this long after a jumped page came.
constexpr double kPageCheckDelay = 0.01;

void presentOnTop(const std::shared_ptr<ui::AlertController>& alert)
{
    if (auto& top = ZAVOViewControllerTransManage::sharedInstance().topViewController())
        top->presentViewController(alert, true);
}

} // namespace

std::shared_ptr<ZAVOTopicDetailTableView> ZAVOTopicDetailTableView::make(ui::Rect frame, std::shared_ptr<Topic> topic)
{
    auto list = ui::View::make<ZAVOTopicDetailTableView>(frame, std::move(topic));
    list->setUp();
    return list;
}

ZAVOTopicDetailTableView::ZAVOTopicDetailTableView(ui::Rect frame, std::shared_ptr<Topic> topic)
    : ZAVOBaseViewWithTableView(frame)
    , m_topic(std::move(topic))
{
    registerCellClass<ZAVOReceivedReplyCell>(kCellIdentifier);
    tableview()->registerCell(kCellIdentifier,
        [] { return std::make_shared<ZAVOReceivedReplyCell>(ui::TableViewCellStyle::Default, kCellIdentifier); });
}

ZAVOTopicDetailTableView::~ZAVOTopicDetailTableView()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_headerView) {
        m_headerView->removeFromSuperview();
        m_headerView->relaseReusorce();
        m_headerView.reset();
    }
}

void ZAVOTopicDetailTableView::setUp()
{
    if (m_topic) {
        m_headerView = ZAVOTopicDetailHeadView::make(m_topic);
        tableview()->setTableHeaderView(m_headerView);
    }
    setCurrPage(1);
    m_choicePage = 1;
    initfetchedResultsController();
    // Removed in the destructor.
    platform::NotificationCenter::defaultCenter().addObserver(this, ZAVOTopicReplyViewController::kFinishNotification,
        [this](const platform::Notification&) { replyFinishNotification(); });
}

// ---- pages ----

int64_t ZAVOTopicDetailTableView::totalPageForCount(int64_t commentCount)
{
    if (commentCount <= 0)
        return 0;
    return commentCount / kPageSize + (commentCount % kPageSize != 0 ? 1 : 0);
}

int64_t ZAVOTopicDetailTableView::integerValueOfText(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int digit = text[i] - '0';
        if (value > (INT64_MAX - digit) / 10)
            return negative ? INT64_MIN : INT64_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

std::string ZAVOTopicDetailTableView::pageMessage(int64_t currPage, int64_t totalPage)
{
    char text[96];
    std::snprintf(text, sizeof text, "当前第%lld页 共%lld页", static_cast<long long>(currPage),
        static_cast<long long>(totalPage));
    return text;
}

platform::store::Predicate ZAVOTopicDetailTableView::shownReplies() const
{
    std::string topicId = m_topic ? m_topic->topicId() : std::string();
    // Only replies the service has numbered: one written here keeps seqId 0
    // until the service accepts it.
    return key("topicId") == topicId && key("isTypeReplyDetail") == true && key("seqId") != 0 && key("seqId") != nullptr;
}

void ZAVOTopicDetailTableView::initfetchedResultsController()
{
    FetchedResultsController::deleteCacheWithName({});
    auto predicate = shownReplies();
    auto request = FetchRequest::of<TopicReply>(std::move(predicate), { SortDescriptor("postTime", true) }, kPageSize);
    request.fetchBatchSize = kPageSize;
    auto controller = std::make_shared<FetchedResultsController>(std::move(request),
        platform::store::Context::defaultContext(), std::string(), kCacheName);
    setFetchedResultsController(controller);
    controller->performFetch();
}

void ZAVOTopicDetailTableView::refresh()
{
    if (!m_topic)
        return;
    auto weak = weakSelf();
    auto done = pagingRefreshSuccessBlock();
    TopicReply::retrieveWithTopic(m_topic, 1,
        [weak, done] {
            auto* self = static_cast<ZAVOTopicDetailTableView*>(weak.get());
            if (!self)
                return;
            self->m_totalPage = totalPageForCount(self->m_topic->commentCount());
            self->m_choicePage = 1;
            self->setCurrPage(1);
            done();
        },
        refreshFailureBlock());
}

void ZAVOTopicDetailTableView::retrieveMore()
{
    if (!m_topic)
        return;
    TopicReply::retrieveMoreWithTopic(m_topic, m_topic->lastUpdatedPostSeqId(), retrieveMoreSuccessBlock(),
        retrieveMoreFailureBlock());
}

void ZAVOTopicDetailTableView::retrievePaging() { loadPage(false); }

void ZAVOTopicDetailTableView::loadPage(bool steppedBack)
{
    if (!m_topic)
        return;
    auto weak = weakSelf();
    auto done = pagingRefreshSuccessBlock();
    TopicReply::retrieveWithTopic(m_topic, currPage(),
        [weak, done, steppedBack] {
            auto* self = static_cast<ZAVOTopicDetailTableView*>(weak.get());
            if (!self)
                return;
            done();
            ZAVOListSupport::setLoadMoreShowing(*self->tableview(), true);
            platform::DispatchQueue::main().after(kPageCheckDelay, [weak, steppedBack] {
                if (auto* list = static_cast<ZAVOTopicDetailTableView*>(weak.get()))
                    list->pageCame(steppedBack);
            });
        },
        refreshFailureBlock());
}

void ZAVOTopicDetailTableView::pageCame(bool steppedBack)
{
    // The store, not the table: the list takes the page's rows in on a
    // later turn of the loop.
    if (platform::store::Context::defaultContext().count<TopicReply>(shownReplies()) > 0) {
        tableview()->scrollToRowAtIndexPath({ 0, 0 }, ui::TableViewScrollPosition::Top, true);
        return;
    }
    // The replies counted may have been deleted on the service: one step
    // back, to the page before the last, never to the jumped page or after
    // it, never below 1.
    int64_t back = std::min<int64_t>(m_totalPage - 1, int64_t(currPage()) - 1);
    if (steppedBack || back < 1)
        return;
    setCurrPage(int(back));
    m_choicePage = back;
    loadPage(true);
}

void ZAVOTopicDetailTableView::showChangePageView()
{
    if (currPage() > m_totalPage)
        setCurrPage(int(std::max<int64_t>(m_totalPage, 0)));
    auto alert = ui::AlertController::alertControllerWithTitle(std::string(kPageDialogTitle),
        pageMessage(currPage(), m_totalPage), ui::AlertControllerStyle::Alert);
    alert->addTextFieldWithConfigurationHandler([](ui::TextField& field) { field.setKeyboardType(ui::KeyboardType::PhonePad); });
    alert->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel));
    std::weak_ptr<ui::AlertController> weakAlert = alert;
    auto weak = weakSelf();
    alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default, [weak, weakAlert](ui::AlertAction&) {
        auto* self = static_cast<ZAVOTopicDetailTableView*>(weak.get());
        auto shown = weakAlert.lock();
        if (self && shown && !shown->textFields().empty())
            self->choosePageWithText(shown->textFields().front()->text());
    }));
    presentOnTop(alert);
}

void ZAVOTopicDetailTableView::choosePageWithText(const std::string& text)
{
    int64_t page = integerValueOfText(text);
    if (page < 1 || page > m_totalPage || page > INT_MAX) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, kPageRefused);
        return;
    }
    m_choicePage = page;
    setCurrPage(int(page));
    retrievePaging();
}

// ---- rows and headings ----

std::shared_ptr<ui::TableViewCell> ZAVOTopicDetailTableView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ZAVOReceivedReplyCell>(tableView.dequeueReusableCell(kCellIdentifier, indexPath));
    if (!cell)
        return nullptr;
    auto model = objectAtIndexPath(indexPath);
    cell->setModel(model);
    cell->setFloorIndex(floorOfReply(std::dynamic_pointer_cast<TopicReply>(model), indexPath.row));
    cell->refresh();
    return cell;
}

void ZAVOTopicDetailTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto reply = std::dynamic_pointer_cast<TopicReply>(objectAtIndexPath(indexPath));
    if (!reply || !ZAVOReceivedReplyCell::contentIsCut(reply))
        return;
    const int64_t floor = floorOfReply(reply, indexPath.row);
    ZAVOScreenArguments arguments { { ZAVOArgumentKeys::kText, reply->content() },
        { ZAVOArgumentKeys::kAllLinksActive, reply->account() && reply->account()->isSystemUser() } };
    if (floor >= 1)
        arguments.set(ZAVOArgumentKeys::kTitleString, std::to_string(floor) + "楼");
    ZAVOViewControllerTransManage::sharedInstance().open("ZAVOFullTextViewController", arguments,
        ZAVOViewControllerTransManage::Opening::Push, true);
}

int64_t ZAVOTopicDetailTableView::floorOfReply(const std::shared_ptr<TopicReply>& reply, int64_t row) const
{
    // A reply no page has brought (one the user just wrote, shown after the
    // loaded rows) is the last of all only when its place reaches the
    // topic's reply count; before that, replies not loaded yet stand between,
    // so its floor is not known and it shows none.
    const int64_t floor = floorOfRow(row);
    if (reply && m_topic && reply->seqId() > m_topic->lastUpdatedPostSeqId() && floor < m_topic->commentCount())
        return 0;
    return floor;
}

double ZAVOTopicDetailTableView::heightForHeaderInSection(ui::TableView&, int64_t) { return kSectionHeaderHeight; }

std::string ZAVOTopicDetailTableView::replyCountText() const
{
    char text[48];
    std::snprintf(text, sizeof text, "回复(%lld)",
        static_cast<long long>(std::max<int64_t>(m_topic ? m_topic->commentCount() : 0, 0)));
    return text;
}

std::shared_ptr<ui::View> ZAVOTopicDetailTableView::viewForHeaderInSection(ui::TableView&, int64_t)
{
    double width = ui::Screen::main().bounds().width();
    auto heading = ui::View::make(ui::Rect { 0, 0, width, kSectionHeaderHeight });
    heading->setBackgroundColor(ZAVOColor::paleGrey());
    auto label = ui::View::make<ui::Label>();
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
    label->setTextColor(ZAVOColor::purpleGrey());
    label->setText(replyCountText());
    label->sizeToFit();
    label->setLeft(15);
    label->setTop((kSectionHeaderHeight - label->height()) * 0.5 + 2.5);
    heading->addSubview(label);
    m_replyCountlabel = label;
    return heading;
}

void ZAVOTopicDetailTableView::replyFinishNotification()
{
    if (m_headerView)
        m_headerView->refreshCommentCount();
    if (m_replyCountlabel) {
        m_replyCountlabel->setText(replyCountText());
        m_replyCountlabel->sizeToFit();
    }
}

void ZAVOTopicDetailTableView::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    ZAVOListSupport::keepClearOfBarAtEnd(scrollView, kBottomInset);
}

void ZAVOTopicDetailTableView::refreshFollowStatus()
{
    if (m_headerView)
        m_headerView->setFollowStatus();
}

// ---- collecting and sharing ----

void ZAVOTopicDetailTableView::showShareView()
{
    if (!m_topic)
        return;
    ZAVOShareView::showInShareViewWithFavorite(m_topic->isFav(), true);
    auto sheet = ZAVOShareView::sharedView();
    auto weak = weakSelf();
    auto on = [weak](auto action) {
        return [weak, action] {
            if (auto* self = static_cast<ZAVOTopicDetailTableView*>(weak.get()))
                action(*self);
        };
    };
    sheet->setFavoriteBlock(on([](ZAVOTopicDetailTableView& self) { self.toggleFavourite(); }));
    sheet->setPagingBlock(on([](ZAVOTopicDetailTableView& self) { self.showChangePageView(); }));
    sheet->setWeixinBlock(on([](ZAVOTopicDetailTableView& self) { self.wxshare(platform::sdk::WXApi::kSceneSession); }));
    sheet->setFriendsBlock(on([](ZAVOTopicDetailTableView& self) { self.wxshare(platform::sdk::WXApi::kSceneTimeline); }));
    sheet->setQQBlock(on([](ZAVOTopicDetailTableView& self) { self.shareToQQ(ZAVOQQHTTPClient::kTypeQQ); }));
    sheet->setQQSpaceBlock(on([](ZAVOTopicDetailTableView& self) { self.shareToQQ(ZAVOQQHTTPClient::kTypeQzone); }));
}

void ZAVOTopicDetailTableView::toggleFavourite()
{
    if (!m_topic)
        return;
    auto topic = m_topic;
    m_favourite.toggle(
        topic->isFav(), [topic](bool value) { topic->setIsFav(value); },
        [topic](bool collect, ZAVOFavouriteToggle::Success success, ZAVOFavouriteToggle::Failure failure) {
            if (collect)
                topic->syncFavSuccess(std::move(success), std::move(failure));
            else
                topic->syncUnfavSuccess(std::move(success), std::move(failure));
        });
}

void ZAVOTopicDetailTableView::shareToQQ(int type)
{
    if (!m_topic)
        return;
    ZAVOQQHTTPClient::sharedClient().sendToFriendWithTopic(*m_topic, type, [] {},
        [](const platform::Error& error) {
            // The QQ client puts its message into the domain.
            HUDZAVOAddition::showResult(ui::HUDStyle::Error, error.domain.empty() ? std::string("分享失败") : error.domain);
        });
}

void ZAVOTopicDetailTableView::wxshare(int scene)
{
    if (!m_topic)
        return;
    ZAVOShareView::sendWebPageToWeChat(m_topic->title(),
        ZAVOShareLinks::cutToUtf16Units(m_topic->content(), kShareDescriptionLength),
        ZAVOShareLinks::topicLink(m_topic->topicId()), scene, presentOnTop);
}
