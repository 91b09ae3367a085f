/*
 * Drives the question composer by taps and typing against a test server, then checks the requests
 * received, the page, the store and the saved draft. A test opens the composer from the home
 * screen, fills the text and the photo grid, and taps send. Photos go to the upload path first,
 * each ending in a call-back request, and the create request may follow only when the last of them
 * has succeeded. Tests hold the call-back or create route to stop this chain at a chosen point,
 * then release it to see what late answers do.
 */
#include "questions/ZAVOputQuestionViewController.h"

#include "frame/widgets/ZAVOTextViewPlaceholder.h"
#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImagePickerController.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/PhotoLibraryPicker.h"
#include "platform/ui/images/PhotoPickerView.h"
#include "platform/ui/text/KeyboardView.h"
#include "platform/ui/text/Label.h"
#include "questions/GridPhotoView.h"
#include "questions/ZAVOAskTestFixture.h"
#include "questions/ZAVOQuestionListSupport.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/media/Attachment.h"
#include "service/questions/Question.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using platform::Json;

class ZAVOputQuestionViewControllerTest : public ZAVOAskTestFixture {
protected:
    void SetUp() override
    {
        ZAVOAskTestFixture::SetUp();
        // The create request is expected to name this account as its author, with uid 57.
        me = signIn();
        me->setCoins(300);
        // Counting the posts lets a test tell exactly one success from none or from a repeated
        // one.
        finishObserver = platform::NotificationCenter::defaultCenter().observe(ZAVOputQuestionViewController::kFinishNotification,
            [this](const platform::Notification&) { ++finishedPosts; });
        // Six photos that differ in their red part, from 0 to 0.75. Each is 640 x 480, the size
        // the sent attachments are expected to carry.
        for (int i = 0; i < 6; ++i)
            photos.push_back(ui::Image::imageWithColor(0.15 * i, 0.5, 0.8, 1, { 640, 480 }));
    }

    // The composer pushed on the home stack, as the ask-a-doctor page opens it.
    std::shared_ptr<ZAVOputQuestionViewController> openComposer(int64_t type = 5, int64_t coins = 20,
        Json info = Json { { "boardId", 3 }, { "city", "广东省-深圳市" }, { "babyBirthday", "2014-05-01" } })
    {
        // The arguments travel under plain text names; the 20 passed as "coinsNubmer" comes back
        // on the page as "20金币".
        ZAVOScreenArguments arguments { { "questionType", type }, { "coinsNubmer", coins } };
        arguments.setAny("vc", std::weak_ptr<ui::ViewController>(home));
        arguments.setAny("questionInfo", info);
        ZAVOScreenRegistry::shared().perform("gotoPutQuestionViewControllerWithQuestionType", arguments);
        // The push has to finish before the top screen is read.
        settle();
        return topAs<ZAVOputQuestionViewController>();
    }
    // Replaces the grid's photos with the first count of the prepared ones. count must not exceed
    // 6, as the iterator would run past the end of photos.
    void addPhotos(ZAVOputQuestionViewController& composer, size_t count)
    {
        composer.gridPhotoView()->setImagesArray({ photos.begin(), photos.begin() + long(count) });
        window->layoutForDisplay();
    }
    // Taps the button and does not call done(), so a view lying over the button can take the tap;
    // the second-tap test depends on that.
    void tapSend(ZAVOputQuestionViewController& composer)
    {
        tapView(*composer.submitButton());
    }
    // The file names the storage received, in order of arrival.
    std::vector<std::string> uploadedNames() const
    {
        std::vector<std::string> names;
        // A failed upload is listed too: two attempts with three photos give six names even when
        // one of them failed.
        for (auto& r : server.requests(kUploadPath))
            names.push_back(r.param("name"));
        return names;
    }
    // A set makes comparisons independent of the order in which uploads finish. Equal names would
    // collapse into one, so the three-photo test checks the list's length as well.
    static std::set<std::string> attachmentNames(const Json& content)
    {
        std::set<std::string> names;
        for (auto& a : content["attachmentList"])
            names.insert(a.value("fileName", ""));
        return names;
    }
    // Waits for at least count creates and for their replies to be delivered. An extra create does
    // not fail the wait, so tests that allow only one check the exact number afterwards. The count
    // starts anew after server.clearRequests().
    bool waitCreate(size_t count = 1)
    {
        return waitSettling([&] { return server.requestCount(kCreatePath) >= count && delivered(); });
    }

    Account::Ptr me;
    int finishedPosts = 0;
    platform::NotificationCenter::Token finishObserver;
    std::vector<std::shared_ptr<ui::Image>> photos;
};

TEST_F(ZAVOputQuestionViewControllerTest, AQuestionWithoutPhotosIsCreatedAtOnceAndClosesThePage)
{
    auto composer = openComposer();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->coinsLabel()->text(), "20金币");
    EXPECT_EQ(composer->titleView()->title(), "提问");
    // The blanks and the line break around the text must be gone from the content sent.
    type(*composer->inputView(), "  宝宝六个月了，晚上总是醒，怎么办？ \n");
    tapSend(*composer);
    // The progress message is up right after the tap, before the create has been waited for.
    EXPECT_EQ(hudText(), "发送中");
    ASSERT_TRUE(waitCreate());
    settle();

    Json sent = lastCreateContent();
    EXPECT_EQ(sent["content"], "宝宝六个月了，晚上总是醒，怎么办？");
    EXPECT_EQ(sent["type"], 5);
    EXPECT_EQ(sent["reward"], 20);
    EXPECT_EQ(sent["boardId"], 3);
    EXPECT_EQ(sent["city"], "广东省-深圳市");
    // A birthday given as a date goes with status 0; the case table in the next test has the value
    // "1", which gives status 1.
    EXPECT_EQ(sent["bbStatus"], 0);
    EXPECT_TRUE(sent.contains("babyBirthday"));
    EXPECT_EQ(sent["user"]["uid"], 57);
    EXPECT_TRUE(sent["attachmentList"].empty());
    // With no photos there is nothing to wait for, so the create is the first request of the send.
    EXPECT_EQ(server.requestCount(kUploadPath), 0u);

    // Closed by a pop: the ask-a-doctor page (here the home screen) shows.
    EXPECT_EQ(topScreen(), home);
    EXPECT_EQ(hudText(), "提问成功");
    EXPECT_EQ(finishedPosts, 1);
    EXPECT_FALSE(defaults().hasKey(ZAVOputQuestionViewController::kDraftKey));
    // Stored with the service's number: the lists show it now.
    auto stored = Question::findByQuestionId(sent["questionId"].get<std::string>());
    ASSERT_TRUE(stored);
    // The row is found by the id the composer sent, while this number comes from the create's
    // reply, just as the reply "30600" becomes 30600 in the failed-create test.
    EXPECT_EQ(stored->seqId(), 30577);
    EXPECT_TRUE(ZAVOListSupport::sentByTheService().evaluate(*stored));
}

TEST_F(ZAVOputQuestionViewControllerTest, QuestionInformationBecomesBoardCityAndBirthday)
{
    struct Case {
        Json info;
        int64_t boardId;
        std::optional<int> bbStatus; // nullopt: no birthday
        bool tomorrow;
    };
    // The board may be a number or a numeric text: "12" gives 12, while "abc" or a missing key
    // gives 0. The birthday "1" means tomorrow with status 1, a date gives status 0, and an
    // unreadable, empty or missing one leaves no date.
    const Case cases[] = {
        { Json { { "boardId", 7 }, { "babyBirthday", "1" } }, 7, 1, true },
        { Json { { "boardId", "12" }, { "babyBirthday", "2014-05-01" } }, 12, 0, false },
        { Json { { "boardId", 3 } }, 3, std::nullopt, false },
        { Json { { "boardId", "abc" }, { "babyBirthday", "abc" } }, 0, std::nullopt, false },
        { Json { { "babyBirthday", "" } }, 0, std::nullopt, false },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.info.dump());
        // Works on a bare question in the store, with no page open, because applyQuestionInfo()
        // needs only the question and the information.
        auto question = context().insert<Question>();
        question->setQuestionId("q-info");
        ZAVOputQuestionViewController::applyQuestionInfo(*question, c.info);
        Json sent = platform::parseJson(question->createJsonContent()).value_or(Json());
        EXPECT_EQ(question->boardId(), c.boardId);
        // The store writes an unset date as an empty text.
        EXPECT_EQ(sent.value("babyBirthday", "") != "", c.bbStatus.has_value());
        if (c.bbStatus) {
            EXPECT_EQ(question->bbStatus(), *c.bbStatus);
        }
        if (c.tomorrow) {
            EXPECT_EQ(question->babyBirthday(), NSDateZAVOAdditions::tomorrow());
        }
        // An empty optional does not equal 0, so this runs for the dated case only. The first ten
        // characters are the day, and whatever follows them is not compared.
        if (c.bbStatus == 0) {
            EXPECT_EQ(sent["babyBirthday"].get<std::string>().substr(0, 10), "2014-05-01");
        }
        // The next case inserts a question with the same id, so this one must be gone first.
        context().deleteObject(question);
    }
}

TEST_F(ZAVOputQuestionViewControllerTest, ThreePhotosUploadAtOnceAndTheCreateFollowsTheLast)
{
    auto composer = openComposer();
    type(*composer->inputView(), "宝宝身上起了红疹子，图片如下");
    addPhotos(*composer, 3);
    // The photos reach the storage, but their uploads cannot finish until the test answers the
    // call-backs.
    server.hold("POST", kCallbackPath);
    tapSend(*composer);
    // Three call-backs waiting together prove that the uploads run side by side; uploads sent one
    // after another would stop at the first.
    ASSERT_TRUE(waitHeld(3));
    auto question = composer->currentQuestion();
    ASSERT_TRUE(question);
    for (size_t done = 1; done <= 3; ++done) {
        server.release(1);
        ASSERT_TRUE(waitSettling([&] { return question->attachments().size() == done; }));
        // After the third release the create may already be on its way, so its absence is checked
        // after the first and second only.
        if (done < 3) {
            EXPECT_FALSE(createSent()) << "after " << done << " uploads";
        }
    }
    ASSERT_TRUE(waitCreate());
    settle();
    EXPECT_EQ(server.requestCount(kCreatePath), 1u);
    Json sent = lastCreateContent();
    ASSERT_EQ(sent["attachmentList"].size(), 3u);
    auto names = uploadedNames();
    EXPECT_EQ(attachmentNames(sent), std::set<std::string>(names.begin(), names.end()));
    for (auto& a : sent["attachmentList"]) {
        // The names hang together: the attachment's id plus ".jpg" is the file name, and the file
        // name ends the address checked below.
        EXPECT_EQ(a["fileName"], a["attId"].get<std::string>() + ".jpg");
        EXPECT_EQ(a["width"], 640);
        EXPECT_EQ(a["height"], 480);
        EXPECT_EQ(a["fileUrl"], server.url("files/" + a["fileName"].get<std::string>()));
        EXPECT_GT(a["attSize"].get<int64_t>(), 0);
    }
    EXPECT_EQ(topScreen(), home);
}

TEST_F(ZAVOputQuestionViewControllerTest, AFailedUploadEndsTheAttemptAndItsLateResultsChangeNothing)
{
    auto composer = openComposer();
    type(*composer->inputView(), "宝宝身上起了红疹子，图片如下");
    addPhotos(*composer, 3);
    // The second upload is refused, which leaves two of the three photos to reach their held
    // call-backs.
    failUploadNumber = 2;
    server.hold("POST", kCallbackPath);
    tapSend(*composer);
    // The failure comes at once; the other two wait at their call-backs.
    ASSERT_TRUE(waitSettling([&] { return !composer->isSending(); }));
    ASSERT_TRUE(waitHeld(2));
    EXPECT_FALSE(hudText().empty());
    // The last create content is null as long as no create was sent, so an empty text here means
    // that the failed attempt sent none.
    std::string firstId = lastCreateContent().is_null() ? "" : "sent";
    EXPECT_EQ(firstId, "");
    EXPECT_EQ(composer->currentQuestion(), nullptr);
    EXPECT_EQ(context().count<Question>(), 0u) << "the unsent question is gone from the store";
    // Read before the second send, so it holds the first attempt's names and no others.
    auto attempt1 = uploadedNames();
    settle(6); // the message goes

    // Send again while the first attempt's two late successes still wait
    // (the storage client runs four requests at a time: two of the new
    // uploads reach their call-backs, the third waits for a free place).
    tapSend(*composer);
    // Two call-backs left from the first attempt plus two of the second make four.
    ASSERT_TRUE(waitHeld(4));
    // Taken while the send is still running, to compare its id with the one in the create request
    // later.
    auto question = composer->currentQuestion();
    ASSERT_TRUE(question);
    // Answers the old and the new call-backs together, so the first attempt's late successes
    // arrive in the middle of the second attempt.
    server.releaseAll();
    ASSERT_TRUE(waitCreate());
    settle();
    // A late success counted towards the second attempt would show as a second or early create, or
    // below as a file name from the first attempt.
    EXPECT_EQ(server.requestCount(kCreatePath), 1u);
    Json sent = lastCreateContent();
    auto all = uploadedNames();
    ASSERT_EQ(all.size(), 6u);
    // Names are in order of arrival and the second send began after the first three had arrived,
    // so the entries from index 3 on are the second attempt's.
    std::set<std::string> attempt2(all.begin() + 3, all.end());
    EXPECT_EQ(attachmentNames(sent), attempt2) << "exactly the second attempt's photos";
    for (auto& name : attempt1)
        EXPECT_FALSE(attempt2.count(name)) << "new file names";
    EXPECT_EQ(sent["questionId"], question->questionId());
    EXPECT_EQ(hudText(), "提问成功");
    EXPECT_EQ(finishedPosts, 1);
}

TEST_F(ZAVOputQuestionViewControllerTest, AFailedCreateKeepsThePageAndTheRetrySendsTheSameQuestionAndPhotos)
{
    struct Case {
        const char* name;
        std::function<void()> failCreate; // set up the failure (and cause it)
        std::function<void()> afterTap;
        std::string shown;
    };
    // One case has the service refuse the create with a code, the other has the client cancel it
    // while it waits. A cancelled create ends the sending without a message, hence the empty text.
    const Case cases[] = {
        { "service error", [this] { server.route("POST", kCreatePath, entitytest::serviceError(-500)); }, {}, "服务器数据库错误" },
        { "cancelled", [this] { server.route("POST", kCreatePath, entitytest::ok(1)); server.hold("POST", kCreatePath); },
            [this] {
                ASSERT_TRUE(waitHeld(1));
                // The create runs on the client for request type 2, so cancelling that client's
                // requests ends it.
                ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(2)->cancelAllHttpRequest();
            },
            "" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one server, and the counts of 1, 2 and 6 below are meant for one case
        // alone.
        server.clearRequests();
        server.route("POST", kCreatePath, devservice::Reply::envelope("30600"));
        auto composer = openComposer(1, 0, Json { { "boardId", 1 } });
        ASSERT_TRUE(composer);
        type(*composer->inputView(), "宝宝发烧三十八度五，要去医院吗");
        addPhotos(*composer, 3);
        // The failing route is set after the page is filled and before the tap, so the uploads
        // succeed and only the create fails.
        c.failCreate();
        tapSend(*composer);
        if (c.afterTap)
            c.afterTap();
        // Both conditions are needed: the page is also not sending before an attempt starts, and a
        // create that has arrived may still be unanswered.
        ASSERT_TRUE(waitSettling([&] { return server.requestCount(kCreatePath) == 1 && !composer->isSending(); }));
        // Lets go of the create held by the cancelled case and ends the hold, or the retry's
        // create would wait there too.
        server.releaseAll();
        // Short enough that the message is still up for the next check; the long settle before the
        // retry lets it go.
        settle(0.2);
        EXPECT_EQ(hudText(), c.shown);
        EXPECT_EQ(topScreen(), composer) << "the page stays open";
        EXPECT_EQ(composer->inputView()->text(), "宝宝发烧三十八度五，要去医院吗");
        EXPECT_EQ(defaults().stringForKey(ZAVOputQuestionViewController::kDraftKey), "宝宝发烧三十八度五，要去医院吗");
        auto question = composer->currentQuestion();
        ASSERT_TRUE(question);
        // Not numbered by the service: the all list does not show it.
        EXPECT_EQ(question->seqId(), 0);
        EXPECT_FALSE(ZAVOListSupport::sentByTheService().evaluate(*question));
        // Must be read now, since the retry replaces the last create content.
        std::string questionId = lastCreateContent()["questionId"];

        server.route("POST", kCreatePath, devservice::Reply::envelope("30600"));
        settle(6);
        tapSend(*composer);
        // The failed create is still counted, so the retry's is the second.
        ASSERT_TRUE(waitCreate(2));
        settle();
        Json retry = lastCreateContent();
        EXPECT_EQ(retry["questionId"], questionId);
        EXPECT_EQ(retry["attachmentList"].size(), 3u) << "the earlier attempt's attachments dropped";
        // The question keeps its id, but its photos are uploaded afresh: three for each attempt,
        // while the create lists only the last three.
        EXPECT_EQ(server.requestCount(kUploadPath), 6u);
        EXPECT_EQ(topScreen(), home);
        // The pointer taken after the failure sees the new number, so the retry updated that same
        // row and did not make another.
        EXPECT_EQ(question->seqId(), 30600);
    }
}

TEST_F(ZAVOputQuestionViewControllerTest, HttpFailureOfTheCreateShowsItsMessageOrTheFixedText)
{
    auto composer = openComposer();
    type(*composer->inputView(), "孕晚期腿抽筋怎么缓解？");
    // The body is plain text and not the service's JSON envelope, so there is no service code to
    // take a message from.
    server.route("POST", kCreatePath, devservice::Reply(500, "text/plain", "oops"));
    tapSend(*composer);
    ASSERT_TRUE(waitSettling([&] { return createSent() && !composer->isSending(); }));
    settle(0.2);
    // The wording is left open, as it may be the error's own message or the fixed text; it must
    // only have replaced the progress message.
    EXPECT_FALSE(hudText().empty());
    EXPECT_NE(hudText(), "发送中");
    EXPECT_EQ(topScreen(), composer);
}

TEST_F(ZAVOputQuestionViewControllerTest, NothingIsSentAfterCancelOrReleaseDuringUploadsNorTwiceForASecondTap)
{
    // Cancel during the uploads.
    auto composer = openComposer();
    type(*composer->inputView(), "宝宝不爱喝奶粉怎么办呢");
    addPhotos(*composer, 2);
    server.hold("POST", kCallbackPath);
    tapSend(*composer);
    ASSERT_TRUE(waitHeld(2));
    composer->cancel();
    server.releaseAll();
    // The released replies must have been delivered before the absence of a create means anything.
    ASSERT_TRUE(waitSettling([&] { return delivered(); }));
    settle();
    EXPECT_FALSE(createSent());
    EXPECT_EQ(context().count<Question>(), 0u);
    EXPECT_EQ(topScreen(), home);
    EXPECT_EQ(defaults().stringForKey(ZAVOputQuestionViewController::kDraftKey), "宝宝不爱喝奶粉怎么办呢") << "cancel keeps the draft";

    // Released during the uploads.
    server.clearRequests();
    // Nothing is typed here or in the part after it: the composer opens with the eleven-character
    // draft that cancel kept, which is long enough to be sent.
    composer = openComposer();
    addPhotos(*composer, 2);
    server.hold("POST", kCallbackPath);
    tapSend(*composer);
    ASSERT_TRUE(waitHeld(2));
    // The test's own pointer has to be dropped too, or the page could not expire whatever the
    // uploads hold.
    std::weak_ptr<ZAVOputQuestionViewController> weak = composer;
    nav->popViewController(false);
    composer.reset();
    settle();
    // The call-backs are still held at this point, so the page's end shows that running uploads do
    // not keep it alive.
    EXPECT_TRUE(weak.expired());
    server.releaseAll();
    ASSERT_TRUE(waitSettling([&] { return delivered(); }));
    EXPECT_FALSE(createSent());

    // A second tap while sending.
    server.clearRequests();
    composer = openComposer();
    addPhotos(*composer, 3);
    server.hold("POST", kCallbackPath);
    tapSend(*composer);
    tapSend(*composer); // the clear mask takes it
    // Calls the page directly, past the mask, to test its own guard against a second send.
    composer->done();   // and the page refuses it
    ASSERT_TRUE(waitHeld(3));
    server.releaseAll();
    ASSERT_TRUE(waitCreate());
    settle();
    // A second send would have made six uploads and perhaps two creates.
    EXPECT_EQ(server.requestCount(kUploadPath), 3u);
    EXPECT_EQ(server.requestCount(kCreatePath), 1u);
}

// The composer opens ready for typing, as the base composer does: its input
// focused and the keyboard up in its band, with a stored draft too; a tap
// on the drawn keyboard types behind the draft.
TEST_F(ZAVOputQuestionViewControllerTest, OpensFocusedWithTheKeyboardUpAlsoOverADraft)
{
    // The pass without a draft has to come first: it ends with "a" kept as the draft, which the
    // second pass then overwrites with its own.
    for (bool draft : { false, true }) {
        SCOPED_TRACE(draft);
        if (draft)
            defaults().setString(ZAVOputQuestionViewController::kDraftKey, "宝宝");
        auto composer = openComposer();
        ASSERT_TRUE(composer);
        window->layoutForDisplay();
        EXPECT_TRUE(composer->inputView()->isFirstResponder());
        EXPECT_TRUE(ui::Keyboard::shared().isVisible());
        auto& keyboard = ui::Keyboard::shared().view();
        ASSERT_TRUE(keyboard);
        // The point to tap is converted through the keyboard's window, so it must be the window
        // that receives the tap.
        ASSERT_EQ(keyboard->window(), window.get());
        // If there were no key "a", nothing would be tapped and the text check after the loop
        // would fail.
        for (const auto& key : keyboard->keys()) {
            if (key.text == "a") {
                // Taps the middle of the key, converted from keyboard to window coordinates, so
                // the touch finds its own way to the key.
                window->tap(keyboard->convertPointTo({ key.frame.midX(), key.frame.midY() }, nullptr));
                break;
            }
        }
        EXPECT_EQ(composer->inputView()->text(), draft ? "宝宝a" : "a");
        if (!draft)
            expectScreenshot("ZAVOputQuestionViewController-keyboard");
        composer->cancel();
        settle();
    }
}

TEST_F(ZAVOputQuestionViewControllerTest, TheDraftIsKeptShownAndRemovedOnlyByEmptyingOrSuccess)
{
    auto composer = openComposer();
    // This reference belongs to the first composer and must not be used once composer is assigned
    // again; the later parts ask the new page for its input.
    auto& input = *composer->inputView();
    EXPECT_EQ(composer->placeHolder()->text().empty(), false);
    type(input, "宝宝");
    // The draft is stored while typing, with no need to close the page.
    EXPECT_EQ(defaults().stringForKey(ZAVOputQuestionViewController::kDraftKey), "宝宝");
    EXPECT_TRUE(composer->placeHolder()->text().empty());
    // Emptying the input removes the key altogether and does not store an empty text.
    eraseAll(input);
    EXPECT_FALSE(defaults().hasKey(ZAVOputQuestionViewController::kDraftKey));
    EXPECT_FALSE(composer->placeHolder()->text().empty());

    type(input, "宝宝长牙");
    composer->cancel();
    settle();
    EXPECT_EQ(defaults().stringForKey(ZAVOputQuestionViewController::kDraftKey), "宝宝长牙");

    // A new composer shows the draft (the early focus keeps it), the hint hidden.
    composer = openComposer();
    EXPECT_EQ(composer->inputView()->text(), "宝宝长牙");
    EXPECT_TRUE(composer->placeHolder()->text().empty());
    EXPECT_EQ(defaults().stringForKey(ZAVOputQuestionViewController::kDraftKey), "宝宝长牙");

    // Back from a picker the text is there.
    tapView(*composer->gridPhotoView()->cellWithTag(1));
    settle();
    auto picker = presentedAs<ui::PhotoLibraryPicker>();
    ASSERT_TRUE(picker);
    tapView(*picker->pickerView()->cancelButton());
    settle();
    EXPECT_EQ(composer->inputView()->text(), "宝宝长牙");
    EXPECT_EQ(defaults().stringForKey(ZAVOputQuestionViewController::kDraftKey), "宝宝长牙");

    // A draft that is no text is ignored.
    composer->cancel();
    settle();
    // A number under the draft's key must open an empty input, not one that reads "42".
    defaults().setInteger(ZAVOputQuestionViewController::kDraftKey, 42);
    composer = openComposer();
    EXPECT_EQ(composer->inputView()->text(), "");

    // Lengths in UTF-16 units: 5 too few, 601 too many.
    type(*composer->inputView(), "宝宝长牙了");
    tapSend(*composer);
    EXPECT_EQ(hudText(), "字数必须大于5");
    std::string long601;
    // Each character is three bytes in UTF-8 but one UTF-16 unit, so the text counts as 601 and
    // not 1803.
    for (int i = 0; i < 601; ++i)
        long601 += "字";
    // type() adds to what is there, so the five characters refused before have to go first.
    eraseAll(*composer->inputView());
    type(*composer->inputView(), long601);
    tapSend(*composer);
    EXPECT_EQ(hudText(), "字数必须小于600");
    // Covers both refusals: neither the short nor the long text reached the service.
    EXPECT_FALSE(createSent());

    // Success removes it.
    eraseAll(*composer->inputView());
    type(*composer->inputView(), "宝宝长牙发烧正常吗");
    tapSend(*composer);
    ASSERT_TRUE(waitCreate());
    settle();
    EXPECT_FALSE(defaults().hasKey(ZAVOputQuestionViewController::kDraftKey));
}

TEST_F(ZAVOputQuestionViewControllerTest, AlbumAllowsWhatIsLeftAndTheCameraOffersItsChooser)
{
    auto composer = openComposer();
    addPhotos(*composer, 4);
    // The composer opens with the keyboard up, over the grid's lower row.
    composer->endEditing();
    settle();
    tapView(*composer->gridPhotoView()->cellWithTag(5));
    settle();
    auto picker = presentedAs<ui::PhotoLibraryPicker>();
    ASSERT_TRUE(picker) << "without a camera the album opens at once";
    // The grid takes six photos and four are in it, so two may be picked.
    EXPECT_EQ(picker->maximumNumberOfSelection(), 2u);
    // Three taps with room for two: photos 3 and 0 are taken in that order, and the tap on photo 1
    // adds nothing.
    for (size_t i : { 3, 0, 1 })
        tapView(*picker->pickerView()->thumbnailAt(i));
    tapView(*picker->pickerView()->doneButton());
    settle();
    auto& added = composer->gridPhotoView()->imagesArray();
    ASSERT_EQ(added.size(), 6u);
    // Redrawn at 640 points wide, in pick order (library photo 3 is 1280 x 720).
    EXPECT_EQ(added[4]->size(), (ui::Size { 640, 360 }));
    EXPECT_EQ(added[4]->scale(), 1);

    platform::DeviceProfile::current().hasCamera = true;
    ui::ImagePickerController::setCameraFrame(ui::Image::imageWithColor(0, 0.6, 0.3, 1, { 1000, 500 }));
    // Makes room for one photo; with five left, the cell for adding is the one tagged 6.
    composer->gridPhotoView()->deleteImageViewWithIndex(0);
    window->layoutForDisplay();
    tapView(*composer->gridPhotoView()->cellWithTag(6));
    settle();
    auto sheet = presentedAs<ui::AlertController>();
    ASSERT_TRUE(sheet);
    std::vector<std::string> titles;
    for (auto& a : sheet->actions())
        titles.push_back(a->title());
    // The order matters below, where index 1 is tapped to open the camera.
    EXPECT_EQ(titles, (std::vector<std::string> { "取消", "拍照", "相册" }));
    tapView(*sheet->buttonForAction(*sheet->actions()[1]));
    settle();
    auto camera = presentedAs<ui::ImagePickerController>();
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->allowsEditing());
    tapView(*camera->shutterButton());
    settle();
    EXPECT_EQ(lastPresented(), nullptr);
    ASSERT_EQ(composer->gridPhotoView()->imagesArray().size(), 6u);
    // The unedited picture, redrawn.
    EXPECT_EQ(composer->gridPhotoView()->imagesArray().back()->size(), (ui::Size { 640, 320 }));
    // The device profile and the camera frame are shared by the whole process, so later tests
    // would otherwise find a camera.
    platform::DeviceProfile::current().hasCamera = false;
    ui::ImagePickerController::setCameraFrame(nullptr);
}

TEST_F(ZAVOputQuestionViewControllerTest, RedrawingRefusesAZeroSide)
{
    // A picture with a zero side has no ratio to scale by, so the result is null and not an empty
    // image.
    EXPECT_EQ(ZAVOComposerSupport::redrawnForUpload(ui::Image(0, 10)), nullptr);
    EXPECT_EQ(ZAVOComposerSupport::redrawnForUpload(ui::Image(10, 0)), nullptr);
    // Small pictures are enlarged too: 300 goes to 640, and the height follows as 900 * 640 / 300
    // = 1920, with no limit at that height.
    auto tall = ZAVOComposerSupport::redrawnForUpload(ui::Image(300, 900));
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->size(), (ui::Size { 640, 1920 }));
}

TEST_F(ZAVOputQuestionViewControllerTest, ScreenshotWithTextThreePhotosAndTheReward)
{
    auto composer = openComposer();
    type(*composer->inputView(), "宝宝九个月，最近脸上起了小红点，附上照片，请有经验的妈妈看看这是湿疹还是过敏？");
    composer->gridPhotoView()->setImagesArray({ ui::Image::imageNamed("在线宝妈数量背景"), photos[2], photos[4] });
    // The keyboard would cover the grid's lower row in the picture.
    composer->endEditing();
    settle();
    window->layoutForDisplay();
    EXPECT_EQ(composer->coinsLabel()->text(), "20金币");
    expectScreenshot("ZAVOputQuestionViewController");
}


// The hint over the empty input is drawn in the shared hint grey, dark
// enough to be read on the white input.
TEST_F(ZAVOputQuestionViewControllerTest, TheHintCanBeRead)
{
    auto composer = openComposer();
    settle();
    auto& hint = *composer->placeHolder();
    // With a text or a stored draft the hint is empty, and there would be no strokes to measure.
    ASSERT_FALSE(hint.text().empty());
    EXPECT_EQ(hint.textColor(), ZAVOTextViewPlaceholder::textColour());
    // Measures the drawn window and not the colour property alone, so a hint that is covered or
    // not drawn fails as well: only the light input would be left in its rectangle.
    EXPECT_LE(ZAVOWidgetTestFixture::darkestLumaIn(*window, hint.convertRectTo(hint.bounds(), nullptr)), 185)
        << "the hint's strokes stand out from the white input";
}

} // namespace
