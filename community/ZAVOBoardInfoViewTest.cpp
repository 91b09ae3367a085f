// The board list's header and the board card, as a board page shows them.
#include "community/ZAVOBoardInfoView.h"

#include "community/ZAVOBoardTalentListViewController.h"
#include "community/ZAVOCommunityTestFixture.h"
#include "community/ZAVOTopicListTableViewHeadView.h"
#include "community/topTopicView.h"
#include "frame/widgets/ZAVOAvatarView.h"
#include "platform/foundation/NotificationCenter.h"
#include "service/account/Account.h"
#include "service/client/ZAVOCountChangeUtilities.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;

class ZAVOBoardInfoViewTest : public ZAVOCommunityTestFixture {
protected:
    Board::Ptr boardWithPeople(int32_t id, std::vector<int32_t> talentUids, std::vector<int32_t> masterUids)
    {
        auto board = storeBoard(id, "孕期交流");
        auto people = [](const std::vector<int32_t>& uids) {
            std::vector<Account::Ptr> out;
            for (int32_t uid : uids) {
                auto a = context().insert<Account>();
                a->setUid(uid);
                a->setNickname("用户" + std::to_string(uid));
                out.push_back(a);
            }
            return out;
        };
        board->setTalentList(people(talentUids));
        board->setMasterList(people(masterUids));
        return board;
    }
    static std::vector<Topic::Ptr> pinned(int count)
    {
        std::vector<Topic::Ptr> out;
        for (int i = 0; i < count; ++i)
            out.push_back(Topic::importTopicFromObj(topicRow(800 - i, { { "title", "置顶公告" + std::to_string(i) } })));
        return out;
    }
    static void setCounters(int64_t each)
    {
        for (const char* key : { "newAnswerCount", "newAppreciationCount", "newAcceptedAnswerCount", "newMessageCount",
                 "newTopicReplyCount", "newMailCount" })
            defaults().setInteger(key, each);
        platform::NotificationCenter::defaultCenter().post(ZAVOCountChangeUtilities::kChangedNotification);
    }
};

TEST_F(ZAVOBoardInfoViewTest, HeaderHeights)
{
    EXPECT_EQ(ui::View::make<ZAVOTopicListTableViewHeadView>(std::nullopt, 2, 5)->height(), 0);
    EXPECT_EQ(ui::View::make<ZAVOTopicListTableViewHeadView>(std::vector<Topic::Ptr> {}, 2, 5)->height(), 0)
        << "no pinned post and no board";

    auto two = ui::View::make<ZAVOTopicListTableViewHeadView>(pinned(2), 2, 5);
    std::vector<std::shared_ptr<ui::View>> lines;
    for (auto& v : two->backView()->subviews())
        if (v->tag() >= ZAVOTopicListTableViewHeadView::kFirstTopicTag)
            lines.push_back(v);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(two->height(), lines[0]->height() + lines[1]->height() + 15);
    // The 置顶 badge stands level with its title, not above it.
    for (auto& line : lines) {
        auto pin = std::dynamic_pointer_cast<topTopicView>(line);
        ASSERT_TRUE(pin);
        EXPECT_DOUBLE_EQ(pin->badgeView()->centerY(), pin->titleLabel()->centerY());
        EXPECT_EQ(pin->badgeView()->left(), pin->titleLabel()->right() + 10);
    }
    EXPECT_EQ(lines[1]->top(), lines[0]->bottom());

    // A tap on a pinned line opens the post with the list's type.
    window->addSubview(two);
    tapView(*lines[1]);
    auto detail = lastMade("ZAVOTopicDetailViewController");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->arguments().text("topicId"), "t-799");
    EXPECT_EQ(detail->arguments().integer("topicType"), 2);
}

TEST_F(ZAVOBoardInfoViewTest, TheThreeTalentsWithTheLowestUidsOpenTheTalentsPage)
{
    boardWithPeople(5, { 300, 120, 999, 45, 700 }, { 10086 });
    auto header = ui::View::make<ZAVOTopicListTableViewHeadView>(std::vector<Topic::Ptr> {}, 2, 5);
    EXPECT_EQ(header->height(), 50.5 + 15);
    std::vector<int32_t> shown;
    for (auto& v : header->talentUserView()->subviews())
        if (auto avatar = std::dynamic_pointer_cast<ZAVOAvatarView>(v))
            shown.push_back(avatar->uid());
    EXPECT_EQ(shown, (std::vector<int32_t> { 45, 120, 300 }));

    window->addSubview(header);
    header->talentUserView()->layoutIfNeeded();
    // Beside the avatars: the talents row's own tap.
    window->layoutForDisplay();
    window->tap(header->talentUserView()->convertPointTo({ 300, 25 }, nullptr));
    settle(0.5);
    auto page = std::dynamic_pointer_cast<ZAVOBoardTalentListViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->board()->boardId(), 5);
}

TEST_F(ZAVOBoardInfoViewTest, TheCardSlidesInAndOut)
{
    signIn();
    boardWithPeople(5, {}, { 10086 });
    auto card = ui::View::make<ZAVOBoardInfoView>(5);
    card->setViewTapBlock([weak = std::weak_ptr<ZAVOBoardInfoView>(card)] {
        if (auto c = weak.lock())
            c->disMiss();
    });
    struct Way {
        const char* what;
        std::function<ui::Point(ZAVOBoardInfoView&)> where;
    };
    const Way ways[] = {
        { "backdrop", [](ZAVOBoardInfoView&) { return ui::Point { 187, 100 }; } },
        { "board row", [](ZAVOBoardInfoView& c) { return c.boardInfoView()->convertPointTo({ 250, 80 }, nullptr); } },
        { "关闭", [](ZAVOBoardInfoView& c) { return centreOf(*c.closeView()); } },
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        window->addSubview(card);
        EXPECT_EQ(card->bottomView()->top(), 667);
        settle(0.3);
        EXPECT_LT(card->bottomView()->top(), 667);
        EXPECT_GT(std::abs(card->bottomView()->bottom() - 667), 0.5) << "still moving";
        settle(0.4);
        EXPECT_NEAR(card->bottomView()->bottom(), 667, 0.5);
        window->layoutForDisplay();
        window->tap(way.where(*card));
        settle(0.3);
        EXPECT_TRUE(card->superview()) << "leaves once it slid out";
        settle(0.4);
        EXPECT_FALSE(card->superview());
        EXPECT_EQ(card->bottomView()->top(), 667);
    }
}

TEST_F(ZAVOBoardInfoViewTest, EntriesAndTheCountOfNewItems)
{
    signIn();
    boardWithPeople(5, {}, { 10086 });
    auto card = ui::View::make<ZAVOBoardInfoView>(5);
    window->addSubview(card);
    settle(1);
    ASSERT_TRUE(card->masterAccount());

    std::vector<std::string> ran;
    card->setGotoBoardAskBlock([&] { ran.push_back("ask"); });
    card->setGotoMessageBlock([&] { ran.push_back("message"); });
    card->setGotoMaserBlock([&](int64_t uid) { ran.push_back("master " + std::to_string(uid)); });
    card->showAskBage(true);
    for (auto* row : { card->askView().get(), card->messageView().get(), card->masterView().get() })
        tapView(*row);
    EXPECT_EQ(ran, (std::vector<std::string> { "ask", "message", "master 10086" }));
    EXPECT_FALSE(card->badgeView()->isHidden()) << "the dot stays as it was";

    setCounters(20);
    EXPECT_EQ(card->countBadgeView()->count(), 99);
    setCounters(2);
    EXPECT_EQ(card->countBadgeView()->count(), 12);
    setCounters(-5);
    EXPECT_EQ(card->countBadgeView()->count(), 0);

    // A guest's count is left as it is.
    setCounters(3);
    beGuest();
    setCounters(10);
    EXPECT_EQ(card->countBadgeView()->count(), 18);
}

TEST_F(ZAVOBoardInfoViewTest, ABoardTheStoreDoesNotHold)
{
    auto header = ui::View::make<ZAVOTopicListTableViewHeadView>(pinned(1), 2, 404);
    EXPECT_FALSE(header->board());
    EXPECT_FALSE(header->lineView());
    auto card = ui::View::make<ZAVOBoardInfoView>(404);
    EXPECT_FALSE(card->masterAccount());
    EXPECT_EQ(card->followButton()->titleForState(ui::ControlState::Normal), "+");
    bool ran = false;
    card->setGotoMaserBlock([&](int64_t) { ran = true; });
    card->viewTapAction(ZAVOBoardInfoView::kMasterRow);
    card->viewTapAction(7);
    EXPECT_FALSE(ran);
}

} // namespace
