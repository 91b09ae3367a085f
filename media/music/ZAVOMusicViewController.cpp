/*
 * Keeps the segment bar and the paging area in step and makes an age's page when it is needed. A
 * choice on the bar runs selectSegment(), which makes the page if necessary and moves the area to
 * it; a swipe ends in scrollViewDidEndDecelerating(), which lets the bar follow the area. The
 * getters build their views on first use, each placed below the one before: title bar, segment
 * bar, paging area. Finished pages stay in m_tableDic for as long as the controller lives.
 */
#include "media/music/ZAVOMusicViewController.h"

#include "frame/base/ZAVOTitleView.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/widgets/ZAVOTopSegementView.h"
#include "media/music/ZAVOMusicPageView.h"
#include "platform/sdk/MobClick.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/media/TopicMusic.h"

namespace {
constexpr double kSegmentHeight = 35;
}

std::shared_ptr<ZAVOMusicViewController> ZAVOMusicViewController::makeWithArguments(const ZAVOScreenArguments& arguments)
{
    auto board = ui::ViewController::make<ZAVOMusicViewController>();
    // Arguments without a board id open the general music board.
    board->setBoardId(static_cast<int32_t>(arguments.integer(ZAVOArgumentKeys::kBoardId).value_or(TopicMusic::kMusicBoard)));
    return board;
}

const std::vector<std::string>& ZAVOMusicViewController::titlesArray()
{
    // The order matters: a title's position is the segment's index, the page's index and its place
    // in the paging area, and the number of titles sets the number of pages.
    if (m_titlesArray.empty())
        m_titlesArray = { "怀孕", "0-1岁", "1-3岁", "3-6岁" };
    return m_titlesArray;
}

const std::shared_ptr<ZAVOTopSegementView>& ZAVOMusicViewController::segementView()
{
    if (!m_segementView) {
        // The controller owns the bar and the bar keeps this block, so a strong pointer here would
        // keep both alive for good.
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        m_segementView = ui::View::make<ZAVOTopSegementView>(
            ui::Rect { 0, titleView()->bottom(), ui::Screen::main().bounds().width(), kSegmentHeight },
            [weak](uint32_t index) {
                if (auto self = std::dynamic_pointer_cast<ZAVOMusicViewController>(weak.lock()))
                    self->selectSegment(index);
            });
        m_segementView->setItemPadding(30);
        m_segementView->refreshMenusWithTitleArray(titlesArray());
    }
    return m_segementView;
}

const std::shared_ptr<ui::ScrollView>& ZAVOMusicViewController::scrollView()
{
    if (!m_scrollView) {
        // Asking for the bar builds it if needed; the paging area then takes the height left below
        // it.
        double top = segementView()->bottom();
        auto bounds = view()->bounds();
        m_scrollView = ZAVOTopSegementView::makePager({ 0, top, bounds.width(), bounds.height() - top },
            static_cast<uint32_t>(titlesArray().size()));
        auto self = std::static_pointer_cast<ZAVOMusicViewController>(shared_from_this());
        // The aliasing pointer names this object as the delegate while sharing the controller's
        // existing ownership count, so no second owner arises.
        m_scrollView->setDelegate(std::shared_ptr<ui::ScrollViewDelegate>(self, this));
    }
    return m_scrollView;
}

void ZAVOMusicViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    view()->addSubview(segementView());
    view()->addSubview(scrollView());
    auto& right = titleView()->rightButton();
    right->setImage(ui::Image::imageNamed("儿歌听听下载图标"));
    right->addAction([](ui::Control&) { ZAVOViewControllerTransManage::sharedInstance().gotoLocalMusicListControllerBeginPlay(false); },
        ui::ControlEvent::TouchUpInside);
}

void ZAVOMusicViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    // The first page is made on the first appearance only; with the flag cleared, returning from
    // an album keeps the pages as they are.
    if (isViewDidLoad()) {
        appendTableViewAtIndex(0);
        setIsViewDidLoad(false);
    }
}

std::shared_ptr<ZAVOMusicPageView> ZAVOMusicViewController::pageAt(int32_t index) const
{
    auto it = m_tableDic.find("table_" + std::to_string(index));
    return it == m_tableDic.end() ? nullptr : it->second;
}

void ZAVOMusicViewController::appendTableViewAtIndex(int32_t index)
{
    // The guard makes repeated calls harmless: a page already made is neither added twice nor
    // fetched again.
    if (pageAt(index))
        return;
    auto& area = scrollView();
    // Pages sit side by side: in an area 320 wide, index 2 starts at x 640, the same offset
    // selectSegment() scrolls to.
    auto page = ui::View::make<ZAVOMusicPageView>(
        ui::Rect { index * area->width(), 0, area->width(), area->height() }, m_boardId, index);
    area->addSubview(page);
    page->setMusicListBlock([](const std::shared_ptr<TopicMusic>& album, bool beginPlay) {
        ZAVOViewControllerTransManage::sharedInstance().gotoMusicListControllerWithTopic(album, beginPlay);
    });
    page->refreshMusicList();
    m_tableDic["table_" + std::to_string(index)] = page;
}

void ZAVOMusicViewController::selectSegment(uint32_t index)
{
    // Old requests are cancelled before the page is made, because making it starts a fetch of its
    // own that a later cancel could stop as well.
    HUDZAVOAddition::dismiss();
    ZAVOBaseHttpRequest::sharedClient().cancelAllHttpRequest();
    // The bar has already taken the new selection when its block runs, so the label is the segment
    // moved to, not the one left.
    platform::sdk::MobClick::event(kPageEvent, std::to_string(segementView()->currentSelectedIndex()));
    appendTableViewAtIndex(static_cast<int32_t>(index));
    scrollView()->setContentOffset({ index * scrollView()->width(), 0 }, false);
}

void ZAVOMusicViewController::scrollViewDidEndDecelerating(ui::ScrollView& area)
{
    segementView()->followPager(area, static_cast<uint32_t>(segementView()->titleArray().size()));
}
