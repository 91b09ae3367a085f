/*
 * Builds a tile's subviews and frames once, in the constructor, and starts the picture load from
 * there. The frames follow from the texts present at that moment; a later change of the item info
 * is not picked up here. The check mark is a single image view whose visibility changes together
 * with m_isSelected. The load's callback may run after the tile is gone, so it reaches the views
 * through weak pointers.
 */
#include "frame/widgets/ZAVOItemView.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/images/ImageLoader.h"

// A null itemInfo is replaced by a default-made one, so the other methods read m_itemInfo without
// a check.
ZAVOItemView::ZAVOItemView(ZAVOItemInfo::Ptr itemInfo)
    : ZAVOBaseView(ui::Rect { 0, 0, kWidth, kHeight })
    , m_itemInfo(itemInfo ? std::move(itemInfo) : std::make_shared<ZAVOItemInfo>())
{
    m_itemImgView = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, 80, 80 });
    m_itemImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_itemImgView->setClipsToBounds(true);
    // Half the 80-point side makes a circle; every type other than 0 gets the small corners.
    m_itemImgView->setCornerRadius(m_itemInfo->imagetype() == 0 ? 40 : 5);
    addSubview(m_itemImgView);

    m_bigTitleLabel = ui::View::make<ui::Label>();
    m_bigTitleLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    m_bigTitleLabel->setTextColor(ui::Color::black());
    m_bigTitleLabel->setNumberOfLines(1);
    m_smallTitleLabel = ui::View::make<ui::Label>();
    m_smallTitleLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 11));
    m_smallTitleLabel->setTextColor(ui::Color::white(153 / 255.0));
    m_smallTitleLabel->setNumberOfLines(1);
    addSubview(m_bigTitleLabel);
    addSubview(m_smallTitleLabel);
    addSubview(selectImgView()); // above the titles and the picture

    loadPicture();

    m_bigTitleLabel->setText(m_itemInfo->bigTitle().value_or(""));
    m_smallTitleLabel->setText(m_itemInfo->smaliiTitle().value_or(""));
    using UILabelZAVOAdditions::calLabelFrameWithBoundSize;
    // Measured only after the text is set, and placed only after it is measured: a title 50 wide
    // and 16 high gets left (80 - 50) / 2 = 15 and top 80 + 15 = 95, so the second line starts at
    // 95 + 16 + 4 = 115.
    m_bigTitleLabel->setSize(calLabelFrameWithBoundSize(*m_bigTitleLabel, { 80, 20 }));
    m_bigTitleLabel->setLeft((80 - m_bigTitleLabel->width()) / 2);
    m_bigTitleLabel->setTop(m_itemImgView->bottom() + 15);
    m_smallTitleLabel->setSize(calLabelFrameWithBoundSize(*m_smallTitleLabel, { 80, 20 }));
    m_smallTitleLabel->setLeft((80 - m_smallTitleLabel->width()) / 2);
    m_smallTitleLabel->setTop(m_bigTitleLabel->bottom() + 4);
}

void ZAVOItemView::loadPicture()
{
    if (m_itemInfo->img()) {
        m_itemImgView->setImage(m_itemInfo->img());
        return;
    }
    m_loadingView = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, 60, 60 });
    m_loadingView->showInView(m_itemImgView);
    // The picture and the loading view belong to the tile: holding them
    // weakly holds the tile weakly.
    std::weak_ptr<ui::ImageView> picture = m_itemImgView;
    std::weak_ptr<ZAVOLoadingView> loading = m_loadingView;
    ui::ImageLoader::setImage(m_itemImgView, m_itemInfo->imageUrl().value_or(""), ui::Image::imageNamed("图片默认"),
        ui::ImageLoaderOption::RetryFailed | ui::ImageLoaderOption::LowPriority,
        [picture, loading](std::shared_ptr<ui::Image> image, std::optional<platform::Error> error, ui::ImageCacheType, const std::string&) {
            // Comes before the result is looked at, so the loading view goes on failure as well as
            // on success.
            if (auto l = loading.lock())
                l->dismiss();
            auto view = picture.lock();
            if (image && view)
                ui::Animator::transition(view, 0.75, ui::AnimationTransition::CrossDissolve, [view, image] { view->setImage(image); });
            if (error)
                platform::log::error("item picture: {}", error->description());
        });
}

const std::shared_ptr<ui::ImageView>& ZAVOItemView::selectImgView()
{
    if (!m_selectImgView) {
        auto mark = ui::Image::imageNamed("itemSelect");
        m_selectImgView = ui::View::make<ui::ImageView>(mark);
        // The square picture's corner is at (80, 80). The circle of radius 40 crosses that
        // diagonal near (68, 68), hence the centre further in. Other types keep the centre the
        // view was made with.
        if (m_itemInfo->imagetype() == 1)
            m_selectImgView->setCenter({ 80, 80 });
        else if (m_itemInfo->imagetype() == 0)
            m_selectImgView->setCenter({ 70, 70 });
        m_selectImgView->setHidden(true);
    }
    return m_selectImgView;
}

void ZAVOItemView::setSelected()
{
    // Goes through the accessor, which makes the mark if there is none yet.
    selectImgView()->setHidden(false);
    m_isSelected = true;
}

void ZAVOItemView::cancelSelect()
{
    selectImgView()->setHidden(true);
    m_isSelected = false;
}
