#include "questions/ZAVOQuestionListSupport.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Image.h"

namespace ZAVOQuestionListSupport {

using namespace platform::store;

Predicate sentByTheService()
{
    // A question that never got a number from the service has none at all.
    return key("seqId") != 0 && key("seqId") != nullptr;
}

void fetchQuestions(ZAVOBaseViewWithTableView& list, Predicate predicate, const std::string& cacheName)
{
    FetchedResultsController::deleteCacheWithName({});
    auto request = FetchRequest::of<Question>(std::move(predicate) && sentByTheService(),
        { SortDescriptor("isTop", false), SortDescriptor("seqId", false) }, kPageSize);
    request.fetchBatchSize = kPageSize;
    auto controller = std::make_shared<FetchedResultsController>(std::move(request), Context::defaultContext(), std::string(), cacheName);
    list.setFetchedResultsController(controller);
    controller->performFetch();
}

std::shared_ptr<Question> questionAt(ZAVOBaseViewWithTableView& list, const ui::IndexPath& indexPath)
{
    return std::dynamic_pointer_cast<Question>(list.objectAtIndexPath(indexPath));
}

int64_t lastSeqId(ZAVOBaseViewWithTableView& list)
{
    auto controller = list.fetchedResultsController();
    if (!controller)
        return 0;
    auto rows = controller->fetchedObjects();
    auto last = rows.empty() ? nullptr : std::dynamic_pointer_cast<Question>(rows.back());
    return last ? last->seqId() : 0;
}

namespace {

void stopIndicators(ZAVOBaseViewWithTableView& list)
{
    auto& table = *list.tableview();
    ZAVOListSupport::stopPullToRefresh(table);
    ZAVOListSupport::stopLoadMore(table);
}

} // namespace

void firstPageCame(ZAVOBaseViewWithTableView& list)
{
    stopIndicators(list);
    list.setHasMore(true);
    HUDZAVOAddition::dismissAfterDelay(ZAVOListSupport::kHUDDismissDelay);
}

void nextPageCame(ZAVOBaseViewWithTableView& list, bool hasMore)
{
    HUDZAVOAddition::dismissAfterDelay(ZAVOListSupport::kHUDDismissDelay);
    list.setHasMore(hasMore);
    stopIndicators(list);
}

void pageFailed(ZAVOBaseViewWithTableView& list, const std::optional<platform::Error>& error, bool firstPage)
{
    ZAVOListSupport::showFailureMessage(error);
    stopIndicators(list);
    if (firstPage)
        list.checkNoContentView();
}

ZAVOSuccess firstPageCallback(ListRef list, std::function<void(ZAVOBaseViewWithTableView&)> then)
{
    return [list, then = std::move(then)] {
        auto* self = list.get();
        if (!self)
            return;
        auto keep = self->weak_from_this().lock();
        firstPageCame(*self);
        if (then)
            then(*self);
    };
}

ZAVOMoreSuccess nextPageCallback(ListRef list)
{
    return [list](bool hasMore) {
        if (auto* self = list.get())
            nextPageCame(*self, hasMore);
    };
}

ZAVOFailure pageFailedCallback(ListRef list, bool firstPage)
{
    return [list, firstPage](const platform::Error& error) {
        if (auto* self = list.get())
            pageFailed(*self, error, firstPage);
    };
}

void openQuestionDetail(const Question& question, std::optional<int64_t> questionType)
{
    auto& router = ZAVOViewControllerTransManage::sharedInstance();
    if (questionType)
        router.goToQuestionDetailViewControllerWithQuestionId(question.questionId(), *questionType);
    else
        router.goToQuestionDetailViewControllerWithQuestionId(question.questionId());
}

std::shared_ptr<ui::Button> roundAskButton(const ui::View& host, std::function<void()> action)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setImage(ui::Image::imageNamed("圆形提问按钮"));
    button->setSize({ 90, 90 });
    button->setRight(host.right());
    button->setBottom(host.bottom() * 0.97);
    button->addAction([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEvent::TouchUpInside);
    return button;
}

} // namespace ZAVOQuestionListSupport
