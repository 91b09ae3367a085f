/*
 * Builds the photo browser's bottom bar and writes the photo on the current page to the album.
 * setPhotos stores the list and makes the missing pieces; setCurrentPhotoIndex then fills the pill
 * and refreshes the save button, so it has to follow each new list. A save runs through saveImage,
 * the album's completion and saveFinished, with m_saving marking the write under way. The photos
 * are shared pointers, so the `save` flag set here is seen by whoever else holds the same photo.
 */
#include "frame/widgets/MJPhotoToolbar.h"

#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/images/PhotoAlbum.h"

namespace {

ui::Color barPieceColor() { return ui::Color::rgb(17, 17, 17, 0.3); }

} // namespace

MJPhotoToolbar::MJPhotoToolbar(ui::Rect frame)
    : Toolbar(frame)
{
}

std::shared_ptr<ui::Button> MJPhotoToolbar::makeSquareButton(double x)
{
    // The side is the bar's height at this moment, so the bar needs its frame before its buttons
    // are made.
    double side = height();
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({ x, 0, side, side });
    button->setBackgroundColor(barPieceColor());
    button->setAutoresizingMask(ui::AutoresizingMask::FlexibleHeight);
    button->setCornerRadius(5);
    button->setClipsToBounds(true);
    addSubview(button);
    return button;
}

void MJPhotoToolbar::setPhotos(const std::vector<ui::PhotoBrowser::PhotoPtr>& photos)
{
    m_photos = photos;
    // Needs the bar to be owned by a shared_ptr, as one made through ui::View::make is.
    auto self = std::static_pointer_cast<MJPhotoToolbar>(shared_from_this());
    // The starting frame is the whole bar; setCurrentPhotoIndex shrinks it to the text.
    if (m_photos.size() > 1 && !m_indexLabel) {
        m_indexLabel = ui::View::make<ui::Label>(bounds());
        m_indexLabel->setFont(ui::Font::boldSystemFontOfSize(16));
        m_indexLabel->setTextColor(ui::Color::whiteColor());
        m_indexLabel->setTextAlignment(ui::TextAlignment::Center);
        m_indexLabel->setBackgroundColor(barPieceColor());
        m_indexLabel->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
        addSubview(m_indexLabel);
    }
    if (!m_saveImageBtn) {
        m_saveImageBtn = makeSquareButton(20);
        m_saveImageBtn->setImage(ui::Image::imageNamed("save_icon"), ui::ControlState::Normal);
        m_saveImageBtn->setImage(ui::Image::imageNamed("save_icon_highlighted"), ui::ControlState::Highlighted);
        m_saveImageBtn->addTarget(self, &MJPhotoToolbar::saveImage, ui::ControlEvent::TouchUpInside);
    }
    updateDeleteButton();
}

void MJPhotoToolbar::setShowDelete(bool showDelete)
{
    if (m_showDelete == showDelete)
        return;
    m_showDelete = showDelete;
    updateDeleteButton();
}

// Called from both setShowDelete and setPhotos, so either order works. The button is made once and
// afterwards only hidden or shown. On a bar 375 wide and 44 high it lands at x 375 - 20 - 44 =
// 311.
void MJPhotoToolbar::updateDeleteButton()
{
    if (m_showDelete && !m_deleteImageBtn) {
        // Mirrors the save button at the right edge (x 300 − the height on a
        // bar 320 wide), so on a wider screen it is not stranded mid-bar.
        m_deleteImageBtn = makeSquareButton(width() - 20 - height());
        m_deleteImageBtn->setAutoresizingMask(ui::AutoresizingMask::FlexibleHeight | ui::AutoresizingMask::FlexibleLeftMargin);
        auto image = ui::Image::imageNamed("删除图标");
        m_deleteImageBtn->setImage(image, ui::ControlState::Normal);
        m_deleteImageBtn->setImage(image, ui::ControlState::Highlighted);
        m_deleteImageBtn->addTarget(std::static_pointer_cast<MJPhotoToolbar>(shared_from_this()), &MJPhotoToolbar::deleteImage,
            ui::ControlEvent::TouchUpInside);
    }
    if (m_deleteImageBtn)
        m_deleteImageBtn->setHidden(!m_showDelete);
}

void MJPhotoToolbar::setCurrentPhotoIndex(size_t index)
{
    m_currentPhotoIndex = static_cast<uint32_t>(index);
    if (m_indexLabel) {
        m_indexLabel->setText(std::to_string(index + 1) + " / " + std::to_string(m_photos.size()));
        // Measured after the text is set, because the pill is fitted to it: 6 points to spare on
        // each side, 1.5 above and below. A radius of half the height rounds the ends.
        ui::Size size = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_indexLabel, {});
        ui::Rect frame { 0, 0, size.width + 12, size.height + 3 };
        m_indexLabel->setFrame(frame);
        m_indexLabel->setCenter({ width() / 2, height() / 2 });
        m_indexLabel->setCornerRadius(frame.height() / 2);
    }
    updateSaveButton();
}

void MJPhotoToolbar::updateSaveButton()
{
    if (!m_saveImageBtn)
        return;
    // An index past the end, or an empty list, gives no photo and so a disabled button.
    const auto* photo = m_currentPhotoIndex < m_photos.size() ? m_photos[m_currentPhotoIndex].get() : nullptr;
    m_saveImageBtn->setEnabled(photo && photo->image && !photo->save && m_saving.get() != photo);
}

void MJPhotoToolbar::saveImage()
{
    // m_saving allows one write at a time. The photo is checked again here because the method is
    // public and can be called without the button.
    if (m_saving || m_currentPhotoIndex >= m_photos.size())
        return;
    auto photo = m_photos[m_currentPhotoIndex];
    if (!photo->image || photo->save)
        return;
    // Set before the button is refreshed, since updateSaveButton reads it to disable the button
    // during the write.
    m_saving = photo;
    updateSaveButton();
    // The completion may outlive the bar, so it holds the bar weakly and the photo strongly.
    std::weak_ptr<ui::View> weak = weak_from_this();
    ui::PhotoAlbum::writeImage(photo->image, [weak, photo](const std::optional<platform::Error>& error) {
        // The photo keeps what happened even when the browser has closed.
        if (!error)
            photo->save = true;
        // Comes after the flag is set: the refresh in saveFinished reads it, leaving the button
        // off after a success and on again after a failure.
        if (auto self = std::static_pointer_cast<MJPhotoToolbar>(weak.lock()))
            self->saveFinished(photo);
        if (error)
            HUDZAVOAddition::showResult(ui::HUDStyle::Error, kSaveFailed);
        else
            HUDZAVOAddition::showResult(ui::HUDStyle::Success, kSaved);
    });
}

void MJPhotoToolbar::saveFinished(const ui::PhotoBrowser::PhotoPtr& photo)
{
    if (m_saving == photo)
        m_saving.reset();
    // Judges the page showing now, which may no longer be the one that was saved.
    updateSaveButton();
}

void MJPhotoToolbar::deleteImage()
{
    if (m_deleteBlock)
        m_deleteBlock();
}
