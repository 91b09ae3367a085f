/*
 * Drives the answer and reply screen through its views and compares what it shows, stores and
 * sends with a scripted test server. A test opens the composer by the router, types, perhaps adds
 * a photo, taps send and then lets the loop run, since uploads, create calls, animations and
 * delayed messages all finish after the tap. Results are read from three places: the last create
 * request, the object store, and the draft in the defaults. Requests can be routed to an error,
 * held or released, which lets a test stop an attempt halfway and see what a late result does.
 * Tests that loop over rows share one server, store and question, so they clear or re-read that
 * state between rows.
 */
#include "questions/ZAVOReplyViewController.h"

#include "frame/viewadditions/ZAVOSmallButton.h"
#include "frame/widgets/ZAVOTextViewPlaceholder.h"
#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImagePickerController.h"
#include "platform/ui/images/PhotoPickerView.h"
#include "platform/ui/text/Label.h"
#include "questions/ZAVOAskTestFixture.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/media/Attachment.h"
#include "service/questions/Answer.h"
#include "service/questions/Question.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using platform::Json;

// Fixture with a signed-in user, one stored question and one answer to it by somebody else. The
// tests change these objects directly, and the composer finds the question by its id in the same
// store, so its counters can be read back without a fetch.
class ZAVOReplyViewControllerTest : public ZAVOAskTestFixture {
protected:
    static constexpr const char* kAnswerCreatePath = "/rest/answer/create.json";

    // The base set-up comes first, as the sign-in, the defaults and the store context used below
    // belong to it. The input height and the draft are cleared because both outlast a composer: a
    // leftover height would shift the layout checks, and a leftover draft would appear in the next
    // input.
    void SetUp() override
    {
        ZAVOAskTestFixture::SetUp();
        ZAVOReplyViewController::resetForTests();
        defaults().removeObjectForKey(ZAVOReplyViewController::kDraftKey);
        me = signIn();
        me->setNickname("豆豆妈");
        // Counts the finish posts and checks that none carries an object, so a listener can't
        // learn from the post which question was answered.
        finishObserver = platform::NotificationCenter::defaultCenter().observe(ZAVOReplyViewController::kFinishNotification,
            [this](const platform::Notification& n) {
                ++finishedPosts;
                EXPECT_FALSE(n.object);
            });

        // A question in the list of those waiting for a first answer, and
        // an answer to it by another mother.
        question = context().insert<Question>();
        // The starting values matter to the tests. Type 3 is the one that success turns into -1,
        // and a comment count of 4 must read 5 after one sent answer and stay 4 after a failed
        // one.
        question->setQuestionId("q-300");
        question->setSeqId(300);
        question->setType(3);
        question->setCommentCount(4);
        question->setContent("宝宝八个月了还不会爬，正常吗？");
        auto author = context().insert<Account>();
        author->setUid(100300);
        author->setNickname("小雨妈妈");
        // The author's nickname supplies the reply title, while the id "a-77" and the content are
        // what a reply must send as its refer fields.
        referred = context().insert<Answer>();
        referred->setAnswerId("a-77");
        referred->setQuestionId("q-300");
        referred->setSeqId(77);
        referred->setContent("每个宝宝发育不一样，多让宝宝趴着练习");
        referred->setAccount(author);
        context().save();
    }
    // The camera flag and the camera frame live outside the fixture, so they are put back here; a
    // camera left on would make the photo button open a choice sheet where pickPhoto expects the
    // album.
    void TearDown() override
    {
        defaults().removeObjectForKey(ZAVOReplyViewController::kDraftKey);
        ZAVOReplyViewController::resetForTests();
        platform::DeviceProfile::current().hasCamera = false;
        ui::ImagePickerController::setCameraFrame(nullptr);
        ZAVOAskTestFixture::TearDown();
    }

    // Opened by the router, as the question page opens it.
    std::shared_ptr<ZAVOReplyViewController> openComposer(const std::shared_ptr<Answer>& refer = nullptr,
        const std::string& questionId = "q-300")
    {
        // The router decides what ends up on top, so the result is null when that is some other
        // screen. Callers that go on to use the composer depend on the signed-in user from SetUp.
        ZAVOViewControllerTransManage::sharedInstance().gotoAnswerViewContrWithQuestionId(questionId, refer);
        settle();
        return topAs<ZAVOReplyViewController>();
    }
    void tapSend(ZAVOReplyViewController& composer) { tapView(*composer.submitButton()); }
    // The photo button, the album (no camera), the library's photo `index`.
    void pickPhoto(ZAVOReplyViewController& composer, size_t index = 0)
    {
        // Needs a device without a camera and a composer that holds no photo yet. The assertions
        // below leave only this helper when they fail; the calling test runs on, which is why some
        // callers check the image list again.
        tapView(*composer.photoButton());
        settle();
        auto picker = presentedAs<ui::ImagePickerController>();
        ASSERT_TRUE(picker);
        ASSERT_EQ(picker->sourceType(), ui::ImagePickerSourceType::PhotoLibrary);
        tapView(*picker->pickerView()->thumbnailAt(index));
        settle();
    }
    Json lastAnswerContent() const
    {
        // The answer travels as JSON text inside the form parameter "jsonContent". With no
        // request, or text that doesn't parse, the result is a null Json, so comparisons on it
        // fail as ordinary expectations.
        auto r = server.lastRequest(kAnswerCreatePath);
        return r ? platform::parseJson(r->param("jsonContent")).value_or(Json()) : Json();
    }
    size_t answerCreates() const { return server.requestCount(kAnswerCreatePath); }
    bool waitAnswerCreate(size_t count = 1)
    {
        // Counts creates since the last clearRequests, failed ones included, so a retry after one
        // failure waits for 2. Arrival at the server isn't enough: delivered() must hold too
        // before the caller looks at the effects.
        return waitSettling([&] { return answerCreates() >= count && delivered(); });
    }
    static std::string repeated(const std::string& piece, int times)
    {
        // Appends whole pieces, so a character of several bytes is never cut: 601 times "字" is 601
        // characters but 1803 bytes in UTF-8.
        std::string out;
        for (int i = 0; i < times; ++i)
            out += piece;
        return out;
    }

    Account::Ptr me;
    Question::Ptr question;
    Answer::Ptr referred;
    // Posts seen by finishObserver. Tests compare it with an earlier value or set it back to 0
    // when they loop.
    int finishedPosts = 0;
    platform::NotificationCenter::Token finishObserver;
};

TEST_F(ZAVOReplyViewControllerTest, TextOfOneCharacterOrSpacesOrOver600IsRefused)
{
    struct Case {
        std::string typed;
        std::string shown; // empty: sent
    };
    // Length is judged after trimming: five spaces leave 0 characters and " \n好 \n" leaves 1, both
    // under the minimum of 2. The upper limit is inclusive, so 600 characters go out and 601
    // don't. The emoji row shows the unit of counting, as 301 emoji would pass if counted as
    // characters.
    const Case cases[] = {
        { "好", "字数必须大于1" },
        { "     ", "字数必须大于1" },
        { " \n好 \n", "字数必须大于1" },
        { repeated("字", 601), "字数必须小于600" },
        { repeated("😀", 301), "字数必须小于600" }, // 602 UTF-16 units
        { repeated("字", 600), "" },
    };
    for (const auto& c : cases) {
        // The cut is in bytes and still falls between characters: 12 bytes are four "字" of 3 bytes
        // or three emoji of 4.
        SCOPED_TRACE(c.typed.substr(0, 12));
        server.clearRequests();
        // A refused row ends in a cancel, which leaves its draft behind. Without this removal the
        // next composer would open with the refused text already in the input.
        defaults().removeObjectForKey(ZAVOReplyViewController::kDraftKey);
        auto composer = openComposer();
        ASSERT_TRUE(composer);
        type(*composer->inputView(), c.typed);
        tapSend(*composer);
        if (!c.shown.empty()) {
            EXPECT_EQ(hudText(), c.shown);
            // The length check runs before an answer is made, so a refusal leaves nothing in the
            // store to clean up.
            EXPECT_EQ(composer->answer(), nullptr) << "nothing created";
            EXPECT_EQ(answerCreates(), 0u);
            composer->cancel();
            settle(3);
        } else {
            ASSERT_TRUE(waitAnswerCreate());
            settle(3);
            EXPECT_EQ(lastAnswerContent()["content"], c.typed);
        }
    }
}

// Runs the same text through both uses of the screen. The refer argument alone decides between the
// plain title and one built from the author's nickname, and whether the refer fields are filled.
TEST_F(ZAVOReplyViewControllerTest, AnAnswerOrAReplyCarriesItsTitleAndReferFields)
{
    struct Case {
        const char* name;
        Answer::Ptr refer;
        std::string title;
    };
    const Case cases[] = {
        { "answer", nullptr, "回答" },
        { "reply", referred, "回复: 小雨妈妈" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        auto composer = openComposer(c.refer);
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->titleView()->title(), c.title);
        EXPECT_EQ(composer->presentingViewController(), nav.get()) << "presented without a navigation controller";
        EXPECT_EQ(composer->navigationController(), nullptr);
        // The text has blanks at both ends and a comma inside. What is sent must lose the outer
        // blanks and the line break and keep the rest.
        type(*composer->inputView(), "  多让宝宝趴着玩，慢慢就会爬了 \n");
        tapSend(*composer);
        // Read straight after the tap, before the loop runs again, because the sending display is
        // gone once the create has succeeded.
        EXPECT_EQ(hudText(), "发送中");
        ASSERT_TRUE(waitAnswerCreate());
        settle(0.2);

        Json sent = lastAnswerContent();
        EXPECT_EQ(sent["content"], "多让宝宝趴着玩，慢慢就会爬了");
        EXPECT_EQ(sent["questionId"], "q-300");
        EXPECT_EQ(sent["isTypeQuestionDetail"], true);
        EXPECT_EQ(sent["user"]["uid"], 57);
        EXPECT_FALSE(sent.value("answerId", "").empty());
        EXPECT_TRUE(sent["attachmentList"].empty());
        EXPECT_EQ(server.requestCount(kUploadPath), 0u) << "no photo: created at once";
        if (c.refer) {
            EXPECT_EQ(sent["referAnswerId"], "a-77");
            EXPECT_EQ(sent["referAnswerContent"], "每个宝宝发育不一样，多让宝宝趴着练习");
        } else {
            // value() with a default lets a missing key and an empty string both pass, so a plain
            // answer may leave the refer fields out or send them empty.
            EXPECT_EQ(sent.value("referAnswerId", ""), "");
            EXPECT_EQ(sent.value("referAnswerContent", ""), "");
        }
        // The id in the request leads back to the stored object, which shows that the answer sent
        // and the one saved are the same and that the number from the reply, 8901, was written to
        // it.
        auto stored = Answer::findByAnswerId(sent["answerId"].get<std::string>());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->seqId(), 8901) << "numbered by the service";
        settle(3);
    }
}

TEST_F(ZAVOReplyViewControllerTest, SuccessCountsTheAnswerClosesAndShowsTheNoticeLater)
{
    struct Case {
        const char* name;
        Json reply; // null: the sample reply
        std::string shown;
        int16_t typeBefore, typeAfter;
    };
    // The service's notice is shown when coins is above 0 and the notice isn't empty. Coins 0 with
    // a notice, and coins 2 with an empty one, both fall back to "发送成功". The type columns show
    // that 3 becomes -1 while 1 and 5 stay as they are. The last row checks that tags and emoticon
    // codes in a notice are shown as plain characters.
    const Case cases[] = {
        { "coins granted", Json(), "回答成功，金币+1", 3, -1 },
        { "no coins", Json { { "seqId", 8902 }, { "coins", 0 }, { "noticeMsg", "回答成功，金币+2" } }, "发送成功", 1, 1 },
        { "empty notice", Json { { "seqId", 8903 }, { "coins", 2 }, { "noticeMsg", "" } }, "发送成功", 5, 5 },
        { "markup stays text", Json { { "seqId", 8904 }, { "coins", 1 }, { "noticeMsg", "<b>金币+1</b> [#微笑]" } },
            "<b>金币+1</b> [#微笑]", 3, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        if (c.reply.is_null())
            server.removeRoute("POST", kAnswerCreatePath);
        else
            server.route("POST", kAnswerCreatePath, entitytest::ok(c.reply));
        question->setType(c.typeBefore);
        // Taken anew for each row, since the question is shared and its count grows: 4 becomes 5
        // in the first row, and the second starts from 5.
        int64_t countBefore = question->commentCount();
        int postsBefore = finishedPosts;

        auto composer = openComposer();
        type(*composer->inputView(), "宝宝一岁前不会爬也正常");
        EXPECT_EQ(defaults().stringForKey(ZAVOReplyViewController::kDraftKey), "宝宝一岁前不会爬也正常");
        tapSend(*composer);
        ASSERT_TRUE(waitSettling([&] { return answerCreates() == 1 && delivered(); }));
        // Runs what is already due before the checks, so the type, the count, the post and the
        // draft are seen to change with the reply and not with the delayed message.
        loop().runUntilIdle();
        EXPECT_EQ(question->type(), c.typeAfter);
        EXPECT_EQ(question->commentCount(), countBefore + 1);
        EXPECT_EQ(finishedPosts, postsBefore + 1);
        EXPECT_FALSE(defaults().hasKey(ZAVOReplyViewController::kDraftKey));
        settle(0.6);
        EXPECT_EQ(topScreen(), home) << "closed";
        EXPECT_EQ(hudText(), "") << "the sending display went after 0.5 s";
        // Together with the 0.6 s above this makes 1.55 s, just past the 1.5 s delay of the
        // success message. The earlier empty reading shows that the message didn't come with the
        // closing.
        settle(0.95);
        EXPECT_EQ(hudText(), c.shown);
        settle(4);
    }
}

// The composer knows its question by id alone. When the store has no such question there is
// nothing to count or retype, yet the create, the closing and the notice go on as usual, and the
// fixture's own question must not be touched in its place.
TEST_F(ZAVOReplyViewControllerTest, AQuestionNotStoredIsLeftAloneAndTheSendStillSucceeds)
{
    auto composer = openComposer(nullptr, "q-elsewhere");
    type(*composer->inputView(), "可以先去医院看看");
    tapSend(*composer);
    ASSERT_TRUE(waitAnswerCreate());
    settle(2);
    EXPECT_EQ(lastAnswerContent()["questionId"], "q-elsewhere");
    EXPECT_EQ(question->commentCount(), 4);
    EXPECT_EQ(question->type(), 3);
    EXPECT_EQ(topScreen(), home);
    EXPECT_EQ(hudText(), "回答成功，金币+1");
}

// Follows one photo from the library to the create request. The upload is held at its callback to
// prove the order: the answer's attachment list needs the finished upload, so the create may not
// go out before it.
TEST_F(ZAVOReplyViewControllerTest, OnePhotoIsSentAfterItsUploadAndASecondIsRefused)
{
    auto composer = openComposer(referred);
    type(*composer->inputView(), "我家宝宝也是这样，看图");
    pickPhoto(*composer, 3);
    ASSERT_TRUE(composer->imagesArray());
    ASSERT_EQ(composer->imagesArray()->size(), 1u);
    // Redrawn at 640 points wide (library photo 3 is 1280 x 720).
    EXPECT_EQ(composer->imagesArray()->front()->size(), (ui::Size { 640, 360 }));
    ASSERT_EQ(composer->thumbnailButtons().size(), 1u);
    auto& thumbnail = composer->thumbnailButtons().front();
    EXPECT_EQ(thumbnail->frame(), (ui::Rect { 10, 65, 80, 60 }));
    EXPECT_EQ(thumbnail->superview(), composer->view().get());
    auto small = thumbnail->imageForState(ui::ControlState::Normal);
    ASSERT_TRUE(small);
    // The button keeps its 80 x 60 frame while the image in it is fitted by the smaller scale: 640
    // x 360 gives min(80/640, 60/360) = 0.125, so 80 x 45, within both limits.
    EXPECT_LE(small->size().width, 80);
    EXPECT_LE(small->size().height, 60);
    EXPECT_TRUE(composer->inputView()->isFirstResponder()) << "the input takes the keyboard again";
    // The input moved down by 60, from 64 to 124, and gives up the same 60 in height, so its lower
    // edge stays on the action bar.
    EXPECT_EQ(composer->inputView()->top(), 124) << "room for the thumbnail";

    // A second photo is refused.
    tapView(*composer->photoButton());
    settle(0.3);
    EXPECT_EQ(hudText(), "只能发1张图片");
    // The refusal comes at the photo button, before a picker or sheet is presented, so the user
    // doesn't choose a photo that can't be kept.
    EXPECT_EQ(composer->presentedViewController(), nullptr);
    EXPECT_EQ(composer->imagesArray()->size(), 1u);
    settle(3);

    server.hold("POST", kCallbackPath);
    tapSend(*composer);
    ASSERT_TRUE(waitHeld(1));
    EXPECT_EQ(answerCreates(), 0u) << "the create waits for the upload";
    server.releaseAll();
    ASSERT_TRUE(waitAnswerCreate());
    settle(2);
    Json sent = lastAnswerContent();
    ASSERT_EQ(sent["attachmentList"].size(), 1u);
    const Json& a = sent["attachmentList"][0];
    // The upload name, the attachment's file name and its id must agree, since the service's file
    // address is built from that name. Width and height are those of the redrawn image, 640 x 360,
    // not of the library's 1280 x 720.
    EXPECT_EQ(a["fileName"], a["attId"].get<std::string>() + ".jpg");
    EXPECT_EQ(server.lastRequest(kUploadPath)->param("name"), a["fileName"].get<std::string>());
    EXPECT_EQ(a["width"], 640);
    EXPECT_EQ(a["height"], 360);
    EXPECT_EQ(a["fileUrl"], server.url("files/" + a["fileName"].get<std::string>()));
    EXPECT_GT(a["attSize"].get<int64_t>(), 0);
    EXPECT_EQ(sent["referAnswerId"], "a-77");
    EXPECT_EQ(topScreen(), home);
}

TEST_F(ZAVOReplyViewControllerTest, ATappedThumbnailRemovesThePhotoAndTheInputGrowsBack)
{
    auto composer = openComposer();
    // Read while the keyboard is up and no photo is there, so it is the height the input must
    // return to once the thumbnail is gone.
    double fullHeight = composer->inputView()->height();
    EXPECT_EQ(composer->inputView()->top(), 64);
    pickPhoto(*composer);
    EXPECT_EQ(composer->inputView()->height(), fullHeight - 60);

    tapView(*composer->thumbnailButtons().front());
    settle(0.6);
    EXPECT_FALSE(composer->imagesArray()) << "no photo left: no list";
    EXPECT_TRUE(composer->thumbnailButtons().empty());
    EXPECT_EQ(composer->inputView()->top(), 64);
    EXPECT_EQ(composer->inputView()->height(), fullHeight);

    // Added again without a picker: the input makes room at once.
    composer->addPhoto(ui::Image::imageWithColor(0.2, 0.6, 0.9, 1, { 640, 480 }));
    settle(0.6);
    // This way of adding moves the top by 65, from 64 to 129, where a return from the picker
    // leaves it at 124. A change to one layout path therefore has to be checked against both
    // numbers.
    EXPECT_EQ(composer->inputView()->top(), 129);
    EXPECT_EQ(composer->thumbnailButtons().size(), 1u);
    // A second one given directly is not kept either.
    composer->addPhoto(ui::Image::imageWithColor(0.9, 0.6, 0.2, 1, { 640, 480 }));
    // The limit of one photo holds in addPhoto as well as at the button, and the image list and
    // the thumbnails must stay the same length.
    EXPECT_EQ(composer->imagesArray()->size(), 1u);
    EXPECT_EQ(composer->thumbnailButtons().size(), 1u);
}

// Checks the layout on a view 375 points wide and 667 high. The bar follows the keyboard and the
// input ends where the bar begins, so the three must move together when the keyboard comes, goes
// or gives way to dictation.
TEST_F(ZAVOReplyViewControllerTest, TheActionBarHoldsPhotoAndVoiceAndRidesOnTheKeyboard)
{
    auto composer = openComposer();
    auto& bar = composer->actionBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->superview(), composer->view().get());
    EXPECT_EQ(bar->width(), 375);
    EXPECT_EQ(bar->height(), 50);
    EXPECT_EQ(bar->backgroundColor(), ui::Color::rgb(240, 240, 240));
    EXPECT_EQ(composer->photoButton()->frame(), (ui::Rect { 20, 10, 30, 30 }));
    ASSERT_TRUE(composer->voiceButton());
    EXPECT_EQ(composer->voiceButton()->frame(), (ui::Rect { 70, 10, 30, 30 }));
    EXPECT_TRUE(composer->photoButton()->backgroundImageForState(ui::ControlState::Normal));
    EXPECT_TRUE(composer->voiceButton()->backgroundImageForState(ui::ControlState::Normal));

    // The keyboard came with the screen: the bar sits on it, and the input
    // reaches down to the bar.
    EXPECT_TRUE(composer->inputView()->isFirstResponder());
    double keyboardTop = 667 - ui::Keyboard::kHeight;
    EXPECT_EQ(bar->bottom(), keyboardTop);
    EXPECT_EQ(composer->inputView()->bottom(), bar->top());
    // Taken with the keyboard up and compared at the end with a second composer. In between, the
    // keyboard closes and the bar leaves the view, and neither may replace the remembered height.
    double remembered = composer->inputView()->height();

    // The hint sits inside the input while it is empty.
    EXPECT_EQ(composer->placeHolder()->superview(), composer->inputView().get());
    EXPECT_EQ(composer->placeHolder()->text(), "回答问题可获1金币～!");
    EXPECT_EQ(composer->placeHolder()->frame().origin, (ui::Point { 10, 10 }));

    // The voice button dictates.
    tapView(*composer->voiceButton());
    settle();
    EXPECT_TRUE(composer->iFlyRecognizerView());
    composer->inputView()->becomeFirstResponder();
    settle(0.6);

    // Closing the keyboard takes the bar below the view.
    composer->endEditing();
    settle(0.6);
    // The bar's top is at the view's bottom edge, so it is wholly out of sight but still in place
    // to ride up with the next keyboard.
    EXPECT_EQ(bar->top(), composer->view()->bottom());
    composer->cancel();
    settle();

    // The height is remembered for the run.
    composer = openComposer();
    EXPECT_EQ(composer->inputView()->height(), remembered);
}

TEST_F(ZAVOReplyViewControllerTest, CreateFailuresKeepThePageAndARetrySendsTheSameAnswer)
{
    struct Case {
        const char* name;
        std::function<void()> failCreate;
        std::function<void()> afterTap;
        std::string shown;
    };
    // Three ways for a create to fail. An error with a known message shows that message, one
    // without falls back to "发送失败", and a cancelled request shows nothing. The cancelled row holds
    // its request so that it has reached the server, and is counted, before it is called off.
    const Case cases[] = {
        { "service message", [this] { server.route("POST", kAnswerCreatePath, entitytest::serviceError(-500)); }, {}, "服务器数据库错误" },
        { "no message", [this] { server.route("POST", kAnswerCreatePath, entitytest::serviceError(-4242)); }, {}, "发送失败" },
        { "cancelled",
            [this] {
                server.removeRoute("POST", kAnswerCreatePath);
                server.hold("POST", kAnswerCreatePath);
            },
            [this] {
                ASSERT_TRUE(waitHeld(1));
                ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(2)->cancelAllHttpRequest();
            },
            "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        uploadsArrived = 0;
        auto answersBefore = context().count<Answer>();
        auto composer = openComposer(referred);
        ASSERT_TRUE(composer);
        type(*composer->inputView(), "可以多做被动操");
        pickPhoto(*composer);
        c.failCreate();
        tapSend(*composer);
        // An empty std::function throws when called, so rows without a step after the tap are
        // skipped here.
        if (c.afterTap)
            c.afterTap();
        ASSERT_TRUE(waitSettling([&] { return answerCreates() == 1 && !composer->isSending(); }));
        // In the cancelled row this lets the held create go. Its late reply must leave the
        // answer's seqId at 0 and the question's count at 4, as checked below.
        server.releaseAll();
        settle(0.2);
        EXPECT_EQ(hudText(), c.shown);
        EXPECT_EQ(topScreen(), composer) << "the page stays open";
        EXPECT_EQ(composer->inputView()->text(), "可以多做被动操");
        EXPECT_EQ(defaults().stringForKey(ZAVOReplyViewController::kDraftKey), "可以多做被动操");
        ASSERT_TRUE(composer->imagesArray());
        EXPECT_EQ(composer->imagesArray()->size(), 1u);
        // Keeps a reference of its own, so that the retry can be seen to number this very object
        // and not a new one.
        auto unsent = composer->answer();
        ASSERT_TRUE(unsent);
        EXPECT_EQ(unsent->seqId(), 0) << "never shown as sent";
        EXPECT_EQ(question->commentCount(), 4);
        EXPECT_EQ(finishedPosts, 0);
        std::string answerId = lastAnswerContent()["answerId"];

        // The retry sends the same answer with the text now in the input.
        server.removeRoute("POST", kAnswerCreatePath);
        settle(6);
        // The draft and the input still hold the failed text, so it is erased before typing. The
        // retry must take its content from the input as it is now, while the id stays that of the
        // first attempt.
        eraseAll(*composer->inputView());
        type(*composer->inputView(), "可以多做被动操，每天十分钟");
        tapSend(*composer);
        ASSERT_TRUE(waitAnswerCreate(2));
        settle(2);
        Json retry = lastAnswerContent();
        EXPECT_EQ(retry["answerId"], answerId);
        EXPECT_EQ(retry["content"], "可以多做被动操，每天十分钟");
        EXPECT_EQ(retry["attachmentList"].size(), 1u) << "the earlier attempt's attachment dropped";
        // The photo is uploaded again for the retry, so two uploads arrive, yet one attachment
        // remains stored because the first attempt's was deleted.
        EXPECT_EQ(server.requestCount(kUploadPath), 2u);
        EXPECT_EQ(context().count<Answer>(), answersBefore + 1) << "one stored answer";
        EXPECT_EQ(context().count<Attachment>(), 1u);
        EXPECT_EQ(unsent->seqId(), 8901);
        EXPECT_EQ(topScreen(), home);
        EXPECT_EQ(question->commentCount(), 5);
        // Put back because the next row tests for exactly 4 before its retry and 5 after. The sent
        // answer and its attachment are deleted for the same reason: the attachment check expects
        // exactly 1.
        question->setCommentCount(4);
        finishedPosts = 0;
        settle(4);
        context().deleteObject(unsent);
        for (auto& attachment : context().fetch<Attachment>())
            context().deleteObject(attachment);
    }
}

TEST_F(ZAVOReplyViewControllerTest, CancelAfterAFailedCreateDeletesTheUnsentAnswer)
{
    auto answersBefore = context().count<Answer>();
    server.route("POST", kAnswerCreatePath, entitytest::serviceError(-500));
    auto composer = openComposer();
    type(*composer->inputView(), "宝宝可能缺钙");
    tapSend(*composer);
    ASSERT_TRUE(waitSettling([&] { return answerCreates() == 1 && !composer->isSending(); }));
    // The reference outlives the composer's own, which makes it possible to ask the object whether
    // it was deleted after the screen has closed.
    auto unsent = composer->answer();
    ASSERT_TRUE(unsent);
    EXPECT_EQ(context().count<Answer>(), answersBefore + 1);
    tapView(*composer->titleView()->leftButton());
    settle();
    EXPECT_TRUE(unsent->isDeleted());
    EXPECT_EQ(context().count<Answer>(), answersBefore);
    EXPECT_EQ(topScreen(), home);
    EXPECT_EQ(defaults().stringForKey(ZAVOReplyViewController::kDraftKey), "宝宝可能缺钙") << "cancel keeps the draft";
}

// A refresh can delete the unsent answer while the composer still points at it. The composer keeps
// the id apart from the object, so the next send can store a fresh answer under the same id and
// the service sees a repeat, not a second answer.
TEST_F(ZAVOReplyViewControllerTest, AnUnsentAnswerRemovedByARefreshOfTheAnswersGoesAgainUnderItsId)
{
    server.route("POST", kAnswerCreatePath, entitytest::serviceError(-500));
    auto composer = openComposer();
    type(*composer->inputView(), "宝宝可能缺钙");
    tapSend(*composer);
    ASSERT_TRUE(waitSettling([&] { return answerCreates() == 1 && !composer->isSending(); }));
    std::string answerId = lastAnswerContent()["answerId"];
    auto unsent = composer->answer();
    ASSERT_TRUE(unsent);

    // A first page of a question's answers replaces every detail answer.
    bool refreshed = false;
    Answer::retrieveWithQuestion(question, [&] { refreshed = true; }, [](const platform::Error&) {});
    // The error callback does nothing, so a failed refresh would show up here as a wait that runs
    // out.
    ASSERT_TRUE(waitSettling([&] { return refreshed; }));
    ASSERT_TRUE(unsent->isDeleted());

    server.removeRoute("POST", kAnswerCreatePath);
    settle(6);
    tapSend(*composer);
    ASSERT_TRUE(waitAnswerCreate(2));
    settle(2);
    EXPECT_EQ(lastAnswerContent()["answerId"], answerId);
    EXPECT_EQ(lastAnswerContent()["content"], "宝宝可能缺钙");
    // Looked up by id, as the object held in `unsent` was deleted by the refresh and isn't the one
    // that was sent.
    auto sent = Answer::findByAnswerId(answerId);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->seqId(), 8901);
    EXPECT_EQ(topScreen(), home);
}

TEST_F(ZAVOReplyViewControllerTest, AnUploadFailureKeepsTextDraftAndPhotoAndLateResultsChangeNothing)
{
    auto answersBefore = context().count<Answer>();
    auto composer = openComposer();
    type(*composer->inputView(), "看看这个疹子是什么");
    pickPhoto(*composer);
    // Makes the first upload fail; the second send below gets as far as its callback.
    failUploadNumber = 1;
    tapSend(*composer);
    // No create ever arrives here, so the end of the attempt is recognised by isSending alone,
    // together with delivered().
    ASSERT_TRUE(waitSettling([&] { return !composer->isSending() && delivered(); }));
    settle(0.2);
    EXPECT_FALSE(hudText().empty());
    EXPECT_NE(hudText(), "发送中");
    EXPECT_EQ(answerCreates(), 0u);
    // Unlike a failed create, a failed upload keeps no answer for reuse, so the next send starts
    // with a new one. The photo stays in the composer and is uploaded again.
    EXPECT_EQ(composer->answer(), nullptr);
    EXPECT_EQ(context().count<Answer>(), answersBefore) << "the unsent answer is gone";
    EXPECT_EQ(composer->inputView()->text(), "看看这个疹子是什么");
    EXPECT_EQ(defaults().stringForKey(ZAVOReplyViewController::kDraftKey), "看看这个疹子是什么");
    ASSERT_TRUE(composer->imagesArray());
    EXPECT_EQ(composer->imagesArray()->size(), 1u);
    EXPECT_EQ(topScreen(), composer);
    settle(6);

    // A cancel during an upload: its late success creates nothing.
    server.hold("POST", kCallbackPath);
    tapSend(*composer);
    ASSERT_TRUE(waitHeld(1));
    composer->cancel();
    settle();
    server.releaseAll();
    // The released upload now reports success to an attempt that the cancel has ended. The counts
    // below show that it neither creates an answer nor leaves an attachment behind.
    ASSERT_TRUE(waitSettling([&] { return delivered(); }));
    settle();
    EXPECT_EQ(answerCreates(), 0u);
    EXPECT_EQ(context().count<Answer>(), answersBefore);
    EXPECT_EQ(context().count<Attachment>(), 0u);
    EXPECT_EQ(topScreen(), home);
}

TEST_F(ZAVOReplyViewControllerTest, TheDraftIsKeptAndShownBeforeTheFirstFocus)
{
    auto composer = openComposer();
    auto& input = *composer->inputView();
    type(input, "宝宝");
    EXPECT_EQ(defaults().stringForKey(ZAVOReplyViewController::kDraftKey), "宝宝");
    // The hint is hidden by emptying its text, so the tests read its text to tell whether it
    // shows.
    EXPECT_TRUE(composer->placeHolder()->text().empty());
    eraseAll(input);
    // An emptied input removes the key instead of storing an empty text, so hasKey tells whether
    // there is a draft.
    EXPECT_FALSE(defaults().hasKey(ZAVOReplyViewController::kDraftKey));
    EXPECT_EQ(composer->placeHolder()->text(), "回答问题可获1金币～!");
    type(input, "宝宝可以吃");
    composer->cancel();
    settle();

    // Another question's composer shows it too (one key for all), the hint
    // hidden, the focus keeping it.
    auto other = context().insert<Question>();
    other->setQuestionId("q-301");
    composer = openComposer(nullptr, "q-301");
    EXPECT_EQ(composer->inputView()->text(), "宝宝可以吃");
    EXPECT_TRUE(composer->inputView()->isFirstResponder());
    EXPECT_TRUE(composer->placeHolder()->text().empty());
    EXPECT_EQ(defaults().stringForKey(ZAVOReplyViewController::kDraftKey), "宝宝可以吃");

    // Back from the picker the text is there; dictated text is kept too.
    composer->onResult(Json::array({ Json { { R"({"ws":[{"cw":[{"w":"蛋黄"}]}]})", 0 } } }), true);
    // The dictation result is a list with an object whose key is itself JSON text; the word is
    // found inside it under ws, cw and w. It is appended to the text already there, and the draft
    // follows although nothing was typed.
    EXPECT_EQ(defaults().stringForKey(ZAVOReplyViewController::kDraftKey), "宝宝可以吃蛋黄");
    tapView(*composer->photoButton());
    settle();
    auto picker = presentedAs<ui::ImagePickerController>();
    ASSERT_TRUE(picker);
    tapView(*picker->pickerView()->cancelButton());
    settle();
    EXPECT_EQ(composer->presentedViewController(), nullptr);
    EXPECT_EQ(composer->inputView()->text(), "宝宝可以吃蛋黄");
    EXPECT_TRUE(composer->inputView()->isFirstResponder());

    // A draft that is no text is ignored.
    composer->cancel();
    settle();
    // Replaces the text draft that the cancel left under the same key, so the empty input below
    // comes from the value's type and not from a missing draft.
    defaults().setInteger(ZAVOReplyViewController::kDraftKey, 42);
    composer = openComposer();
    EXPECT_EQ(composer->inputView()->text(), "");
    EXPECT_EQ(composer->placeHolder()->text(), "回答问题可获1金币～!");
}

TEST_F(ZAVOReplyViewControllerTest, WithACameraTheUserChoosesCameraOrAlbum)
{
    platform::DeviceProfile::current().hasCamera = true;
    ui::ImagePickerController::setCameraFrame(ui::Image::imageWithColor(0, 0.6, 0.3, 1, { 1000, 500 }));
    auto composer = openComposer();
    tapView(*composer->photoButton());
    settle();
    EXPECT_FALSE(composer->inputView()->isFirstResponder()) << "the keyboard closes";
    auto sheet = presentedAs<ui::AlertController>();
    ASSERT_TRUE(sheet);
    std::vector<std::string> titles;
    for (auto& a : sheet->actions())
        titles.push_back(a->title());
    // The taps below pick actions by position, so the order is fixed here first: 0 cancels, 1 is
    // the camera and 2 the album.
    EXPECT_EQ(titles, (std::vector<std::string> { "取消", "拍照", "相册" }));
    tapView(*sheet->buttonForAction(*sheet->actions()[0]));
    settle();
    EXPECT_EQ(composer->presentedViewController(), nullptr);
    EXPECT_FALSE(composer->imagesArray() && !composer->imagesArray()->empty());

    tapView(*composer->photoButton());
    settle();
    sheet = presentedAs<ui::AlertController>();
    ASSERT_TRUE(sheet);
    tapView(*sheet->buttonForAction(*sheet->actions()[1]));
    settle();
    auto camera = presentedAs<ui::ImagePickerController>();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->sourceType(), ui::ImagePickerSourceType::Camera);
    tapView(*camera->shutterButton());
    settle();
    EXPECT_EQ(composer->presentedViewController(), nullptr);
    ASSERT_TRUE(composer->imagesArray());
    ASSERT_EQ(composer->imagesArray()->size(), 1u);
    // The 1000 x 500 frame is redrawn at 640 wide, giving 640 x 320. The thumbnail scale is
    // min(80/640, 60/320) = 0.125, which gives 80 x 40.
    EXPECT_EQ(composer->imagesArray()->front()->size(), (ui::Size { 640, 320 }));
    EXPECT_EQ(composer->thumbnailButtons().front()->imageForState(ui::ControlState::Normal)->size(), (ui::Size { 80, 40 }));

    // "相册" opens the library.
    tapView(*composer->thumbnailButtons().front());
    settle(0.6);
    // The tapped thumbnail has taken its photo away by now. With one still there, the button would
    // refuse and no sheet would appear.
    tapView(*composer->photoButton());
    settle();
    sheet = presentedAs<ui::AlertController>();
    ASSERT_TRUE(sheet);
    tapView(*sheet->buttonForAction(*sheet->actions()[2]));
    settle();
    auto album = presentedAs<ui::ImagePickerController>();
    ASSERT_TRUE(album);
    EXPECT_EQ(album->sourceType(), ui::ImagePickerSourceType::PhotoLibrary);
    tapView(*album->pickerView()->cancelButton());
    settle();

    // The camera gone by the time "拍照" is chosen: the album instead.
    tapView(*composer->photoButton());
    settle();
    sheet = presentedAs<ui::AlertController>();
    ASSERT_TRUE(sheet);
    // Switched off while the sheet is already open, so the camera has to be checked again when the
    // action is chosen and not just when the sheet is built.
    platform::DeviceProfile::current().hasCamera = false;
    tapView(*sheet->buttonForAction(*sheet->actions()[1]));
    settle(0.3);
    EXPECT_EQ(hudText(), "相机不可用");
    album = presentedAs<ui::ImagePickerController>();
    ASSERT_TRUE(album);
    EXPECT_EQ(album->sourceType(), ui::ImagePickerSourceType::PhotoLibrary);
}

TEST_F(ZAVOReplyViewControllerTest, ThumbnailsAreNeverEnlarged)
{
    struct Case {
        ui::Size photo, thumbnail;
    };
    // The scale is min(80/width, 60/height), held at 1. For 640 x 1280 that is 60/1280 = 0.046875,
    // giving 30 x 60; 40 x 30 would scale by 2 and so keeps its size.
    const Case cases[] = {
        { { 640, 480 }, { 80, 60 } },
        { { 640, 1280 }, { 30, 60 } },
        { { 40, 30 }, { 40, 30 } },
    };
    for (const auto& c : cases) {
        auto thumbnail = ZAVOReplyViewController::thumbnailImage(ui::Image(c.photo.width, c.photo.height));
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->size(), c.thumbnail);
    }
    // An image without width has no usable scale, so the result is null and callers must be ready
    // for that.
    EXPECT_EQ(ZAVOReplyViewController::thumbnailImage(ui::Image(0, 30)), nullptr);
}

TEST_F(ZAVOReplyViewControllerTest, TheRegistryTakesTheAnswerAsAnObjectOrByItsId)
{
    struct Case {
        const char* name;
        ZAVOScreenArguments arguments;
        Answer::Ptr refer;
    };
    // An id that isn't in the store gives the same result as no id: the screen opens as a plain
    // answer to the question instead of failing.
    const Case cases[] = {
        { "object", ZAVOScreenArguments { { "questionId", std::string("q-300") }, { "referAnswer", platform::store::ObjectPtr(referred) } }, referred },
        { "id", ZAVOScreenArguments { { "questionId", std::string("q-300") }, { "referAnswerId", std::string("a-77") } }, referred },
        { "unknown id", ZAVOScreenArguments { { "questionId", std::string("q-300") }, { "referAnswerId", std::string("a-none") } }, nullptr },
        { "none", ZAVOScreenArguments { { "questionId", std::string("q-300") } }, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = std::dynamic_pointer_cast<ZAVOReplyViewController>(ZAVOScreenRegistry::shared().makeScreen("ZAVOReplyViewController", c.arguments));
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->questionId(), "q-300");
        EXPECT_EQ(screen->referAnswer(), c.refer);
    }

    // The route by name, and a guest goes to the login first.
    ZAVOScreenRegistry::shared().perform("gotoAnswerViewContrWithQuestionId",
        ZAVOScreenArguments { { "questionId", std::string("q-300") }, { "answer", platform::store::ObjectPtr(referred) } });
    // The route names its answer argument "answer", while the screen's own arguments call it
    // "referAnswer". The title below shows that the object made it across.
    settle();
    auto composer = topAs<ZAVOReplyViewController>();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->titleView()->title(), "回复: 小雨妈妈");
    composer->cancel();
    settle();
    // Changed after the composer has closed, so a composer found on top afterwards could only come
    // from the second route.
    beGuest();
    ZAVOScreenRegistry::shared().perform("gotoAnswerViewContrWithQuestionId:answer:", ZAVOScreenArguments { { "questionId", std::string("q-300") } });
    settle();
    EXPECT_FALSE(topAs<ZAVOReplyViewController>());
    EXPECT_TRUE(loginPrompted());
}

TEST_F(ZAVOReplyViewControllerTest, ScreenshotWithTextAndAThumbnail)
{
    auto composer = openComposer(referred);
    type(*composer->inputView(), "我家宝宝九个月才会爬，之前多让他趴着玩玩具，腰背有劲了自然就会了，别太担心～");
    pickPhoto(*composer, 1);
    settle(0.6);
    // The layout is brought up to date once the thumbnail has settled, as the picture is compared
    // as a whole and a half-finished move would change it.
    window->layoutForDisplay();
    ASSERT_EQ(composer->thumbnailButtons().size(), 1u);
    expectScreenshot("ZAVOReplyViewController");
}


// The hint over the empty input is drawn in the shared hint grey, dark
// enough to be read on the white input.
TEST_F(ZAVOReplyViewControllerTest, TheHintCanBeRead)
{
    auto composer = openComposer();
    settle();
    auto& hint = *composer->placeHolder();
    // An empty hint would leave nothing but the white input to measure, so the text is required
    // before its darkness is judged.
    ASSERT_FALSE(hint.text().empty());
    EXPECT_EQ(hint.textColor(), ZAVOTextViewPlaceholder::textColour());
    EXPECT_LE(ZAVOWidgetTestFixture::darkestLumaIn(*window, hint.convertRectTo(hint.bounds(), nullptr)), 185)
        << "the hint's strokes stand out from the white input";
}

} // namespace
