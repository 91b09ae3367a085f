// The favourite posts list, hosted on a page as the collections page hosts
// it.
#include "community/ZAVOTopicCollectTableView.h"

#include "community/ZAVOCommunityTestFixture.h"
#include "community/ZAVOTopicCell.h"
#include "platform/store/FetchedResultsController.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;
using platform::store::key;

constexpr const char* kFavPath = "/rest/topic/fav/list.json";

class ZAVOTopicCollectTableViewTest : public ZAVOCommunityTestFixture {
protected:
    // The list is made by class name through the registry, with the uid passed as text, so this
    // also covers the conversion back to a number. The frame fills the page below the top 64
    // points: 64 + 603 = 667.
    std::shared_ptr<ZAVOTopicCollectTableView> openList(int64_t uid)
    {
        // The collections page hosts the list once it shows.
        auto page = ui::ViewController::make<ZAVOBaseViewController>();
        nav->pushViewController(page, false);
        settle(0.1);
        auto list = std::static_pointer_cast<ZAVOTopicCollectTableView>(
            registry().makeView("ZAVOTopicCollectTableView", { { "accountUid", std::to_string(uid) } }));
        list->setFrame({ 0, 64, 375, 603 });
        page->view()->addSubview(list);
        return list;
    }
};

TEST_F(ZAVOTopicCollectTableViewTest, AlwaysStartsFromTheService)
{
    auto cached = Topic::importTopicFromObj(topicRow(9000, { { "title", "以前收藏的帖子" } }));
    // The mark makes this stored post match the list's own query, so it would show up if it were
    // not deleted.
    cached->setIsFav(true);
    server.route("GET", kFavPath, entitytest::ok(topicPage(20, 700)));
    // Holding the reply freezes the moment between opening and loading, where the HUD, the
    // deletion and the empty table can be checked.
    server.hold("GET", kFavPath);
    auto list = openList(57);
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(hudText(), "加载中");
    EXPECT_TRUE(cached->isDeleted()) << "the cached favourites are gone before the reply";
    EXPECT_EQ(list->tableview()->numberOfRowsInSection(0), 0);
    server.releaseAll();
    ASSERT_TRUE(waitSettling([&] { return delivered(); }));
    settle(1);
    EXPECT_EQ(server.lastRequest(kFavPath)->param("queryUid"), "57");
    EXPECT_EQ(list->tableview()->numberOfRowsInSection(0), 20);
    // A full page of 20 suggests that more follow, so the table offers to load them.
    EXPECT_TRUE(loadMoreShowing(*list->tableview()));

    // The new route must be in place before the pull, which sends the request at once.
    server.route("GET", kFavPath, entitytest::ok(topicPage(19, 680)));
    pullUp(*list->tableview());
    ASSERT_TRUE(waitSettling([&] { return server.requests(kFavPath).size() == 2 && delivered(); }));
    // The first page ran from 700 down to 681, so its last row supplies the mark.
    EXPECT_EQ(server.lastRequest(kFavPath)->param("maxSeqId"), "681");
    settle(1);
    EXPECT_EQ(list->tableview()->numberOfRowsInSection(0), 39);
    // Nineteen rows are fewer than a page, which ends the paging: 20 + 19 = 39 in total.
    EXPECT_FALSE(loadMoreShowing(*list->tableview()));
}

TEST_F(ZAVOTopicCollectTableViewTest, ARowOpensThePostAsAFavourite)
{
    auto list = openList(57);
    ASSERT_TRUE(waitSettling([&] { return delivered(); }));
    settle(1);
    // Cells are made during layout, so without this pass there might be none to ask for at row 0.
    window->layoutForDisplay();
    ASSERT_GT(list->tableview()->numberOfRowsInSection(0), 0);
    auto cell = std::dynamic_pointer_cast<ZAVOTopicCell>(list->tableview()->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->height(), ZAVOTopicCell::heightForModel(cell->model()));
    // The tap lands on a label inside the cell and must still select the row.
    tapView(*cell->titleLabel());
    auto detail = lastMade("ZAVOTopicDetailViewController");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->arguments().text("topicId"), "t1002");
    EXPECT_EQ(detail->arguments().integer("topicType"), 6);
}

TEST_F(ZAVOTopicCollectTableViewTest, AFailedPageShowsTheStandardText)
{
    server.route("GET", kFavPath, entitytest::serviceError(-1001));
    auto list = openList(57);
    ASSERT_TRUE(waitSettling([&] { return delivered(); }));
    EXPECT_FALSE(hudText().empty());
    // The HUD has to move on from the loading text; checking only that it is not empty would pass
    // while it was still loading.
    EXPECT_NE(hudText(), "加载中");
    EXPECT_EQ(list->tableview()->numberOfRowsInSection(0), 0);
}

} // namespace
