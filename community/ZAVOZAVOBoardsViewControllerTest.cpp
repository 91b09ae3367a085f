// The boards page and the my-boards page as a user uses them: toggles on
// the rows, leaving the page, the grid of followed boards and the banners;
// the followed set must reach the service whatever the user did.
#include "community/ZAVOZAVOBoardsViewController.h"

#include "community/ZAVOBoardForListView.h"
#include "community/ZAVOBoardInfoView.h"
#include "community/ZAVOBoardsListCell.h"
#include "community/ZAVOBoardsListTableView.h"
#include "community/ZAVOCommunityTestFixture.h"
#include "community/ZAVOMyBoardView.h"
#include "community/ZAVOMyZAVOBoardViewController.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "service/system/ViewPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

namespace {

using platform::Json;
using platform::store::key;

constexpr const char* kSetPath = "/rest/board/my/set.json";
constexpr const char* kMyListPath = "/rest/board/my/list.json";

class ZAVOZAVOBoardsViewControllerTest : public ZAVOCommunityTestFixture {
protected:
    std::shared_ptr<ZAVOZAVOBoardsViewController> openBoards()
    {
        router().gotoBoardListViewController();
        settle(0.5);
        auto page = std::dynamic_pointer_cast<ZAVOZAVOBoardsViewController>(nav->topViewController());
        waitDelivered();
        settle(0.6);
        return page;
    }
    std::shared_ptr<ZAVOMyZAVOBoardViewController> openMyBoards()
    {
        router().gotoMyboardViewController();
        settle(0.5);
        auto page = std::dynamic_pointer_cast<ZAVOMyZAVOBoardViewController>(nav->topViewController());
        waitDelivered();
        settle(0.6);
        waitDelivered();
        return page;
    }
    // The row of a board, scrolled into view.
    std::shared_ptr<ZAVOBoardsListCell> rowOf(ZAVOZAVOBoardsViewController& page, int32_t boardId)
    {
        auto& list = *page.boardsListView();
        auto rows = list.fetchedResultsController()->fetchedObjects();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (std::static_pointer_cast<Board>(rows[i])->boardId() != boardId)
                continue;
            ui::IndexPath path { 0, int64_t(i) };
            list.tableview()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
            window->layoutForDisplay();
            return std::dynamic_pointer_cast<ZAVOBoardsListCell>(list.tableview()->cellForRowAtIndexPath(path));
        }
        return nullptr;
    }
    void toggle(ZAVOZAVOBoardsViewController& page, int32_t boardId)
    {
        auto row = rowOf(page, boardId);
        ASSERT_TRUE(row) << boardId;
        tapView(*row->fllowButton());
    }
    static Board::Ptr stored(int32_t id) { return context().findFirst<Board>(key("boardId") == id); }
    static Json sampleBoards()
    {
        std::ifstream in(sampleData() / "rest" / "board" / "list.json");
        return Json::parse(in)["result"];
    }
    std::optional<std::string> lastUploadedIds() const
    {
        auto r = server.lastRequest(kSetPath);
        return r ? std::optional(r->param("ids")) : std::nullopt;
    }
};

TEST_F(ZAVOZAVOBoardsViewControllerTest, AGuestIsSentToLoginAndNothingChanges)
{
    beGuest();
    auto page = openBoards();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "禾禾帮");
    toggle(*page, 3);
    EXPECT_TRUE(loginPrompted());
    EXPECT_FALSE(stored(3)->isSelected());
    EXPECT_FALSE(Board::followedBoardsChanged());
}

// Her double tap on a board's +: the board is followed (订阅成功, its mark
// reads -), not followed and left again by the second tap; once settled,
// her next tap leaves it.
TEST_F(ZAVOZAVOBoardsViewControllerTest, ADoubleTapOnABoardsPlusFollowsIt)
{
    signIn();
    auto page = openBoards();
    ASSERT_TRUE(page);
    ASSERT_EQ(rowOf(*page, 5)->followLabel()->text(), "+");
    tapView(*rowOf(*page, 5)->fllowButton(), 0.1);
    tapView(*rowOf(*page, 5)->fllowButton(), 0.5); // a tenth of a second later
    EXPECT_TRUE(stored(5)->isSelected());
    EXPECT_EQ(hudText(), "订阅成功");
    EXPECT_EQ(rowOf(*page, 5)->followLabel()->text(), "-");
    settle(1);
    toggle(*page, 5);
    EXPECT_FALSE(stored(5)->isSelected());
    EXPECT_EQ(rowOf(*page, 5)->followLabel()->text(), "+");
}

TEST_F(ZAVOZAVOBoardsViewControllerTest, TogglesAreUploadedWhenThePageIsLeftEvenWhenNothingIsFollowed)
{
    signIn();
    auto page = openBoards();
    ASSERT_TRUE(page);
    toggle(*page, 5);
    EXPECT_EQ(hudText(), "订阅成功");
    EXPECT_EQ(rowOf(*page, 5)->followLabel()->text(), "-");
    {
        // The dash stands out from the pale button, centred in it.
        auto dash = rowOf(*page, 5)->followLabel();
        EXPECT_NE(dash->textColor(), ui::Color::whiteColor());
        EXPECT_GT(dash->font().pointSize(), 15);
    }
    settle(3);
    toggle(*page, 5);
    EXPECT_EQ(hudText(), "取消订阅成功");
    EXPECT_FALSE(stored(5)->isSelected());
    EXPECT_EQ(rowOf(*page, 5)->followLabel()->text(), "+");
    EXPECT_EQ(rowOf(*page, 5)->followLabel()->textColor(), ui::Color::whiteColor());
    for (int32_t id : { 17, 3, 12 })
        toggle(*page, id);
    EXPECT_FALSE(server.lastRequest(kSetPath)) << "nothing is sent at a tap";

    pop();
    ASSERT_TRUE(waitSettling([&] { return lastUploadedIds().has_value() && delivered(); }));
    EXPECT_EQ(*lastUploadedIds(), "3,12,17");
    EXPECT_EQ(server.lastRequest(kSetPath)->method, "POST");
    EXPECT_FALSE(Board::followedBoardsChanged());
    EXPECT_TRUE(defaults().boolForKey("boardupload"));

    // Leaving the followed set as it was sends the same set again; leaving
    // every board sends the empty set, so the service forgets them too.
    page = openBoards();
    for (int32_t id : { 3, 12, 17 })
        toggle(*page, id);
    pop();
    ASSERT_TRUE(waitSettling([&] { return server.requests(kSetPath).size() == 2 && delivered(); }));
    EXPECT_EQ(*lastUploadedIds(), "");

    // Nothing followed and nothing changed: nothing is sent.
    page = openBoards();
    pop();
    settle(1);
    EXPECT_EQ(server.requests(kSetPath).size(), 2u);
}

// A stand-in service that keeps the uploaded set and fails uploads while
// told to.
struct FollowService {
    std::mutex mutex;
    std::string ids = "3,5,12";
    bool failUploads = false;

    void install(devservice::DevServer& server, const Json& allBoards)
    {
        server.route("POST", kSetPath, [this](const devservice::RecordedRequest& r) {
            std::lock_guard lock(mutex);
            if (failUploads)
                return entitytest::serviceError(-503);
            ids = r.param("ids");
            return entitytest::ok(nullptr);
        });
        server.route("GET", kMyListPath, [this, allBoards](const devservice::RecordedRequest&) {
            std::lock_guard lock(mutex);
            Json rows = Json::array();
            std::set<int64_t> wanted;
            for (size_t start = 0; start < ids.size();) {
                size_t comma = ids.find(',', start);
                wanted.insert(std::stoll(ids.substr(start, comma - start)));
                start = comma == std::string::npos ? ids.size() : comma + 1;
            }
            for (const Json& board : allBoards)
                if (wanted.count(board.value("boardId", int64_t(0))))
                    rows.push_back(board);
            return entitytest::ok(rows);
        });
    }
};

// Where the subscribe mark's ink stands on its button, in points: the
// centre of the pixels drawn in the mark's colour, each weighted by how far
// it has moved from the button's ground towards that colour.
ui::Point inkCentreOfMark(ui::Button& button, const ui::Color& ink)
{
    constexpr double kScale = 4;
    auto shot = ui::snapshotView(button, kScale);
    const auto ground = shot->pixelAt(int(4 * kScale), int(button.height() / 2 * kScale));
    const double to[3] = { ink.r * 255, ink.g * 255, ink.b * 255 };
    const double from[3] = { double(ground.r), double(ground.g), double(ground.b) };
    double span = 0;
    for (int c = 0; c < 3; ++c)
        span += (to[c] - from[c]) * (to[c] - from[c]);
    double weight = 0, x = 0, y = 0;
    for (int py = 0; py < shot->pixelHeight(); ++py)
        for (int px = 0; px < shot->pixelWidth(); ++px) {
            const auto p = shot->pixelAt(px, py);
            const double at[3] = { double(p.r), double(p.g), double(p.b) };
            // The share of the way from the ground to the ink, along it.
            double along = 0;
            for (int c = 0; c < 3; ++c)
                along += (at[c] - from[c]) * (to[c] - from[c]);
            const double w = std::clamp(along / span, 0.0, 1.0);
            if (w < 0.25)
                continue;
            weight += w, x += w * (px + 0.5), y += w * (py + 0.5);
        }
    if (weight == 0)
        return { -1, -1 };
    return { x / weight / kScale, y / weight / kScale };
}

TEST_F(ZAVOZAVOBoardsViewControllerTest, TheSubscribeMarkIsCentredOnItsButton)
{
    signIn();
    auto page = openBoards();
    ASSERT_TRUE(page);
    for (const char* mark : { "+", "-", "+" }) {
        SCOPED_TRACE(mark);
        auto row = rowOf(*page, 5);
        ASSERT_TRUE(row);
        if (row->followLabel()->text() != mark) {
            toggle(*page, 5);
            settle(3);
            row = rowOf(*page, 5);
        }
        ASSERT_EQ(row->followLabel()->text(), mark);
        auto& button = *row->fllowButton();
        const ui::Point centre = inkCentreOfMark(button, row->followLabel()->textColor());
        EXPECT_NEAR(centre.x, button.width() / 2, 1.0);
        EXPECT_NEAR(centre.y, button.height() / 2, 1.0);
    }
}

TEST_F(ZAVOZAVOBoardsViewControllerTest, AFailedUploadIsSentAgainBeforeTheFollowedBoardsAreAsked)
{
    signIn();
    FollowService service;
    service.install(server, sampleBoards());
    server.route("GET", "/rest/viewPicture/list.json", entitytest::ok(Json::array()));

    auto mine = openMyBoards();
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->myboardView()->containsBoardsView()->subviews().size(), 3u);

    // The user leaves board 5; the upload fails when the boards page is
    // left, and again when my boards, back on top, tries it first: the grid
    // is the user's, from the store, the error shows, and the service's old
    // list is not asked for.
    service.failUploads = true;
    const size_t listsBefore = server.requests(kMyListPath).size();
    auto page = openBoards();
    toggle(*page, 5);
    pop();
    ASSERT_TRUE(waitSettling([&] { return server.requests(kSetPath).size() == 2 && delivered(); }));
    settle(0.2);
    EXPECT_TRUE(Board::followedBoardsChanged());
    EXPECT_EQ(server.requests(kMyListPath).size(), listsBefore);
    EXPECT_EQ(mine->myboardView()->containsBoardsView()->subviews().size(), 2u);
    EXPECT_FALSE(hudText().empty());
    EXPECT_NE(hudText(), "加载中");

    // Next time the upload goes through first, then the list follows it.
    service.failUploads = false;
    settle(3);
    push(ui::ViewController::make<ZAVOBaseViewController>());
    pop();
    ASSERT_TRUE(waitSettling([&] { return server.requests(kMyListPath).size() == listsBefore + 1 && delivered(); }));
    auto upload = server.requests(kSetPath).back();
    auto list = server.requests(kMyListPath).back();
    EXPECT_LT(upload.arrivalOrder, list.arrivalOrder);
    EXPECT_EQ(upload.param("ids"), "3,12");
    settle(0.5);
    EXPECT_FALSE(stored(5)->isSelected()) << "the old set did not come back";
    EXPECT_EQ(mine->myboardView()->containsBoardsView()->subviews().size(), 2u);
    EXPECT_FALSE(Board::followedBoardsChanged());
}

TEST_F(ZAVOZAVOBoardsViewControllerTest, ACardToggleIsUploadedWhenTheCardSlidesOut)
{
    signIn();
    storeBoard(3, "备孕交流", true);
    storeBoard(8, "育儿交流");
    auto card = ui::View::make<ZAVOBoardInfoView>(8);
    window->addSubview(card);
    settle(1);
    tapView(*card->followButton());
    EXPECT_EQ(hudText(), "订阅成功");
    EXPECT_EQ(card->followButton()->titleForState(ui::ControlState::Normal), "-");
    settle(0.3);
    EXPECT_FALSE(server.lastRequest(kSetPath));
    card->disMiss();
    settle(1);
    EXPECT_FALSE(card->superview());
    ASSERT_TRUE(waitSettling([&] { return lastUploadedIds().has_value() && delivered(); }));
    EXPECT_EQ(*lastUploadedIds(), "3,8");
}

// --- my boards ----------------------------------------------------------------

TEST_F(ZAVOZAVOBoardsViewControllerTest, MyBoardsShowTheBannersAndAGridOfThree)
{
    signIn();
    auto page = openMyBoards();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "我的帮帮团");
    auto& view = *page->myboardView();
    ASSERT_TRUE(view.imageCycleScrollView());
    EXPECT_EQ(view.viewPictureArray().size(), 3u);
    EXPECT_EQ(server.lastRequest("/rest/viewPicture/list.json")->param("viewType"), "2");

    // The sample's seven followed boards: rows of 3, 3 and 1 in a centred
    // box 280 wide, 35 below the banners.
    auto& grid = *view.containsBoardsView();
    ASSERT_EQ(grid.subviews().size(), 7u);
    EXPECT_EQ(grid.width(), 280);
    EXPECT_EQ(grid.left(), (375 - 280) / 2.0);
    EXPECT_EQ(grid.top(), view.imageCycleScrollView()->bottom() + 35);
    std::map<double, int> perRow;
    for (auto& tile : grid.subviews())
        ++perRow[tile->top()];
    std::vector<int> counts;
    for (auto& [top, count] : perRow)
        counts.push_back(count);
    EXPECT_EQ(counts, (std::vector<int> { 3, 3, 1 }));
    EXPECT_TRUE(hudText().empty());

    // Boards 16 and 17 show their own pictures.
    for (auto& tile : grid.subviews()) {
        auto board = std::static_pointer_cast<ZAVOBoardForListView>(tile);
        if (board->board()->boardId() == 16) {
            EXPECT_EQ(board->boardImageView()->image(), ui::Image::imageNamed("同城妈妈帮"));
        } else if (board->board()->boardId() == 17) {
            EXPECT_EQ(board->boardImageView()->image(), ui::Image::imageNamed("同龄宝宝"));
        }
    }

    // A banner routes its picture (the first jumps to board 3).
    tapView(*view.imageCycleScrollView());
    ASSERT_TRUE(lastMade("ZAVOBoardTopicListViewController"));
    pop();

    // "订阅更多" opens the boards page.
    tapView(*page->moreButton());
    EXPECT_TRUE(std::dynamic_pointer_cast<ZAVOZAVOBoardsViewController>(nav->topViewController()));
}

TEST_F(ZAVOZAVOBoardsViewControllerTest, WithoutBannersTheGridStartsAtTheTopAndAFailedBannerFetchShows)
{
    signIn();
    server.route("GET", "/rest/viewPicture/list.json", entitytest::ok(Json::array()));
    auto page = openMyBoards();
    auto& view = *page->myboardView();
    EXPECT_FALSE(view.imageCycleScrollView());
    EXPECT_EQ(view.containsBoardsView()->top(), 35);
    EXPECT_EQ(view.containsBoardsView()->subviews().size(), 7u);
    pop();

    // The error shows for a while only: wait for it, not for the clock, so
    // a slow machine's longer waits cannot outlast it.
    server.route("GET", "/rest/viewPicture/list.json", entitytest::serviceError(-1001));
    router().gotoMyboardViewController();
    ASSERT_TRUE(waitSettling([] { return !hudText().empty() && hudText() != "加载中"; }));
    page = std::dynamic_pointer_cast<ZAVOMyZAVOBoardViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_TRUE(waitSettling([&] { return page->myboardView()->containsBoardsView()->subviews().size() == 7u; }));
}

// The my-boards page opened while the service refuses, with no boards
// stored: the failure is told where the grid would be, and its retry
// brings the grid once the service answers.
TEST_F(ZAVOZAVOBoardsViewControllerTest, AFailedMyBoardsIsToldAndRetryBringsTheGrid)
{
    signIn();
    for (const auto& board : context().fetch<Board>(key("isSelected") == true))
        context().deleteObject(board);
    server.route("GET", kMyListPath, devservice::Reply(503, "text/plain", ""));
    auto page = openMyBoards();
    ASSERT_TRUE(page);
    auto& view = *page->myboardView();
    ASSERT_TRUE(waitSettling([&] { return view.loadFailureView() != nullptr; }));
    EXPECT_EQ(view.loadFailureView()->message(), "网络不给力");
    EXPECT_EQ(view.loadFailureView()->superview(), &view);
    EXPECT_TRUE(view.containsBoardsView()->subviews().empty());

    server.removeRoute("GET", kMyListPath);
    settle(ui::HUD::kMaximumDisplayTime + 0.5);
    tapView(*view.loadFailureView()->retryButton());
    ASSERT_TRUE(waitSettling([&] { return view.containsBoardsView()->subviews().size() == 7u; }));
    EXPECT_FALSE(view.loadFailureView()) << "the failure goes once the boards came";
}

TEST_F(ZAVOZAVOBoardsViewControllerTest, TileForms)
{
    auto board = storeBoard(5, "孕期交流");
    board->setFeedCount(-3);
    struct Case {
        unsigned type;
        bool count, description;
    };
    for (const Case& c : { Case { 0, true, false }, Case { 1, true, true }, Case { 2, false, true } }) {
        auto tile = ui::View::make<ZAVOBoardForListView>(board, c.type);
        bool hasCount = tile->boardFansNoLabel()->superview() == tile.get();
        bool hasDescription = tile->boarddescribeLabel()->superview() == tile.get();
        EXPECT_EQ(hasCount, c.count) << c.type;
        EXPECT_EQ(hasDescription, c.description) << c.type;
        EXPECT_EQ(tile->boardFansNoLabel()->text(), "0人");
    }
    EXPECT_EQ(ZAVOBoardForListView::placeholderImageName("no such board"), "图片默认");
    EXPECT_EQ(ZAVOBoardForListView::placeholderImageName("../../etc/passwd"), "图片默认");
    EXPECT_EQ(ZAVOBoardForListView::placeholderImageName("同龄宝宝"), "同龄宝宝");
    // A board the store does not hold: an empty tile.
    auto empty = ui::View::make<ZAVOBoardForListView>(nullptr, 2);
    EXPECT_EQ(empty->boardNameLabel()->text(), "");
}

} // namespace
