/*
 * Lays out a vendor's summary from top to bottom, from a vendor that is given, found in the store
 * or fetched. Once the vendor is settled, build makes the labels and the address strip, and
 * autoLayoutSubViews adds photos, places the strip and sets the final height. Positions are
 * computed from the bottoms of views already sized, so the order of these steps matters.
 * m_attachments and m_photoViews share their indices, which the photo taps and the browser rely
 * on. Callbacks hold a weak reference, since a request or picture load can outlive the view.
 */
#include "shop/merchant/ZAVOVendorAbstractView.h"

#include "frame/base/ZAVOLoadingView.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/startup/ZAVOSystemHandle.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "frame/widgets/ZAVOPhotoBrowserSupport.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "service/media/Attachment.h"
#include "service/shop/Vendor.h"
#include "shop/market/ZAVOShopFigures.h"
#include "shop/merchant/ZAVOAnnotation.h"
#include "shop/orders/ZAVOShopOrderStyle.h"

#include <cmath>
#include <algorithm>

namespace {

using Style = ZAVOShopOrderStyle;

// Keeps the label's top and replaces its left, width and height, so the top has to be set
// beforehand. The given width is the bound for measuring; the label ends up with the measured
// size, and later labels are placed from its bottom.
void sizeLabel(ui::Label& label, double width)
{
    ui::Size size = UILabelZAVOAdditions::calLabelFrameWithBoundSize(label, { width, 0 });
    label.setFrame({ Style::kMargin, label.top(), size.width, size.height });
}

// Labels and image views do not normally take touches, so interaction is switched on first. The
// view keeps the recognizer and with it the action, so an action must not hold the view strongly,
// or neither would be freed.
void onTap(const std::shared_ptr<ui::View>& view, std::function<void()> action)
{
    view->setUserInteractionEnabled(true);
    view->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [action = std::move(action)](ui::GestureRecognizer&) { action(); }));
}

} // namespace

ZAVOVendorAbstractView::ZAVOVendorAbstractView(std::shared_ptr<Vendor> vendor, const std::string& vendorId)
    : ZAVOBaseView(ui::Rect { 0, 0, ui::Screen::main().bounds().width(), 0 })
    , m_vendor(std::move(vendor))
{
    if (!m_vendor && !vendorId.empty())
        m_vendor = Vendor::findByVendorId(vendorId);
    // With neither a vendor nor an id there is nothing to fetch, so the view is built at once with
    // empty texts. Only an id without a stored vendor goes on to the request.
    if (m_vendor || vendorId.empty()) {
        build();
        return;
    }
    // weakSelf works inside the constructor because it needs just this and m_token, which is
    // initialised before the body runs; shared_from_this would have no owner yet. On failure the
    // view stays unbuilt.
    Vendor::getVendorDetailWithVendorId(
        vendorId,
        [weak = weakSelf()](const std::shared_ptr<Vendor>& fetched) {
            auto* self = weak.get();
            if (!self || !fetched)
                return;
            self->m_vendor = fetched;
            self->build();
        },
        [](const platform::Error&) {});
}

// Must run once per view, with m_vendor already in its final state: it adds new subviews without
// removing old ones, and the texts are read here and not updated later.
void ZAVOVendorAbstractView::build()
{
    double width = ui::Screen::main().bounds().width();
    // The height of 0 is provisional; autoLayoutSubViews sets it when the content's extent is
    // known.
    m_backView = ui::View::make<ui::View>(ui::Rect { 0, 0, width, 0 });
    m_backView->setBackgroundColor(ui::Color::whiteColor());
    addSubview(m_backView);

    m_nameLabel = Style::label(m_vendor ? m_vendor->shopName() : "", 17, ui::Color::black());
    m_nameLabel->setTop(Style::kMargin);
    sizeLabel(*m_nameLabel, width - 30);
    m_distanceLabel = Style::label("", 11, ZAVOColor::grey());
    // A missing vendor and a distance that cannot be expressed both end as empty text, which
    // autoLayoutSubViews takes as the sign to hide the label.
    auto distance = m_vendor ? ZAVOShopFigures::kilometres(m_vendor->distance(), "km") : std::nullopt;
    m_distanceLabel->setText(distance.value_or(""));
    m_distanceLabel->setTop(m_nameLabel->bottom() + 5);
    sizeLabel(*m_distanceLabel, width - 30);
    m_descLabel = Style::label("", 14, Style::violet());
    // Zero means no limit on lines, so a long description wraps and pushes the photos and strip
    // down.
    m_descLabel->setNumberOfLines(0);
    UILabelZAVOAdditions::setTextWithLineHeight(*m_descLabel, m_vendor ? m_vendor->vendorDescOptional() : std::nullopt);
    m_descLabel->setTop(m_distanceLabel->bottom() + Style::kMargin);
    sizeLabel(*m_descLabel, width - 30);
    // The description is drawn with 4 points between its lines, which the
    // font-only measure leaves out: the last line would be cut off. It
    // takes the height its lines really need.
    m_descLabel->setHeight(std::max(m_descLabel->height(), std::ceil(m_descLabel->sizeThatFits({ width - 30, 0 }).height)));
    for (auto& label : { m_nameLabel, m_distanceLabel, m_descLabel })
        m_backView->addSubview(label);
    // This call creates the strip, and must come before autoLayoutSubViews, which uses
    // m_placeBackView directly.
    m_backView->addSubview(placeBackView());
    autoLayoutSubViews();
}

const std::shared_ptr<ui::View>& ZAVOVendorAbstractView::placeBackView()
{
    // The address text is read just once, when the strip is first made, so m_vendor has to be set
    // before the first call.
    if (m_placeBackView)
        return m_placeBackView;
    double width = ui::Screen::main().bounds().width() - 30;
    m_placeBackView = ui::View::make<ui::View>(ui::Rect { Style::kMargin, 0, width, kStripHeight });
    m_placeBackView->setBackgroundColor(ui::Color::rgb(250, 248, 250));
    m_placeImgview = ui::View::make<ui::ImageView>(ui::Rect { Style::kMargin, (kStripHeight - 16) / 2, 16, 16 });
    m_placeImgview->setImage(ui::Image::imageNamed("地理位置"));
    m_placeImgview->setContentMode(ui::ContentMode::ScaleAspectFill);
    std::string place;
    if (m_vendor)
        place = m_vendor->province() + m_vendor->city() + m_vendor->district();
    m_placeLabel = Style::label(place, 14, Style::violet());
    m_placeLabel->setNumberOfLines(1);
    m_placeLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    // On a screen 375 wide the strip is 345, the address gets 194 and the phone area runs from 245
    // to 345. A longer address is cut with an ellipsis and does not run under the phone area.
    m_placeLabel->setFrame({ m_placeImgview->right() + 10, 0, width - 151, kStripHeight });
    m_phoneButtonContainerView = ui::View::make<ui::View>(ui::Rect { width - 100, 0, 100, kStripHeight });
    m_phoneButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Centres a 45 point square in the 100 point area, so its left is 27.5.
    m_phoneButton->setFrame({ (100 - kStripHeight) / 2, 0, kStripHeight, kStripHeight });
    auto phoneContainer = ui::View::make<ui::View>(ui::Rect {});
    // The icon and caption lie on top of the button; with interaction off they let the touch
    // through to it.
    phoneContainer->setUserInteractionEnabled(false);
    auto phoneImg = ui::View::make<ui::ImageView>(ui::Rect { 0, (kStripHeight - 16) / 2, 16, 16 });
    phoneImg->setImage(ui::Image::imageNamed("电话"));
    phoneImg->setContentMode(ui::ContentMode::ScaleAspectFill);
    auto phoneLabel = Style::label("电话", 14, Style::violet());
    phoneLabel->setUserInteractionEnabled(false);
    phoneLabel->sizeToFit();
    phoneLabel->setLeft(phoneImg->right() + 3);
    phoneLabel->setCenterY(kStripHeight / 2);
    phoneContainer->setFrame({ 0, 0, phoneLabel->right(), kStripHeight });
    phoneContainer->addSubview(phoneImg);
    phoneContainer->addSubview(phoneLabel);
    m_phoneButton->addSubview(phoneContainer);
    m_phoneButtonContainerView->addSubview(m_phoneButton);
    // The vendor is read at the time of the tap. Either number may be absent, and both are handed
    // on as optionals.
    m_phoneButton->addAction(
        [weak = weakSelf()](ui::Control&) {
            auto* self = weak.get();
            if (self && self->m_vendor)
                ZAVOSystemHandle::zavoPhoneOrTelCallHandleWithphone(self->m_vendor->phoneNumberOptional(),
                    self->m_vendor->telOptional());
        },
        ui::ControlEvent::TouchUpInside);
    onTap(m_placeLabel, [weak = weakSelf()] {
        if (auto* self = weak.get())
            self->showVenderPlace();
    });
    m_splitView = UIViewZAVOAddition::ZAVOLineView();
    m_splitView->setBackgroundColor(ui::Color::rgb(230, 220, 230));
    // Half a point wide and ending where the phone area begins; its top of 7.5 centres 30 points
    // in the 45 of the strip.
    m_splitView->setFrame({ m_phoneButtonContainerView->left() - 0.5, (kStripHeight - 30) / 2, 0.5, 30 });
    // The braces need a single element type, so the image view and label pointers are converted to
    // plain view pointers explicitly.
    for (auto& view : { std::shared_ptr<ui::View>(m_placeImgview), std::shared_ptr<ui::View>(m_placeLabel), m_splitView,
             m_phoneButtonContainerView })
        m_placeBackView->addSubview(view);
    return m_placeBackView;
}

// index must be below m_attachments.size(), and calls must come in order from 0, because the view
// is appended and its position in m_photoViews has to equal index. Photos stand 85 points apart,
// so the third starts 170 right of the first.
void ZAVOVendorAbstractView::addPhoto(size_t index, double top)
{
    auto photo = ui::View::make<ui::ImageView>(
        ui::Rect { Style::kMargin + double(index) * (kPhotoSide + 5), top, kPhotoSide, kPhotoSide });
    photo->setTag(kPhotoTag + int64_t(index));
    photo->setContentMode(ui::ContentMode::ScaleAspectFill);
    photo->setClipsToBounds(true);
    onTap(photo, [weak = weakSelf(), index] {
        if (auto* self = weak.get())
            self->showImageFullScreen(index);
    });
    m_backView->addSubview(photo);
    m_photoViews.push_back(photo);
    auto& attachment = m_attachments[index];
    auto loading = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, 60, 60 });
    // An attachment that already holds its image needs no loading view; the dismiss in the loaded
    // callback below is set either way.
    if (!attachment->image())
        loading->showInView(photo);
    ZAVOAttachmentPicture::Options options;
    // Lets the picture loader find out that this view has gone and the result is no longer needed.
    options.stillWanted = [weak = weakSelf()] { return bool(weak); };
    // A failed load keeps the placeholder and the loading view.
    options.loaded = [loading](const std::shared_ptr<ui::Image>&) { loading->dismiss(); };
    ZAVOAttachmentPicture::show(photo, attachment, attachment->fileUrl(), std::move(options));
}

// Expects the labels to be sized and the strip to exist. It places things from the description
// downwards, so the description's final top has to be settled first.
void ZAVOVendorAbstractView::autoLayoutSubViews()
{
    bool placeOfBusiness = m_vendor && m_vendor->type() != 0;
    if (!placeOfBusiness) {
        // Without a place of business the distance is hidden, and the description moves up into
        // its place, 5 below the name.
        m_descLabel->setTop(m_nameLabel->bottom() + 5);
        m_distanceLabel->setHidden(true);
        m_placeBackView->setHidden(true);
    }
    // A distance that is no number shows nothing.
    if (m_distanceLabel->text().empty())
        m_distanceLabel->setHidden(true);
    if (m_vendor)
        m_attachments = Attachment::getAttachmentArrayListFromNSSetArray(m_vendor->shopPics());
    double photosTop = m_descLabel->bottom() + Style::kMargin;
    // At most three photos are shown, but the count below covers all attachments: with seven,
    // three appear beside "共7张". With no attachments there is neither photo nor count.
    for (size_t i = 0; i < m_attachments.size() && i < kPhotosShown; ++i)
        addPhoto(i, photosTop);
    if (!m_photoViews.empty()) {
        m_countLabel = Style::label("共" + std::to_string(m_attachments.size()) + "张", 14, Style::violet());
        m_countLabel->sizeToFit();
        m_countLabel->setLeft(m_photoViews.back()->right() + 5);
        m_countLabel->setCenterY(m_photoViews.back()->centerY());
        m_backView->addSubview(m_countLabel);
    }
    if (placeOfBusiness)
        m_placeBackView->setTop(m_photoViews.empty() ? m_descLabel->bottom() + Style::kMargin : m_photoViews.back()->bottom() + Style::kMargin);
    // Photos add 95 and the strip adds 60 in either combination. These are fixed numbers, so a
    // change to kPhotoSide, kStripHeight or the margins has to be carried over here.
    double extra = m_photoViews.empty() ? (placeOfBusiness ? 90 : 30) : (placeOfBusiness ? 185 : 125);
    double width = ui::Screen::main().bounds().width();
    setFrame({ left(), top(), width, m_descLabel->bottom() + extra + 5 });
    // The white back view ends 5 short of the whole, leaving a gap below it. With photos, a strip
    // and a description ending at 100, the view is 290 high and the back view 285.
    m_backView->setFrame({ 0, 0, width, height() - 5 });
}

void ZAVOVendorAbstractView::showImageFullScreen(size_t index)
{
    if (m_attachments.empty())
        return;
    // The browser gets all attachments, but there are views for the first three at most, so the
    // callback answers null for later photos. It also does so once this view has gone.
    ZAVOPhotoBrowserSupport::showAttachments(
        m_attachments,
        [weak = weakSelf()](size_t i) -> ui::View* {
            auto* self = weak.get();
            return self && i < self->m_photoViews.size() ? self->m_photoViews[i].get() : nullptr;
        },
        index);
}

void ZAVOVendorAbstractView::showVenderPlace()
{
    if (!m_vendor)
        return;
    ZAVOAnnotation annotation;
    annotation.setStringLocation(m_vendor->location());
    annotation.setTitle(m_vendor->shopName());
    // The location string may not yield a coordinate; this is checked before leaving for the map,
    // so the page is not opened without a pin.
    if (!annotation.coordinate()) {
        platform::log::info("vendor {}: no place to show for location \"{}\"", m_vendor->vendorId(), m_vendor->location());
        return;
    }
    ZAVOViewControllerTransManage::sharedInstance().goToMapForLocationViewControllerWithInitAnnotation(annotation);
}
