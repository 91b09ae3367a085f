/*
 * Opens the reply composer through the router, types, picks photos and taps send, then checks the
 * request, the HUD text, the store and the saved draft. SetUp stores post t-300 with a comment
 * count of 4 and one reply to it, p-77, which serves as the quoted one. The draft and the
 * remembered input height outlive a screen, so both are cleared before and after each test. Tests
 * that loop over cases also clear the draft between cases, or the next composer would open with
 * the old text.
 */
#include "community/compose/ZAVOTopicReplyViewController.h"

#include "community/compose/ZAVOComposeTestFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImagePickerController.h"
#include "platform/ui/images/PhotoPickerView.h"
#include "service/community/TopicReply.h"
#include "service/media/Attachment.h"
#include "service/support/ZAVOEntityTestSupport.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;

class ZAVOTopicReplyViewControllerTest : public ZAVOComposeTestFixture {
protected:
    void SetUp() override
    {
        ZAVOComposeTestFixture::SetUp();
        ZAVOTopicReplyViewController::resetForTests();
        defaults().removeObjectForKey(ZAVOTopicReplyViewController::kDraftKey);
        finishObserver = platform::NotificationCenter::defaultCenter().observe(
            ZAVOTopicReplyViewController::kFinishNotification, [this](const platform::Notification&) {
                ++finished;
                // Recorded at the moment of the notification, because a check made later could not
                // tell whether the close came before or after it.
                closedWhenNotified = !std::dynamic_pointer_cast<ZAVOTopicReplyViewController>(topScreen());
            });
        topic = context().insert<Topic>();
        topic->setTopicId("t-300");
        topic->setSeqId(300);
        topic->setCommentCount(4);
        auto author = context().insert<Account>();
        author->setUid(100300);
        author->setNickname("小雨妈妈");
        // This reply belongs to t-300 as well, so the number of stored replies to that post starts
        // at 1, not 0.
        referred = context().insert<TopicReply>();
        referred->setPostId("p-77");
        referred->setTopicId("t-300");
        referred->setSeqId(77);
        referred->setContent("多让宝宝趴着练习抬头");
        referred->setAccount(author);
        context().save();
    }
    void TearDown() override
    {
        defaults().removeObjectForKey(ZAVOTopicReplyViewController::kDraftKey);
        ZAVOTopicReplyViewController::resetForTests();
        ZAVOComposeTestFixture::TearDown();
    }

    // Opens a plain reply to t-300 by default. The result can be null if another screen is on top,
    // so callers assert on it before use.
    std::shared_ptr<ZAVOTopicReplyViewController> openComposer(const std::string& topicId = "t-300",
        const platform::store::ObjectPtr& refer = nullptr)
    {
        router().goToTopicReplyViewControllerWithTopicId(topicId, refer);
        settle();
        return topAs<ZAVOTopicReplyViewController>();
    }
    void tapSend(ZAVOTopicReplyViewController& composer) { tapView(*composer.submitButton()); }
    // A failed ASSERT here leaves only this helper and the calling test runs on, so a test that
    // depends on the photo should check imagesArray itself.
    void pickPhoto(ZAVOTopicReplyViewController& composer)
    {
        tapView(*composer.photoButton());
        auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(composer.presentedViewController());
        ASSERT_TRUE(picker);
        // The picker has to be laid out before the tap, since the touch is aimed at the position
        // of the first thumbnail.
        window->layoutForDisplay();
        tapView(*picker->pickerView()->thumbnailAt(0));
        settle();
    }
    // Counts the quoted reply too: 1 means that no unsent reply is left, 2 that one was kept.
    size_t storedReplies() { return context().fetch<TopicReply>(platform::store::key("topicId") == std::string("t-300")).size(); }

    Topic::Ptr topic;
    TopicReply::Ptr referred;
    int finished = 0;
    bool closedWhenNotified = false;
    platform::NotificationCenter::Token finishObserver;
};

TEST_F(ZAVOTopicReplyViewControllerTest, LengthIsCheckedAfterTrimming)
{
    struct Case {
        std::string typed;
        std::string shown; // empty: sent
    };
    // Holds ten characters, so sixty repeats make exactly 600, the longest text that is accepted.
    std::string six = "一二三四五六七八九十";
    std::string sixHundred;
    for (int i = 0; i < 60; ++i)
        sixHundred += six;
    // The cases sit on both sides of each limit. One character is refused, also when wide spaces
    // around it bring the raw length to three, and so is blank text. 601 characters are refused
    // and 600 are sent.
    const Case cases[] = {
        { "好", "字数必须大于1" },
        { "  \n　 ", "字数必须大于1" },
        { "　好　", "字数必须大于1" },
        { sixHundred + "多", "字数必须小于600" },
        { sixHundred, "" },
    };
    for (const auto& c : cases) {
        auto composer = openComposer();
        ASSERT_TRUE(composer);
        type(*composer->inputView(), c.typed);
        // Counted before the tap, so each case looks at the difference and does not depend on what
        // earlier cases sent.
        size_t before = creates(kReplyCreatePath);
        tapSend(*composer);
        if (c.shown.empty()) {
            ASSERT_TRUE(waitCreates(kReplyCreatePath, before + 1));
            EXPECT_EQ(lastCreateContent(kReplyCreatePath)["content"], sixHundred);
        } else {
            EXPECT_EQ(hudText(), c.shown) << c.typed;
            EXPECT_EQ(creates(kReplyCreatePath), before);
            // A refused text leaves the composer open, so it is closed by hand; the accepted one
            // closes by itself.
            composer->cancel();
        }
        settle(2.5);
        // Cancelling keeps the draft, so it is removed here to give the next case an empty input.
        defaults().removeObjectForKey(ZAVOTopicReplyViewController::kDraftKey);
    }
}

TEST_F(ZAVOTopicReplyViewControllerTest, QuotingSendsTheQuotedReplyAndSuccessCountsOnThePost)
{
    auto composer = openComposer("t-300", referred);
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->titleView()->title(), "回帖:小雨妈妈");
    // The blanks at the start and the newline at the end must be missing from both the request and
    // the stored reply.
    type(*composer->inputView(), "  谢谢分享，我们也试试\n");
    tapSend(*composer);
    ASSERT_TRUE(waitCreates(kReplyCreatePath));
    Json sent = lastCreateContent(kReplyCreatePath);
    EXPECT_EQ(sent["content"], "谢谢分享，我们也试试");
    EXPECT_EQ(sent["referPostId"], "p-77");
    EXPECT_EQ(sent["referPostContent"], "多让宝宝趴着练习抬头");
    EXPECT_EQ(sent["topicId"], "t-300");
    // The notification is the last step of a successful send, so once it has arrived the close,
    // the message and the comment count can all be checked.
    ASSERT_TRUE(waitSettling([&] { return finished == 1; }));
    EXPECT_TRUE(closedWhenNotified) << "the notification follows the close";
    EXPECT_EQ(hudText(), "回复成功，金币+2");
    // SetUp stored 4, and the sent reply adds one.
    EXPECT_EQ(Topic::findByTopicId("t-300")->commentCount(), 5);
    EXPECT_FALSE(defaults().hasKey(ZAVOTopicReplyViewController::kDraftKey));
    // Finding exactly one object shows that the reply made for sending is the one kept, not a
    // second copy beside it.
    auto stored = context().fetch<TopicReply>(platform::store::key("content") == std::string("谢谢分享，我们也试试"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front()->seqId(), 81020) << "numbered by the service";

    // A plain reply has the plain title.
    auto plain = openComposer("t-300");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->titleView()->title(), "回帖");
}

TEST_F(ZAVOTopicReplyViewControllerTest, DraftFollowsTheUserAcrossPosts)
{
    auto composer = openComposer("t-300");
    ASSERT_TRUE(composer);
    type(*composer->inputView(), "宝宝也是这样");
    composer->cancel();
    settle();
    // Post t-999 is not in the store; the composer needs only its id, and the draft is offered
    // there all the same.
    auto other = openComposer("t-999");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->inputView()->text(), "宝宝也是这样");
    // Deletes as a user would, one step at a time. Once the input is empty the draft key itself
    // must be gone, not just hold an empty text.
    while (!other->inputView()->text().empty())
        other->inputView()->deleteBackward();
    settle();
    EXPECT_FALSE(defaults().hasKey(ZAVOTopicReplyViewController::kDraftKey));
}

TEST_F(ZAVOTopicReplyViewControllerTest, EveryFailureLeavesNoUnsentReplyAndKeepsTextAndPhoto)
{
    struct Case {
        const char* name;
        bool uploadFails;
        std::optional<devservice::Reply> reply;
        std::string shown;
    };
    // The first case fails before any create request is made, the other two when the service
    // answers it. The last answer has a code but no description, which brings up the fallback
    // text. An empty shown means that the HUD is not checked.
    const Case cases[] = {
        { "upload", true, std::nullopt, "" },
        { "described", false, entitytest::serviceError(-502), "服务器IO错误" },
        { "undescribed", false, devservice::Reply::json(R"({"code": -77})"), "发送失败" },
    };
    for (const auto& c : cases) {
        auto composer = openComposer();
        ASSERT_TRUE(composer) << c.name;
        type(*composer->inputView(), "宝宝吐奶怎么办");
        composer->endEditing();
        settle();
        pickPhoto(*composer);
        ASSERT_TRUE(composer->imagesArray() && composer->imagesArray()->size() == 1) << c.name;
        if (c.uploadFails)
            failNextUploads(1);
        if (c.reply)
            server.route("POST", kReplyCreatePath, *c.reply);
        tapSend(*composer);
        // Waits for the send to end and for the answers to be delivered, so the checks below do
        // not run while a callback is still due.
        ASSERT_TRUE(waitSettling([&] { return !composer->isSending() && delivered(); })) << c.name;
        settle(0.2);
        if (!c.shown.empty()) {
            EXPECT_EQ(hudText(), c.shown) << c.name;
        }
        EXPECT_EQ(storedReplies(), 1u) << c.name << ": only the quoted one";
        EXPECT_FALSE(composer->topicReply()) << c.name;
        EXPECT_EQ(composer->inputView()->text(), "宝宝吐奶怎么办") << c.name;
        EXPECT_EQ(composer->imagesArray()->size(), 1u) << c.name;
        EXPECT_TRUE(defaults().hasKey(ZAVOTopicReplyViewController::kDraftKey)) << c.name;
        EXPECT_EQ(topScreen(), composer) << c.name;
        composer->cancel();
        settle(2.5);
        defaults().removeObjectForKey(ZAVOTopicReplyViewController::kDraftKey);
        // The failing route would otherwise stay in force, so the accepting answer is put back for
        // the next case.
        server.route("POST", kReplyCreatePath, devservice::Reply::envelope(R"({"seqId": 81020, "coins": 0})"));
    }
}

TEST_F(ZAVOTopicReplyViewControllerTest, PhotoGoesAsAPhotoAttachmentWithItsPixelSize)
{
    auto composer = openComposer();
    ASSERT_TRUE(composer);
    type(*composer->inputView(), "看看我家宝宝");
    composer->endEditing();
    settle();
    pickPhoto(*composer);
    // With one photo already chosen, a second tap brings up the limit message.
    tapView(*composer->photoButton());
    EXPECT_EQ(hudText(), "只能发1张图片");
    settle(2);
    tapSend(*composer);
    ASSERT_TRUE(waitCreates(kReplyCreatePath));
    Json sent = lastCreateContent(kReplyCreatePath);
    ASSERT_EQ(sent["attachmentList"].size(), 1u);
    auto& a = sent["attachmentList"][0];
    EXPECT_EQ(a["type"], 0);
    // This is the width in pixels, the point size multiplied by the image scale.
    EXPECT_EQ(a["width"], 640);
    // The attachment id and the file name come from the same generated id, and the single upload
    // must carry that very name.
    EXPECT_EQ(a["fileName"], a["attId"].get<std::string>() + ".jpg");
    EXPECT_EQ(uploadNames(), (std::vector<std::string> { a["fileName"].get<std::string>() }));
}

} // namespace

namespace {

// Captures the fullest state of the screen: a quoted title, text and one photo, with editing
// ended.
TEST_F(ZAVOTopicReplyViewControllerTest, ScreenshotWithAThumbnail)
{
    auto composer = openComposer("t-300", referred);
    ASSERT_TRUE(composer);
    type(*composer->inputView(), "我家宝宝也是三个月开始抬头的，多练习就好");
    composer->endEditing();
    settle();
    pickPhoto(*composer);
    settle(2);
    expectScreenshot("community-reply-composer");
}

} // namespace
