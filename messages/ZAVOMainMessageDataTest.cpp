// The kind table: six rows, none outside them.
#include "messages/ZAVOMainMessageData.h"

#include <gtest/gtest.h>

namespace {

TEST(ZAVOMainMessageDataTest, RowsZeroToFiveAndNoneOutside)
{
    auto& table = ZAVOMainMessageData::sharedInstance();
    // Compares addresses, so a copy with equal contents would fail.
    EXPECT_EQ(&table, &ZAVOMainMessageData::sharedInstance());
    EXPECT_EQ(table.dicAtIndex(-1), nullptr);
    EXPECT_EQ(table.dicAtIndex(6), nullptr);
    struct Case {
        int64_t row;
        const char* title;
        const char* model;
        const char* sortKey;
        bool filtered;
        size_t methods;
    };
    // `filtered` is false for rows 0 and 5, which carry no predicate, and `methods` counts the
    // entries of the action map.
    const Case cases[] = {
        { 0, "采纳我的", "AcceptedAnswer", "seqId", false, 2 },
        { 1, "我收到的回答", "Answer", "seqId", true, 4 },
        { 2, "被赞", "Appreciation", "seqId", true, 0 },
        { 3, "我收到的回帖", "TopicReceived", "seqId", true, 0 },
        { 4, "私信", "Fans", "lastMessageTime", true, 0 },
        { 5, "系统消息", "Message", "seqId", false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const auto* row = table.dicAtIndex(c.row);
        // Fatal, because the lines below dereference the row.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->title, c.title);
        EXPECT_EQ(row->cellImgName, row->title);
        EXPECT_EQ(row->modelName, c.model);
        EXPECT_EQ(row->cacheName, row->modelName);
        // Calls through the row's function pointer, so a row paired with another kind's entity
        // shows up here.
        EXPECT_EQ(row->entity().name(), c.model);
        EXPECT_EQ(row->sortKey, c.sortKey);
        EXPECT_EQ(row->predicate.has_value(), c.filtered);
        EXPECT_EQ(row->method.size(), c.methods);
    }
    // Needs no null check, as the loop has already asserted this row.
    const auto* answers = table.dicAtIndex(1);
    EXPECT_EQ(answers->method.at("acceptMethod"), "acceptClick:");
    EXPECT_EQ(answers->method.at("appreciationMethod"), "appreciationClick:sender:");
    // Written out instead of taken from the frame's constant, so a change to that constant is
    // noticed here.
    EXPECT_EQ(answers->method.at("replyMethod"), "gotoAnswerViewContrWithQuestionId:answer:");
}

} // namespace
