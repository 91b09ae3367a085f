// The goods row and the goods search's sort bar and filter panel, each
// driven by touch: texts and places of a row from its item, reuse and late
// pictures; the tabs' marks and arrow; the panel's toggles and the filter
// it hands on.
#include "home/goods/ZAVOGoodsSearchTestFixture.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/ui/images/Image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>

using platform::Json;

namespace {

// Makes items from a sample row with some fields replaced, and cells already filled from them. The
// layout reads the global screen width, which some of the tests change.
class ZAVOSearchResultCellTest : public ZAVOGoodsSearchTestFixture {
protected:
    // The width belongs to the process, not to the test, so it is put back for the tests that
    // follow. GoogleTest calls this after a failed test as well.
    void TearDown() override
    {
        platform::DeviceProfile::current().screenWidth = 375;
        ZAVOGoodsSearchTestFixture::TearDown();
    }
    // Fields in extra replace those of the sample row and the others keep their values, so a case
    // that leaves out the coins expects 返30禾币.
    static CateItem::Ptr item(Json extra = Json::object())
    {
        auto& context = platform::store::Context::defaultContext();
        return context.importFromObject<CateItem>(goodsRow(1, std::move(extra)));
    }
    std::shared_ptr<ZAVOSearchResultCell> cellFor(const CateItem::Ptr& goods)
    {
        // Has to be a shared pointer, since refresh() calls shared_from_this().
        auto cell = std::make_shared<ZAVOSearchResultCell>();
        cell->setFrame({ 0, 0, 375, ZAVOSearchResultCell::kHeight });
        cell->setCateItem(goods);
        cell->refresh();
        return cell;
    }
};

TEST_F(ZAVOSearchResultCellTest, TextsOfARow)
{
    struct Case {
        Json extra;
        std::string coins, nowPrice, oldPrice, info;
    };
    // The cases cover both sides of each text rule: coins of 0 and -3 give no rebate and 25 gives
    // one; "12" gains ".00", "12.5" gains "0", and "1.2.3" stays. Sales of -5 count as 0. An empty
    // or null place or seller vanishes with its four spaces, and a null price reads like an empty
    // one.
    std::vector<Case> cases {
        { { { "coins", 0 } }, "无返利", "59.00", "89.00", "101人付款    浙江 杭州    萌宝母婴小店" },
        { { { "coins", 25 }, { "umpPrice", "12" }, { "price", "12.5" } }, "返25禾币", "12.00", "12.50", "101人付款    浙江 杭州    萌宝母婴小店" },
        { { { "coins", -3 }, { "umpPrice", "12.50" }, { "price", "1.2.3" } }, "无返利", "12.50", "1.2.3", "101人付款    浙江 杭州    萌宝母婴小店" },
        { { { "monthlySales", 0 }, { "location", "" }, { "sellerNick", nullptr } }, "返30禾币", "59.00", "89.00", "0人付款" },
        { { { "monthlySales", -5 }, { "location", nullptr } }, "返30禾币", "59.00", "89.00", "0人付款    萌宝母婴小店" },
        { { { "title", nullptr }, { "umpPrice", nullptr }, { "price", "" } }, "返30禾币", ".00", ".00", "101人付款    浙江 杭州    萌宝母婴小店" },
    };
    for (const Case& c : cases) {
        // Prints the replaced fields with a failure, as the checks are the same lines for all
        // cases.
        SCOPED_TRACE(c.extra.dump());
        auto cell = cellFor(item(c.extra));
        EXPECT_EQ(cell->coinsButton()->currentTitle(), c.coins);
        EXPECT_EQ(cell->nowPriceButton()->currentTitle(), c.nowPrice);
        EXPECT_EQ(cell->oldPriceButton()->currentTitle(), c.oldPrice);
        EXPECT_EQ(cell->infoLabel()->text(), c.info);
        // The badge sits on the picture's bottom, the price 3 above it and
        // the crossed former price beside it.
        EXPECT_DOUBLE_EQ(cell->coinsButton()->frame().maxY(), cell->wareImgView()->frame().maxY());
        // In numbers: the picture ends at 110, the badge starts at 94, so the price ends at 91.
        EXPECT_DOUBLE_EQ(cell->nowPriceButton()->frame().maxY(), cell->coinsButton()->frame().minY() - 3);
        EXPECT_DOUBLE_EQ(cell->oldPriceButton()->frame().minX(), cell->nowPriceButton()->frame().maxX() + 5);
        // The line is compared with the price button's new width, so this fails if the line is
        // placed before the button is sized.
        EXPECT_DOUBLE_EQ(cell->deleteLineView()->frame().width(), cell->oldPriceButton()->frame().width() + 6);
        EXPECT_DOUBLE_EQ(cell->coinsButton()->frame().width(), cell->coinsButton()->titleLabel()->sizeThatFits({ 0, 0 }).width + 12);
    }
}

TEST_F(ZAVOSearchResultCellTest, ThePriceRuleKeepsTheTextOrAddsZeros)
{
    struct Case {
        std::string in, out;
    };
    // "12." has a point and no decimals: one "0" is added, giving "12.0". ".5" has its point at 0
    // and one decimal. "￥8" shows that the text need not be a number.
    for (const Case& c : std::vector<Case> { { "12", "12.00" }, { "12.5", "12.50" }, { "12.50", "12.50" }, { "1.2.3", "1.2.3" },
             { "12.", "12.0" }, { ".5", ".50" }, { "", ".00" }, { "12.345", "12.345" }, { "￥8", "￥8.00" } })
        EXPECT_EQ(ZAVOSearchResultCell::formatPrice(c.in), c.out) << c.in;
}

TEST_F(ZAVOSearchResultCellTest, TheTitleTakesLessOfANarrowScreen)
{
    // Long enough to wrap on both widths, so that the width limit decides and not the text.
    const std::string longTitle = "婴儿纯棉连体衣 新生儿四季款 两件装 宝宝哈衣爬服 男女宝宝通用 加厚保暖 秋冬款";
    // 320 is the border itself and still takes the smaller share, since the cell asks for more
    // than 320.
    for (double width : { 320.0, 375.0 }) {
        SCOPED_TRACE(width);
        // Set before the cell is made, because the constructor reads the width to place the Tmall
        // mark.
        platform::DeviceProfile::current().screenWidth = width;
        auto cell = cellFor(item({ { "title", longTitle } }));
        double share = width > 320 ? 0.58 : 0.53;
        EXPECT_LE(cell->descriptionLabel()->frame().width(), width * share + 0.01);
        // A wrapped line seldom fills its width exactly, so up to 20 may be missing. Without this
        // lower bound a title far too narrow would pass.
        EXPECT_GT(cell->descriptionLabel()->frame().width(), width * share - 20);
        EXPECT_LE(cell->descriptionLabel()->frame().height(), 50);
        // The picture's right edge at 110 and a gap of 10.
        EXPECT_DOUBLE_EQ(cell->descriptionLabel()->frame().minX(), 120);
        EXPECT_DOUBLE_EQ(cell->tmallImgView()->frame().maxX(), width - 10);
    }
}

TEST_F(ZAVOSearchResultCellTest, TheTitleAndSalesLineKeepClearOfThePrice)
{
    // A short title, a middling one and one far too long for its room, since the sales line hangs
    // from the title's bottom and moves with it.
    const char* titles[] = {
        "连体衣",
        "婴儿纯棉连体衣 新生儿四季款 两件装",
        "婴儿纯棉连体衣 新生儿四季款 两件装 宝宝哈衣爬服 男女宝宝通用 加厚保暖 秋冬款 婴儿纯棉连体衣 新生儿",
    };
    for (double width : { 320.0, 375.0 }) {
        for (const char* title : titles) {
            SCOPED_TRACE(std::to_string(width) + " " + title);
            platform::DeviceProfile::current().screenWidth = width;
            auto cell = cellFor(item({ { "title", title } }));
            ui::Rect titleFrame = cell->descriptionLabel()->frame();
            ui::Rect sales = cell->infoLabel()->frame();
            ui::Rect price = cell->nowPriceButton()->frame();
            // A title squeezed to nothing would pass the checks below, so its height is checked
            // first.
            EXPECT_GT(titleFrame.height(), 0);
            EXPECT_LE(titleFrame.maxY(), sales.minY());
            EXPECT_LE(sales.maxY(), price.minY()) << "the price runs into the sales line";
            // The price hangs from the badge and must not move with the length of the title.
            EXPECT_DOUBLE_EQ(price.maxY(), cell->coinsButton()->frame().minY() - 3);
        }
    }
}

TEST_F(ZAVOSearchResultCellTest, ReuseDropsTheTmallMarkAndALatePicture)
{
    // Without a picture in the item the placeholder is expected, which gives the later checks an
    // image to compare with.
    auto cell = cellFor(item({ { "itemType", 2 }, { "pics", Json::array() } }));
    EXPECT_FALSE(cell->tmallImgView()->isHidden());
    EXPECT_EQ(cell->wareImgView()->image(), ui::Image::imageNamed(ZAVOSearchResultCell::kPlaceholderImageName));

    // A picture that takes its time; the row shows another item meanwhile.
    std::ifstream png(sampleData() / "images" / "shop" / "goods1.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty; the test stops here instead of failing later
    // for a reason hard to see.
    ASSERT_FALSE(bytes.empty());
    server.route("GET", "/slow/goods1.png", devservice::Reply(200, "image/png", bytes));
    // The reply is held back, so the cell can change its item while the request is under way.
    server.hold("GET", "/slow/goods1.png");
    // This pointer keeps the first item alive to the end of the test. The load's weak pointer can
    // still be locked, so the picture has to be refused because the cell shows another item, not
    // because the first one is gone.
    auto slow = item({ { "pics", Json::array({ server.url("slow/goods1.png") }) } });
    cell->setCateItem(slow);
    cell->refresh();
    // Waits until the request has arrived; changing the item earlier might not test a late picture
    // at all.
    ASSERT_TRUE(loop().runUntil([&] { return server.heldCount() == 1; }, 5));
    cell->setCateItem(item({ { "itemType", 1 }, { "pics", Json::array() } }));
    cell->refresh();
    EXPECT_TRUE(cell->tmallImgView()->isHidden());
    server.releaseAll();
    ASSERT_TRUE(waitSettling([&] { return delivered(); }));
    // That something does not happen cannot be waited for, so a wrong picture is given some time
    // to show up.
    settle(1);
    EXPECT_EQ(cell->wareImgView()->image(), ui::Image::imageNamed(ZAVOSearchResultCell::kPlaceholderImageName))
        << "the picture of the item shown before is dropped";

    // Shown while it arrives, it is put in.
    cell->setCateItem(slow);
    cell->refresh();
    EXPECT_TRUE(waitSettling([&] {
        return cell->wareImgView()->image() != ui::Image::imageNamed(ZAVOSearchResultCell::kPlaceholderImageName);
    }));
}

// --- the sort bar -----------------------------------------------------------------

class ZAVOSearchCategoryViewTest : public ZAVOGoodsSearchTestFixture {
protected:
    // The base goes first, as it provides the window used below. A failed ASSERT in SetUp() keeps
    // the test body from running with a null bar.
    void SetUp() override
    {
        ZAVOGoodsSearchTestFixture::SetUp();
        bar = std::dynamic_pointer_cast<ZAVOSearchCategoryView>(ZAVOScreenRegistry::shared().makeView("ZAVOSearchCategoryView"));
        ASSERT_TRUE(bar);
        bar->setOrigin({ 0, 100 });
        window->addSubview(bar);
        // Each block only notes its name, so the list shows which blocks ran and in what order.
        bar->setSampleSortBlock([this] { taps.push_back("综合"); });
        bar->setCashSortBlock([this] { taps.push_back("返利"); });
        bar->setSellSortBlock([this] { taps.push_back("销量"); });
        bar->setConditionBlock([this] { taps.push_back("筛选"); });
    }
    // Compares with the named image, so it relies on imageNamed() giving equal results for the
    // same name.
    bool arrowUp() const { return bar->compImgView()->image() == ui::Image::imageNamed(ZAVOSearchCategoryView::kArrowUpImageName); }
    bool compAccent() const { return bar->compLabel()->textColor() == ZAVOSearchCategoryView::accentColor(); }

    std::shared_ptr<ZAVOSearchCategoryView> bar;
    std::vector<std::string> taps;
};

// One bar goes through all the steps, and each step starts from the state the one before left.
// Their order matters, also for the list of taps compared further down.
TEST_F(ZAVOSearchCategoryViewTest, TabsMarkTheirChoiceAndTheArrowFollowsThePanel)
{
    EXPECT_EQ(bar->selectedButton(), bar->sampleButton());
    EXPECT_TRUE(bar->sampleButton()->isSelected());
    EXPECT_FALSE(arrowUp());

    tapView(*bar->compButton());
    EXPECT_TRUE(arrowUp());
    EXPECT_TRUE(compAccent());
    // Opening moves the choice from 综合 to 筛选; the next tap gives it back.
    EXPECT_EQ(bar->selectedButton(), bar->compButton());
    EXPECT_FALSE(bar->sampleButton()->isSelected());
    tapView(*bar->compButton());
    EXPECT_FALSE(arrowUp()) << "the second tap closes the panel";

    tapView(*bar->compButton());
    tapView(*bar->cashButton());
    EXPECT_FALSE(arrowUp());
    EXPECT_FALSE(compAccent()) << "without a filter 筛选 turns grey again";
    // The sort tab has closed the panel itself. If the flag stayed true, the next tap on 筛选 would
    // count as closing and the arrow would point down.
    EXPECT_FALSE(bar->isPrepairing()) << "the next 筛选 opens the panel with the arrow up";
    tapView(*bar->compButton());
    EXPECT_TRUE(arrowUp());

    // A filter in force: 筛选 stays marked beside the tab chosen next.
    bar->restCompSortStatus(true);
    EXPECT_EQ(bar->selectedButton(), nullptr);
    EXPECT_FALSE(arrowUp());
    tapView(*bar->sellButton());
    EXPECT_TRUE(compAccent());
    EXPECT_TRUE(bar->sellButton()->isSelected());
    // The same tab twice: it must stay marked, and its block runs again.
    tapView(*bar->sellButton());
    // Seven taps, seven entries. The call to restCompSortStatus() adds none, since it runs no
    // block.
    EXPECT_EQ(taps, (std::vector<std::string> { "筛选", "筛选", "筛选", "返利", "筛选", "销量", "销量" }));

    // No filter after the panel: 筛选 is an ordinary tab again.
    tapView(*bar->compButton());
    // Now 筛选 is the chosen tab itself, so the next tab unmarks it, whereas with a filter in force
    // it would stay marked.
    bar->restCompSortStatus(false);
    EXPECT_EQ(bar->selectedButton(), bar->compButton());
    tapView(*bar->sampleButton());
    EXPECT_FALSE(compAccent());
    EXPECT_FALSE(bar->compButton()->isSelected());
}

// --- the filter panel ---------------------------------------------------------------

class ZAVOCompConditionViewTest : public ZAVOGoodsSearchTestFixture {
protected:
    void SetUp() override
    {
        ZAVOGoodsSearchTestFixture::SetUp();
        panel = std::dynamic_pointer_cast<ZAVOCompConditionView>(ZAVOScreenRegistry::shared().makeView("ZAVOCompConditionView"));
        ASSERT_TRUE(panel);
        panel->setOrigin({ 0, 104 });
        window->addSubview(panel);
        // Keeps empty results too, so that "no filter" can be told from a block that never ran.
        panel->setConditionBlock([this](const std::optional<ZAVOCompCondition>& condition) {
            handed.push_back(condition);
        });
    }
    // Goes through the field's own editing calls. The old text is deleted first, because one panel
    // serves several cases and the new text would otherwise be added to the old.
    void type(ui::TextField& field, const std::string& text)
    {
        tapView(field);
        while (field.hasText())
            field.deleteBackward();
        field.insertText(text);
    }
    std::optional<ZAVOCompCondition> confirm()
    {
        // The count before and after shows that one tap hands on exactly one result; without it an
        // old result could pass for the new one.
        size_t before = handed.size();
        tapView(*panel->sortSureButton());
        EXPECT_EQ(handed.size(), before + 1);
        // EXPECT does not stop the helper, so back() is guarded in case nothing was ever handed
        // on.
        return handed.empty() ? std::nullopt : handed.back();
    }

    std::shared_ptr<ZAVOCompConditionView> panel;
    std::vector<std::optional<ZAVOCompCondition>> handed;
};

TEST_F(ZAVOCompConditionViewTest, TypedPricesAreOrderedAndNothingChosenIsNoFilter)
{
    struct Case {
        std::string low, high;
        std::optional<ZAVOCompCondition> expected;
    };
    const int32_t max = std::numeric_limits<int32_t>::max();
    // Expected: the smaller price comes first, so "50" and "20" swap. An empty field or "abc"
    // counts as 0, and "50" with an empty field gives 0 to 50. "30元" gives its leading 30, and
    // 99999999999 is held at 2147483647, the largest int32_t. Two prices of 0 or below make no
    // filter.
    std::vector<Case> cases {
        { "50", "20", ZAVOCompCondition { .lowPrice = 20, .heightPrice = 50 } },
        { "", "", std::nullopt },
        { "0", "-8", std::nullopt },
        { "50", "", ZAVOCompCondition { .lowPrice = 0, .heightPrice = 50 } },
        { "abc", "30元", ZAVOCompCondition { .lowPrice = 0, .heightPrice = 30 } },
        { "99999999999", "1", ZAVOCompCondition { .lowPrice = 1, .heightPrice = max } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.low + " ~ " + c.high);
        type(*panel->lowPriceTextField(), c.low);
        type(*panel->heightPriceTextField(), c.high);
        EXPECT_EQ(confirm(), c.expected);
    }
}

TEST_F(ZAVOCompConditionViewTest, OnePriceOrderAtMostAndThePanelRefillsFromAFilter)
{
    // Both orders are tapped in turn, and the second must push out the first.
    tapView(*panel->fromHeightButton());
    tapView(*panel->fromLowButton());
    EXPECT_FALSE(panel->fromHeightButton()->isSelected());
    EXPECT_TRUE(panel->fromLowButton()->isSelected());
    EXPECT_EQ(panel->fromLowButton()->borderColor(), ZAVOSearchCategoryView::accentColor());
    EXPECT_EQ(confirm(), (ZAVOCompCondition { .fromLow = true }));
    // A second tap on the chosen order takes it back, so neither is set.
    tapView(*panel->fromLowButton());
    EXPECT_FALSE(panel->fromLowButton()->isSelected());
    EXPECT_EQ(panel->fromLowButton()->borderColor(), ui::Color::white(153 / 255.0));
    tapView(*panel->tmallButton());
    // The whole condition is compared, which also shows that the order taken back above is no
    // longer in it.
    EXPECT_EQ(confirm(), (ZAVOCompCondition { .tmall = true }));

    // Refilled: prices of 0 or below show empty.
    panel->showCompConditionView(ZAVOCompCondition { .lowPrice = 0, .heightPrice = 80, .tmall = false, .fromHeight = true });
    EXPECT_EQ(panel->lowPriceTextField()->text(), "");
    EXPECT_EQ(panel->heightPriceTextField()->text(), "80");
    EXPECT_FALSE(panel->tmallButton()->isSelected());
    EXPECT_TRUE(panel->fromHeightButton()->isSelected());
    // The fields not named here take their defaults.
    panel->showCompConditionView(ZAVOCompCondition { .lowPrice = -4, .heightPrice = -1 });
    EXPECT_EQ(panel->heightPriceTextField()->text(), "");
    panel->showCompConditionView(std::nullopt);
    EXPECT_FALSE(panel->fromHeightButton()->isSelected());
    // Confirming after an empty refill proves that prices, marks and order are all gone, not just
    // the one button checked above.
    EXPECT_EQ(confirm(), std::nullopt);
}

} // namespace
