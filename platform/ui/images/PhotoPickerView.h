#pragma once
// ui::PhotoPickerView: what both pickers show: a bar with a title, "取消" on
// the left and, when asked for, "完成" on the right, and below it the
// library's photos as a grid of square thumbnails, four to a row. A tap on a
// thumbnail reports its index; a picked thumbnail shows its pick number.
//
// Given photo files, each cell shows a grey placeholder until its
// thumbnail, decoded on a worker at the cell's pixel size, arrives; the
// grid holds its thumbnails within an ImageMemoryBudget (the oldest go back
// to their placeholder).
#include "platform/ui/core/View.h"
#include "platform/ui/images/ImageMemoryBudget.h"

#include <cstdint>
#include <filesystem>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Button;
class Image;
class ImageView;
class Label;
class ScrollView;

class PhotoPickerView : public View {
public:
    static constexpr double kBarHeight = 64; // status bar and 44-point bar
    static constexpr int kColumns = 4;
    static constexpr double kGap = 4;

    PhotoPickerView(Rect frame, const std::string& title, bool showsDone);

    void setPhotos(const std::vector<std::shared_ptr<Image>>& photos);
    void setPhotoFiles(const std::vector<std::filesystem::path>& files);
    // The picture a cell shows (null: its placeholder).
    std::shared_ptr<Image> thumbnailImageAt(size_t index) const;
    const ImageMemoryBudget& thumbnailBudget() const { return m_budget; }
    // Thumbnails of any grid still being decoded.
    static size_t pendingThumbnailCount();
    // The number shown on thumbnail `index` (0 for none).
    void setMark(size_t index, int number);

    void setTapBlock(std::function<void(size_t index)> block) { m_tapBlock = std::move(block); }
    void setCancelBlock(std::function<void()> block) { m_cancelBlock = std::move(block); }
    void setDoneBlock(std::function<void()> block) { m_doneBlock = std::move(block); }

    // The thumbnail of a photo (tests tap it), null outside the grid.
    std::shared_ptr<View> thumbnailAt(size_t index) const;
    const std::shared_ptr<Button>& cancelButton() const { return m_cancel; }
    const std::shared_ptr<Button>& doneButton() const { return m_done; }
    // The line shown when the library holds no photo.
    const std::shared_ptr<Label>& emptyLabel() const { return m_empty; }

    std::string className() const override { return "PhotoPickerView"; }

protected:
    void layoutSubviews() override;

private:
    struct Cell {
        std::shared_ptr<ImageView> image;
        std::shared_ptr<Label> mark;
    };
    std::shared_ptr<View> m_bar;
    std::shared_ptr<Label> m_title;
    std::shared_ptr<Button> m_cancel;
    std::shared_ptr<Button> m_done;
    std::shared_ptr<Label> m_empty;
    std::shared_ptr<ScrollView> m_grid;
    void makeCells(size_t count);
    void thumbnailArrived(uint64_t generation, size_t index, std::shared_ptr<Image> image);

    std::vector<Cell> m_cells;
    ImageMemoryBudget m_budget;
    uint64_t m_generation = 0; // bumped by every new set of photos
    std::function<void(size_t)> m_tapBlock;
    std::function<void()> m_cancelBlock;
    std::function<void()> m_doneBlock;
};

} // namespace ui
