// The whole road of answering, by touch: a question's page, its reply bar,
// the answer composer typed into and sent, and back on the page the new
// answer among the others with the count raised.
#include "questions/ZAVOQuestionDetailTestFixture.h"
#include "questions/ZAVOQuestionsRegistration.h"
#include "questions/ZAVOReplyViewController.h"

#include <mutex>

namespace {

using platform::Json;

class ZAVOQuestionDetailRoadTest : public ZAVOQuestionDetailTestFixture {
protected:
    static constexpr const char* kAnswerCreatePath = "/rest/answer/create.json";

    void SetUp() override
    {
        ZAVOQuestionDetailTestFixture::SetUp();
        // The real composer, not the recorder the page's tests use.
        ZAVOQuestionsRegistration::registerAll(ZAVOScreenRegistry::shared());
        ZAVOReplyViewController::resetForTests();
        defaults().removeObjectForKey(ZAVOReplyViewController::kDraftKey);
    }
    void TearDown() override
    {
        defaults().removeObjectForKey(ZAVOReplyViewController::kDraftKey);
        ZAVOReplyViewController::resetForTests();
        ZAVOQuestionDetailTestFixture::TearDown();
    }

    // The service's side: the question and its answers, and after a create
    // the new answer among them and the count one higher.
    void routeService(const Account& me)
    {
        auto snapshot = [this, uid = me.uid(), nickname = me.nickname()] {
            std::lock_guard lock(m_mutex);
            Json question = questionRow(9, { { "commentCount", 2 + (m_created ? 1 : 0) } });
            Json answers = Json::array({ answerRow("q-9", 91), answerRow("q-9", 92) });
            if (m_created)
                answers.push_back(answerRow("q-9", 93,
                    { { "answerId", m_createdId }, { "content", m_createdContent },
                        { "user", { { "uid", uid }, { "nickname", nickname }, { "level", 4 } } } }));
            return std::make_pair(question, answers);
        };
        server.route("GET", kDetailPath, [snapshot](const devservice::RecordedRequest&) { return entitytest::ok(snapshot().first); });
        server.route("GET", kAnswersPath, [snapshot](const devservice::RecordedRequest&) { return entitytest::ok(snapshot().second); });
        server.route("POST", kAnswerCreatePath, [this](const devservice::RecordedRequest& r) {
            Json sent = platform::parseJson(r.param("jsonContent")).value_or(Json::object());
            std::lock_guard lock(m_mutex);
            m_created = true;
            m_createdId = sent.value("answerId", "");
            m_createdContent = sent.value("content", "");
            return entitytest::ok(Json { { "seqId", 93 }, { "coins", 2 }, { "noticeMsg", "回答成功，金币+2" } });
        });
    }
    // The row of the page showing an answer with this text, if any.
    std::shared_ptr<ZAVOAnswerCell> rowShowing(ZAVOQuestionDetailViewController& page, const std::string& content)
    {
        auto& t = table(page);
        for (int64_t section = 0; section < t.numberOfSections(); ++section)
            for (int64_t row = 0; row < t.numberOfRowsInSection(section); ++row)
                if (auto cell = cellAt(page, section, row); cell && cell->answer() && cell->answer()->content() == content)
                    return cell;
        return nullptr;
    }

private:
    std::mutex m_mutex;
    bool m_created = false;
    std::string m_createdId, m_createdContent;
};

TEST_F(ZAVOQuestionDetailRoadTest, AnAnswerWrittenFromThePageIsSentAndShowsThereWithTheCountRaised)
{
    auto me = signIn();
    me->setNickname("豆豆妈");
    storeConfig();
    routeService(*me);
    const std::string text = "多抱抱宝宝，白天多晒太阳，晚上会睡得好一些。";

    auto page = openPage("q-9");
    ASSERT_TRUE(page && page->hasQuestionDetailView());
    EXPECT_EQ(table(*page).numberOfRowsInSection(0), 2);
    EXPECT_EQ(sectionTitle(*page, 0), "   收到回答(2)");

    tapView(*body(*page).enterToReplyView());
    settle();
    auto composer = topAs<ZAVOReplyViewController>();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->questionId(), "q-9");
    EXPECT_EQ(composer->titleView()->title(), "回答");
    type(*composer->inputView(), text);
    EXPECT_EQ(composer->submitButton()->currentTitle(), "发布");
    tapView(*composer->submitButton());
    // Replies are waited for in real time with the clock standing, so the
    // notice's 1.5 s are counted from the close however slow the machine.
    ASSERT_TRUE(loop().runUntil([this] { return server.requestCount(kAnswerCreatePath) == 1 && delivered(); }));
    // The composer closes; the page, shown again, fetches the question and
    // its answers.
    settle(0.6);
    ASSERT_TRUE(loop().runUntil([this] { return delivered(); }));
    settle(1);

    Json sent = platform::parseJson(server.lastRequest(kAnswerCreatePath)->param("jsonContent")).value_or(Json());
    EXPECT_EQ(sent.value("questionId", ""), "q-9");
    EXPECT_EQ(sent.value("content", ""), text);
    // The composer is gone, the page is on top again and shows the answer.
    EXPECT_EQ(topAs<ZAVOQuestionDetailViewController>(), page);
    EXPECT_FALSE(topAs<ZAVOReplyViewController>());
    EXPECT_EQ(hudText(), "回答成功，金币+2");
    EXPECT_EQ(table(*page).numberOfRowsInSection(0), 3);
    auto row = rowShowing(*page, text);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->answer()->seqId(), 93);
    EXPECT_EQ(sectionTitle(*page, 0), "   收到回答(3)");
    EXPECT_EQ(Question::findByQuestionId("q-9")->commentCount(), 3);
    EXPECT_EQ(server.requestCount(kAnswerCreatePath), 1u);
}

} // namespace
