/*
 * Checks how store entities become chooser rows. Each test inserts entities in the default
 * context, passes an array of them to GetItemArrayFromObjArry() and reads the rows' titles,
 * pictures, ids and tile kinds. The first entity picks the builder for the whole array, so mixed
 * arrays are tried in both orders. The context is shared, and the fixture resets it after each
 * test.
 */
#include "frame/widgets/ZAVOItemInfo.h"

#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/community/Board.h"
#include "service/community/RecommendUser.h"
#include "service/community/Talent.h"
#include "service/media/Attachment.h"
#include "service/shop/CommodityType.h"

#include <gtest/gtest.h>

namespace {

using platform::store::Context;

class ZAVOItemInfoTest : public ::testing::Test {
protected:
    void TearDown() override { Context::resetDefaultContext(); }
    static std::shared_ptr<Board> board(int32_t id, const std::string& name, int32_t feedCount,
        std::vector<std::string> attachmentIds = {})
    {
        auto b = Context::defaultContext().insert<Board>();
        b->setBoardId(id);
        b->setBoardName(name);
        b->setFeedCount(feedCount);
        for (auto& attId : attachmentIds) {
            auto a = Context::defaultContext().insert<Attachment>();
            a->setAttId(attId);
            a->setFileUrl("http://127.0.0.1:8090/images/" + attId + ".png");
            b->addObject("attachments", a);
        }
        return b;
    }
    static std::shared_ptr<RecommendUser> recommended(const std::string& nickname, const std::string& tag)
    {
        auto& ctx = Context::defaultContext();
        auto user = ctx.insert<Account>();
        user->setNickname(nickname);
        user->setProfileImage("http://127.0.0.1:8090/images/avatars/u1.jpg");
        auto talent = ctx.insert<Talent>();
        talent->setTag(tag);
        auto r = ctx.insert<RecommendUser>();
        r->setUser(user);
        r->setTalent(talent);
        return r;
    }
};

TEST_F(ZAVOItemInfoTest, BoardsBecomeSquareTilesInTheirOrder)
{
    // a-09 stands in the middle, so taking the first or the last attachment added would give the
    // wrong picture.
    auto rows = ZAVOItemInfo::GetItemArrayFromObjArry(
        { board(5, "孕期交流", 12, { "a-01", "a-09", "a-03" }), board(7, "同城妈妈", 0) });
    // An empty array, a null first entry or a kind without a builder gives no value, so this must
    // hold before rows is dereferenced.
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    auto& first = *(*rows)[0];
    EXPECT_EQ(first.bigTitle(), "孕期交流");
    EXPECT_EQ(first.smaliiTitle(), "12人");
    EXPECT_EQ(first.imagetype(), 1);
    // The small picture of the attachment with the greatest id.
    EXPECT_EQ(first.imageUrl(), Attachment::urlGetSmallImgurl("http://127.0.0.1:8090/images/a-09.png"));
    // fillFromBoard() does not copy the board's id, so 5 appears nowhere in the row.
    EXPECT_FALSE(first.parentObjNSStringId());
    auto& second = *(*rows)[1];
    EXPECT_EQ(second.bigTitle(), "同城妈妈");
    EXPECT_EQ(second.smaliiTitle(), "0人");
    EXPECT_FALSE(second.imageUrl()); // no attachment, no picture
}

TEST_F(ZAVOItemInfoTest, RecommendedUsersBecomeRoundTilesAndMixedArraysFollowTheirFirstKind)
{
    auto rows = ZAVOItemInfo::GetItemArrayFromObjArry({ recommended("糖糖妈", "辅食达人"), board(3, "育儿", 4) });
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0]->bigTitle(), "糖糖妈");
    EXPECT_EQ((*rows)[0]->smaliiTitle(), "辅食达人");
    EXPECT_EQ((*rows)[0]->imageUrl(), "http://127.0.0.1:8090/images/avatars/u1.jpg");
    EXPECT_EQ((*rows)[0]->imagetype(), 0);
    // The board after a recommended user is read as one: an empty row.
    EXPECT_FALSE((*rows)[1]->bigTitle());
    // 0 is the default as well as the round kind, so the missing title above is what shows that
    // the row was not filled. The row itself is still there, which keeps rows and entities at
    // equal indexes.
    EXPECT_EQ((*rows)[1]->imagetype(), 0);

    auto boardsFirst = ZAVOItemInfo::GetItemArrayFromObjArry({ board(3, "育儿", 4), recommended("x", "y") });
    ASSERT_TRUE(boardsFirst);
    EXPECT_EQ((*boardsFirst)[0]->imagetype(), 1);
    EXPECT_FALSE((*boardsFirst)[1]->bigTitle());
}

TEST_F(ZAVOItemInfoTest, CommodityTypesBecomeRowsWithTheirIdsInTheGivenOrder)
{
    auto& ctx = Context::defaultContext();
    std::vector<platform::store::ObjectPtr> types;
    // Given as 10, then 9: an ascending sort by number would swap them. std::pair deduces const
    // char* for both members, so the two entries share one type whatever their text lengths.
    for (auto [id, name] : { std::pair { "10", "孕妇摄影" }, std::pair { "9", "月子中心" } }) {
        auto type = ctx.insert<CommodityType>();
        type->setTypeId(id);
        type->setTypeName(name);
        type->setPicUrl(std::string("http://127.0.0.1:8090/images/shop/type-") + id + ".png");
        types.push_back(type);
    }
    auto rows = ZAVOItemInfo::GetItemArrayFromObjArry(types);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0]->bigTitle(), "孕妇摄影");
    EXPECT_EQ((*rows)[0]->parentObjNSStringId(), "10");
    EXPECT_EQ((*rows)[0]->imageUrl(), "http://127.0.0.1:8090/images/shop/type-10.png");
    // fillFromCommodityType() sets neither the tile kind nor the second line, so both stay at a
    // new row's defaults.
    EXPECT_EQ((*rows)[0]->imagetype(), 0);
    EXPECT_FALSE((*rows)[0]->smaliiTitle());
    EXPECT_EQ((*rows)[1]->parentObjNSStringId(), "9");
}

} // namespace
