/*
 * Drives a grid of question tiles through refreshes against the test server and checks what the
 * standard callbacks leave behind: page count, items, picture, load-more footer and HUD.
 * QuestionGrid supplies the hooks: refresh requests the questions, refreshObj reads them back from
 * the store into the grid, and only then does the success callback run. Each test gets a new grid
 * already laid out in the window, because refreshAndWait and footer need the controls that the
 * grid attaches after it is made. Several tests call a callback by hand to bring about an outcome
 * without a request.
 */
#include "frame/base/ZAVOBaseViewWithCollcetionView.h"

#include "frame/base/ZAVOFrameTestFixture.h"
#include "frame/viewadditions/UIScrollViewDropspin.h"
#include "platform/store/Context.h"
#include "platform/ui/lists/InfiniteScrollingView.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"
#include "service/questions/Question.h"
#include "service/support/ZAVOEntityTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kGridListPath = "/rest/question/list.json";

class QuestionTile : public ZAVOBaseCollectionViewCell {
public:
    QuestionTile()
    {
        contentView().setBackgroundColor(ui::Color::whiteColor());
        label = ui::View::make<ui::Label>();
        label->setNumberOfLines(3);
        label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
        contentView().addSubview(label);
    }
    std::shared_ptr<ui::Label> label;

protected:
    void layoutSubviews() override
    {
        ZAVOBaseCollectionViewCell::layoutSubviews();
        // The cast gives null for a tile without a question, and the label then keeps the text it
        // had.
        if (auto question = std::dynamic_pointer_cast<Question>(model()))
            label->setText(question->content());
        // Insetting by 6 on every side leaves a label of 165 by 88 in a content view of 177 by
        // 100.
        label->setFrame(contentView().bounds().insetBy(6, 6));
    }
};

// Questions of the all list in tiles, read again from the store after each
// page.
class QuestionGrid : public ZAVOBaseViewWithCollcetionView, public virtual ZAVOBaseViewWithCollectionViewProtocol {
public:
    static std::shared_ptr<ui::CollectionViewFlowLayout> layout()
    {
        auto flow = std::make_shared<ui::CollectionViewFlowLayout>();
        // Two tiles fill the 375 wide grid exactly: 7 + 177 + 7 + 177 + 7 = 375. A wider item,
        // inset or spacing would leave room for only one in a row.
        flow->itemSize = { 177, 100 };
        flow->sectionInset = { 7, 7, 7, 7 };
        flow->minimumInteritemSpacing = 7;
        flow->minimumLineSpacing = 7;
        return flow;
    }
    explicit QuestionGrid(ui::Rect frame)
        : ZAVOBaseViewWithCollcetionView(frame, layout())
    {
        registerCellClass<QuestionTile>("QuestionTile");
    }
    void refreshObj() override
    {
        auto rows = entitytest::context().fetch<Question>(platform::store::key("type") == 1, { { "seqId", false } });
        setObjsArray({ rows.begin(), rows.end() });
    }
    void refresh() override
    {
        Question::retrieveAllSuccess(
            [weak = weakSelf(), success = refreshSuccessWithHasMoreBlock()] {
                // weakSelf is typed to the base class, which has no refreshObj, hence the cast. A
                // grid that is gone gives null, and the cast of null stays null.
                if (auto* self = dynamic_cast<QuestionGrid*>(weak.get()))
                    self->refreshObj();
                // Called after refreshObj, so that objsArray is already filled when the page count
                // changes. refreshAndWait waits for that change, and the tests read the items
                // right after it.
                success(true);
            },
            refreshFailureBlock());
    }
    // Empty on purpose: having the hook is what gives the grid its load-more footer, and the tests
    // finish a further page by calling retrieveMoreSuccessBlock themselves.
    void retrieveMore() override {}
};

class ZAVOBaseViewWithCollcetionViewTest : public ZAVOFrameTestFixture {
protected:
    void SetUp() override
    {
        ZAVOFrameTestFixture::SetUp();
        // The grid is clear: the host's grey page shows between the tiles.
        window->setBackgroundColor(ui::Color::rgb(244, 244, 244));
        grid = ui::View::make<QuestionGrid>(ui::Rect { 0, 64, 375, 603 });
        window->addSubview(grid);
        // Lays the grid out once, now that a shared pointer owns it, so its controls are in place
        // before a test pulls or looks at the footer.
        window->layoutForDisplay();
    }
    size_t pictures()
    {
        size_t n = 0;
        for (auto& v : grid->subviews())
            n += v->tag() == ZAVOListSupport::kNoContentTag;
        return n;
    }
    // Dereferences without a check, so it may be called only on a grid that has load-more
    // attached.
    ui::InfiniteScrollingView& footer() { return *ui::InfiniteScrollingView::of(*grid->collcetionView()); }
    void refreshAndWait()
    {
        int before = grid->currPage();
        // -1 marks a refresh still under way, since no callback counts to it. Without the mark, a
        // second successful refresh would set 2 over 2 and the wait could not tell that it had
        // ended.
        grid->setCurrPage(-1);
        UIScrollViewDropspin::triggerPullToRefresh(*grid->collcetionView());
        settle(0.6);
        // A success shows as a changed page, a failure as a HUD with its message. The page is put
        // back only if it is still -1, so a failure that wrote a count of its own would still be
        // noticed by the test.
        ASSERT_TRUE(wait([&] { return grid->currPage() != -1 || ui::HUD::isVisible(); }));
        if (grid->currPage() == -1)
            grid->setCurrPage(before);
        settle();
    }
    std::shared_ptr<QuestionGrid> grid;
};

TEST_F(ZAVOBaseViewWithCollcetionViewTest, OnePictureOverAnEmptyGridNoneOverItems)
{
    // Set twice, so that a second picture laid over the first would be counted.
    grid->setObjsArray({});
    grid->setObjsArray({});
    EXPECT_EQ(pictures(), 1u);
    auto& subviews = grid->subviews();
    // Gives a view's position among the grid's subviews. A later subview is drawn above an earlier
    // one, so one position further means directly on top.
    auto at = [&](const ui::View* v) { return std::find_if(subviews.begin(), subviews.end(), [&](auto& s) { return s.get() == v; }) - subviews.begin(); };
    EXPECT_EQ(at(grid->nocontentImgView().get()), at(grid->collcetionView().get()) + 1) << "just above the grid";
    EXPECT_EQ(grid->nocontentImgView()->frame(), grid->collcetionView()->frame());

    auto question = entitytest::context().insert<Question>();
    grid->setObjsArray({ question });
    EXPECT_EQ(pictures(), 0u);
    EXPECT_EQ(grid->collcetionView()->numberOfItemsInSection(0), 1);
}

TEST_F(ZAVOBaseViewWithCollcetionViewTest, RefreshingFillsTheGridAndCountsPagesFromTheFirstSuccess)
{
    EXPECT_EQ(grid->currPage(), 0);
    server.route("GET", kGridListPath, entitytest::serviceError(-500));
    refreshAndWait();
    EXPECT_EQ(grid->currPage(), 0) << "a failure leaves the count";
    // Without the failing route the server answers the list request with its usual 20 questions.
    server.removeRoute("GET", kGridListPath);
    refreshAndWait();
    EXPECT_EQ(grid->currPage(), 2);
    EXPECT_EQ(grid->objsArray().size(), 20u);
    EXPECT_EQ(pictures(), 0u);
    EXPECT_FALSE(UIScrollViewDropspin::pullToRefreshView(*grid->collcetionView())->isAnimating());
    // The items come in (growing from narrower) at the next layout pass.
    window->layoutForDisplay();
    auto second = grid->collcetionView()->cellForItemAtIndexPath({ 0, 1 });
    ASSERT_NE(second, nullptr);
    // Checked before settle lets the animation run: the tile still has its starting width factor
    // of 0.7, and half a second later its transform is the identity.
    EXPECT_EQ(second->transform().a, 0.7);
    settle(0.5);
    EXPECT_EQ(second->transform(), ui::AffineTransform {});
    expectScreenshot("base-grid-questions");
}

TEST_F(ZAVOBaseViewWithCollcetionViewTest, LoadMoreStaysAfterTheLastPageUntilTheNextRefresh)
{
    refreshAndWait();
    EXPECT_TRUE(footer().isShowing());
    // Stands in for a last page: the count goes from 2 to 3 and hasMore turns false, yet the
    // footer stays. The refresh below, also without more, hides it and sets the count back to 2.
    grid->retrieveMoreSuccessBlock()(false);
    EXPECT_EQ(grid->currPage(), 3);
    EXPECT_FALSE(grid->hasMore());
    EXPECT_TRUE(footer().isShowing());
    grid->refreshSuccessWithHasMoreBlock()(false);
    EXPECT_FALSE(footer().isShowing());
    EXPECT_EQ(grid->currPage(), 2);
}

TEST_F(ZAVOBaseViewWithCollcetionViewTest, RefreshWithShowLoadingOnlyWithYes)
{
    grid->refreshWithShowLoading(false);
    settle(0.5);
    EXPECT_FALSE(ui::HUD::isVisible());
    EXPECT_EQ(server.requestCount(), 0u);
    grid->refreshWithShowLoading(true);
    EXPECT_EQ(hudText(), "加载中");
    ASSERT_TRUE(wait([&] { return grid->currPage() == 2; }));
}

TEST_F(ZAVOBaseViewWithCollcetionViewTest, AnAbsentPagingCallbackIsSkipped)
{
    EXPECT_FALSE(grid->pagingRefreshSuccessBlock());
    entitytest::Outcome outcome;
    Question::retrieveAllSuccess(grid->pagingRefreshSuccessBlock(), outcome.failure());
    ASSERT_TRUE(wait([&] { return entitytest::context().count<Question>() == 20; }));
    // The objects reach the store before the callback's turn, so the loop is run until idle to let
    // a call of the absent callback, or a failure, show itself.
    loop().runUntilIdle();
    EXPECT_EQ(outcome.failures, 0);
    EXPECT_EQ(grid->currPage(), 0);
    int calls = 0;
    grid->setPagingRefreshSuccessBlock([&] { ++calls; });
    grid->pagingRefreshSuccessBlock()();
    EXPECT_EQ(calls, 1);
}

TEST_F(ZAVOBaseViewWithCollcetionViewTest, AGridGoneBeforeItsCallbacksIsLeftAloneHUDIncluded)
{
    auto refreshDone = grid->refreshSuccessBlock();
    auto moreDone = grid->retrieveMoreSuccessBlock();
    auto failed = grid->refreshFailureBlock();
    grid->removeFromSuperview();
    grid.reset();
    // Shown after the grid is gone, so this HUD belongs to someone else. None of the three
    // callbacks may dismiss it, and the second of settling leaves time for a delayed dismissal to
    // appear.
    ui::HUD::showWithStatus("加载中");
    refreshDone();
    moreDone(true);
    failed(std::nullopt);
    settle(1);
    EXPECT_EQ(hudText(), "加载中");
}

TEST_F(ZAVOBaseViewWithCollcetionViewTest, ItemsAppearingBelowGrowFromNarrower)
{
    auto tile = ui::View::make<QuestionTile>();
    tile->setFrame({ 0, 0, 177, 100 });
    window->addSubview(tile);
    // Called directly with a tile that the grid does not hold, which tests the animation without a
    // request or a filled grid.
    grid->willDisplayCell(*grid->collcetionView(), *tile, { 0, 5 });
    EXPECT_EQ(tile->transform(), ui::AffineTransform::scale(0.7, 1));
    settle(0.5);
    EXPECT_EQ(tile->transform(), ui::AffineTransform {});
}

} // namespace
