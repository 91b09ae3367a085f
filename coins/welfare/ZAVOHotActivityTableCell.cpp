/*
 * Lays out a fixed card in the constructor and fills it for each row in refresh. That method
 * clears what lies over the picture, takes the title and first attachment from model(), and hands
 * the image view to ZAVOAttachmentPicture::show with two callbacks. As the cell may have moved on
 * to another row while a load runs, the callbacks hold weak pointers and tie themselves to the row
 * and loading view they were made for.
 */
#include "coins/welfare/ZAVOHotActivityTableCell.h"

#include "frame/base/ZAVOLoadingView.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"
#include "service/media/Attachment.h"
#include "service/system/ViewPicture.h"

ZAVOHotActivityTableCell::ZAVOHotActivityTableCell()
    : ZAVOBaseTableCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    double width = ui::Screen::main().bounds().width();
    contentView().setBackgroundColor(ZAVOColor::paleGrey());
    // Starts 5 down and is 245 high, so it ends at 250, the full kHeight, and the 5 points above
    // it part it from the row before. The width is read from the screen once: 320 gives a card of
    // 310.
    m_backView = ui::View::make<ui::View>(ui::Rect { 5, 5, width - 10, 245 });
    m_backView->setBackgroundColor(ui::Color::whiteColor());
    m_backView->setCornerRadius(5);
    m_backView->setClipsToBounds(true);
    contentView().addSubview(m_backView);

    m_centerImgView = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, m_backView->width(), 200 });
    m_centerImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_centerImgView->setCornerRadius(5);
    m_centerImgView->setClipsToBounds(true);
    m_backView->addSubview(m_centerImgView);

    // Covers the picture's last 59 points, from 141 to 200. It is a child of the card, not of the
    // picture view, whose children refresh removes.
    m_maskImageView = ui::View::make<ui::ImageView>(ui::Rect { 0, m_centerImgView->bottom() - 59, m_centerImgView->width(), 59 });
    m_maskImageView->setImage(ui::Image::imageNamed("帖子底部透明背景"));
    m_maskImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_maskImageView->setCornerRadius(5);
    m_maskImageView->setClipsToBounds(true);
    m_backView->addSubview(m_maskImageView);

    m_titleLabel = ui::View::make<ui::Label>(ui::Rect { m_centerImgView->left() + 10, m_centerImgView->bottom(), m_backView->width() - 20, 50 });
    m_titleLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 15));
    m_titleLabel->setTextColor(ui::Color::black());
    m_titleLabel->setBackgroundColor(ui::Color::whiteColor());
    m_titleLabel->setNumberOfLines(1);
    m_titleLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    m_backView->addSubview(m_titleLabel);
}

double ZAVOHotActivityTableCell::heightForModel(const platform::store::ObjectPtr&)
{
    return kHeight;
}

std::shared_ptr<ZAVOLoadingView> ZAVOHotActivityTableCell::loadingView() const
{
    // Searches the picture's children, so no separate pointer has to be kept in step with the
    // view's removal.
    for (auto& child : m_centerImgView->subviews())
        if (auto loading = std::dynamic_pointer_cast<ZAVOLoadingView>(child))
            return loading;
    return nullptr;
}

// The children are walked in a copy of the list, because removing one changes the list itself.
void ZAVOHotActivityTableCell::refresh()
{
    // A loading view left from the row this cell showed before.
    for (auto& child : std::vector<std::shared_ptr<ui::View>>(m_centerImgView->subviews()))
        child->removeFromSuperview();
    // A null model or one of another type gives null here, which leads to an empty title and the
    // placeholder.
    auto picture = std::dynamic_pointer_cast<ViewPicture>(model());
    m_titleLabel->setText(picture ? picture->title() : "");
    std::shared_ptr<Attachment> first;
    if (picture) {
        auto ordered = Attachment::getAttachmentArrayListFromNSSetArray(picture->attachments());
        if (!ordered.empty())
            first = ordered.front();
    }
    if (!first) {
        m_centerImgView->setImage(ui::Image::imageNamed(ZAVOAttachmentPicture::kPlaceholderImageName));
        return;
    }
    std::shared_ptr<ZAVOLoadingView> loading;
    // A picture kept with the attachment shows at once, without a load.
    if (!first->image()) {
        loading = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, 60, 60 });
        loading->showInView(m_centerImgView);
    }
    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    std::weak_ptr<ViewPicture> shown = picture;
    std::weak_ptr<ZAVOLoadingView> weakLoading = loading;
    ZAVOAttachmentPicture::Options options;
    // If the cell went from picture A to B during A's load, model() is B and the answer for A is
    // false. The test for a non-null model keeps an empty cell from matching a picture that is
    // gone, as two null pointers compare equal.
    options.stillWanted = [weakSelf, shown] {
        auto self = std::static_pointer_cast<ZAVOHotActivityTableCell>(weakSelf.lock());
        return self && self->model() && self->model() == shown.lock();
    };
    // Bound to this load's own loading view, so a late end leaves a newer row's view alone. With
    // no loading view made, lock() gives null and nothing happens.
    options.finished = [weakLoading] {
        if (auto view = weakLoading.lock())
            view->dismiss();
    };
    ZAVOAttachmentPicture::show(m_centerImgView, first, first->middleFileUrl(), std::move(options));
}
