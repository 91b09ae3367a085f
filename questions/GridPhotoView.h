#pragma once
// GridPhotoView: the photos chosen for a question as rows of 65-point
// square cells, with an add cell ("addPhoto") after the last photo while
// fewer than six are chosen and the prompt "添加图片" while none is. A tap
// on the add cell calls the owner's photo-picker callback; a tap on a photo
// opens the photo browser with deletion, and deleting there removes the
// photo. The grid sets its own height from its number of cells and calls
// the owner's height callback after every layout.
//
// Cells are image views identified by their tag, their 1-based position in
// the grid; the prompt carries a tag far outside that range. Photos are
// shown by position, so the order in which cells sit among the subviews
// does not matter.
#include "platform/ui/core/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class GestureRecognizer;
class Image;
class ImageView;
class Label;
} // namespace ui

class GridPhotoView : public ui::View {
public:
    static constexpr size_t kMaximumPhotos = 6;
    static constexpr double kCellSide = 65;
    static constexpr int64_t kPromptTag = 20141020;
    static constexpr const char* kAddImageName = "addPhoto";
    static constexpr const char* kPromptText = "添加图片";

    explicit GridPhotoView(ui::Rect frame);

    const std::vector<std::shared_ptr<ui::Image>>& imagesArray() const { return m_images; }
    const std::shared_ptr<ui::Label>& promptLabel() const { return m_promptLabel; }

    // Appends one photo; callers add one only while the add cell shows.
    void setImageWithImage(const std::shared_ptr<ui::Image>& image);
    // Appends several photos, only while fewer than six are held; callers
    // keep the total at six or fewer.
    void setImagesArray(const std::vector<std::shared_ptr<ui::Image>>& images);
    void setShowPhotoBlock(std::function<void()> block) { m_photoPickerBlock = std::move(block); }
    void setHeighChangedBlock(std::function<void()> block) { m_heighChangedBlock = std::move(block); }

    // A tap on a cell.
    void showPhotoPicker(ui::GestureRecognizer& tap);
    // The browser's deletion of its page `index`.
    void photoBrowserDidDeletePageAtIndex(size_t index) { deleteImageViewWithIndex(int32_t(index)); }
    void deleteImageViewWithIndex(int32_t index);
    // A new cell showing the named picture; the caller adds it.
    std::shared_ptr<ui::ImageView> createButtonWithImage(const std::string& imageName);

    // The cell of a 1-based position (tests tap it), null when there is none.
    ui::ImageView* cellWithTag(int64_t tag);

    std::string className() const override { return "GridPhotoView"; }

protected:
    void layoutSubviews() override;

private:
    void makePromptLabel();
    void removePromptLabel();
    void insertAddCell();

    std::vector<std::shared_ptr<ui::Image>> m_images;
    std::shared_ptr<ui::Label> m_promptLabel;
    std::function<void()> m_photoPickerBlock;
    std::function<void()> m_heighChangedBlock;
};
