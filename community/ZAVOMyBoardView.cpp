/*
 * Fills the my-boards page in two stages: the banners first, then the followed boards, which are
 * drawn from the store as a grid. Whether the banners come or fail, the boards are asked for next,
 * and every outcome of that ends in boardsCame, which draws the grid and settles the failure view
 * and the HUD. The carousel has to be in place before the grid, whose position depends on its
 * bottom edge. Replies hold the view weakly and stop when it is gone.
 */
#include "community/ZAVOMyBoardView.h"

#include "community/ZAVOBoardForListView.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "service/community/Board.h"
#include "service/media/Attachment.h"
#include "service/system/ViewPicture.h"

using namespace platform::store;

namespace {

constexpr double kTileGapX = 20;
constexpr double kTileGapY = 30;
// Three tiles and the two gaps of 20 between them make up the box's width; a box of 280 means
// tiles 80 wide.
constexpr int kColumns = 3;

} // namespace

ZAVOMyBoardView::ZAVOMyBoardView(ui::Rect frame)
    : ZAVOBaseView(frame)
{
    setBackgroundColor(ui::Color::whiteColor());
    m_scrollView = ui::View::make<ui::ScrollView>(bounds());
    m_scrollView->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    m_scrollView->setScrollEnabled(true);
    m_scrollView->setScrollsToTop(true);
    m_scrollView->setClipsToBounds(true);
    addSubview(m_scrollView);
}

// Covers a view destroyed without being taken out of a superview. After willMoveToSuperview has
// run with null, the carousel is already gone and there is nothing to stop.
ZAVOMyBoardView::~ZAVOMyBoardView()
{
    if (m_imageCycleScrollView)
        m_imageCycleScrollView->stopScrollViewPicture();
}

void ZAVOMyBoardView::willMoveToSuperview(ui::View* newSuperview)
{
    ZAVOBaseView::willMoveToSuperview(newSuperview);
    // Leaving the page discards the carousel, not just its motion. The stop and autoscroll calls
    // then do nothing until a later refresh builds a new one.
    if (!newSuperview && m_imageCycleScrollView) {
        m_imageCycleScrollView->stopScrollViewPicture();
        m_imageCycleScrollView->removeFromSuperview();
        m_imageCycleScrollView.reset();
    }
}

void ZAVOMyBoardView::stopScrollViewPicture()
{
    if (m_imageCycleScrollView)
        m_imageCycleScrollView->stopScrollViewPicture();
}

void ZAVOMyBoardView::autoScrollInfomationview()
{
    if (m_imageCycleScrollView)
        m_imageCycleScrollView->autoScrollInfomationview();
}

void ZAVOMyBoardView::refresh()
{
    HUDZAVOAddition::showLoading();
    // An error left from an earlier round must not be shown for this one.
    m_bannerError.reset();
    std::weak_ptr<ui::View> weak = weak_from_this();
    ViewPicture::retrieveViewPictureWithViewType(kBannerViewType,
        [weak](const std::vector<std::shared_ptr<ViewPicture>>& pictures) {
            auto self = std::static_pointer_cast<ZAVOMyBoardView>(weak.lock());
            if (!self)
                return;
            self->showBanners(pictures);
            // Runs after the banners are placed, because appendBoardViews reads the carousel's
            // bottom edge to position the grid.
            self->boardRetriecveBlock()();
        },
        [weak](const platform::Error& error) {
            auto self = std::static_pointer_cast<ZAVOMyBoardView>(weak.lock());
            if (!self)
                return;
            // Kept rather than shown at once, so the loading HUD stays until the boards have had
            // their turn.
            self->m_bannerError = error;
            self->boardRetriecveBlock()();
        });
}

void ZAVOMyBoardView::showBanners(const std::vector<std::shared_ptr<ViewPicture>>& pictures)
{
    // The old carousel goes even when the new list is empty, so banners withdrawn by the service
    // disappear.
    if (m_imageCycleScrollView) {
        m_imageCycleScrollView->stopScrollViewPicture();
        m_imageCycleScrollView->removeFromSuperview();
        m_imageCycleScrollView.reset();
    }
    m_viewPictureArray = pictures;
    if (pictures.empty())
        return;
    auto images = ZAVOImageCycleScrollView::picturesOfViewPictures(pictures);
    m_imageCycleScrollView = ui::View::make<ZAVOImageCycleScrollView>(std::move(images));
    m_imageCycleScrollView->setOrigin({ 0, 0 });
    std::weak_ptr<ui::View> weak = weak_from_this();
    // The view owns the carousel and the carousel owns this block, so a strong reference here
    // would keep all of them alive. The index is checked against the pictures held at the time of
    // the tap.
    m_imageCycleScrollView->setImageTapBlock([weak](int32_t index) {
        auto self = std::static_pointer_cast<ZAVOMyBoardView>(weak.lock());
        if (!self || index < 0 || size_t(index) >= self->m_viewPictureArray.size())
            return;
        ZAVOViewControllerTransManage::sharedInstance().cycleImageClickWithViewPicture(self->m_viewPictureArray[size_t(index)]);
    });
    m_scrollView->addSubview(m_imageCycleScrollView);
}

std::function<void()> ZAVOMyBoardView::boardRetriecveBlock()
{
    std::weak_ptr<ui::View> weak = weak_from_this();
    // No error (nullptr) is a list that came.
    auto came = [weak](const platform::Error* error) {
        if (auto self = std::static_pointer_cast<ZAVOMyBoardView>(weak.lock()))
            self->boardsCame(error);
    };
    auto fetch = [came] {
        Board::retireveMyBoardListSuccess([came] { came(nullptr); }, [came](const platform::Error& error) { came(&error); });
    };
    // Whether the followed set has changed is asked when the callback runs, not when it is made,
    // so a change in between is still uploaded first.
    return [fetch, came] {
        if (!Board::followedBoardsChanged()) {
            fetch();
            return;
        }
        // The user's change goes to the service before its list is asked
        // for, or the old list would bring back what the user left.
        Board::asynUploadAcccountFollowBoards(fetch, [came](const platform::Error& error) { came(&error); });
    };
}

// Draws the grid even after an error, since stored boards may still be there, and only then judges
// whether the failure view is needed.
void ZAVOMyBoardView::boardsCame(const platform::Error* error)
{
    appendBoardViews();
    std::weak_ptr<ui::View> weak = weak_from_this();
    bool hasTiles = m_containsBoardsView && !m_containsBoardsView->subviews().empty();
    ZAVOLoadFailureView::replaceIn(*this, m_loadFailureView, bounds(), hasTiles,
        error ? std::optional<platform::Error>(*error) : std::nullopt, [weak] {
            if (auto self = std::static_pointer_cast<ZAVOMyBoardView>(weak.lock()))
                self->refresh();
        });
    // The boards' own error takes precedence, and the banners' error is cleared either way. If
    // both fail, one message appears, the boards'.
    std::optional<platform::Error> shown = error ? std::optional<platform::Error>(*error) : m_bannerError;
    m_bannerError.reset();
    if (shown)
        errorBlock()(shown);
    else
        HUDZAVOAddition::dismiss();
}

void ZAVOMyBoardView::appendBoardViews()
{
    if (!m_containsBoardsView) {
        m_containsBoardsView = ui::View::make();
        m_containsBoardsView->setBackgroundColor(ui::Color::clear());
        m_scrollView->addSubview(m_containsBoardsView);
    } else {
        // Iterates over a copy, because removing a tile changes the list of subviews being walked.
        for (auto& tile : std::vector(m_containsBoardsView->subviews()))
            tile->removeFromSuperview();
    }
    auto boards = Context::defaultContext().fetch<Board>(key("isSelected") == true, { SortDescriptor("boardId", true) });
    if (boards.empty()) {
        m_containsBoardsView->setSize({ 0, 0 });
        return;
    }
    for (size_t i = 0; i < boards.size(); ++i) {
        auto tile = ui::View::make<ZAVOBoardForListView>(boards[i], ZAVOBoardForListView::kGrid);
        // Fills row by row. For example, i = 4 lands in column 1 of row 1: one tile width plus 20
        // across, one tile height plus 30 down.
        tile->setOrigin({ double(i % kColumns) * (tile->width() + kTileGapX), double(i / kColumns) * (tile->height() + kTileGapY) });
        m_containsBoardsView->addSubview(tile);
        // The last tile gives the box its height. The width is always that of three columns, so a
        // single board sits at the left of the box and not in the middle.
        if (i + 1 == boards.size())
            m_containsBoardsView->setSize({ kColumns * tile->width() + 2 * kTileGapX, tile->bottom() });
    }
    double top = m_imageCycleScrollView ? m_imageCycleScrollView->bottom() + kGridGap : kGridGap;
    // Centred by halving what is left over: a view 320 wide with a box of 280 starts it at 20.
    m_containsBoardsView->setOrigin({ (width() - m_containsBoardsView->width()) * 0.5, top });
    // The content ends 30 below the last row of tiles, so the scroll range follows the number of
    // boards.
    m_scrollView->setContentSize({ m_scrollView->width(), m_containsBoardsView->bottom() + 30 });
}
