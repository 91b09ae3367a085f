#pragma once
// Base of the tests of a question's page: the asking fixture (router with
// its top navigation controller in the window, outside libraries' stand-ins,
// keyboard), the share sheet and server configuration forgotten around each
// test, the composer, login and profile recorded, and the page opened
// through the router against the question and answers a test routes.
#include "frame/widgets/ZAVOShareView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/AlertController.h"
#include "questions/ZAVOAnswerCell.h"
#include "questions/ZAVOAskTestFixture.h"
#include "questions/ZAVOQuestionDetailView.h"
#include "questions/ZAVOQuestionDetailViewController.h"
#include "service/questions/Answer.h"
#include "service/questions/Question.h"
#include "service/system/SysConfig.h"

#include <map>
#include <memory>
#include <string>

class ZAVOQuestionDetailTestFixture : public ZAVOAskTestFixture {
protected:
    static constexpr const char* kDetailPath = "/rest/question/detail.json";
    static constexpr const char* kAnswersPath = "/rest/answer/list.json";
    static constexpr const char* kConfigPath = "/rest/admin/sys/config.json";

    void SetUp() override
    {
        ZAVOAskTestFixture::SetUp();
        ZAVOShareView::resetForTests();
        SysConfig::resetForTests();
        recordScreens({ "ZAVOReplyViewController", "ZAVOLoginViewController", "ZAVOAccountProfileViewController" });
    }
    void TearDown() override
    {
        ZAVOShareView::resetForTests();
        SysConfig::resetForTests();
        ZAVOAskTestFixture::TearDown();
    }

    // The stored server configuration.
    static std::shared_ptr<SysConfig> storeConfig(int32_t rewardLevel = 3, const std::string& askDetailPrefix = "")
    {
        auto config = SysConfig::sysConfig();
        if (!config)
            config = context().insert<SysConfig>();
        config->setRewardLevel(rewardLevel);
        config->setAskDetailPrefix(askDetailPrefix);
        return config;
    }

    // An answer as the service sends it.
    static platform::Json answerRow(const std::string& questionId, int64_t seqId, platform::Json extra = platform::Json::object())
    {
        platform::Json row {
            { "answerId", "a-" + std::to_string(seqId) },
            { "seqId", seqId },
            { "questionId", questionId },
            { "content", "回答" + std::to_string(seqId) + "：多观察，别着急。" },
            { "postTime", "2026-12-13 11:00:00" },
            { "isAccepted", false },
            { "appreciationCount", 0 },
            { "referAnswerId", "" },
            { "referAnswerContent", "" },
            { "user", { { "uid", 200000 + seqId }, { "nickname", "答主" + std::to_string(seqId) }, { "level", 4 } } },
            { "attachmentList", platform::Json::array() },
        };
        for (auto& [k, v] : extra.items())
            row[k] = v;
        return row;
    }
    // The question and its answers, by question id. The routes are
    // answered on the stand-in's worker, maybe still for the page of a
    // case before: each route reads a snapshot of its own, never the
    // fixture's maps that this changes.
    void routeQuestion(const platform::Json& question, const platform::Json& answers)
    {
        std::string id = question.value("questionId", "");
        m_details[id] = question;
        m_answers[id] = answers;
        auto details = std::make_shared<const std::map<std::string, platform::Json>>(m_details);
        auto answerLists = std::make_shared<const std::map<std::string, platform::Json>>(m_answers);
        server.route("GET", kDetailPath, [details](const devservice::RecordedRequest& r) {
            auto it = details->find(r.param("questionId"));
            return it == details->end() ? entitytest::serviceError(-1) : entitytest::ok(it->second);
        });
        server.route("GET", kAnswersPath, [answerLists](const devservice::RecordedRequest& r) {
            auto it = answerLists->find(r.param("questionId"));
            return entitytest::ok(it == answerLists->end() ? platform::Json::array() : it->second);
        });
    }

    // The page of a question, opened by the router, once its replies came.
    std::shared_ptr<ZAVOQuestionDetailViewController> openPage(const std::string& questionId, int64_t type = 1)
    {
        ZAVOViewControllerTransManage::sharedInstance().goToQuestionDetailViewControllerWithQuestionId(questionId, type);
        waitSettling([this] { return delivered(); });
        settle();
        return topAs<ZAVOQuestionDetailViewController>();
    }
    static ZAVOQuestionDetailView& body(ZAVOQuestionDetailViewController& page) { return *page.questionDetailView(); }
    static ui::TableView& table(ZAVOQuestionDetailViewController& page) { return *body(page).tableview(); }
    std::shared_ptr<ZAVOAnswerCell> cellAt(ZAVOQuestionDetailViewController& page, int64_t section, int64_t row)
    {
        auto& t = table(page);
        t.scrollToRowAtIndexPath({ section, row }, ui::TableViewScrollPosition::Top, false);
        window->layoutForDisplay();
        return std::dynamic_pointer_cast<ZAVOAnswerCell>(t.cellForRowAtIndexPath({ section, row }));
    }
    // Opens the action bar of a row by touch.
    std::shared_ptr<ZAVOAnswerCell> openBar(ZAVOQuestionDetailViewController& page, int64_t section, int64_t row)
    {
        auto cell = cellAt(page, section, row);
        if (cell) {
            tapView(*cell->popReplyButton());
            settle(0.5);
        }
        return cell;
    }
    std::string sectionTitle(ZAVOQuestionDetailViewController& page, int64_t section)
    {
        table(page).scrollToRowAtIndexPath({ section, 0 }, ui::TableViewScrollPosition::Top, false);
        window->layoutForDisplay();
        auto* label = dynamic_cast<ui::Label*>(table(page).headerViewForSection(section));
        return label ? label->text() : std::string();
    }
    size_t composersOpened() const { return performedNamed("ZAVOReplyViewController").size(); }
    // Back to the home screen, nothing presented, the HUD gone.
    void backHome()
    {
        if (nav->presentedViewController())
            nav->dismissViewController(false);
        nav->popToRootViewController(false);
        ZAVOShareView::dismiss();
        ZAVOPromptLoginView::resetForTests();
        ui::HUD::reset();
        settle();
        performed.clear();
    }

private:
    std::map<std::string, platform::Json> m_details;
    std::map<std::string, platform::Json> m_answers;
};
