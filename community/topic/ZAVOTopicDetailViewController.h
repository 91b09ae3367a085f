#pragma once
// ZAVOTopicDetailViewController: the page "帖子详情" of one post, opened by
// the router with the post's id and the opener's list type (written into
// the loaded post's `type`). The post is fetched once per page, when it is
// first about to show; its success builds the list (ZAVOTopicDetailTableView)
// below the title bar and the reply bar at the foot, 5 points above the
// screen's edge. A failed fetch says why: -1020 "该帖子已删除", a cancel
// only dismisses the HUD, anything else (a reply without a post, a page
// without an id) "获取帖子详情失败"; the page then shows the standard
// failure, whose "点击重试" (or a pull) asks again.
//
// "更多" opens the share sheet, or sends a guest to login. The reply bar
// opens the reply composer for the post, or sends a guest to login.
#include "frame/base/ZAVOBaseViewController.h"

#include <cstdint>
#include <memory>
#include <string>

class Topic;
class ZAVOEnterToReplyView;
class ZAVOScreenArguments;
class ZAVOTopicDetailTableView;

class ZAVOTopicDetailViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kTitle = "帖子详情";
    static constexpr const char* kMoreImageName = "更多";
    static constexpr const char* kFailureText = "获取帖子详情失败";
    static constexpr const char* kDeletedText = "该帖子已删除";
    static constexpr int kDeletedCode = -1020;
    // The reply bar sits this much lower than its own frame puts it.
    static constexpr double kReplyBarDrop = 64;

    ZAVOTopicDetailViewController();
    ~ZAVOTopicDetailViewController() override;

    // From the registry's arguments "topicId" and "topicType".
    static std::shared_ptr<ZAVOTopicDetailViewController> makeWithArguments(const ZAVOScreenArguments& arguments);

    const std::string& topicId() const { return m_topicId; }
    void setTopicId(std::string topicId) { m_topicId = std::move(topicId); }
    int64_t topicType() const { return m_topicType; }
    void setTopicType(int64_t type) { m_topicType = type; }
    const std::shared_ptr<Topic>& topic() const { return m_topic; }
    // Made on first use, after the post came.
    const std::shared_ptr<ZAVOTopicDetailTableView>& tableView();
    bool hasTableView() const { return static_cast<bool>(m_tableView); }
    const std::shared_ptr<ZAVOEnterToReplyView>& enterToReplyView();

    std::string className() const override { return "ZAVOTopicDetailViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void appendMoreButton();
    void fetchTopic();
    void topicCame(const std::shared_ptr<Topic>& topic);
    void showFailure(const char* text);
    void showRetry(const platform::Error& error);

    std::string m_topicId;
    int64_t m_topicType = 0;
    bool m_fetching = false;
    bool m_appeared = false;
    const char* m_pendingFailure = nullptr;
    std::shared_ptr<Topic> m_topic;
    std::shared_ptr<ZAVOTopicDetailTableView> m_tableView;
    std::shared_ptr<ZAVOEnterToReplyView> m_enterToReplyView;
};
