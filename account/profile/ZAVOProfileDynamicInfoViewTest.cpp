// The activity block of a profile: titles, the excerpt and the covers as
// the service's lists fill the store, and where each tap leads.
#include "account/ZAVOAccountTestFixture.h"
#include "account/profile/ZAVOAccountProfileViewController.h"
#include "account/profile/ZAVOProfileDynamicInfoView.h"
#include "platform/render/Renderer.h"
#include "platform/ui/controls/HUD.h"
#include "service/community/Topic.h"

#include <cairo.h>

namespace {

using devservice::Reply;
using platform::Json;

// The view's two requests go to these paths; each test sets the answers it needs on them.
constexpr const char* kQuestionsPath = "/rest/question/list/his.json";
constexpr const char* kTopicsPath = "/rest/topic/list/his.json";

// Puts the view in a window against a local server, with helpers that make topic rows and a test
// photo and read the button positions back. Tests compare what the store was given with what the
// view shows.
class ZAVOProfileDynamicInfoViewTest : public ZAVOAccountTestFixture {
protected:
    // The block on its own in the window, given an account of `uid`.
    std::shared_ptr<ZAVOProfileDynamicInfoView> showBlock(int32_t uid, std::function<void()> finished = {})
    {
        // An account that already exists is reused, because the view decides between the two title
        // forms by comparing its account object with Account::me(). A new one gets level 3, which
        // has a picture.
        auto account = Account::account(uid);
        if (!account) {
            account = context().insert<Account>();
            account->setUid(uid);
            account->setLevel(3);
        }
        auto block = ui::View::make<ZAVOProfileDynamicInfoView>();
        block->setFrame({ 0, 64, 375, ZAVOProfileDynamicInfoView::kHeight });
        home->view()->addSubview(block);
        // Set before the account, since setting the account is what starts the requests.
        block->setNetRequestFinishBlock(std::move(finished));
        block->setCurrentAccount(account);
        EXPECT_TRUE(waitSettling([this] { return delivered(); }));
        settle();
        return block;
    }
    // A smaller `n` means a newer post: topic 1 has seqId 899 and the 8th as its day, topic 3 has
    // 897 and the 6th. Keep `n` between 0 and 8, or the day is no longer valid. The rows belong to
    // user 4242, so a block for anyone else does not pick them up.
    static Json topic(int n, bool cover, bool top = false)
    {
        Json row = { { "topicId", "tt" + std::to_string(n) }, { "seqId", 900 - n }, { "title", "帖子" }, { "isTop", top },
            { "postTime", "2026-12-0" + std::to_string(9 - n) + " 10:00:00" }, { "user", { { "uid", 4242 } } } };
        row["attachmentList"] = cover ? Json::array({ { { "attId", "a" + std::to_string(n) }, { "fileUrl", "http://127.0.0.1:1/c" + std::to_string(n) + ".jpg" }, { "type", 0 } } })
                                      : Json::array();
        return row;
    }
    // A PNG `width` x `height`: white, a red band over its top quarter and a
    // blue one over its foot quarter.
    static std::string bandedPhoto(int width, int height)
    {
        // For a height of 900 the red band covers rows 0 to 225 and the blue one 675 to 900, with
        // white between.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 0, 0, width, height / 4.0);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_rectangle(cr, 0, height * 3 / 4.0, width, height / 4.0);
        cairo_fill(cr);
        cairo_destroy(cr);
        std::string png;
        // Cairo takes a plain function pointer, so the lambda cannot capture; the string travels
        // through the closure argument and grows by each chunk written.
        cairo_surface_write_to_png_stream(surface,
            [](void* closure, const unsigned char* data, unsigned int length) {
                static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
                return CAIRO_STATUS_SUCCESS;
            },
            &png);
        cairo_surface_destroy(surface);
        return png;
    }
    // The positions tell how many covers were made: each one moves the all-topics button 85 to the
    // right, from 15 to 100 to 185.
    static std::vector<double> buttonLefts(const ZAVOProfileDynamicInfoView& block)
    {
        std::vector<double> lefts;
        for (const auto& button : block.topicButtons())
            lefts.push_back(button->left());
        return lefts;
    }
};

TEST_F(ZAVOProfileDynamicInfoViewTest, TitlesSpeakToTheViewerOrAboutTheUser)
{
    // Signing in comes first, so that showBlock finds this account and the titles take the
    // first-person form.
    auto me = signIn(4242);
    auto mine = showBlock(4242);
    EXPECT_EQ(mine->questionTitleLabel()->text(), "我的提问");
    EXPECT_EQ(mine->answerTitleLabel()->text(), "我的回答");
    EXPECT_EQ(mine->topicTitleLabel()->text(), "我的发帖");
    EXPECT_EQ(mine->replyTitleLabel()->text(), "我的回帖");
    auto theirs = showBlock(4343);
    EXPECT_EQ(theirs->questionTitleLabel()->text(), "TA的提问");
    EXPECT_EQ(theirs->replyTitleLabel()->text(), "TA的回帖");
    // The reply block is the last in the stack, so its lower edge shows that the block heights and
    // gaps still add up to kHeight.
    EXPECT_EQ(theirs->replyView()->frame().maxY(), ZAVOProfileDynamicInfoView::kHeight);
    EXPECT_TRUE(theirs->levelImageView()->image()) << "lv3";
}

TEST_F(ZAVOProfileDynamicInfoViewTest, CoversFollowTheTopicsInTheStore)
{
    struct Case {
        const char* name;
        Json topics;
        std::vector<double> lefts;
    };
    // Covers are tried for the first topic and, from three topics on, for the second. With the
    // first lacking a picture, the second's cover moves to 15 and the all-topics button to 100. In
    // the last case topic 3 does have a picture, but it is never tried, so the all-topics button
    // stands alone at 15.
    const Case cases[] = {
        { "none", Json::array(), { 15 } },
        { "one", Json::array({ topic(1, true) }), { 15, 100 } },
        { "two: one cover only", Json::array({ topic(1, true), topic(2, true) }), { 15, 100 } },
        { "three", Json::array({ topic(1, true), topic(2, true), topic(3, true) }), { 15, 100, 185 } },
        { "three, first without a cover", Json::array({ topic(1, false), topic(2, true), topic(3, true) }), { 15, 100 } },
        { "three, none with a cover", Json::array({ topic(1, false), topic(2, false), topic(3, true) }), { 15 } },
    };
    server.route("GET", kQuestionsPath, entitytest::ok(Json::array()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The view reads the store and not the reply, so topics left from the previous case would
        // add covers to this one.
        context().truncate(Topic::entity());
        server.route("GET", kTopicsPath, entitytest::ok(c.topics));
        auto block = showBlock(4242);
        EXPECT_EQ(buttonLefts(*block), c.lefts);
        EXPECT_EQ(block->recentlyQuestionLabel()->text(), "尚未提问");
        block->removeFromSuperview();
    }
}

// Her newest post heads the strip, as it heads her post list: a pinned
// older one does not push it out.
TEST_F(ZAVOProfileDynamicInfoViewTest, TheNewestTopicGivesTheFirstCoverOverAPinnedOneAndUnsentRowsStayOut)
{
    // Topic 3 is pinned but older than 1 and 2, so it must come third.
    Json topics = Json::array({ topic(1, true), topic(2, true), topic(3, true, true), topic(4, true) });
    // This is topic 4, given the number 0 that rowsOf filters out.
    topics[3]["seqId"] = 0;
    server.route("GET", kTopicsPath, entitytest::ok(topics));
    // The first question has seqId 0 and must be passed over, which leaves the one numbered 7 for
    // the excerpt.
    server.route("GET", kQuestionsPath,
        entitytest::ok(Json::array({ { { "questionId", "Q-1" }, { "seqId", 0 }, { "content", "没发出去" }, { "user", { { "uid", 4242 } } } },
            { { "questionId", "Q-2" }, { "seqId", 7 }, { "content", "看看 http://example.com/a 这个[#微笑]" }, { "user", { { "uid", 4242 } } } } })));
    auto block = showBlock(4242);
    // Three topics remain, just enough for a second cover: two covers and the all-topics button.
    ASSERT_EQ(block->topicButtons().size(), 3u);
    ASSERT_EQ(block->latestTopics().size(), 3u) << "the unsent topic stays out";
    EXPECT_EQ(block->latestTopics()[0]->topicId(), "tt1") << "newest first, the pinned one among the others";
    EXPECT_EQ(block->latestTopics()[2]->topicId(), "tt3");
    EXPECT_EQ(block->recentlyQuestionLabel()->text(), "看看 http://example.com/a 这个[#微笑]");
    EXPECT_TRUE(block->recentlyQuestionLabel()->links().empty()) << "a foreign link stays text";
}

// Her photo posts' tiles show their pictures whole, as her post list and
// the feed do: a camera-sized photo (a red band at its top, a blue one at
// its foot) fills its tile edge to edge, not a blank middle of it; her
// newest photo post is first even under older pinned posts without
// pictures.
TEST_F(ZAVOProfileDynamicInfoViewTest, HerNewestPhotoPostsShowTheirPicturesWhole)
{
    server.route("GET", kQuestionsPath, entitytest::ok(Json::array()));
    const std::string photo = bandedPhoto(1200, 900);
    // The same photo is served with and without the size suffix, so the tile gets its picture
    // whichever of the two is asked for.
    for (const char* path : { "/t/photo.jpg", "/t/photo.jpg@300w" })
        server.route("GET", path, devservice::Reply(200, "image/png", photo));
    Json newest = topic(1, true);
    newest["attachmentList"][0]["fileUrl"] = server.url("t/photo.jpg");
    Json second = topic(2, true);
    second["attachmentList"][0]["fileUrl"] = server.url("t/photo.jpg");
    // The reply lists the pinned posts first, but they are dated the 4th and 3rd against the 8th
    // and 7th of the photo posts. Sorting by post time must therefore bring the photo posts to the
    // front.
    server.route("GET", kTopicsPath, entitytest::ok(Json::array({ topic(5, false, true), topic(6, false, true), newest, second })));
    auto block = showBlock(4242);
    ASSERT_EQ(block->latestTopics().size(), 4u);
    EXPECT_EQ(block->latestTopics()[0]->topicId(), "tt1");
    ASSERT_EQ(block->topicButtons().size(), 3u) << "both photo posts and the all-topics button";
    // The pictures come (the placeholder goes) and dissolve in.
    auto loaded = [&] {
        for (size_t i = 0; i < 2; ++i) {
            // The cover's picture is added to its button as a subview, so it is looked up there
            // and not as the button's own image.
            auto picture = std::dynamic_pointer_cast<ui::ImageView>(block->topicButtons()[i]->subviews().back());
            if (!picture || !picture->image() || picture->image() == ui::Image::imageNamed("图片默认"))
                return false;
        }
        return true;
    };
    waitSettling(loaded);
    // Gives the dissolve time to end; a half-faded picture would blend its colours and miss the
    // limits below.
    settle(1.0);
    window->layoutForDisplay();
    // Rendered at two pixels a point, hence the factor 2 in the sample positions.
    auto shot = render::Renderer::renderWindow(*window, 2);
    ASSERT_TRUE(shot);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto tile = block->topicButtons()[i]->convertRectTo(block->topicButtons()[i]->bounds(), nullptr);
        // Filling an 80-point tile, the 1200 x 900 photo is scaled to about 107 x 80: the sides
        // are cropped and each band is 20 points high. A sample 3 points inside the edge thus
        // falls well within its band, and at the middle of the width it is clear of the rounded
        // corners.
        const auto top = shot->pixelAt(int(tile.midX() * 2), int((tile.minY() + 3) * 2));
        const auto foot = shot->pixelAt(int(tile.midX() * 2), int((tile.maxY() - 3) * 2));
        EXPECT_GT(top.r, 200);
        // White is strong in red as well, so the low blue value is what tells the band from the
        // photo's white middle.
        EXPECT_LT(top.b, 60) << "the photo's red top at the tile's top";
        EXPECT_GT(foot.b, 200);
        EXPECT_LT(foot.r, 60) << "the photo's blue foot at the tile's foot";
    }
}

TEST_F(ZAVOProfileDynamicInfoViewTest, FillsOnceBothRequestsEndedInEitherOrder)
{
    for (bool topicsFirst : { true, false }) {
        SCOPED_TRACE(topicsFirst ? "topics first" : "questions first");
        // The question request fails in both rounds, which shows that a failure counts as ended
        // and leaves the excerpt at its fallback text.
        server.route("GET", kQuestionsPath, entitytest::serviceError(-1002));
        server.route("GET", kTopicsPath, entitytest::ok(Json::array({ topic(1, true) })));
        // Holding one reply fixes the order: the other request ends first.
        server.hold("GET", topicsFirst ? kQuestionsPath : kTopicsPath);
        int fillings = 0;
        auto account = context().insert<Account>();
        account->setUid(4242);
        auto block = ui::View::make<ZAVOProfileDynamicInfoView>();
        block->setNetRequestFinishBlock([&] { ++fillings; });
        block->setCurrentAccount(account);
        ASSERT_TRUE(server.waitForHeld(1));
        // The free request must have arrived and had time to be handled, or a count of 0 would
        // prove nothing.
        ASSERT_TRUE(waitSettling([&] { return server.requestCount(topicsFirst ? kTopicsPath : kQuestionsPath) >= 1; }));
        settle(0.2);
        EXPECT_EQ(fillings, 0);
        server.releaseAll();
        ASSERT_TRUE(waitSettling([&] { return fillings == 1 && delivered(); }));
        EXPECT_EQ(block->recentlyQuestionLabel()->text(), "尚未提问");
        EXPECT_EQ(buttonLefts(*block), (std::vector<double> { 15, 100 }));
        ui::HUD::dismiss();
        settle();
        // Without this, the next round's wait on requestCount would be met at once by the requests
        // of this round.
        server.clearRequests();
    }
}

TEST_F(ZAVOProfileDynamicInfoViewTest, EachBlockOpensItsPage)
{
    // The taps are checked by the names of the screens they lead to, collected in `performed`.
    recordScreens({ "ZAVOMedalListViewController", "ZAVOAccountQuestionViewController", "ZAVOAccounQuestionReplyViewController",
        "ZAVOAccountTopicsViewController", "ZAVOAccountTopicReplyViewController", "ZAVOBaseWebViewController" });
    signIn(4242);
    auto mine = showBlock(4242);
    const std::pair<std::shared_ptr<ui::View>, std::string> taps[] = {
        { mine->levelView(), "ZAVOMedalListViewController" },
        { mine->questionView(), "ZAVOAccountQuestionViewController" },
        { mine->answerView(), "ZAVOAccounQuestionReplyViewController" },
        { mine->topicView(), "ZAVOAccountTopicsViewController" },
        { mine->replyView(), "ZAVOAccountTopicReplyViewController" },
    };
    for (const auto& [view, name] : taps) {
        SCOPED_TRACE(name);
        performed.clear();
        window->layoutForDisplay();
        // Five points above the foot is clear of the block's contents. In the topic block that is
        // 135, below the tiles, which end at 125, so the block gets the tap and not a button.
        window->tap(view->convertPointTo({ 300, view->height() - 5 }, nullptr));
        ASSERT_TRUE(waitSettling([&] { return !performed.empty(); }, 3)) << ZAVOScreenRegistry::shared().record().size();
        EXPECT_EQ(performed[0].name, name);
        // Goes back to the profile so that the next tap meets the block again.
        nav->popToRootViewController(false);
        settle();
    }
    performed.clear();
    // The last button is the all-topics one, which takes the openTopics path and not cellTap.
    tapView(*mine->topicButtons().back());
    ASSERT_TRUE(waitSettling([&] { return !performed.empty(); }, 3));
    EXPECT_EQ(performed[0].name, "ZAVOAccountTopicsViewController");
    nav->popToRootViewController(false);
    settle();

    auto theirs = showBlock(4343);
    performed.clear();
    window->layoutForDisplay();
    window->tap(theirs->levelView()->convertPointTo({ 300, 25 }, nullptr));
    // Waits a fixed time because the check is that a screen did not open, so there is no event to
    // wait for.
    settle(0.5);
    EXPECT_TRUE(performedNamed("ZAVOMedalListViewController").empty()) << "another's level opens the rules";
}

} // namespace
