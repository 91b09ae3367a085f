/*
 * Exercises what a user can do on an open question page: like, accept or reply to an answer, mark
 * the question as a favourite, and share it to Weibo, QQ or WeChat. A test opens question q-6 with
 * two answers, taps a control or calls the share sheet's block, and checks the request sent, the
 * HUD text and the state left behind. Requests go to the test server, while QQ and WeChat calls
 * are read from the SDK logs, whose scripts set the outcome. The share sheet and the HUD are
 * shared objects, so several tests reset the HUD between steps.
 */
#include "questions/ZAVOQuestionDetailTestFixture.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/QQApiInterface.h"
#include "platform/sdk/WXApi.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/social/ZAVOQQHTTPClient.h"
#include "service/social/ZAVOWeiboHTTPClient.h"

namespace {

using platform::Json;

class ZAVOQuestionDetailViewTest : public ZAVOQuestionDetailTestFixture {
protected:
    static constexpr const char* kLikePath = "/rest/answer/appreciation/add.json";
    static constexpr const char* kAcceptPath = "/rest/answer/accept.json";
    static constexpr const char* kFavPath = "/rest/question/fav/add.json";
    static constexpr const char* kUnfavPath = "/rest/question/fav/del.json";
    static constexpr const char* kWeiboPath = "/weibo/2/statuses/upload_url_text.json";

    void SetUp() override
    {
        // Comes first because the lines below take their addresses from the fixture's server.
        ZAVOQuestionDetailTestFixture::SetUp();
        auto& config = platform::Configuration::shared();
        config.setOverride(ZAVOWeiboHTTPClient::kWeiboApiBaseKey, server.url("weibo/"));
        config.setOverride("share_picture_host", server.url("pic/"));
        // Dropped after the overrides are in place, so a client made from now on starts with the
        // test's addresses and not with those of an earlier test.
        ZAVOWeiboHTTPClient::resetSharedClient();
        ZAVOQQHTTPClient::resetSharedClient();
        platform::sdk::WXApi::registerApp("wx0000000000000001");
        // The once-a-day automatic shares stay quiet.
        server.route("*", "/rest/user/share/sync.json", entitytest::serviceError(-1));
    }
    void TearDown() override
    {
        // The shared clients go before the fixture does, so none that points at this test's server
        // is carried into the next test.
        ZAVOWeiboHTTPClient::resetSharedClient();
        ZAVOQQHTTPClient::resetSharedClient();
        ZAVOQuestionDetailTestFixture::TearDown();
    }

    // One's own question (asker 57) or another's, with an answer by someone
    // else (a-61, four likes) and one by the user (a-62).
    std::shared_ptr<ZAVOQuestionDetailViewController> openWithAnswers(bool ownQuestion)
    {
        storeConfig(3, "http://m.example/ask/");
        // Level 5 lies above the stored rewardLevel 3, so the user is never held back by the rule
        // for answering.
        signIn(57)->setLevel(5);
        // Uid 57 is the signed-in user, so the question is their own; 300001 makes it somebody
        // else's.
        Json asker = { { "uid", ownQuestion ? 57 : 300001 }, { "nickname", "提问的妈妈" }, { "level", 5 } };
        routeQuestion(questionRow(6, { { "user", asker }, { "commentCount", 2 } }),
            Json::array({ answerRow("q-6", 61, { { "appreciationCount", 4 } }),
                answerRow("q-6", 62, { { "user", { { "uid", 57 }, { "nickname", "小雨妈妈" }, { "level", 5 } } } }) }));
        return openPage("q-6");
    }
    void tapMore(ZAVOQuestionDetailViewController& page)
    {
        tapView(*page.titleView()->rightButton());
        settle();
    }
    bool sheetShowing() const
    {
        auto sheet = ZAVOShareView::sharedView();
        // The sheet is one shared view that can stay attached while hidden, so having a superview
        // is not enough to count as showing.
        return sheet->superview() && !sheet->isHidden();
    }
};

TEST_F(ZAVOQuestionDetailViewTest, TheBarOffersAcceptOnlyOnOnesOwnQuestion)
{
    for (bool own : { true, false }) {
        SCOPED_TRACE(own ? "own question" : "another's question");
        backHome();
        auto page = openWithAnswers(own);
        ASSERT_TRUE(page);
        auto cell = openBar(*page, 0, 0);
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->popReplyButton()->isSelected());
        // The accept button makes the difference between the two widths: 220 - 147.5 = 72.5. On
        // somebody else's question it is hidden and the bar is shorter by that much.
        EXPECT_DOUBLE_EQ(cell->popView()->width(), own ? 220 : 147.5);
        EXPECT_EQ(cell->acceptButton()->isHidden(), !own);
        EXPECT_EQ(cell->appreciationButton()->currentTitle(), "4");
        EXPECT_EQ(body(*page).currentCell(), cell);
        // Another row's bar closes the first; a tap elsewhere closes it too.
        auto other = openBar(*page, 0, 1);
        // Only one bar is open at a time: opening the second row's bar deselects the first row's
        // button and moves currentCell on.
        EXPECT_FALSE(cell->popReplyButton()->isSelected());
        EXPECT_EQ(body(*page).currentCell(), other);
        tapView(*body(*page).headView()->detailLael());
        settle(0.5);
        EXPECT_FALSE(other->popReplyButton()->isSelected());
    }
}

TEST_F(ZAVOQuestionDetailViewTest, ALikeByTouchCountsAndThanks)
{
    auto page = openWithAnswers(false);
    ASSERT_TRUE(page);
    server.route("POST", kLikePath, entitytest::ok(Json()));
    auto cell = openBar(*page, 0, 0);
    ASSERT_TRUE(cell);
    tapView(*cell->appreciationButton());
    waitSettling([this] { return delivered(); }, 5);
    loop().advance(0.2);
    ASSERT_EQ(server.requestCount(kLikePath), 1u);
    EXPECT_EQ(server.lastRequest(kLikePath)->param("answerId"), "a-61");
    EXPECT_EQ(hudText(), "点赞成功");
    // The title goes from the routed appreciationCount of 4 to 5 on the same cell, without the
    // page being opened again.
    EXPECT_EQ(cell->appreciationButton()->currentTitle(), "5");
    EXPECT_TRUE(cell->appreciationButton()->isEnabled());

    // One's own answer: no request.
    backHome();
    page = openWithAnswers(false);
    cell = openBar(*page, 0, 1);
    ASSERT_TRUE(cell);
    tapView(*cell->appreciationButton());
    EXPECT_EQ(hudText(), "不能给自己赞");
    // Still the one request from the first half: a like on one's own answer is turned down before
    // anything is sent.
    EXPECT_EQ(server.requestCount(kLikePath), 1u);
    EXPECT_TRUE(cell->appreciationButton()->isEnabled());
}

TEST_F(ZAVOQuestionDetailViewTest, AFailedLikeSaysWhatTheServiceSaidOrNothingWhenCancelled)
{
    struct Case {
        const char* name;
        std::optional<devservice::Reply> reply; // none: cancelled
        std::string hud;
    };
    // The first code comes with a text from the service, which is shown as it is; the second has
    // none, so the general failure text stands in. A cancelled like says nothing.
    const Case cases[] = {
        { "with a message", entitytest::serviceError(-1002), "用户不存在" },
        { "without one", entitytest::serviceError(-9), "点赞失败" },
        { "cancelled", std::nullopt, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backHome();
        auto page = openWithAnswers(false);
        // For the cancelled case a success is routed but held, so the button can be seen disabled
        // and the request cancelled before the reply gets through.
        server.route("POST", kLikePath, c.reply.value_or(entitytest::ok(Json())));
        if (!c.reply)
            server.hold("POST", kLikePath);
        auto cell = openBar(*page, 0, 0);
        ASSERT_TRUE(cell);
        tapView(*cell->appreciationButton());
        if (!c.reply) {
            ASSERT_TRUE(waitHeld(1));
            EXPECT_FALSE(cell->appreciationButton()->isEnabled()) << "disabled while it runs";
            ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(2)->cancelAllHttpRequest();
        }
        waitSettling([this] { return delivered(); }, 5);
        loop().advance(0.2);
        server.releaseAll();
        EXPECT_EQ(hudText(), c.hud);
        // A like that did not succeed leaves the count at 4 and makes the button usable again, so
        // the user can try once more.
        EXPECT_EQ(cell->appreciationButton()->currentTitle(), "4");
        EXPECT_TRUE(cell->appreciationButton()->isEnabled());
    }
}

TEST_F(ZAVOQuestionDetailViewTest, AcceptingAsksFirstAndMovesTheAnswerToTheTop)
{
    auto page = openWithAnswers(true);
    ASSERT_TRUE(page);
    server.route("POST", kAcceptPath, entitytest::ok(Json()));
    ASSERT_EQ(table(*page).numberOfSections(), 1);
    auto cell = openBar(*page, 0, 0);
    ASSERT_TRUE(cell);
    tapView(*cell->acceptButton());
    settle();
    auto alert = presentedAs<ui::AlertController>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "确定采纳该答案?");
    ASSERT_EQ(alert->actions().size(), 2u);
    tapView(*alert->buttonForAction(*alert->actions()[0])); // 取消
    settle();
    // Cancelling the question sends nothing, so the single request counted below can only come
    // from the second, confirmed attempt.
    EXPECT_EQ(server.requestCount(kAcceptPath), 0u);

    // The second answer is chosen this time, so its move to the top can be seen; accepting the
    // first would leave the order as it was.
    cell = openBar(*page, 0, 1);
    ASSERT_TRUE(cell);
    tapView(*cell->acceptButton());
    settle();
    alert = presentedAs<ui::AlertController>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "确定采纳该答案?");
    tapView(*alert->buttonForAction(*alert->actions()[1])); // 确定
    settle(0.5); // the alert goes, then its action runs
    waitSettling([this] { return delivered(); }, 5);
    loop().advance(0.2);
    ASSERT_EQ(server.requestCount(kAcceptPath), 1u);
    EXPECT_EQ(server.lastRequest(kAcceptPath)->param("answerId"), "a-62");
    EXPECT_EQ(hudText(), "采纳成功");
    settle();
    // The accepted answer gets a section of its own, so the single section becomes two. The 2 in
    // the second heading is the question's commentCount, not the number of rows below it.
    ASSERT_EQ(table(*page).numberOfSections(), 2);
    EXPECT_EQ(cellAt(*page, 0, 0)->answer()->answerId(), "a-62");
    EXPECT_EQ(sectionTitle(*page, 1), "   其他回答(2)");
}

TEST_F(ZAVOQuestionDetailViewTest, GuestsAreSentToLoginFromTheBarButtonsAndMore)
{
    auto page = openWithAnswers(true);
    ASSERT_TRUE(page);
    // The user signs out only after the page is open, so the page was built for a user and its
    // buttons must look at the login state when they are tapped.
    beGuest();
    // (A guest sees no accept button: the question is not theirs.)
    for (auto button : { &ZAVOAnswerCell::appreciationButton, &ZAVOAnswerCell::replyButton }) {
        // Cleared in each round, otherwise the prompt from the like button would satisfy the check
        // for the reply button.
        ZAVOPromptLoginView::resetForTests();
        // The bar has to be opened again each round, because the tap that leads to login also
        // closes it.
        auto cell = openBar(*page, 0, 0);
        ASSERT_TRUE(cell && cell->popReplyButton()->isSelected());
        tapView(*((*cell).*button)());
        settle();
        EXPECT_TRUE(loginPrompted()) << ((*cell).*button)()->currentTitle();
        EXPECT_FALSE(cell->popReplyButton()->isSelected()) << "the bar closes";
    }
    EXPECT_EQ(server.requestCount(kLikePath) + server.requestCount(kAcceptPath), 0u);
    EXPECT_EQ(composersOpened(), 0u);
    ZAVOPromptLoginView::resetForTests();
    tapMore(*page);
    EXPECT_TRUE(loginPrompted());
    EXPECT_FALSE(sheetShowing());
}

TEST_F(ZAVOQuestionDetailViewTest, ReplyingToAnAnswerOpensTheComposerWithIt)
{
    auto page = openWithAnswers(false);
    auto cell = openBar(*page, 0, 0);
    ASSERT_TRUE(cell);
    tapView(*cell->replyButton());
    settle();
    ASSERT_EQ(composersOpened(), 1u);
    auto arguments = performedNamed("ZAVOReplyViewController")[0].arguments;
    EXPECT_EQ(arguments.text("questionId"), "q-6");
    // The answer travels as an object and not as an id, so the composer's argument is read back
    // with its type and then checked to be a-61.
    auto refer = arguments.object<Answer>("referAnswer");
    ASSERT_TRUE(refer);
    EXPECT_EQ(refer->answerId(), "a-61");
}

TEST_F(ZAVOQuestionDetailViewTest, TheFavouriteFlipsAtOnceAndComesBackWhenItsRequestFails)
{
    auto page = openWithAnswers(false);
    ASSERT_TRUE(page);
    auto question = page->qusetion();
    ASSERT_TRUE(question);
    EXPECT_FALSE(question->isFav());

    server.route("POST", kFavPath, entitytest::ok(Json()));
    // Held so that the flip can be seen before the service has replied, and so that the second tap
    // falls into the time the first is running.
    server.hold("POST", kFavPath);
    tapMore(*page);
    ASSERT_TRUE(sheetShowing());
    tapView(*ZAVOShareView::sharedView()->favoriteButton());
    EXPECT_TRUE(question->isFav()) << "at once";
    // A second tap while the first runs does nothing.
    ZAVOShareView::sharedView()->favoriteBlock()();
    EXPECT_TRUE(question->isFav());
    ASSERT_TRUE(waitHeld(1));
    server.releaseAll();
    waitSettling([this] { return delivered(); }, 5);
    loop().advance(0.2);
    // One request in spite of two taps, and the question stayed a favourite: the second tap
    // neither sent anything nor flipped it back.
    EXPECT_EQ(server.requestCount(kFavPath), 1u);
    EXPECT_EQ(server.lastRequest(kFavPath)->param("questionId"), "q-6");
    EXPECT_EQ(hudText(), "收藏成功");
    EXPECT_TRUE(question->isFav());

    struct Case {
        const char* name;
        devservice::Reply reply;
        bool before;
        std::string hud;
    };
    const Case cases[] = {
        { "unfavourite fails", entitytest::serviceError(-1002), true, "取消收藏失败" },
        { "favourite fails", entitytest::serviceError(-500), false, "收藏失败" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settle(); // the sheet has slid away
        ui::HUD::reset();
        // Sets the starting state directly, so each case begins from a known value whatever the
        // step before left behind.
        question->setIsFav(c.before);
        // Both paths get the failing reply; the starting state decides which one is asked, fav/del
        // when it was a favourite and fav/add when it was not.
        server.route("POST", kFavPath, c.reply);
        server.route("POST", kUnfavPath, c.reply);
        body(*page).showShareView();
        EXPECT_EQ(ZAVOShareView::sharedView()->favoriteButton()->isSelected(), c.before);
        ZAVOShareView::sharedView()->favoriteBlock()();
        // The flip comes before the reply, as with a request that succeeds. Once the failure has
        // arrived the old value is back.
        EXPECT_EQ(question->isFav(), !c.before);
        waitSettling([this] { return delivered(); }, 5);
        // fav/add stands at 2 because the successful favourite above already counted as one;
        // fav/del is asked for the first time.
        EXPECT_EQ(server.requestCount(c.before ? kUnfavPath : kFavPath), c.before ? 1u : 2u);
        EXPECT_EQ(question->isFav(), c.before);
        EXPECT_EQ(hudText(), c.hud);
    }
}

TEST_F(ZAVOQuestionDetailViewTest, WeiboAndQQShareTheQuestionAndReportFailures)
{
    auto page = openWithAnswers(false);
    ASSERT_TRUE(page);
    platform::UserDefaults::standard().setObject(ZAVOWeiboHTTPClient::kUserInfoKey,
        { { "uid", "5012345678" }, { "access_token", "2.00weibo-token" } });
    server.route("POST", kWeiboPath, devservice::Reply::json(R"({"id":4001})"));
    tapMore(*page);
    auto sheet = ZAVOShareView::sharedView();
    sheet->weiboBlock()();
    EXPECT_EQ(hudText(), "发送中...");
    // The request reaching the server does not mean its reply has been handled, so the wait also
    // needs the sending text to be gone.
    waitSettling([this] { return server.requestCount(kWeiboPath) > 0 && hudText() != "发送中..."; }, 5);
    loop().advance(0.2);
    EXPECT_EQ(hudText(), "分享成功");
    // The status is put together from a fixed text, the stored link prefix, the question id with
    // .html, and a closing mention. With id q-6 the link ends in /ask/q-6.html.
    EXPECT_EQ(server.lastRequest(kWeiboPath)->param("status"),
        "乐享购——备孕、怀孕、育儿、妇科http://m.example/ask/q-6.html @乐享购");

    server.route("POST", kWeiboPath, devservice::Reply(500, "text/plain", ""));
    ui::HUD::reset();
    sheet->weiboBlock()();
    // The request count is already above 0 from the first share, so only the change of the HUD
    // text can tell that this one is over.
    waitSettling([] { return hudText() != "发送中..."; }, 5);
    loop().advance(0.2);
    EXPECT_EQ(hudText(), "Request failed: internal server error (500)");

    using platform::sdk::QQApiInterface;
    struct Case {
        const char* name;
        std::function<void()> tap;
        int result;
        std::string hud;
    };
    // The scripted result picks the outcome: -1 has a message that is shown, 8 has none and gives
    // the general failure text, and 0 counts as sent and leaves the HUD empty.
    const Case cases[] = {
        { "QQ fails with its message", [&] { sheet->QQBlock()(); }, -1, "发送失败，网络不给力" },
        { "Qzone fails without one", [&] { sheet->QQSpaceBlock()(); }, 8, "分享失败" },
        { "QQ succeeds silently", [&] { sheet->QQBlock()(); }, 0, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::HUD::reset();
        QQApiInterface::script().sendResult = c.result;
        // The log is not cleared between the cases, so growth against this number is what shows
        // that the tap reached the SDK.
        size_t before = QQApiInterface::log().calls().size();
        c.tap();
        settle(0.3);
        EXPECT_GT(QQApiInterface::log().calls().size(), before);
        EXPECT_EQ(hudText(), c.hud);
    }
}

TEST_F(ZAVOQuestionDetailViewTest, WeChatGetsTheLinkAndAtMostAHundredCharacters)
{
    using platform::sdk::WXApi;
    auto page = openWithAnswers(false);
    ASSERT_TRUE(page);
    auto question = page->qusetion();
    std::string hundred;
    // Each of these characters takes three bytes in UTF-8, so the string is 300 bytes long. That
    // it goes through whole shows that the limit of 100 does not count bytes.
    for (int i = 0; i < 100; ++i)
        hundred += "字";
    struct Case {
        const char* name;
        std::string content;
        std::string prefix;
        int scene;
        std::string description;
        std::string link;
    };
    // The emoji takes two UTF-16 units, so 99 letters and the emoji make 101, one over the limit.
    // Cutting at 100 would leave half of it, so it is dropped whole and 99 letters remain. With an
    // empty prefix no link is built at all, not even from the id.
    const Case cases[] = {
        { "100 characters go whole", hundred, "http://m.example/ask/", 0, hundred, "http://m.example/ask/q-6.html" },
        { "101 are cut to 100", hundred + "多", "http://m.example/ask/", 1, hundred, "http://m.example/ask/q-6.html" },
        { "an emoji is never split", std::string(99 * 3, 'x').substr(0, 99) + "😀", "", 0, std::string(99, 'x'), "" },
        { "no prefix: an empty link", "短", "", 1, "短", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        question->setContent(c.content);
        // Stored again for each case, because the link prefix is part of the configuration and the
        // last two cases need it empty.
        storeConfig(3, c.prefix);
        body(*page).wxshare(c.scene);
        auto* sent = WXApi::log().last("sendReq");
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->arguments["description"], c.description);
        EXPECT_EQ(sent->arguments["webpageUrl"], c.link);
        EXPECT_EQ(sent->arguments["scene"], c.scene);
        EXPECT_EQ(sent->arguments["title"], "禾禾育儿——备孕、怀孕、育儿、妇科");
        EXPECT_EQ(sent->arguments["thumbImage"], "sharelogo");
        // Cleared last, since the checks above still read the logged call. Without it a share that
        // sent nothing would find the previous case's entry.
        WXApi::log().clear();
    }

    WXApi::script().installed = false;
    body(*page).wxshare(0);
    settle();
    // The log was emptied at the end of the last case, so 0 means that nothing was sent when
    // WeChat is missing; the user gets an alert with a single button instead.
    EXPECT_EQ(WXApi::log().count("sendReq"), 0u);
    auto alert = presentedAs<ui::AlertController>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "请安装最新的微信客户端");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "确定");
}

TEST_F(ZAVOQuestionDetailViewTest, TheListClearsTheBarAtItsEnd)
{
    storeConfig();
    signIn();
    Json answers = Json::array();
    // Eight answers make the list taller than its view, which the test needs in order to have an
    // end to scroll to.
    for (int i = 1; i <= 8; ++i)
        answers.push_back(answerRow("q-4", 40 + i));
    routeQuestion(questionRow(4), answers);
    auto page = openPage("q-4");
    ASSERT_TRUE(page);
    auto& t = table(*page);
    // Makes sure that offset 1, used below as a place away from the end, is not the end itself.
    ASSERT_GT(t.maximumContentOffset().y, 1);
    t.setContentOffset(t.maximumContentOffset());
    // Calls the scroll handler directly after moving the list, so the inset is worked out for the
    // offset just set.
    body(*page).scrollViewDidScroll(t);
    // At the end of the list the bottom inset is 64, which lifts the last row clear of the reply
    // bar; back at offset 1 it is 0 again.
    EXPECT_EQ(t.contentInset().bottom, 64);
    t.setContentOffset({ 0, 1 });
    body(*page).scrollViewDidScroll(t);
    EXPECT_EQ(t.contentInset().bottom, 0);
}

} // namespace
