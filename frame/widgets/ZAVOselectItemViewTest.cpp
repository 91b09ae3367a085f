/*
 * Drives the tile sheet through taps and the fixture's manual clock, and checks selection, paging,
 * geometry, animation timing and creation through the registry. Tests that need an open sheet
 * attach it to the window and settle past the opening; the paging test reads a sheet that was
 * never attached, since the constructor lays everything out. Lists passed to the confirm block
 * gather in the fixture's confirmed member. Times are chosen just before or just after the sheet's
 * 0.1 second delay and 0.65 second slide, so changing those constants affects the steps here.
 */
#include "frame/widgets/ZAVOselectItemView.h"

#include "frame/startup/ZAVOFrameRegistration.h"
#include "frame/widgets/ZAVOWidgetTestFixture.h"

#include <gtest/gtest.h>

namespace {

class ZAVOselectItemViewTest : public ZAVOWidgetTestFixture {
protected:
    // The picture is set on the row directly, so these tiles depend on no image download.
    static std::vector<ZAVOItemInfo::Ptr> rows(size_t n, int32_t imagetype = 1)
    {
        std::vector<ZAVOItemInfo::Ptr> out;
        for (size_t i = 0; i < n; ++i) {
            auto row = std::make_shared<ZAVOItemInfo>();
            row->setBigTitle("板块" + std::to_string(i));
            row->setSmaliiTitle(std::to_string(i * 3) + "人");
            row->setImagetype(imagetype);
            row->setImg(ui::Image::imageWithColor(1, 0.8, 0.8, 1, { 80, 80 }, 2));
            out.push_back(row);
        }
        return out;
    }
    std::shared_ptr<ZAVOselectItemView> sheet(size_t n, selectInfoSettingInfor setting)
    {
        auto s = std::make_shared<ZAVOselectItemView>("选择要发布的板块", rows(n), setting);
        s->setSureBlock([this](const std::vector<int64_t>& picked) { confirmed.push_back(picked); });
        window->addSubview(s);
        // One second covers the opening delay and slide, 0.1 + 0.65 = 0.75, so the tiles are in
        // place before the first tap.
        settle(1);
        return s;
    }
    // One entry for each confirmation, which separates confirming an empty selection (one empty
    // list) from not confirming at all (no entries).
    std::vector<std::vector<int64_t>> confirmed;
};

TEST_F(ZAVOselectItemViewTest, TapSequences)
{
    struct Case {
        const char* name;
        selectInfoSettingInfor setting;
        size_t items;
        std::vector<size_t> taps;
        std::vector<int64_t> selected;
    };
    // The settings are given in the order closeOnViewTap, defaultSelectAll, singleSelect. Expected
    // lists are in pick order, not sorted. With all four selected, the first tap on tile 1 leaves
    // 0, 2, 3 and the second appends it: 0, 2, 3, 1. In the last case the list runs 4, then 4, 0,
    // then 0.
    const Case cases[] = {
        { "single: 2 then 5", { true, false, true }, 9, { 2, 5 }, { 5 } },
        { "single: 5 twice", { true, false, true }, 9, { 5, 5 }, { 5 } },
        { "single: nothing", { true, false, true }, 9, {}, {} },
        { "all over 4, tile 1 twice", { false, true, false }, 4, { 1, 1 }, { 0, 2, 3, 1 } },
        { "several toggle", { false, false, false }, 6, { 4, 0, 4 }, { 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is shared by all the cases, and the size check below expects exactly one entry
        // for each.
        confirmed.clear();
        auto s = sheet(c.items, c.setting);
        for (size_t t : c.taps)
            tapView(*s->itemViewsArray()[t]->itemImgView());
        EXPECT_EQ(s->selectIndexs(), c.selected);
        // The list comparison above covers the order; this loop checks that every tile's own state
        // and its visible mark agree with it, including the tiles that must stay unmarked.
        for (size_t i = 0; i < c.items; ++i) {
            bool expected = std::find(c.selected.begin(), c.selected.end(), int64_t(i)) != c.selected.end();
            EXPECT_EQ(s->itemViewsArray()[i]->isSelected(), expected) << i;
            EXPECT_EQ(s->itemViewsArray()[i]->selectImgView()->isHidden(), !expected) << i;
        }
        // A tile tap never closes the sheet, even when the backdrop would.
        EXPECT_EQ(s->superview(), window.get());
        tapView(*s->sureButton());
        ASSERT_EQ(confirmed.size(), 1u);
        EXPECT_EQ(confirmed[0], c.selected);
        // Just longer than the 0.65 second slide, after which the sheet must have left the window.
        settle(0.7);
        EXPECT_EQ(s->superview(), nullptr);
    }
}

TEST_F(ZAVOselectItemViewTest, PagesAndTilePlaces)
{
    struct Case {
        size_t items;
        int32_t pages;
        bool dotsHidden;
    };
    // The counts sit on the page boundaries: no items still make one page, 9 fill it exactly, 10
    // need a second and 19 a third. The dots show from two pages on.
    for (const Case& c : { Case { 0, 1, true }, Case { 9, 1, true }, Case { 10, 2, false }, Case { 19, 3, false } }) {
        SCOPED_TRACE(c.items);
        auto s = std::make_shared<ZAVOselectItemView>("t", rows(c.items), selectInfoSettingInfor {});
        EXPECT_EQ(s->pageCount(), c.pages);
        EXPECT_EQ(s->pageControl()->isHidden(), c.dotsHidden);
        EXPECT_EQ(s->pageControl()->numberOfPages(), c.pages);
        EXPECT_EQ(s->scrollView()->contentSize().width, 320.0 * c.pages);
        EXPECT_EQ(s->itemViewsArray().size(), c.items);
    }
    auto s = std::make_shared<ZAVOselectItemView>("t", rows(10), selectInfoSettingInfor {});
    // Tile 4 is row 1, column 1, centred on 160, so its left edge is 120. Tile 9 starts page 1,
    // whose centre is 480; its right edge is 480 - 40 - 20 = 420 and its left edge 340.
    const auto& tiles = s->itemViewsArray();
    // Rows at 15, 150, 285; columns 20 points apart around the page centre.
    EXPECT_EQ(tiles[0]->frame(), (ui::Rect { 160 - 40 - 20 - 80, 15, 80, 135 }));
    EXPECT_EQ(tiles[4]->frame(), (ui::Rect { 120, 150, 80, 135 }));
    EXPECT_EQ(tiles[8]->frame(), (ui::Rect { 220, 285, 80, 135 }));
    EXPECT_EQ(tiles[9]->frame(), (ui::Rect { 320 + 20, 15, 80, 135 })); // second page, first place

    // Paging: a rest at a fractional offset snaps to the page; a negative
    // one changes nothing.
    s->scrollView()->setContentOffset({ 330, 0 });
    // Called directly in place of a real drag: 330 / 320 truncates to page 1. The later call at
    // -20 returns early, so both the offset and the page number stay as they were.
    s->scrollViewDidEndDecelerating(*s->scrollView());
    EXPECT_EQ(s->scrollView()->contentOffset().x, 320);
    EXPECT_EQ(s->pageControl()->currentPage(), 1);
    s->scrollView()->setContentOffset({ -20, 0 });
    s->scrollViewDidEndDecelerating(*s->scrollView());
    EXPECT_EQ(s->scrollView()->contentOffset().x, -20);
    EXPECT_EQ(s->pageControl()->currentPage(), 1);
}

TEST_F(ZAVOselectItemViewTest, OpensWithASpringAndClosesBySlidingOut)
{
    auto s = std::make_shared<ZAVOselectItemView>("t", rows(3), selectInfoSettingInfor {});
    window->addSubview(s);
    EXPECT_EQ(s->contentView()->top(), 568); // waiting below
    // Still inside the 0.1 second delay, so the panel must not have moved.
    settle(0.09);
    EXPECT_EQ(s->contentView()->top(), 568);
    // Brings the total to 0.89 seconds, past the 0.75 at which the slide ends. The position comes
    // out of a spring calculation, hence the tolerance.
    settle(0.8);
    EXPECT_NEAR(s->contentView()->bottom(), 568, 0.01);
    EXPECT_EQ(s->contentView()->height(), 540);
    // Geometry of the panel's parts.
    EXPECT_EQ(s->sureButton()->frame(), (ui::Rect { 160 - 5 - 135, 540 - 15 - 35, 135, 35 }));
    EXPECT_EQ(s->cancelButton()->frame(), (ui::Rect { 165, 490, 135, 35 }));
    EXPECT_EQ(s->pageControl()->bottom(), s->sureButton()->top() - 15);
    EXPECT_EQ(s->selecttitleLabel()->left(), 15);

    tapView(*s->cancelButton());
    EXPECT_TRUE(confirmed.empty());
    // The tap itself leaves the clock alone, so the slide is at 0.6 of its 0.65 seconds and the
    // sheet is still attached. The next 0.1 carries it past the end.
    settle(0.6);
    EXPECT_EQ(s->superview(), window.get()); // still sliding
    settle(0.1);
    EXPECT_EQ(s->superview(), nullptr);
}

TEST_F(ZAVOselectItemViewTest, BackdropClosesOnlyWhenAskedAndConfirmNeedsABlock)
{
    auto keep = sheet(3, { false, false, true });
    window->tap({ 100, 60 }); // the dimmed backdrop
    settle(1);
    EXPECT_EQ(keep->superview(), window.get());

    // The first sheet is still in the window, so this one lies on top of it and receives the next
    // tap.
    auto closing = sheet(3, { true, false, true });
    window->tap({ 100, 60 });
    settle(1);
    EXPECT_EQ(closing->superview(), nullptr);

    auto blockless = std::make_shared<ZAVOselectItemView>("t", rows(3), selectInfoSettingInfor {});
    window->addSubview(blockless);
    settle(1);
    tapView(*blockless->sureButton());
    // Long enough for a close to have finished, so a sheet that is still attached shows that none
    // was started.
    settle(1);
    EXPECT_EQ(blockless->superview(), window.get());
}

TEST_F(ZAVOselectItemViewTest, TilesShowTheirPictureTitlesAndMarkPlace)
{
    auto row = std::make_shared<ZAVOItemInfo>();
    row->setBigTitle("小雨妈妈");
    row->setSmaliiTitle("育儿达人");
    row->setImagetype(0);
    row->setImg(ui::Image::imageWithColor(1, 0, 0, 1, { 80, 80 }));
    ZAVOItemView person(row);
    EXPECT_EQ(person.itemImgView()->image(), row->img());
    EXPECT_EQ(person.loadingView(), nullptr); // a ready picture needs no loading view
    // Half the tile's width of 80, which makes the picture round for image type 0. Type 1 below
    // gets a radius of 5 and has its mark centred 10 points further right and down.
    EXPECT_EQ(person.itemImgView()->cornerRadius(), 40);
    EXPECT_EQ(person.selectImgView()->center(), (ui::Point { 70, 70 }));
    EXPECT_NEAR(person.bigTitleLabel()->centerX(), 40, 0.01);
    EXPECT_EQ(person.bigTitleLabel()->top(), 95);
    EXPECT_NEAR(person.smallTitleLabel()->top(), person.bigTitleLabel()->bottom() + 4, 1e-9);

    // The same row object is changed and given to a second tile; the first tile is not read again
    // after this.
    row->setImagetype(1);
    row->setImg(nullptr);
    row->setImageUrl(std::string("not a url"));
    ZAVOItemView board(row);
    EXPECT_EQ(board.itemImgView()->cornerRadius(), 5);
    EXPECT_EQ(board.selectImgView()->center(), (ui::Point { 80, 80 }));
    // An ASSERT, because the wait below dereferences the loading view.
    ASSERT_NE(board.loadingView(), nullptr);
    EXPECT_TRUE(wait([&] { return board.loadingView()->superview() == nullptr; }));
    // A bad address leaves the placeholder.
    EXPECT_EQ(board.itemImgView()->image(), ui::Image::imageNamed("图片默认"));
}

TEST_F(ZAVOselectItemViewTest, TheRegistryMakesTheSheetFromItsArguments)
{
    // The registry must know the sheet's name before makeView() can find it.
    ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry::shared());
    // Starts with an index no row has, so a block that never ran cannot be mistaken for one that
    // received an empty list.
    std::vector<int64_t> got { -1 };
    ZAVOScreenArguments args { { "selectTitle", std::string("关注感兴趣的达人，带你玩转禾禾") } };
    args.setAny("itemArray", rows(4, 0));
    args.setAny("settingInfo", selectInfoSettingInfor { false, true, false });
    // Wrapped in SureBlock because makeWithArguments() asks for exactly that type; a bare lambda
    // is a type of its own.
    args.setAny("sureBlock", ZAVOselectItemView::SureBlock([&](const std::vector<int64_t>& v) { got = v; }));
    auto view = std::dynamic_pointer_cast<ZAVOselectItemView>(ZAVOScreenRegistry::shared().makeView("ZAVOselectItemView", args));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->selectTitle(), "关注感兴趣的达人，带你玩转禾禾");
    EXPECT_EQ(view->selectIndexs(), (std::vector<int64_t> { 0, 1, 2, 3 }));
    window->addSubview(view);
    settle(1);
    tapView(*view->sureButton());
    EXPECT_EQ(got, (std::vector<int64_t> { 0, 1, 2, 3 }));
    // From text flags, as `zavo --open` gives them.
    auto fromText = ZAVOselectItemView::makeWithArguments(ZAVOScreenArguments::fromQuery("selectTitle=%E9%80%89&singleSelect=1&closeOnViewTap=YES"));
    EXPECT_TRUE(fromText->settingInfo().singleSelect);
    EXPECT_TRUE(fromText->settingInfo().closeOnViewTap);
    EXPECT_FALSE(fromText->settingInfo().defaultSelectAll);
    EXPECT_EQ(fromText->selectTitle(), "选");
    // The clock has not moved since the confirming tap, so the panel is still in place to be
    // drawn.
    EXPECT_GT(inkedPixels(*view), 1000);
}

TEST_F(ZAVOselectItemViewTest, RowsComeOnlyFromKindsWithABuilder)
{
    // The result is optional: an empty input, a null first object and a first object of an
    // unsupported kind all give nullopt, so callers must test it before using the rows.
    EXPECT_EQ(ZAVOItemInfo::GetItemArrayFromObjArry({}), std::nullopt);
    EXPECT_EQ(ZAVOItemInfo::GetItemArrayFromObjArry({ nullptr }), std::nullopt);
    // An account first gives nothing, not an empty array.
    EXPECT_EQ(ZAVOItemInfo::GetItemArrayFromObjArry({ account(57), account(58) }), std::nullopt);
}

} // namespace
