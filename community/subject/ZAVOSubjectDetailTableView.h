#pragma once
// ZAVOSubjectDetailTableView: the list of a subject's page: the subject's
// header (ZAVOSubjectDetailHeadView) and its posts as large cards, newest
// sequence first, from one request of up to 100 (no further pages). A tap
// on a card opens the post (list type 5); a card without a post id does
// nothing. Pulling the list down stretches the header's picture.
//
// A subject without an id asks for nothing and shows its empty list.
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include <memory>
#include <string>

class Subject;
class ZAVOSubjectDetailHeadView;

class ZAVOSubjectDetailTableView : public ZAVOBaseViewWithTableView,
                                   public virtual ZAVOViewControllerProtocol,
                                   public virtual ZAVOFetchedResultsProtocol {
public:
    static constexpr const char* kCacheName = "TopicAggregate";
    // The list type a post opened from a subject carries.
    static constexpr int64_t kTopicType = 5;

    ZAVOSubjectDetailTableView(ui::Rect frame, std::shared_ptr<Subject> subject);
    ~ZAVOSubjectDetailTableView() override;

    const std::shared_ptr<Subject>& subject() const { return m_subject; }
    const std::shared_ptr<ZAVOSubjectDetailHeadView>& headView() const { return m_headView; }

    void refresh() override;
    // Whether the subject's posts are being asked for.
    bool isLoading() const { return m_loading; }
    void initfetchedResultsController() override;

    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    std::string className() const override { return "ZAVOSubjectDetailTableView"; }

private:
    std::string subjectId() const;

    std::shared_ptr<Subject> m_subject;
    std::shared_ptr<ZAVOSubjectDetailHeadView> m_headView;
    bool m_loading = false;
};
