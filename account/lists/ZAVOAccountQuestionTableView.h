#pragma once
// ZAVOAccountQuestionTableView: one user's questions, all of them (type 0)
// or those still waiting for an accepted answer (type 1), newest first in
// the shared question row. Making it forgets the author's cached
// questions, so a new list starts empty; it loads nothing by itself (its
// page starts the first load). Both kinds show what the last load of
// either left in the store: the waiting list's first page deletes the
// author's questions before it stores its own. Empty, it says "还没有提问"
// under the empty picture.
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include <cstdint>

class ZAVOAccountQuestionTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    static constexpr const char* kReuseIdentifier = "MyquestionCell";
    static constexpr const char* kCacheName = "SendQuestionList";
    static constexpr const char* kNoQuestionsText = "还没有提问";
    static constexpr size_t kPageSize = 20;
    // The question row is the questions area's, made by name.
    static constexpr const char* kQuestionRowName = "ZAVOQuestionCell";

    ZAVOAccountQuestionTableView(ui::Rect frame, uint32_t accountQuestiontype, int32_t uid);

    uint32_t accountQuestiontype() const { return m_accountQuestiontype; }
    int32_t uid() const { return m_uid; }

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOAccountQuestionTableView"; }

private:
    uint32_t m_accountQuestiontype;
    int32_t m_uid;
};
