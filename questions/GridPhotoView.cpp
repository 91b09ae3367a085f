/*
 * Keeps a list of images and a set of tagged cells in step: positions 1 to n show the n images,
 * and the next position is the add cell until the grid is full. A new cell takes its tag from the
 * number of subviews, so the prompt label, itself a subview, has to go before photos are placed.
 * Adding turns the present add cell into a photo cell and then makes a new add cell; deleting
 * removes one cell and renumbers the rest. Taps are resolved through the tag, and layout turns
 * tags into frames.
 */
#include "questions/GridPhotoView.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/PhotoBrowser.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"

#include <algorithm>

GridPhotoView::GridPhotoView(ui::Rect frame)
    : View(frame)
{
    addSubview(createButtonWithImage(kAddImageName));
    // The prompt comes second, so the add cell is made while there are no subviews and gets tag 1.
    makePromptLabel();
}

void GridPhotoView::makePromptLabel()
{
    // Starts at 90, just right of the first cell, which ends at 88 in a 375-point grid (a gap of
    // 23 plus 65).
    m_promptLabel = ui::View::make<ui::Label>(ui::Rect { 90, 0, 0, 0 });
    m_promptLabel->setTag(kPromptTag);
    m_promptLabel->setBackgroundColor(ui::Color::clear());
    m_promptLabel->setText(kPromptText);
    m_promptLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    m_promptLabel->setTextColor(ZAVOColor::purpleGrey());
    m_promptLabel->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_promptLabel, { 0, 0 }));
    // Centres on the grid's present height, so text, font and size have to be set before this.
    m_promptLabel->setTop((height() - m_promptLabel->height()) / 2);
    addSubview(m_promptLabel);
}

void GridPhotoView::removePromptLabel()
{
    if (!m_promptLabel)
        return;
    m_promptLabel->removeFromSuperview();
    // A null label is the sign that no prompt shows, so later calls return at once.
    m_promptLabel.reset();
}

std::shared_ptr<ui::ImageView> GridPhotoView::createButtonWithImage(const std::string& imageName)
{
    auto cell = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, kCellSide, kCellSide });
    cell->setImage(ui::Image::imageNamed(imageName));
    cell->setClipsToBounds(true);
    cell->setContentMode(ui::ContentMode::ScaleAspectFill);
    // The next free position: with two photos and the add cell present, the new cell gets tag 4.
    // The count is right only while the prompt is not among the subviews.
    cell->setTag(int64_t(subviews().size()) + 1);
    cell->setUserInteractionEnabled(true);
    // The grid owns its cells, and they their recognisers.
    cell->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& tap) { showPhotoPicker(tap); }));
    return cell;
}

void GridPhotoView::insertAddCell()
{
    // Needs at least one subview, as the unsigned size minus one would wrap.
    insertSubview(createButtonWithImage(kAddImageName), subviews().size() - 1);
}

ui::ImageView* GridPhotoView::cellWithTag(int64_t tag)
{
    for (auto& subview : subviews())
        if (subview->tag() == tag)
            return dynamic_cast<ui::ImageView*>(subview.get());
    return nullptr;
}

void GridPhotoView::setImageWithImage(const std::shared_ptr<ui::Image>& image)
{
    removePromptLabel();
    // With the prompt gone, the number of subviews equals the add cell's tag; that cell is reused
    // for the new photo.
    if (auto* last = cellWithTag(int64_t(subviews().size())))
        last->setImage(image);
    m_images.push_back(image);
    if (m_images.size() < kMaximumPhotos)
        insertAddCell();
}

void GridPhotoView::setImagesArray(const std::vector<std::shared_ptr<ui::Image>>& images)
{
    if (m_images.size() >= kMaximumPhotos)
        return;
    m_images.insert(m_images.end(), images.begin(), images.end());
    if (!m_images.empty())
        removePromptLabel();
    // The add cell's tag, where the new photos start. With one photo held and three added it is 2:
    // cell 2 is reused, cells 3 and 4 are made.
    auto first = int64_t(subviews().size());
    for (int64_t tag = first; tag <= int64_t(m_images.size()); ++tag) {
        ui::ImageView* cell = cellWithTag(tag);
        if (!cell) {
            auto made = createButtonWithImage(kAddImageName);
            cell = made.get();
            insertSubview(made, subviews().size() - 1);
        }
        cell->setImage(m_images[size_t(tag - 1)]);
    }
    if (m_images.size() < kMaximumPhotos)
        insertAddCell();
}

void GridPhotoView::showPhotoPicker(ui::GestureRecognizer& tap)
{
    ui::View* cell = tap.view();
    if (!cell)
        return;
    int64_t k = cell->tag();
    // With three photos the add cell has tag 4, and 4 - 1 equals the number of images.
    if (k - 1 == int64_t(m_images.size())) {
        // Called through a copy, so a callback that replaces the block does not destroy the
        // function while it runs.
        if (auto block = m_photoPickerBlock)
            block();
        return;
    }
    if (k < 1 || k > int64_t(m_images.size()))
        return;
    std::vector<ui::PhotoBrowser::Photo> photos;
    for (auto& image : m_images) {
        ui::PhotoBrowser::Photo photo;
        photo.image = image;
        photo.sourceView = cell->shared_from_this();
        photos.push_back(std::move(photo));
    }
    auto browser = ui::View::make<ui::PhotoBrowser>();
    browser->setPhotos(std::move(photos));
    browser->setShowDelete(true);
    // Held weakly, so an open browser neither keeps the grid alive nor calls into a destroyed one.
    std::weak_ptr<ui::View> weak = weak_from_this();
    browser->setDeleteBlock([weak](size_t page) {
        if (auto grid = std::static_pointer_cast<GridPhotoView>(weak.lock()))
            grid->photoBrowserDidDeletePageAtIndex(page);
    });
    browser->setCurrentPhotoIndex(size_t(k - 1));
    browser->show();
}

void GridPhotoView::deleteImageViewWithIndex(int32_t index)
{
    if (index < 0 || size_t(index) >= m_images.size())
        return;
    if (auto* cell = cellWithTag(int64_t(index) + 1))
        cell->removeFromSuperview();
    m_images.erase(m_images.begin() + index);
    // Hands out tags again in subview order and sets each image to match. After one of four photos
    // is deleted, the four cells left show the three remaining images and then the add picture.
    int64_t position = 1;
    for (auto& subview : std::vector(subviews())) {
        auto* cell = dynamic_cast<ui::ImageView*>(subview.get());
        if (!cell)
            continue;
        cell->setTag(position);
        cell->setImage(size_t(position - 1) < m_images.size() ? m_images[size_t(position - 1)] : ui::Image::imageNamed(kAddImageName));
        ++position;
    }
    // Five left means the grid was full and had no add cell; with fewer, the old add cell was
    // renumbered above.
    if (m_images.size() == kMaximumPhotos - 1)
        insertAddCell();
    if (m_images.empty())
        makePromptLabel();
    setNeedsLayout();
}

void GridPhotoView::layoutSubviews()
{
    double w = width();
    int columns = std::max(1, std::min(4, int(w / kCellSide)));
    // Four columns leave five equal gaps: a width of 320 gives (320 - 260) / 5 = 12, and 375 gives
    // 23.
    double gap = (w - kCellSide * columns) / 5;
    size_t n = subviews().size();
    for (size_t i = 0; i <= n; ++i) {
        if (auto* cell = cellWithTag(int64_t(i) + 1))
            cell->setFrame({ gap + (gap + kCellSide) * double(i % size_t(columns)),
                gap + (gap + kCellSide) * double(i / size_t(columns)), kCellSide, kCellSide });
    }
    // The prompt counts in n too, but together with the add cell that is 2, still one row. Five
    // cells make two rows: at width 320, 2 * 65 + 3 * 12 = 166.
    size_t rows = n / 4 + (n % 4 != 0 ? 1 : 0);
    setHeight(kCellSide * double(rows) + gap * double(rows + 1));
    if (auto block = m_heighChangedBlock)
        block();
}
