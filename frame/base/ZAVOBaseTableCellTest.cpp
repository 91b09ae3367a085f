/*
 * Checks three rules of the base table cell: the row height it gives, the look of a tapped row,
 * and when a new model becomes visible. The height and tap tests put a question in the entity
 * context and build a list that fetches it from there, so the question must be inserted before the
 * list is made. The refresh test drives a bare cell without a list.
 */
#include "frame/base/ZAVOBaseTableCell.h"

#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "frame/base/ZAVOFrameTestFixture.h"
#include "platform/store/Context.h"
#include "platform/ui/text/Label.h"
#include "service/questions/Question.h"
#include "service/support/ZAVOEntityTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A cell that keeps the base's height.
class PlainQuestionCell : public ZAVOBaseTableCell {
public:
    void refresh() override
    {
        // The cast gives null for a missing model or one of another type, and the label is then
        // emptied, so a reused cell keeps no old text.
        auto question = std::dynamic_pointer_cast<Question>(model());
        textLabel().setText(question ? question->content() : "");
    }
};

// A cell of 50 points.
class TallQuestionCell : public PlainQuestionCell {
public:
    // Static, so it hides the base's function rather than overriding it: the answer depends on the
    // class named at the call, which is why the list takes its cell class as a template argument.
    static double heightForModel(const platform::store::ObjectPtr&) { return 50; }
};

template<class Cell>
class OneQuestionList : public ZAVOBaseViewWithTableView, public virtual ZAVOFetchedResultsProtocol {
public:
    explicit OneQuestionList(ui::Rect frame)
        : ZAVOBaseViewWithTableView(frame)
    {
        registerCellClass<Cell>("cell");
    }
    void initfetchedResultsController() override { fetchWithRequest(platform::store::FetchRequest::of<Question>()); }
};

class ZAVOBaseTableCellTest : public ZAVOFrameTestFixture {
protected:
    std::shared_ptr<Question> question(const std::string& content)
    {
        auto q = entitytest::context().insert<Question>();
        q->setContent(content);
        return q;
    }
};

TEST_F(ZAVOBaseTableCellTest, ACellWithoutItsOwnHeightGetsNoHeight)
{
    auto q = question("宝宝发烧了怎么办？");
    EXPECT_EQ(ZAVOBaseTableCell::heightForModel(q), 0);
    EXPECT_EQ(PlainQuestionCell::heightForModel(q), 0);
    EXPECT_EQ(TallQuestionCell::heightForModel(q), 50);
    auto plain = ui::View::make<OneQuestionList<PlainQuestionCell>>(ui::Rect { 0, 0, 375, 300 });
    auto tall = ui::View::make<OneQuestionList<TallQuestionCell>>(ui::Rect { 0, 0, 375, 300 });
    EXPECT_EQ(plain->tableview()->rectForRowAtIndexPath({ 0, 0 }).height(), 0);
    EXPECT_EQ(tall->tableview()->rectForRowAtIndexPath({ 0, 0 }).height(), 50);
}

TEST_F(ZAVOBaseTableCellTest, TappingARowShowsNoHighlight)
{
    question("宝宝发烧了怎么办？");
    auto list = ui::View::make<OneQuestionList<TallQuestionCell>>(ui::Rect { 0, 0, 375, 300 });
    window->addSubview(list);
    window->layoutForDisplay();
    auto cell = list->tableview()->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    EXPECT_TRUE(cell->backgroundColor().isClear());
    EXPECT_EQ(cell->contentView().backgroundColor(), ui::Color::whiteColor());
    // The row spans y 0 to 50, so y = 25 hits its middle; a cell of height 0 would leave nothing
    // to touch.
    window->sendTouch(ui::TouchPhase::Began, { 100, 25 });
    settle(0.2);
    EXPECT_NE(cell->selectedBackgroundView()->superview(), cell.get());
    window->sendTouch(ui::TouchPhase::Ended, { 100, 25 });
    EXPECT_NE(cell->selectedBackgroundView()->superview(), cell.get());
}

TEST_F(ZAVOBaseTableCellTest, ANewModelShowsOnlyAfterRefresh)
{
    PlainQuestionCell cell;
    cell.setModel(question("第一个"));
    cell.refresh();
    cell.setModel(question("第二个"));
    // Setting the model alone must leave the drawn text as it was.
    EXPECT_EQ(cell.textLabel().text(), "第一个");
    cell.refresh();
    EXPECT_EQ(cell.textLabel().text(), "第二个");
}

} // namespace
