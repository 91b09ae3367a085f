/*
 * Checks the catalogue from its data up to the page. The first cases call the group reader and the
 * cell's layout functions directly, with no page or service. The later ones open the page through
 * the router against the fixture's service, whose replies can be replaced for a path, and compare
 * the group names, the empty picture, the failure view and the number of requests. That request
 * count is what shows whether an appearance asked again.
 */
#include "knowledge/ZAVOKnowLedgeCataLogViewController.h"
#include "knowledge/ZAVOKnowledgePagesTestFixture.h"
#include "knowledge/ZAVOTipsGroup.h"
#include "knowledge/ZAVOTipsGroupCell.h"
#include "knowledge/ZAVOTipsListWithTipsGroupViewController.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;

constexpr const char* kListAllPath = "/rest/tips/tipsGroup/listAll.json";

// Makes a list of the given length with ids from 1, so that a count of 3 gives ids 1, 2 and 3.
Json keywords(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({ { "name", "词" + std::to_string(i) }, { "keyId", i + 1 } });
    return list;
}

std::vector<std::string> names(const std::vector<Json>& objects)
{
    std::vector<std::string> out;
    for (const auto& o : objects)
        out.push_back(ZAVOTipsGroup::nameOf(o));
    return out;
}

// An absent expected value means the result is no list at all, which differs from a list with
// nothing in it: the page keeps its groups for the first and empties them for the second.
TEST(ZAVOTipsGroupReading, GroupsFromArraysAndObjects)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        Json result;
        std::optional<V> expected;
    };
    // In the object case the keys 02 and 2 both count as 2 and come before 10, though by text 10
    // would precede 2. The keys a and b follow, and x drops out since its value is no object.
    const Case cases[] = {
        { "array in order, non-objects left out", Json::parse(R"([{"name":"b"}, 3, "x", null, {"name":"a"}, []])"), V { "b", "a" } },
        { "object: decimal keys by value first, then the others by text",
            Json::parse(R"({"b":{"name":"B"}, "10":{"name":"ten"}, "2":{"name":"two"}, "a":{"name":"A"}, "x":7, "02":{"name":"zero-two"}})"),
            V { "zero-two", "two", "ten", "A", "B" } },
        { "empty array", Json::array(), V {} },
        { "empty object", Json::object(), V {} },
        { "a number is no list", Json(5), std::nullopt },
        { "a text is no list", Json("groups"), std::nullopt },
        { "null is no list", Json(), std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto groups = ZAVOTipsGroup::objectsOf(c.result);
        // Presence is compared before the names, as reading the names of an absent list would be
        // invalid.
        ASSERT_EQ(groups.has_value(), c.expected.has_value());
        if (groups) {
            EXPECT_EQ(names(*groups), *c.expected);
        }
    }
}

// An id may be a number or decimal text. Text that is no number, null, a missing id and a number
// too large for 32 bits give 0, while a negative id passes through as it is.
TEST(ZAVOTipsGroupReading, KeywordNamesAndIds)
{
    struct Case {
        Json keyword;
        std::string name;
        int32_t keyId;
    };
    const Case cases[] = {
        { { { "name", "唐筛" }, { "keyId", 12 } }, "唐筛", 12 },
        { { { "name", "胎教" }, { "keyId", "24" } }, "胎教", 24 },
        { { { "name", 7 }, { "keyId", "abc" } }, "", 0 },
        { { { "keyId", nullptr } }, "", 0 },
        { { { "keyId", int64_t(1) << 40 } }, "", 0 },
        { { { "keyId", -3 } }, "", -3 },
        { Json::array(), "", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword.dump());
        EXPECT_EQ(ZAVOTipsGroup::nameOf(c.keyword), c.name);
        EXPECT_EQ(ZAVOTipsGroup::keyIdOf(c.keyword), c.keyId);
    }
}

// Expected heights are 25 plus 45 for each started line of four keywords: 4 keywords make one line
// and 70, 5 make two and 115, 9 make three and 160. A missing or unreadable list counts as no
// keywords.
TEST(ZAVOTipsGroupCellLayout, HeightsFollowTheLinesOfKeywords)
{
    struct Case {
        const char* what;
        Json group;
        int64_t height;
    };
    // The same five keywords under keys 0 to 4, to show that a list sent as an object is measured
    // like an array.
    Json asObject = Json::object();
    for (int i = 0; i < 5; ++i)
        asObject[std::to_string(i)] = { { "name", "k" }, { "keyId", i } };
    const Case cases[] = {
        { "none", { { "tipsKeyBaseDTOList", keywords(0) } }, 25 },
        { "four", { { "tipsKeyBaseDTOList", keywords(4) } }, 70 },
        { "five", { { "tipsKeyBaseDTOList", keywords(5) } }, 115 },
        { "nine", { { "tipsKeyBaseDTOList", keywords(9) } }, 160 },
        { "five as an object", { { "tipsKeyBaseDTOList", asObject } }, 115 },
        { "missing list", { { "name", "分娩" } }, 25 },
        { "list of another kind", { { "tipsKeyBaseDTOList", "唐筛" } }, 25 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ZAVOTipsGroupCell::cellHeightForTipsGroup(c.group), c.height);
    }
}

TEST(ZAVOTipsGroupCellLayout, FourColumnsFillTheWidth)
{
    struct Case {
        double width;
        size_t index;
        ui::Rect frame;
    };
    const Case cases[] = {
        { 320, 0, { 10, 0, 70.5, 35 } },
        { 320, 3, { 239.5, 0, 70.5, 35 } },
        { 320, 4, { 10, 45, 70.5, 35 } },
        { 320, 9, { 86.5, 90, 70.5, 35 } },
        { 375, 0, { 10, 0, 84.25, 35 } },
        { 375, 3, { 280.75, 0, 84.25, 35 } },
        { 375, 6, { 190.5, 45, 84.25, 35 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " #" + std::to_string(c.index));
        EXPECT_EQ(ZAVOTipsGroupCell::keywordFrame(c.index, c.width), c.frame);
    }
    // The last column ends 10 before the edge.
    EXPECT_DOUBLE_EQ(ZAVOTipsGroupCell::keywordFrame(3, 320).maxX(), 310);
    EXPECT_DOUBLE_EQ(ZAVOTipsGroupCell::keywordFrame(3, 375).maxX(), 365);
}

class KnowLedgeCatalogueTest : public ZAVOKnowledgePagesTestFixture {
protected:
    std::shared_ptr<ZAVOKnowLedgeCataLogViewController> openCatalogue()
    {
        router().goToKnowledgeCatalogViewController();
        // The push has to finish first, because the page asks for its groups when it has appeared;
        // only then are there replies to wait for.
        settle(0.6);
        settleReplies();
        return top<ZAVOKnowLedgeCataLogViewController>();
    }
    static std::vector<std::string> rowNames(ZAVOKnowLedgeCataLogViewController& page)
    {
        return names(page.tipsGroupArray());
    }
    static bool showsEmptyPicture(ZAVOKnowLedgeCataLogViewController& page)
    {
        return page.view()->viewWithTag(ZAVOKnowLedgeCataLogViewController::kNoContentTag) != nullptr;
    }
    // The keyword button titled `title` among the visible rows.
    std::shared_ptr<ZAVOSmallButton> keywordButton(ZAVOKnowLedgeCataLogViewController& page, const std::string& title)
    {
        // Layout runs first so that the visible cells and their buttons exist. A keyword in a row
        // scrolled out of sight is not found and gives null.
        window->layoutForDisplay();
        for (auto& cell : page.tableView()->visibleCells())
            if (auto row = std::dynamic_pointer_cast<ZAVOTipsGroupCell>(cell))
                for (auto& button : row->keywordButtons())
                    if (button->currentTitle() == title)
                        return button;
        return nullptr;
    }
};

TEST_F(KnowLedgeCatalogueTest, TheSampleGroupsShowWithTheirKeywords)
{
    auto page = openCatalogue();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "全部分类");
    EXPECT_EQ(server.requestCount(kListAllPath), 1u);
    EXPECT_EQ(rowNames(*page), (std::vector<std::string> { "孕前准备", "孕期检查", "孕期生活", "分娩", "新生儿护理", "宝宝喂养" }));
    EXPECT_FALSE(showsEmptyPicture(*page));
    EXPECT_EQ(hudText(), "");
    // Rows as high as their lines of keywords; the keywords of an object
    // in the order of their keys.
    auto& table = *page->tableView();
    // The page is asked directly, so rows below the visible part are measured too.
    std::vector<double> heights;
    for (int64_t row = 0; row < 6; ++row)
        heights.push_back(page->heightForRowAtIndexPath(table, { 0, row }));
    EXPECT_EQ(heights, (std::vector<double> { 70, 115, 70, 70, 160, 115 }));
    // Row 5 is fetched from the page itself, so it need not be on screen.
    auto last = std::dynamic_pointer_cast<ZAVOTipsGroupCell>(page->cellForRowAtIndexPath(table, { 0, 5 }));
    ASSERT_TRUE(last);
    std::vector<std::string> titles;
    for (auto& b : last->keywordButtons())
        titles.push_back(b->currentTitle());
    EXPECT_EQ(titles, (std::vector<std::string> { "辅食", "出牙", "母乳", "奶粉", "厌奶", "断奶" }));
    // The fifth button starts the second line, at the same place the layout function gives for a
    // width of 375.
    EXPECT_EQ(last->keywordButtons()[4]->frame(), ZAVOTipsGroupCell::keywordFrame(4, 375));
    EXPECT_EQ(last->nameLabel()->text(), "宝宝喂养");
    // A page appearing again with groups asks nothing more.
    router().goToKnowledgeCatalogViewController();
    settle(0.6);
    nav->popViewController(false);
    settle(0.6);
    settleReplies();
    EXPECT_EQ(server.requestCount(kListAllPath), 2u) << "one for each page made";
}

TEST_F(KnowLedgeCatalogueTest, AnObjectOfGroupsFollowsItsKeys)
{
    server.route("GET", kListAllPath,
        entitytest::ok(Json::parse(R"({"b":{"name":"乙"},"10":{"name":"十"},"2":{"name":"二"},"a":{"name":"甲"},"n":null})")));
    auto page = openCatalogue();
    ASSERT_TRUE(page);
    // Keys 2 and 10 come by value, then a and b by text; the null under n is left out.
    EXPECT_EQ(rowNames(*page), (std::vector<std::string> { "二", "十", "甲", "乙" }));
    // A later result that is no list changes nothing.
    page->handleReriveDataWithObject(Json("oops"));
    EXPECT_EQ(rowNames(*page), (std::vector<std::string> { "二", "十", "甲", "乙" }));
    EXPECT_FALSE(showsEmptyPicture(*page));
}

TEST_F(KnowLedgeCatalogueTest, EmptyOrFailedRepliesShowThePictureAndAskAgainOnTheNextAppearance)
{
    // The replies are used up in order: an empty list, a service error, then one group. Each
    // appearance below takes the next one.
    server.route("GET", kListAllPath,
        std::vector<devservice::Reply> { entitytest::ok(Json::array()), entitytest::serviceError(-1),
            entitytest::ok(Json::parse(R"([{"name":"孕期检查","tipsKeyBaseDTOList":[{"name":"唐筛","keyId":12}]}])")) });
    auto page = openCatalogue();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->tipsGroupArray().empty());
    auto* picture = page->view()->viewWithTag(ZAVOKnowLedgeCataLogViewController::kNoContentTag);
    ASSERT_TRUE(picture);
    EXPECT_NEAR(picture->center().x, page->view()->bounds().midX(), 0.5);
    EXPECT_NEAR(picture->center().y, page->view()->bounds().midY(), 0.5);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(shownFailure(*page)) << "an empty reply is no failure";

    // Coming back to it asks again: the failure only dismisses the HUD.
    auto reappear = [&] {
        nav->pushViewController(ui::ViewController::make<ZAVOBaseViewController>(), false);
        settle(0.3);
        nav->popViewController(false);
        settle(0.3);
        settleReplies();
    };
    reappear();
    EXPECT_EQ(server.requestCount(kListAllPath), 2u);
    EXPECT_EQ(hudText(), "");
    // The picture stays under the failure, since an error does not touch the group array.
    EXPECT_TRUE(showsEmptyPicture(*page));
    // The failed reply: the failure over the page, not the empty picture alone.
    ASSERT_TRUE(shownFailure(*page));
    EXPECT_EQ(shownFailure(*page)->frame(), page->tableView()->frame());

    reappear();
    EXPECT_EQ(server.requestCount(kListAllPath), 3u);
    EXPECT_EQ(rowNames(*page), (std::vector<std::string> { "孕期检查" }));
    EXPECT_FALSE(showsEmptyPicture(*page));
    // A successful reply has to take down the failure as well as the picture.
    EXPECT_FALSE(shownFailure(*page));
    reappear();
    EXPECT_EQ(server.requestCount(kListAllPath), 3u) << "groups shown: nothing more asked";
}

TEST_F(KnowLedgeCatalogueTest, AKeywordTapOpensItsTips)
{
    auto page = openCatalogue();
    ASSERT_TRUE(page);
    auto button = keywordButton(*page, "母乳");
    ASSERT_TRUE(button);
    tapView(*button);
    settle(0.6);
    auto tips = top<ZAVOTipsListWithTipsGroupViewController>();
    ASSERT_TRUE(tips);
    // The opened page takes its title from the keyword, and its request below must carry that
    // keyword's id.
    EXPECT_EQ(tips->titleView()->title(), "母乳");
    settleReplies();
    auto request = server.lastRequest("/rest/tips/tipsKey/get.json");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->param("keyId"), "41");

    // A keyword whose id came as text.
    nav->popViewController(false);
    settle(0.6);
    // The button is looked up again, as the row's buttons are found from the cells visible now.
    button = keywordButton(*page, "胎教");
    ASSERT_TRUE(button);
    tapView(*button);
    settle(0.6);
    settleReplies();
    EXPECT_EQ(server.lastRequest("/rest/tips/tipsKey/get.json")->param("keyId"), "24");
}

TEST_F(KnowLedgeCatalogueTest, Screenshot)
{
    auto page = openCatalogue();
    ASSERT_TRUE(page);
    settle(1);
    expectScreenshot("knowledge-catalogue");
}

} // namespace
