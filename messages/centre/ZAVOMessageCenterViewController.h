#pragma once
// ZAVOMessageCenterViewController: the message centre's page of one kind
// (selectIndexpath names the kind table's row), titled by the kind, holding
// its list, which loads its first page at once under the loading HUD. It
// owns the received answers' actions, run by name through
// cellMethodProtocol: accept (after "确定采纳该答案?"), appreciate (not one's
// own) and reply (the router's answer composer).
//
// One request per action: a tap on 采纳 while that answer's accept runs
// asks nothing. The appreciate button is disabled while its request runs
// and enabled again after it, also after the refusal of one's own answer.
// cellMethod knows the three action names only; another name does nothing
// but a log line.
//
// Main loop only.
#include "frame/base/ZAVOBaseViewController.h"
#include "messages/centre/cellMethodProtocol.h"
#include "platform/foundation/Error.h"
#include "platform/ui/lists/IndexPath.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

class Answer;
class ZAVOMessageCenterTableView;

namespace ui {
class Button;
}

class ZAVOMessageCenterViewController : public ZAVOBaseViewController, public cellMethodProtocol {
public:
    using Success = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;

    static constexpr const char* kAcceptQuestion = "确定采纳该答案?";
    static constexpr const char* kAccepted = "采纳成功";
    static constexpr const char* kAcceptFailed = "采纳失败";
    static constexpr const char* kAppreciated = "赞成功";
    static constexpr const char* kAppreciateFailed = "点赞失败";
    static constexpr const char* kOwnAnswer = "不能给自己赞";

    ZAVOMessageCenterViewController();
    ~ZAVOMessageCenterViewController() override;

    const std::optional<ui::IndexPath>& selectIndexpath() const { return m_selectIndexpath; }
    void setSelectIndexpath(std::optional<ui::IndexPath> indexPath) { m_selectIndexpath = std::move(indexPath); }
    // Made on first use, below the title bar, and loading at once.
    const std::shared_ptr<ZAVOMessageCenterTableView>& msgCenterTableView();

    void cellMethod(const std::string& selectorName, const std::vector<std::any>& parameter) override;

    void acceptClick(const std::shared_ptr<Answer>& answer);
    void appreciationClick(const std::shared_ptr<Answer>& answer, const std::shared_ptr<ui::Button>& sender);
    void gotoAnswerViewContrWithQuestionId(const std::string& questionId, const std::shared_ptr<Answer>& answer);
    void acceptedAnswer(const std::shared_ptr<Answer>& answer, Success success, Failure failure);
    // False when nothing was sent (her own answer; a like of it running or
    // just answered).
    bool agreeAnswer(const std::shared_ptr<Answer>& answer, Success success, Failure failure);

    // Whether the accept of an answer is running.
    bool isAccepting(const std::shared_ptr<Answer>& answer) const { return m_accepting.count(answer.get()) > 0; }

    std::string className() const override { return "ZAVOMessageCenterViewController"; }

    // The kind table's row of the private-mail conversations.
    static constexpr int64_t kConversationsRow = 4;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<ZAVOMessageCenterViewController> self();

    std::optional<ui::IndexPath> m_selectIndexpath;
    std::shared_ptr<ZAVOMessageCenterTableView> m_msgCenterTableView;
    std::set<const Answer*> m_accepting;
    bool m_appeared = false;
};
