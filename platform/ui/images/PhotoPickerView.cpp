/*
 * Builds the pickers' bar and grid, and fills the grid either with pictures in memory or with
 * thumbnails decoded from files. For files, one job per photo goes to a worker queue and posts its
 * result to the main loop, where thumbnailArrived fits it into the memory budget before showing
 * it. Both ways start in makeCells, which raises m_generation so that results meant for an earlier
 * set are dropped. Taps leave through blocks that the owner sets. Views, cells and budget are
 * touched only on the main loop.
 */
#include "platform/ui/images/PhotoPickerView.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/PendingCount.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/PhotoLibrary.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Takes a pointer to the block and not the block itself, because the buttons are made in the
// constructor, before the owner has set one. The pointer must stay valid while the button can be
// tapped; here it points into the view that holds the button. An empty block makes the tap do
// nothing.
std::shared_ptr<Button> barButton(const std::string& title, std::function<void()>* block)
{
    auto button = View::make<Button>(Rect { 0, 0, 60, 44 });
    button->setTitle(title);
    button->setTitleColor(Color::whiteColor());
    button->titleLabel()->setFont(Font::systemFontOfSize(16));
    // The block may close the picker and with it this view: run a copy.
    button->addAction([block](Control&) {
        if (auto run = *block)
            run();
    },
        ControlEvent::TouchUpInside);
    return button;
}

// One count serves every grid. Both closures of a job hold what begin() returned, so a thumbnail
// still counts as pending between its decoding and its arrival on the main loop.
platform::PendingCount& thumbnailsDecoding()
{
    static platform::PendingCount count;
    return count;
}

} // namespace

// Creates the subviews without placing them; layoutSubviews gives them their frames. Without
// showsDone, m_done stays null and users of doneButton() must expect that.
PhotoPickerView::PhotoPickerView(Rect frame, const std::string& title, bool showsDone)
    : View(frame)
{
    setBackgroundColor(Color::whiteColor());
    m_grid = View::make<ScrollView>();
    addSubview(m_grid);

    m_bar = View::make<View>();
    m_bar->setBackgroundColor(Color::rgb(40, 40, 40));
    addSubview(m_bar);
    m_title = View::make<Label>();
    m_title->setText(title);
    m_title->setTextColor(Color::whiteColor());
    m_title->setFont(Font::boldSystemFontOfSize(17));
    m_title->setTextAlignment(TextAlignment::Center);
    m_bar->addSubview(m_title);
    m_cancel = barButton("取消", &m_cancelBlock);
    m_bar->addSubview(m_cancel);
    if (showsDone) {
        m_done = barButton("完成", &m_doneBlock);
        m_bar->addSubview(m_done);
    }

    m_empty = View::make<Label>();
    m_empty->setText("没有照片");
    m_empty->setTextColor(Color::rgb(153, 153, 153));
    m_empty->setFont(Font::systemFontOfSize(14));
    m_empty->setTextAlignment(TextAlignment::Center);
    addSubview(m_empty);
}

void PhotoPickerView::makeCells(size_t count)
{
    // Raised before the cells change: a late thumbnail from the old set would otherwise land on
    // whatever photo now has the same index.
    ++m_generation;
    // Budget keys are cell indexes, so entries of the old cells would be mistaken for the new
    // ones.
    m_budget = ImageMemoryBudget();
    // The grid holds the image views as well, so clearing m_cells alone would leave the old
    // thumbnails on screen.
    for (auto& cell : m_cells)
        cell.image->removeFromSuperview();
    m_cells.clear();
    for (size_t i = 0; i < count; ++i) {
        Cell cell;
        cell.image = View::make<ImageView>();
        cell.image->setBackgroundColor(Color::rgb(230, 230, 230));
        cell.image->setContentMode(ContentMode::ScaleAspectFill);
        cell.image->setClipsToBounds(true);
        cell.image->setUserInteractionEnabled(true);
        // The index is captured by value and the block is copied before it runs, since a tap may
        // close the picker and destroy this view and its block.
        cell.image->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this, i](GestureRecognizer&) {
            if (auto run = m_tapBlock)
                run(i);
        }));
        // A corner radius of 11, half the side of 22, makes the mark a disc. It stays hidden until
        // setMark gives it a number above zero.
        cell.mark = View::make<Label>(Rect { 0, 0, 22, 22 });
        cell.mark->setBackgroundColor(Color::rgb(254, 113, 161));
        cell.mark->setTextColor(Color::whiteColor());
        cell.mark->setFont(Font::boldSystemFontOfSize(13));
        cell.mark->setTextAlignment(TextAlignment::Center);
        cell.mark->setCornerRadius(11);
        cell.mark->setClipsToBounds(true);
        cell.mark->setHidden(true);
        cell.image->addSubview(cell.mark);
        m_grid->addSubview(cell.image);
        m_cells.push_back(std::move(cell));
    }
    m_empty->setHidden(count > 0);
    // New image views have no frame until layoutSubviews runs.
    setNeedsLayout();
}

// These pictures are already in memory, so they are set at once and are not entered in the budget.
void PhotoPickerView::setPhotos(const std::vector<std::shared_ptr<Image>>& photos)
{
    makeCells(photos.size());
    for (size_t i = 0; i < photos.size(); ++i)
        m_cells[i].image->setImage(photos[i]);
}

void PhotoPickerView::setPhotoFiles(const std::vector<std::filesystem::path>& files)
{
    makeCells(files.size());
    // The same formula as in layoutSubviews, so the view needs its final width before this call.
    // At 375 points and scale 2 the side is (375 - 20) / 4 = 88.75 points, which rounds up to 178
    // pixels. The minimum of 1 keeps the request above zero for a view without width.
    double side = std::max(1.0, (width() - kGap * (kColumns + 1)) / kColumns);
    int cellPixels = int(std::ceil(side * platform::DeviceProfile::current().scale));
    // Jobs do not keep a closed picker's view alive. The view must already be owned by a
    // shared_ptr, or this pointer is empty and no thumbnail arrives.
    std::weak_ptr<View> weak = weak_from_this();
    uint64_t generation = m_generation;
    for (size_t i = 0; i < files.size(); ++i) {
        auto counted = thumbnailsDecoding().begin();
        platform::DispatchQueue::global().async([weak, generation, i, file = files[i], cellPixels, counted] {
            auto image = PhotoLibrary::readThumbnail(file, cellPixels);
            // The weak pointer is locked only on the main loop, so a worker can never hold the
            // last reference and destroy the view on its own thread.
            platform::RunLoop::main().post([weak, generation, i, image, counted] {
                if (auto self = std::static_pointer_cast<PhotoPickerView>(weak.lock()))
                    self->thumbnailArrived(generation, i, image);
            });
        });
    }
}

void PhotoPickerView::thumbnailArrived(uint64_t generation, size_t index, std::shared_ptr<Image> image)
{
    // Besides an outdated set, this covers a file that could not be decoded: its cell keeps the
    // placeholder.
    if (generation != m_generation || index >= m_cells.size() || !image)
        return;
    auto released = m_budget.admit(std::to_string(index), ImageMemoryBudget::costOf(*image));
    if (!released)
        return; // larger than the whole budget: the placeholder stays
    // The keys are indexes written as text, so "7" empties cell 7. They fit m_cells because
    // makeCells renews the budget along with the cells.
    for (auto& key : *released)
        m_cells[std::stoul(key)].image->setImage(nullptr);
    m_cells[index].image->setImage(std::move(image));
}

std::shared_ptr<Image> PhotoPickerView::thumbnailImageAt(size_t index) const
{
    return index < m_cells.size() ? m_cells[index].image->image() : nullptr;
}

size_t PhotoPickerView::pendingThumbnailCount() { return thumbnailsDecoding().count(); }

void PhotoPickerView::setMark(size_t index, int number)
{
    if (index >= m_cells.size())
        return;
    auto& mark = m_cells[index].mark;
    mark->setHidden(number <= 0);
    mark->setText(number > 0 ? std::to_string(number) : std::string());
}

std::shared_ptr<View> PhotoPickerView::thumbnailAt(size_t index) const
{
    return index < m_cells.size() ? m_cells[index].image : nullptr;
}

void PhotoPickerView::layoutSubviews()
{
    double w = width();
    m_bar->setFrame({ 0, 0, w, kBarHeight });
    // The 70 points kept free on each side clear the buttons, which reach 65 points in.
    m_title->setFrame({ 70, 20, std::max(0.0, w - 140), 44 });
    m_cancel->setFrame({ 5, 20, 60, 44 });
    if (m_done)
        m_done->setFrame({ w - 65, 20, 60, 44 });
    m_grid->setFrame({ 0, kBarHeight, w, std::max(0.0, height() - kBarHeight) });
    m_empty->setFrame({ 0, kBarHeight + 40, w, 20 });
    // Four columns have five gaps, counting both edges. At a width of 375, cell 5 is in column 1
    // of row 1, at 4 + 92.75 = 96.75 both ways.
    double side = std::max(0.0, (w - kGap * (kColumns + 1)) / kColumns);
    for (size_t i = 0; i < m_cells.size(); ++i) {
        double x = kGap + (side + kGap) * double(i % kColumns);
        double y = kGap + (side + kGap) * double(i / kColumns);
        m_cells[i].image->setFrame({ x, y, side, side });
        m_cells[i].mark->setFrame({ side - 26, 4, 22, 22 });
    }
    // Rounds up so that a last, partly filled row can be scrolled to: 13 cells give 16 / 4 = 4
    // rows.
    size_t rows = (m_cells.size() + kColumns - 1) / kColumns;
    m_grid->setContentSize({ w, kGap + (side + kGap) * double(rows) });
}

} // namespace ui
