/*
 * Shows the albums of one board as a grid and keeps it in step with the store. refreshMusicList()
 * asks the service, and on success the albums are read back from the store into m_albumArray,
 * which the grid, the empty picture and the failure view all go by. Choices leave through
 * m_musicListBlock, with true from a cell's play button and false from a tap on the cell.
 * Callbacks hold the view weakly, so a reply may arrive after it has gone.
 */
#include "media/music/ZAVOMusicPageView.h"

#include "frame/viewadditions/HUDZAVOAddition.h"
#include "media/music/ZAVOMusicCell.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "service/media/TopicMusic.h"

using platform::store::Key;

ZAVOMusicPageView::ZAVOMusicPageView(ui::Rect frame, int32_t boardId, int32_t paragraph)
    : ZAVOBaseView(frame)
    , m_boardId(boardId)
    , m_paragraph(paragraph)
{
    setBackgroundColor(ui::Color::whiteColor());
}

const std::shared_ptr<ui::CollectionView>& ZAVOMusicPageView::collectionView()
{
    // Built on first use and not in the constructor, because shared_from_this() works only once a
    // shared_ptr owns the view.
    if (!m_collectionView) {
        auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
        layout->itemSize = { 120, 180 };
        layout->minimumLineSpacing = 18;
        layout->sectionInset = { -10, 20, 0, 20 };
        layout->headerReferenceSize = { width(), 35 };
        m_collectionView = ui::View::make<ui::CollectionView>(bounds(), layout);
        m_collectionView->setBackgroundColor(ui::Color::whiteColor());
        m_collectionView->registerCell(ZAVOMusicCell::kReuseIdentifier, [] { return ui::View::make<ZAVOMusicCell>(ui::Rect { 0, 0, 120, 180 }); });
        auto self = std::static_pointer_cast<ZAVOMusicPageView>(shared_from_this());
        // These pointers share the view's own reference count while pointing at its interfaces. A
        // shared_ptr made from plain this would start a second count and delete the view twice.
        m_collectionView->setDataSource(std::shared_ptr<ui::CollectionViewDataSource>(self, this));
        m_collectionView->setDelegate(std::shared_ptr<ui::CollectionViewDelegate>(self, this));
        addSubview(m_collectionView);
        // The array is still empty on first use, so the picture shows until albums arrive. It is
        // added after the grid and thus lies over it.
        checkNoContentView();
    }
    return m_collectionView;
}

void ZAVOMusicPageView::refreshMusicList()
{
    // Called for its effect: the success callback uses m_collectionView directly and needs it to
    // exist.
    collectionView();
    // Only a first load shows the indicator; a refresh with albums on screen leaves them in view.
    if (m_albumArray.empty())
        HUDZAVOAddition::showLoading();
    std::weak_ptr<ui::View> weak = weak_from_this();
    int32_t paragraph = m_paragraph;
    TopicMusic::retrieveMusicWithBoardId(m_boardId, paragraph,
        [weak, paragraph] {
            // Dismissed before the check for the view, as the indicator would otherwise stay up
            // when the view has gone in the meantime.
            HUDZAVOAddition::dismiss();
            auto self = std::static_pointer_cast<ZAVOMusicPageView>(weak.lock());
            if (!self)
                return;
            self->m_albumArray = platform::store::Context::defaultContext().fetch<TopicMusic>(
                Key("ageIndex") == paragraph, { { "seqId", false } });
            if (!self->m_albumArray.empty())
                self->m_collectionView->reloadData();
            self->checkNoContentView();
            self->albumsFailed(std::nullopt);
        },
        [weak](const platform::Error& error) {
            HUDZAVOAddition::dismiss();
            // m_albumArray is left as it was, so albums from an earlier load stay in the grid when
            // a refresh fails.
            if (auto self = std::static_pointer_cast<ZAVOMusicPageView>(weak.lock()))
                self->albumsFailed(error);
        });
}

// No albums because none came: the failure, not the empty picture.
void ZAVOMusicPageView::albumsFailed(const std::optional<platform::Error>& error)
{
    // The retry block is handed to a view kept in m_loadFailureView, so a strong capture could
    // make this view keep itself alive.
    std::weak_ptr<ui::View> weak = weak_from_this();
    ZAVOLoadFailureView::replaceIn(*this, m_loadFailureView, bounds(), !m_albumArray.empty(), error, [weak] {
        if (auto self = std::static_pointer_cast<ZAVOMusicPageView>(weak.lock()))
            self->refreshMusicList();
    });
}

void ZAVOMusicPageView::checkNoContentView()
{
    // The old picture goes first in every case, so repeated calls never stack two and a filled
    // list ends up with none.
    if (auto old = viewWithTag(kNoContentTag))
        old->removeFromSuperview();
    if (!m_albumArray.empty())
        return;
    auto picture = ui::View::make<ui::ImageView>(ui::Image::imageNamed("任何地方空白页面"));
    picture->setTag(kNoContentTag);
    picture->setCenter({ width() / 2, height() / 2 - 40 });
    addSubview(picture);
}

int64_t ZAVOMusicPageView::numberOfItemsInSection(ui::CollectionView&, int64_t)
{
    return static_cast<int64_t>(m_albumArray.size());
}

std::shared_ptr<ui::CollectionViewCell> ZAVOMusicPageView::cellForItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ZAVOMusicCell>(cv.dequeueReusableCell(ZAVOMusicCell::kReuseIdentifier, indexPath));
    if (!cell)
        cell = ui::View::make<ZAVOMusicCell>(ui::Rect { 0, 0, 120, 180 });
    cell->setTopicMusic(m_albumArray[static_cast<size_t>(indexPath.item())]);
    std::weak_ptr<ui::View> weak = weak_from_this();
    // Set on every pass because cells are reused. The album comes as an argument, so the block
    // does not depend on the row the cell had.
    cell->setPlayMusicBlock([weak](const std::shared_ptr<TopicMusic>& album) {
        auto self = std::static_pointer_cast<ZAVOMusicPageView>(weak.lock());
        // While a HUD is up, taps are ignored, so no album opens in the middle of a load.
        if (!self || ui::HUD::isVisible() || !self->m_musicListBlock)
            return;
        self->m_musicListBlock(album, true);
    });
    cell->refresh();
    return cell;
}

void ZAVOMusicPageView::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath)
{
    if (ui::HUD::isVisible() || indexPath.item() >= static_cast<int64_t>(m_albumArray.size()))
        return;
    if (m_musicListBlock)
        m_musicListBlock(m_albumArray[static_cast<size_t>(indexPath.item())], false);
    // Set after the block has run, so code called from it still sees the previous choice. The play
    // button does not change it.
    m_currentIndex = static_cast<int32_t>(indexPath.item());
}
