/*
 * Puts real grids into a test window, changes them through their public methods or through taps,
 * and reads back what each position shows. The cells are turned into short names, so a whole grid
 * is compared with a list such as p0, p1, +. Tables of cases cover the numbers of photos and the
 * deletions; the last test follows a tap through the browser and back into the grid. Images are
 * told apart by pointer, so the same shared photo objects have to be used for adding and
 * comparing.
 */
#include "questions/GridPhotoView.h"

#include "platform/ui/core/WindowTestFixture.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/PhotoBrowser.h"
#include "platform/ui/text/Label.h"

#include <gtest/gtest.h>

namespace {

using ui::Image;

class GridPhotoViewTest : public ui::WindowTestFixture {
protected:
    void SetUp() override
    {
        WindowTestFixture::SetUp();
        ui::PhotoBrowser::setToolbarFactory(nullptr);
        // Eight photos are more than a grid holds, which leaves a seventh to offer to a full one.
        for (int i = 0; i < 8; ++i)
            photos.push_back(Image::imageWithColor(0.1 * i, 0.4, 0.7, 1, { 640, 480 }));
    }
    // Adds the photos one at a time, so count may be six at most, and lays out before returning so
    // that frames and height can be checked. The height of 95 given here is replaced by that
    // layout.
    std::shared_ptr<GridPhotoView> grid(double width, size_t count)
    {
        auto g = ui::View::make<GridPhotoView>(ui::Rect { 0, 100, width, 95 });
        window->addSubview(g);
        for (size_t i = 0; i < count; ++i)
            g->setImageWithImage(photos[i]);
        window->layoutForDisplay();
        return g;
    }
    // What each position shows: "p<i>" for photo i, "+" for the add cell.
    std::vector<std::string> cells(GridPhotoView& g)
    {
        std::vector<std::string> out;
        // Stops at the first tag without a cell, so a gap in the numbering shortens the list and
        // fails the comparison.
        for (int64_t tag = 1; auto* cell = g.cellWithTag(tag); ++tag) {
            auto shown = cell->image();
            // Compares pointers, which relies on imageNamed returning the same object for the same
            // name. An image that is neither the add picture nor a known photo stays "?".
            std::string name = shown == Image::imageNamed(GridPhotoView::kAddImageName) ? "+" : "?";
            for (size_t i = 0; i < photos.size(); ++i)
                if (shown == photos[i])
                    name = "p" + std::to_string(i);
            out.push_back(name);
        }
        return out;
    }
    std::shared_ptr<ui::PhotoBrowser> browser()
    {
        // Looks only at the window's direct subviews, where the shown browser is expected; null
        // means that none is open.
        for (auto& v : window->subviews())
            if (auto b = std::dynamic_pointer_cast<ui::PhotoBrowser>(v))
                return b;
        return nullptr;
    }
    std::vector<std::shared_ptr<Image>> photos;
};

TEST_F(GridPhotoViewTest, CellsPromptAndHeightByNumberOfPhotos)
{
    struct Case {
        size_t photos;
        std::vector<std::string> cells;
        bool prompt;
        double height320, height375;
    };
    // Heights follow from the gaps, 12 at width 320 and 23 at 375: one row is 65 + 2 * 12 = 89 or
    // 65 + 2 * 23 = 111, two rows are 130 + 3 * 12 = 166 or 130 + 3 * 23 = 199. The second row
    // starts at four photos because the add cell is then the fifth cell.
    const Case cases[] = {
        { 0, { "+" }, true, 89, 111 },
        { 1, { "p0", "+" }, false, 89, 111 },
        { 3, { "p0", "p1", "p2", "+" }, false, 89, 111 },
        { 4, { "p0", "p1", "p2", "p3", "+" }, false, 166, 199 },
        { 5, { "p0", "p1", "p2", "p3", "p4", "+" }, false, 166, 199 },
        { 6, { "p0", "p1", "p2", "p3", "p4", "p5" }, false, 166, 199 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.photos);
        for (double width : { 320.0, 375.0 }) {
            auto g = grid(width, c.photos);
            EXPECT_EQ(cells(*g), c.cells);
            EXPECT_EQ(g->imagesArray().size(), c.photos);
            EXPECT_EQ(g->promptLabel() != nullptr, c.prompt);
            EXPECT_EQ(g->viewWithTag(GridPhotoView::kPromptTag) != nullptr, c.prompt);
            EXPECT_DOUBLE_EQ(g->height(), width == 320 ? c.height320 : c.height375);
            g->removeFromSuperview();
        }
    }
    // Positions: four columns with equal gaps, 65-point cells.
    auto g = grid(375, 5);
    // One step is 65 + 23 = 88, so the fourth cell starts at 287 and ends at 352, again 23 short
    // of the right edge. The fifth wraps to the next row.
    EXPECT_EQ(g->cellWithTag(1)->frame(), (ui::Rect { 23, 23, 65, 65 }));
    EXPECT_EQ(g->cellWithTag(4)->frame(), (ui::Rect { 23 + 3 * 88, 23, 65, 65 }));
    EXPECT_EQ(g->cellWithTag(5)->frame(), (ui::Rect { 23, 23 + 88, 65, 65 }));
    auto fresh = grid(375, 0);
    EXPECT_EQ(fresh->promptLabel()->text(), "添加图片");
    EXPECT_EQ(fresh->promptLabel()->left(), 90);
}

TEST_F(GridPhotoViewTest, SeveralPhotosAtOnceOnlyWhileRoomIsLeft)
{
    auto g = grid(375, 1);
    // The first of these photos takes over the add cell at position 2; the others get new cells.
    g->setImagesArray({ photos[1], photos[2], photos[3] });
    EXPECT_EQ(cells(*g), (std::vector<std::string> { "p0", "p1", "p2", "p3", "+" }));
    // Fills the grid exactly, so no add cell may follow p5.
    g->setImagesArray({ photos[4], photos[5] });
    EXPECT_EQ(cells(*g), (std::vector<std::string> { "p0", "p1", "p2", "p3", "p4", "p5" }));
    g->setImagesArray({ photos[6] }); // full: nothing happens
    EXPECT_EQ(g->imagesArray().size(), 6u);

    auto empty = grid(375, 0);
    // Starting from the prompt checks that a batch removes it before cells are numbered.
    empty->setImagesArray({ photos[0], photos[1] });
    EXPECT_EQ(cells(*empty), (std::vector<std::string> { "p0", "p1", "+" }));
    EXPECT_EQ(empty->promptLabel(), nullptr);
}

TEST_F(GridPhotoViewTest, DeletingClosesUpAndBringsBackTheAddCellAndPrompt)
{
    struct Case {
        size_t photos;
        int32_t index;
        std::vector<std::string> cells;
        bool prompt;
    };
    // Covers a middle photo, the only photo, and a middle and the last photo of a full grid, where
    // the add cell has to come back.
    const Case cases[] = {
        { 4, 1, { "p0", "p2", "p3", "+" }, false },
        { 1, 0, { "+" }, true },
        { 6, 2, { "p0", "p1", "p3", "p4", "p5", "+" }, false },
        { 6, 5, { "p0", "p1", "p2", "p3", "p4", "+" }, false },
        { 3, 7, { "p0", "p1", "p2", "+" }, false }, // no such photo
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.photos) + " delete " + std::to_string(c.index));
        auto g = grid(320, c.photos);
        // Called directly, without a browser, so index is the 0-based photo and not a cell's tag.
        g->deleteImageViewWithIndex(c.index);
        window->layoutForDisplay();
        EXPECT_EQ(cells(*g), c.cells);
        EXPECT_EQ(g->promptLabel() != nullptr, c.prompt);
        if (c.photos == 1) {
            EXPECT_DOUBLE_EQ(g->height(), 89); // one row again
        }
        g->removeFromSuperview();
    }
}

TEST_F(GridPhotoViewTest, AddCellAsksForPhotosAndAPhotoOpensTheBrowserWithDelete)
{
    auto g = grid(375, 3);
    int asked = 0, heightCalls = 0;
    g->setShowPhotoBlock([&] { ++asked; });
    // Set after the first layout inside grid(), so that one is not counted.
    g->setHeighChangedBlock([&] { ++heightCalls; });
    // With three photos, position 4 is the add cell.
    tapView(*g->cellWithTag(4));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(browser(), nullptr);

    tapView(*g->cellWithTag(2));
    settle();
    auto b = browser();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(asked, 1);
    // The cell tagged 2 opens on page 1, as pages count from 0.
    EXPECT_EQ(b->currentPhotoIndex(), 1u);
    ASSERT_EQ(b->photos().size(), 3u);
    EXPECT_EQ(b->photos()[1]->image, photos[1]);
    // Deletes through the browser, so this also tests the block that carries the page index back
    // to the grid.
    b->deleteCurrentPhoto();
    settle();
    window->layoutForDisplay();
    EXPECT_EQ(cells(*g), (std::vector<std::string> { "p0", "p2", "+" }));
    EXPECT_GT(heightCalls, 0); // the owner hears of every layout
}

} // namespace
