/*
 * Builds the views that trial rows share and loads their pictures. The card is attached to the
 * cell here, but pictures and labels come back without a parent, so the caller adds them and sets
 * the frames still missing.
 */
#include "shop/trial/ZAVOTrialRowParts.h"

#include "frame/base/ZAVOLoadingView.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "platform/ui/text/Font.h"

std::shared_ptr<ui::View> ZAVOTrialRowParts::card(ZAVOBaseTableCell& cell)
{
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell.setBackgroundColor(ui::Color::clear());
    cell.contentView().setBackgroundColor(ui::Color::clear());
    auto back = ui::View::make<ui::View>();
    back->setBackgroundColor(ui::Color::whiteColor());
    back->setCornerRadius(5);
    back->setClipsToBounds(true);
    cell.contentView().addSubview(back);
    return back;
}

std::shared_ptr<ui::ImageView> ZAVOTrialRowParts::picture(ui::Rect frame)
{
    auto view = ui::View::make<ui::ImageView>(frame);
    // Filling scales a 200 by 100 picture to 180 by 90 in a 90-point square; clipping cuts off the
    // 90 points that stick out.
    view->setContentMode(ui::ContentMode::ScaleAspectFill);
    view->setClipsToBounds(true);
    return view;
}

std::shared_ptr<ui::Label> ZAVOTrialRowParts::label(const char* fontName, double size, const ui::Color& color, int lines)
{
    auto label = ui::View::make<ui::Label>();
    label->setFont(ui::Font::fontWithName(fontName, size));
    label->setTextColor(color);
    label->setNumberOfLines(lines);
    return label;
}

void ZAVOTrialRowParts::show(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
    std::function<bool()> stillWanted)
{
    auto loading = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, 60, 60 });
    // The loading view goes up before the request starts, so even an immediate finish has
    // something to dismiss.
    loading->showInView(view);
    // The finish callback holds it weakly and does nothing if the view is already gone.
    std::weak_ptr<ZAVOLoadingView> weakLoading = loading;
    ZAVOAttachmentPicture::Options options;
    options.placeholder = kPlaceholder;
    options.stillWanted = std::move(stillWanted);
    options.finished = [weakLoading] {
        if (auto shown = weakLoading.lock())
            shown->dismiss();
    };
    ZAVOAttachmentPicture::showAddress(view, url, std::move(options));
}
