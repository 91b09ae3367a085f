/*
 * Builds the sorted, paged store query behind a question list, turns a row back into its question
 * and leads from there to the detail page. The list keeps the controller made here, so later row
 * lookups go through the list.
 */
#include "questions/ZAVOQuestionListSupport.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Image.h"

namespace ZAVOQuestionListSupport {

using namespace platform::store;

void fetchQuestions(ZAVOBaseViewWithTableView& list, Predicate predicate, const std::string& cacheName)
{
    // Must come before the new controller, so that results cached under this name for another
    // predicate are not reused.
    FetchedResultsController::deleteCacheWithName({});
    auto request = FetchRequest::of<Question>(std::move(predicate) && ZAVOListSupport::sentByTheService(),
        { SortDescriptor("isTop", false), SortDescriptor("seqId", false) }, kPageSize);
    request.fetchBatchSize = kPageSize;
    auto controller = std::make_shared<FetchedResultsController>(std::move(request), Context::defaultContext(), std::string(), cacheName);
    list.setFetchedResultsController(controller);
    controller->performFetch();
}

std::shared_ptr<Question> questionAt(ZAVOBaseViewWithTableView& list, const ui::IndexPath& indexPath)
{
    // A row holding some other kind of object also gives null, so callers must check.
    return std::dynamic_pointer_cast<Question>(list.objectAtIndexPath(indexPath));
}

void openQuestionDetail(const Question& question, std::optional<int64_t> questionType)
{
    auto& router = ZAVOViewControllerTransManage::sharedInstance();
    // Tests presence, not value: a type of 0 is still passed on.
    if (questionType)
        router.goToQuestionDetailViewControllerWithQuestionId(question.questionId(), *questionType);
    else
        router.goToQuestionDetailViewControllerWithQuestionId(question.questionId());
}

std::shared_ptr<ui::Button> roundAskButton(const ui::View& host, std::function<void()> action)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setImage(ui::Image::imageNamed("圆形提问按钮"));
    // Size comes first, since the right and bottom edges are placed from it.
    button->setSize({ 90, 90 });
    button->setRight(host.right());
    // With a host bottom of 800 the button spans 686 to 776.
    button->setBottom(host.bottom() * 0.97);
    // The button owns `action`; a strong host reference captured in it could form a cycle.
    button->addAction([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEvent::TouchUpInside);
    return button;
}

} // namespace ZAVOQuestionListSupport
