#pragma once
// ZAVOQuestionDetailViewController: the page "问题详情" of one question,
// opened by the router with its id (and list type). It fetches the question
// every time it is about to show; the first success builds the page body
// (ZAVOQuestionDetailView) below the title bar, later ones show the asker's
// follow status again and reload the answers (another question's page may
// have replaced the stored ones meanwhile). The "更多" button opens the
// share sheet, or sends a guest to login.
//
// A failed fetch shows "获取问题详情失败" (a cancelled one shows nothing);
// so does a page without a question id. Before the first success the page
// shows the standard failure, whose "点击重试" (or a pull) asks again.
#include "frame/base/ZAVOBaseViewController.h"

#include <cstdint>
#include <memory>
#include <string>

class Question;
class ZAVOQuestionDetailView;
class ZAVOScreenArguments;

class ZAVOQuestionDetailViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kTitle = "问题详情";
    static constexpr const char* kMoreImageName = "更多";
    static constexpr const char* kFailureText = "获取问题详情失败";
    // The detail is always asked with this type: the type only tags a
    // question that is not stored yet.
    static constexpr int32_t kDetailRequestType = 0;

    ZAVOQuestionDetailViewController();
    ~ZAVOQuestionDetailViewController() override;

    // From the registry's arguments "questionId" and "questionType".
    static std::shared_ptr<ZAVOQuestionDetailViewController> makeWithArguments(const ZAVOScreenArguments& arguments);

    const std::string& questionId() const { return m_questionId; }
    void setQuestionId(std::string questionId) { m_questionId = std::move(questionId); }
    int64_t questionType() const { return m_questionType; }
    void setQuestionType(int64_t type) { m_questionType = type; }
    const std::shared_ptr<Question>& qusetion() const { return m_qusetion; }
    // Made on first use, for the fetched question.
    const std::shared_ptr<ZAVOQuestionDetailView>& questionDetailView();
    bool hasQuestionDetailView() const { return static_cast<bool>(m_questionDetailView); }

    void appendRightButton();

    std::string className() const override { return "ZAVOQuestionDetailViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void fetchQuestion();
    void fetchFailed(const platform::Error& error);
    void questionCame(const std::shared_ptr<Question>& question);

    std::string m_questionId;
    int64_t m_questionType = 0;
    std::shared_ptr<Question> m_qusetion;
    std::shared_ptr<ZAVOQuestionDetailView> m_questionDetailView;
};
