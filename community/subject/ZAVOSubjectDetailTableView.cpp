/*
 * Lists the stored topics of one subject under a picture header. The rows come from a fetched
 * results controller on the local store, while refresh asks the service for the subject and passes
 * the outcome to the base class's success or failure block. Scrolling feeds the pull distance to
 * the header, and tapping a row opens its topic.
 */
#include "community/subject/ZAVOSubjectDetailTableView.h"

#include "community/subject/ZAVOSubjectDetailHeadView.h"
#include "community/subject/ZAVOTopicAggregateTableCell.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/ui/controls/HUD.h"
#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "service/community/Subject.h"
#include "service/community/TopicAggregate.h"

using platform::store::FetchedResultsController;
using platform::store::FetchRequest;
using platform::store::SortDescriptor;
using platform::store::key;

ZAVOSubjectDetailTableView::ZAVOSubjectDetailTableView(ui::Rect frame, std::shared_ptr<Subject> subject)
    : ZAVOBaseViewWithTableView(frame)
    , m_subject(std::move(subject))
{
    registerCellClass<ZAVOTopicAggregateTableCell>(ZAVOTopicAggregateTableCell::kReuseIdentifier);
    // A null subject is accepted: the header then gets an empty address and title, and subjectId
    // gives an empty string.
    m_headView = ui::View::make<ZAVOSubjectDetailHeadView>(m_subject ? m_subject->coverImg() : std::string(),
        m_subject ? m_subject->title() : std::string());
    tableview()->setTableHeaderView(m_headView);
}

ZAVOSubjectDetailTableView::~ZAVOSubjectDetailTableView() = default;

std::string ZAVOSubjectDetailTableView::subjectId() const { return m_subject ? m_subject->subjectId() : std::string(); }

void ZAVOSubjectDetailTableView::initfetchedResultsController()
{
    // The cache name does not depend on the subject but the request does, so old cached results
    // are deleted before the controller is made. Rows are sorted by seqId, highest first.
    FetchedResultsController::deleteCacheWithName({});
    auto request = FetchRequest::of<TopicAggregate>(key("subjectId") == subjectId(), { SortDescriptor("seqId", false) });
    auto controller = std::make_shared<FetchedResultsController>(std::move(request),
        platform::store::Context::defaultContext(), std::string(), kCacheName);
    setFetchedResultsController(controller);
    controller->performFetch();
}

void ZAVOSubjectDetailTableView::refresh()
{
    // Without an id there is nothing to ask for, so the HUD is dismissed and no request is made.
    if (subjectId().empty()) {
        HUDZAVOAddition::dismiss();
        return;
    }
    HUDZAVOAddition::showLoading();
    // Set before the request starts, so that even an immediate answer clears it afterwards.
    m_loading = true;
    auto weak = weakSelf();
    // Holds the view weakly, since the answer may come after it is gone. It runs before the base's
    // block, which therefore already finds m_loading false.
    auto done = [weak] {
        if (auto* self = static_cast<ZAVOSubjectDetailTableView*>(weak.get()))
            self->m_loading = false;
    };
    TopicAggregate::retrieveSubjectDetailWithSubjectId(subjectId(),
        [done, success = refreshSuccessBlock()] {
            done();
            success();
        },
        [done, failure = refreshFailureBlock()](const platform::Error& error) {
            done();
            failure(error);
        });
}

void ZAVOSubjectDetailTableView::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // Done before the checks, so a row that opens nothing does not stay highlighted either.
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto topic = std::dynamic_pointer_cast<TopicAggregate>(objectAtIndexPath(indexPath));
    if (!topic || topic->topicId().empty())
        return;
    ZAVOViewControllerTransManage::sharedInstance().goToTopicDetailViewControllerWithTopicId(topic->topicId(), kTopicType);
}

void ZAVOSubjectDetailTableView::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    double y = scrollView.contentOffset().y;
    // The offset is negative while the table is pulled down, and 0 puts the picture back in its
    // resting frame. Positive offsets are ordinary scrolling and are not passed on.
    if (y <= 0 && m_headView)
        m_headView->setImgOffset(y);
}
