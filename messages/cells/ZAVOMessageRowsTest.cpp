// The message centre's rows and the mail row, each given a model as a list
// gives it: names, badges, strips, sides, heights and links.
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOAvatarNameTimeView.h"
#include "frame/widgets/ZAVOAvatarView.h"
#include "frame/widgets/ZAVOReplyView.h"
#include "messages/ZAVOMessagesTestFixture.h"
#include "messages/cells/ZAVOAcceptedAnswerCell.h"
#include "messages/cells/ZAVOMailDetailCell.h"
#include "messages/cells/ZAVOMessageRowSupport.h"
#include "messages/cells/ZAVOPrivateMessageCell.h"
#include "messages/cells/ZAVOReceivedThanksCell.h"
#include "messages/cells/ZAVOReceivedTopicCell.h"
#include "messages/cells/ZAVOReplyUserCell.h"
#include "messages/cells/ZAVOSystemMessageCell.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Utf16.h"
#include "service/account/Account.h"
#include "service/account/Fans.h"
#include "service/community/TopicReceived.h"
#include "service/messages/Mail.h"
#include "service/messages/Message.h"
#include "service/questions/AcceptedAnswer.h"
#include "service/questions/Answer.h"
#include "service/questions/Appreciation.h"
#include "testsupport/RowLayoutCheck.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ZAVOMessageRowsTest : public ZAVOMessagesTestFixture {
protected:
    // Returns the account already known under the uid, so that one uid keeps one account within a
    // test. The nickname is then ignored: a test that depends on a name has to use a uid not taken
    // before. New accounts get level 5.
    Account::Ptr person(int32_t uid, const std::string& nickname = "糖糖麻麻")
    {
        if (auto known = Account::account(uid))
            return known;
        auto account = context().insert<Account>();
        account->setUid(uid);
        account->setNickname(nickname);
        account->setLevel(5);
        return account;
    }
    template<class Cell>
    std::shared_ptr<Cell> shown(const platform::store::ObjectPtr& model)
    {
        // Follows the order a list would use: the frame takes its height from the static measure,
        // then the model is set and the views are filled. Comparing the result with heightForModel
        // therefore tests drawing against measuring.
        auto cell = std::make_shared<Cell>();
        cell->setFrame({ 0, 0, 375, Cell::heightForModel(model) });
        cell->setModel(model);
        cell->refresh();
        return cell;
    }
    // Inserts a mail between the signed-in user and one other person. A mail from kMe goes to
    // 103019, and one from anybody else goes to kMe. Ids count up from 1 within a test, because
    // each test has its own fixture object.
    Mail::Ptr mail(int32_t from, const std::string& content)
    {
        auto row = context().insert<Mail>();
        row->setMailId(++m_mailId);
        row->setFromUser(person(from));
        row->setToUser(person(from == kMe ? 103019 : kMe));
        row->setContent(content);
        row->setPostTime(platform::Date(1797000000));
        return row;
    }
    // Collects the links the label kept after applying its allow-list, in the label's own order,
    // so a test can compare them as a plain list.
    static std::vector<std::string> activeLinks(MLLinkLabel& label)
    {
        std::vector<std::string> out;
        for (auto& link : label.links())
            out.push_back(link->linkValue());
        return out;
    }

private:
    int64_t m_mailId = 0;
};

TEST_F(ZAVOMessageRowsTest, NoticeRowsNameColoursAndTheBadgeOfAnEmptyName)
{
    struct Case {
        int32_t uid;
        bool red;
    };
    // These uids sit on both edges of the system user range: 10000 and 20000 still belong to it
    // and are red, while 9999 and 20001 lie just outside and stay black.
    for (const auto& c : { Case { 10000, true }, Case { 20000, true }, Case { 9999, false }, Case { 20001, false } }) {
        SCOPED_TRACE(c.uid);
        auto accepted = context().insert<AcceptedAnswer>();
        accepted->setAccount(person(c.uid));
        accepted->setAnswerContent("多喝水");
        auto cell = shown<ZAVOAcceptedAnswerCell>(accepted);
        EXPECT_EQ(cell->nameLabel()->textColor() == ui::Color::rgb(255, 76, 76), c.red);
        EXPECT_EQ(cell->contentLabel()->text(), "采纳:多喝水");
    }

    auto thanks = context().insert<Appreciation>();
    // With an empty nickname the name label has no height, so the badge and the time must find
    // their places without it. The badge is checked against the avatar, and the time against the
    // badge and the right edge.
    thanks->setFromAccount(person(100999, ""));
    thanks->setAnswerContent("谢谢");
    EXPECT_EQ(ZAVOReceivedThanksCell::heightForModel(thanks), 70);
    auto cell = shown<ZAVOReceivedThanksCell>(thanks);
    EXPECT_EQ(cell->contentLabel()->text(), "赞:谢谢");
    EXPECT_EQ(cell->nameLabel()->height(), 0);
    EXPECT_DOUBLE_EQ(cell->levelImgView()->bottom(), cell->avatarView()->top() + 15);
    EXPECT_DOUBLE_EQ(cell->timeLabel()->top(), cell->levelImgView()->top() + 3);
    EXPECT_DOUBLE_EQ(cell->timeLabel()->right(), 375 - 15);
}

TEST_F(ZAVOMessageRowsTest, ReceivedAnswersStripsAndHeights)
{
    struct Case {
        std::string content;
        std::string referAnswerContent;
        std::string questionContent;
        std::string strip;
    };
    // The strip quotes the answer that was replied to when there is one, otherwise the question.
    // With both empty only the prefix remains. The last case also has a text too long for two
    // lines, with an address at its end, to test the line limit and that no link becomes active.
    const Case cases[] = {
        { "可以的", "你说的不对", "孕期能喝咖啡吗", "回复: 你说的不对" },
        { "可以的", "", "孕期能喝咖啡吗", "回复我的提问: 孕期能喝咖啡吗" },
        { std::string(300, 'x') + " http://example.org/a", "", "", "回复我的提问: " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strip);
        auto answer = context().insert<Answer>();
        answer->setAccount(person(100458));
        answer->setContent(c.content);
        answer->setReferAnswerContent(c.referAnswerContent);
        answer->setQuestionContent(c.questionContent);
        answer->setAppreciationCount(0);
        EXPECT_EQ(ZAVOReplyUserCell::stripText(answer), c.strip);
        double height = ZAVOReplyUserCell::heightForModel(answer);
        // The row is the sum of the measured reply, the measured strip and 117 fixed points. A
        // change to the cell's spacing must change this number too.
        EXPECT_DOUBLE_EQ(height, ZAVOReplyUserCell::heightForReply(c.content) + 117
                + ZAVOReplyUserCell::heightForQuestionContent(c.strip));
        auto cell = shown<ZAVOReplyUserCell>(answer);
        EXPECT_EQ(cell->replyView()->contentString(), c.strip);
        EXPECT_EQ(cell->appreciationButton()->currentTitle(), "0");
        EXPECT_LE(cell->answerLabel()->numberOfLines(), 2);
        EXPECT_TRUE(cell->answerLabel()->links().empty()) << "addresses stay plain";
        // A row that draws its buttons lower than its stated height would run into the next one,
        // so the drawn edge is compared with the measured height.
        EXPECT_LE(cell->acceptButton()->bottom(), height) << "the buttons sit inside the row";
        EXPECT_DOUBLE_EQ(cell->appreciationButton()->right(), cell->replyButton()->left() - 5);
    }
}

TEST_F(ZAVOMessageRowsTest, TheUnusedTopicReplyRowQuotesByType)
{
    auto reply = context().insert<TopicReceived>();
    reply->setAccount(person(100458));
    reply->setContent("同意");
    reply->setType(1);
    reply->setTopicContent("帖子正文");
    // As the height is 0, shown gives this cell a frame without height, and the check at the end
    // of the test looks only at a horizontal position.
    EXPECT_EQ(ZAVOReceivedTopicCell::heightForModel(reply), 0);
    EXPECT_EQ(ZAVOReceivedTopicCell::stripText(reply), "  回复 : 帖子正文");
    // The topic text from the first step is still set, but type 2 quotes the referred post
    // instead. Until that post has a text, only the prefix shows.
    reply->setType(2);
    EXPECT_EQ(ZAVOReceivedTopicCell::stripText(reply), "  回复 : ");
    reply->setReferPostContent("楼上");
    EXPECT_EQ(ZAVOReceivedTopicCell::stripText(reply), "  回复 : 楼上");
    // Two thousand characters would fill many lines, so this holds only if the measure limits the
    // reply's height.
    EXPECT_LE(ZAVOReceivedTopicCell::heightForReply(std::string(2000, 'y')), 60);
    auto cell = shown<ZAVOReceivedTopicCell>(reply);
    EXPECT_DOUBLE_EQ(cell->replyButton()->right(), 375 - 15);
}

TEST_F(ZAVOMessageRowsTest, SystemMessagesHeightsTimesAndText)
{
    auto message = context().insert<Message>();
    message->setContentObject("");
    message->setTimestamp(1797000000123);
    // An empty text leaves the bubble at its bare 30 points and the row at 80, which serves as the
    // lower bound for the longer text below.
    EXPECT_EQ(ZAVOSystemMessageCell::heightForModel(message), 80);
    auto cell = shown<ZAVOSystemMessageCell>(message);
    EXPECT_DOUBLE_EQ(cell->msgBgImageView()->height(), 30);
    EXPECT_FALSE(cell->messageTimeLabel()->text().empty());

    message->setContentObject("<b>恭喜</b> 获得勋章 http://example.org");
    EXPECT_GT(ZAVOSystemMessageCell::heightForModel(message), 80);
    // The cell is built anew because the first one was laid out for the empty text.
    cell = shown<ZAVOSystemMessageCell>(message);
    EXPECT_EQ(cell->messageLabel()->text(), "<b>恭喜</b> 获得勋章 http://example.org") << "markup shows as sent";
    EXPECT_DOUBLE_EQ(cell->msgBgImageView()->height(), cell->messageLabel()->height() + 30);

    // These values are still out of range after the division by 1000: the second becomes
    // -99999999999 seconds. The row must then show an empty time and not a made-up date.
    for (int64_t outside : { INT64_MIN, int64_t(-99999999999999), int64_t(999999999999999999) }) {
        message->setTimestamp(outside);
        EXPECT_EQ(shown<ZAVOSystemMessageCell>(message)->messageTimeLabel()->text(), "") << outside;
    }
}

TEST_F(ZAVOMessageRowsTest, ConversationsShowTheOtherParty)
{
    auto fans = context().insert<Fans>();
    fans->setUser(person(kMe));
    fans->setToUser(person(100777, ""));
    fans->setLastMessageContent("看这个 http://item.taobao.com/1");
    fans->setLastMessageTime(1797000000999);
    auto cell = shown<ZAVOPrivateMessageCell>(fans);
    EXPECT_EQ(ZAVOPrivateMessageCell::heightForModel(fans), 70);
    // The other party has an empty nickname here, and the row puts three spaces in its place.
    EXPECT_EQ(cell->nameLabel()->text(), "   ");
    EXPECT_EQ(cell->avatarImgView()->uid(), 100777);
    EXPECT_TRUE(cell->contentLabel()->links().empty()) << "addresses stay plain in the list";
    EXPECT_DOUBLE_EQ(cell->timeLabel()->right(), 375 - 15);

    // Now `toUser` is the signed-in user as well, so the choice falls back to `user`, which is
    // still kMe.
    fans->setToUser(person(kMe));
    cell = shown<ZAVOPrivateMessageCell>(fans);
    EXPECT_EQ(cell->avatarImgView()->uid(), kMe) << "both sides the user: `user`";
    // With `toUser` still the signed-in user, the row has to name `user`. Uid 12001 lies between
    // 10000 and 20000, so the name is also red.
    fans->setUser(person(12001, "王医生"));
    cell = shown<ZAVOPrivateMessageCell>(fans);
    EXPECT_EQ(cell->nameLabel()->text(), "王医生");
    EXPECT_EQ(cell->nameLabel()->textColor(), ui::Color::rgb(255, 76, 76));
}

// A name wider than its slot is cut on its one line: the badge follows it,
// the time stays at the right, the last message stays on the card.
TEST_F(ZAVOMessageRowsTest, ALongNameKeepsEveryPartOfItsRowInPlace)
{
    // The board gathers the rows on one grey background for the single picture taken at the end.
    auto board = ui::View::make<ui::View>(ui::Rect { 0, 0, 375, 667 });
    board->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    window->addSubview(board);
    double top = 0;
    int32_t uid = 100800;
    for (const auto& name : testsupport::longNames()) {
        SCOPED_TRACE(name);
        // The uid goes up for each name, since person would otherwise return the account of the
        // previous name and the new name would never be shown.
        auto partner = person(++uid, name);
        auto fans = context().insert<Fans>();
        fans->setUser(person(kMe));
        fans->setToUser(partner);
        fans->setLastMessageContent("宝宝晚上总是醒，有什么好办法吗？我试了很多方法都不管用");
        fans->setLastMessageTime(1797000000999);
        auto conversation = shown<ZAVOPrivateMessageCell>(fans);
        // The label keeps the full name as its text; only the drawing is cut.
        EXPECT_EQ(conversation->nameLabel()->text(), name);
        testsupport::expectPartsOnCard(*conversation, *conversation->backView(),
            { { "name", conversation->nameLabel().get() },
                { "badge", conversation->levelImgView().get() }, { "time", conversation->timeLabel().get() },
                { "message", conversation->contentLabel().get() } });
        testsupport::expectPartsInPlace(*conversation,
            { { "avatar", conversation->avatarImgView().get() }, { "name", conversation->nameLabel().get() } });
        EXPECT_LE(conversation->nameLabel()->width(), 120.0);
        // Two lines of 14 points would need 28, so a smaller height means the name stayed on one
        // line.
        EXPECT_LT(conversation->nameLabel()->height(), 2 * 14.0) << "one line";
        // The badge has to stay within the height of the name, with a tolerance of 1 point at the
        // bottom.
        EXPECT_GT(conversation->levelImgView()->top(), conversation->nameLabel()->top());
        EXPECT_LT(conversation->levelImgView()->bottom(), conversation->nameLabel()->bottom() + 1);

        // The same person also appears in a notice row, so each long name is tried in both
        // layouts.
        auto thanks = context().insert<Appreciation>();
        thanks->setFromAccount(partner);
        thanks->setAnswerContent("谢谢你的回答，真的很有用");
        thanks->setPostTime(platform::Date(1797000000));
        auto notice = shown<ZAVOReceivedThanksCell>(thanks);
        testsupport::expectPartsOnCard(*notice, *notice->backView(),
            { { "name", notice->nameLabel().get() },
                { "badge", notice->levelImgView().get() }, { "time", notice->timeLabel().get() },
                { "content", notice->contentLabel().get() } });

        // The rows are stacked only after their own checks: each starts where the one before it
        // ended, because top grows by the height of each row.
        for (auto cell : { std::shared_ptr<ui::View>(conversation), std::shared_ptr<ui::View>(notice) }) {
            cell->setTop(top);
            board->addSubview(cell);
            top += cell->height();
        }
    }
    window->layoutForDisplay();
    expectScreenshot("LongNamesInMessageRows");
}

TEST_F(ZAVOMessageRowsTest, MailsSidesAndHeightsAsDrawn)
{
    auto theirs = mail(103019, "好的");
    auto cell = shown<ZAVOMailDetailCell>(theirs);
    // The short text measures no more than the minimum of 20, and the fixed 60 makes 80. Its label
    // is also under 40 high, which puts the avatar at 40.
    EXPECT_EQ(ZAVOMailDetailCell::heightForModel(theirs), 80);
    EXPECT_DOUBLE_EQ(cell->avatarView()->left(), 10);
    EXPECT_DOUBLE_EQ(cell->avatarView()->top(), 40);
    EXPECT_DOUBLE_EQ(cell->talkImageView()->left(), 50);
    EXPECT_EQ(cell->messageLabel()->textColor(), ui::Color::black());

    // Thirty short lines make the label far higher than 40, so the avatar moves to 45, and a row
    // measured too low would show at once.
    std::string thirty;
    for (int line = 0; line < 30; ++line)
        thirty += "第" + std::to_string(line) + "行\n";
    auto mine = mail(kMe, thirty);
    cell = shown<ZAVOMailDetailCell>(mine);
    EXPECT_DOUBLE_EQ(cell->avatarView()->left(), 375 - 50);
    EXPECT_DOUBLE_EQ(cell->avatarView()->top(), 45);
    EXPECT_DOUBLE_EQ(cell->talkImageView()->left(), 375 - 70);
    EXPECT_DOUBLE_EQ(cell->messageLabel()->right(), 375 - 85);
    EXPECT_EQ(cell->messageLabel()->textColor(), ui::Color::whiteColor());
    double label = cell->messageLabel()->height();
    EXPECT_GT(label, 30 * 15.0);
    // The measure cuts the label's height to a whole number before adding 60, so the expected
    // value does the same.
    EXPECT_DOUBLE_EQ(ZAVOMailDetailCell::heightForModel(mine), std::floor(label) + 60) << "the row is as high as drawn";
    // The bubble ends 53 points below the label's height and the row adds 60 to the floored
    // height, so more than 6 points remain even after rounding down.
    EXPECT_LE(cell->msgBgImageView()->bottom(), ZAVOMailDetailCell::heightForModel(mine));
}

TEST_F(ZAVOMessageRowsTest, MailLinksOfASystemAndAnOrdinarySender)
{
    // One address is on a subdomain of an allowed host, one is on the host itself and one is on a
    // foreign host. An ordinary sender's mail keeps the first two.
    const std::string text = "看 http://shop.taobao.com/x 和 http://taobao.com/y 还有 http://evil.example.net/z";
    auto ordinary = shown<ZAVOMailDetailCell>(mail(103019, text));
    EXPECT_EQ(activeLinks(*ordinary->messageLabel()),
        (std::vector<std::string> { "http://shop.taobao.com/x", "http://taobao.com/y" }));
    auto system = shown<ZAVOMailDetailCell>(mail(12001, text + " ftp://files.example.org/a"));
    auto& label = *system->messageLabel();
    // Uid 12001 is a system user, so the foreign host and the added ftp address are active too,
    // which makes four.
    ASSERT_EQ(activeLinks(label).size(), 4u);

    // A tapped link opens in the web page only when it is a web address.
    for (auto& link : label.links())
        label.didClickLinkBlock()(link, link->linkValue(), label);
    settleAll();
    std::vector<std::string> opened;
    // Only the recorded web pages count here, and each is read back through the address it was
    // opened with.
    for (auto& screen : made)
        if (screen->className() == "ZAVOBaseWebViewController")
            opened.push_back(screen->arguments().text("url").value_or(""));
    EXPECT_EQ(opened.size(), 3u);
    for (auto& url : opened)
        EXPECT_EQ(url.rfind("http://", 0), 0u) << url;
}

TEST_F(ZAVOMessageRowsTest, HugeTextsAreCutBetweenCharactersForShowingOnly)
{
    std::string huge;
    for (int i = 0; i < 3000; ++i)
        huge += "😀"; // two UTF-16 units each
    // The leading x shifts the pairs by one: the 2500th emoji takes units 5000 and 5001. The cut
    // has to drop it whole, keeping x and 2499 emoji, which are 4999 units, before the ellipsis
    // adds one.
    huge = "x" + huge; // the 5000th unit falls inside a pair
    std::string cut = ZAVOMessageRowSupport::shownText(huge);
    EXPECT_EQ(platform::utf16Length(cut), 4999u + 1);
    // The ellipsis is three bytes long in UTF-8, hence the last three bytes of the string.
    EXPECT_EQ(cut.substr(cut.size() - 3), "…");
    EXPECT_EQ(ZAVOMessageRowSupport::shownText("短"), "短");

    auto row = mail(103019, huge);
    auto cell = shown<ZAVOMailDetailCell>(row);
    EXPECT_EQ(cell->messageLabel()->text(), cut);
    EXPECT_EQ(row->content(), huge) << "the store keeps it whole";
    // Measuring goes through the same cut, so even this text gives a usable row height.
    EXPECT_TRUE(std::isfinite(ZAVOMailDetailCell::heightForModel(row)));
}

TEST_F(ZAVOMessageRowsTest, RowTimesFollowTheListRule)
{
    // Every row of the centre that shows a time uses the short list form
    // ("yy-M-d HH:mm" another year), never the long page form.
    auto posted = platform::DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString("2020-03-05 08:07:00");
    ASSERT_TRUE(posted);
    auto answer = context().insert<Answer>();
    answer->setAccount(person(100458));
    answer->setPostTime(*posted);
    auto received = context().insert<TopicReceived>();
    received->setAccount(person(100458));
    received->setPostTime(*posted);
    auto fans = context().insert<Fans>();
    fans->setUser(person(kMe));
    fans->setToUser(person(100458));
    // The conversation and the system message store their times in milliseconds, the other two
    // rows take a date. All four must come out as the same text.
    fans->setLastMessageTime(int64_t(posted->timeIntervalSince1970()) * 1000);
    auto message = context().insert<Message>();
    message->setTimestamp(int64_t(posted->timeIntervalSince1970()) * 1000);
    struct Case {
        const char* row;
        std::string shown;
    };
    // The texts are copied into the table, because the cells they come from do not outlive it.
    const Case cases[] = {
        { "received answer", shown<ZAVOReplyUserCell>(answer)->avatarNameTimeView()->askTimeLabel()->text() },
        { "received reply", [&] {
             auto cell = shown<ZAVOReceivedTopicCell>(received);
             // The row with the time is looked up among the subviews by its type. The fallback
             // text makes a missing row fail the comparison below with a readable message.
             for (auto& view : cell->contentView().subviews())
                 if (auto row = std::dynamic_pointer_cast<ZAVOAvatarNameTimeView>(view))
                     return row->askTimeLabel()->text();
             return std::string("<no row>");
         }() },
        { "conversation", shown<ZAVOPrivateMessageCell>(fans)->timeLabel()->text() },
        { "system message", shown<ZAVOSystemMessageCell>(message)->messageTimeLabel()->text() },
    };
    // Month and day lose their leading zero while the hour keeps it, so 2020-03-05 08:07 reads
    // 20-3-5 08:07.
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, "20-3-5 08:07") << c.row;
}

} // namespace
