#pragma once
// ZAVOCollectViewController: "我的收藏", the current user's collected
// questions, topics and articles in three segments ("问题收藏", "帖子收藏",
// "知识收藏"). Each segment hosts the owning part's collection list, made
// by name with the current uid ("accountUid") the first time the segment
// shows; those lists load themselves. The first list is made on the first
// appearance only, so coming back keeps the lists and their scroll
// positions; choosing a segment again only shows its list.
#include "account/lists/ZAVOPagedSegmentViewController.h"

class ZAVOCollectViewController : public ZAVOPagedSegmentViewController {
public:
    static constexpr const char* kListNames[] = { "ZAVOQuestionCollectTableView", "ZAVOTopicCollectTableView",
        "ZAVOKnowledgeCollectTableView" };

    ZAVOCollectViewController();

    std::string className() const override { return "ZAVOCollectViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::shared_ptr<ui::View> makeTableAtIndex(uint32_t index, ui::Rect frame) override;
};
