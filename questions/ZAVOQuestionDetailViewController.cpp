/*
 * Runs the page of one question: every appearance asks the service for it by id, and the reply
 * ends in questionCame or fetchFailed. The first question to arrive builds the body through
 * questionDetailView(); whether that body exists then decides how later replies and failures are
 * shown. The callbacks hold the page weakly, so a reply that comes after the page has gone does
 * nothing.
 */
#include "questions/ZAVOQuestionDetailViewController.h"

#include "frame/base/ZAVOMoreButton.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/images/Image.h"
#include "questions/ZAVOQuestionDetailView.h"
#include "service/questions/Question.h"

ZAVOQuestionDetailViewController::ZAVOQuestionDetailViewController() = default;
ZAVOQuestionDetailViewController::~ZAVOQuestionDetailViewController() = default;

std::shared_ptr<ZAVOQuestionDetailViewController> ZAVOQuestionDetailViewController::makeWithArguments(
    const ZAVOScreenArguments& arguments)
{
    auto screen = ui::ViewController::make<ZAVOQuestionDetailViewController>();
    // A missing id becomes an empty string, for which fetchQuestion sends nothing and
    // viewDidAppear shows the failure; a missing type becomes 0.
    screen->setQuestionId(arguments.text(ZAVOArgumentKeys::kQuestionId).value_or(""));
    screen->setQuestionType(arguments.integer(ZAVOArgumentKeys::kQuestionType).value_or(0));
    return screen;
}

void ZAVOQuestionDetailViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    // Shown before the first fetch, which viewWillAppear starts. questionCame takes it down.
    HUDZAVOAddition::showLoading();
    appendRightButton();
}

void ZAVOQuestionDetailViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    fetchQuestion();
}

void ZAVOQuestionDetailViewController::viewDidAppear(bool animated)
{
    ZAVOBaseViewController::viewDidAppear(animated);
    // Nothing to ask for (a bad link or a bare --open). Said here: the
    // screen left behind dismisses the HUD when it has gone.
    if (m_questionId.empty())
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, kFailureText);
}

void ZAVOQuestionDetailViewController::appendRightButton()
{
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    ZAVOMoreButton::install(*this, kMoreImageName, [weak] {
        auto self = std::static_pointer_cast<ZAVOQuestionDetailViewController>(weak.lock());
        // Until a fetch has succeeded there is no body, so a tap on the button does nothing.
        if (self && self->m_questionDetailView)
            self->m_questionDetailView->showShareView();
    });
}

const std::shared_ptr<ZAVOQuestionDetailView>& ZAVOQuestionDetailViewController::questionDetailView()
{
    if (!m_questionDetailView) {
        // The body fills the space under the title bar: in a view 667 high whose bar ends at 64 it
        // gets 603. It is made with the current m_qusetion, so that must be set before the first
        // call.
        ui::Rect bounds = view()->bounds();
        double top = titleView()->bottom();
        m_questionDetailView = ZAVOQuestionDetailView::make({ 0, top, bounds.width(), bounds.height() - top }, m_qusetion);
        m_questionDetailView->setAvatarBlock([](int32_t uid) {
            ZAVOViewControllerTransManage::sharedInstance().goToProfileViewControllerWithAccountUid(uid, false);
        });
    }
    return m_questionDetailView;
}

void ZAVOQuestionDetailViewController::fetchQuestion()
{
    if (m_questionId.empty())
        return; // said once the page is in place (viewDidAppear)
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    Question::retrieveQuestionDetailWithQuestionId(m_questionId, kDetailRequestType,
        [weak](const std::shared_ptr<Question>& question) {
            if (auto self = std::static_pointer_cast<ZAVOQuestionDetailViewController>(weak.lock()))
                self->questionCame(question);
        },
        [weak](const platform::Error& error) {
            if (auto self = std::static_pointer_cast<ZAVOQuestionDetailViewController>(weak.lock()))
                self->fetchFailed(error);
        });
}

void ZAVOQuestionDetailViewController::fetchFailed(const platform::Error& error)
{
    // A page shown keeps its question and only says so.
    if (hasQuestionDetailView()) {
        if (error.code == platform::Error::kCancelled)
            HUDZAVOAddition::dismiss();
        else
            showResult(ui::HUDStyle::Error, kFailureText);
        return;
    }
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    firstLoadFailed(error, [weak] {
        if (auto self = std::static_pointer_cast<ZAVOQuestionDetailViewController>(weak.lock()))
            self->fetchQuestion();
    }, kFailureText);
}

void ZAVOQuestionDetailViewController::questionCame(const std::shared_ptr<Question>& question)
{
    // A success that carries no question counts as a reply that could not be decoded and takes the
    // same way as any other failure.
    if (!question) {
        fetchFailed(platform::Error(platform::Error::kURLErrorDomain, platform::Error::kCannotDecode));
        return;
    }
    HUDZAVOAddition::dismiss();
    hideLoadFailure();
    m_qusetion = question;
    // Read before questionDetailView() is called, because that call creates the body. Asked
    // afterwards it would be true even the first time, and the new body would not be added to the
    // view.
    bool existed = hasQuestionDetailView();
    auto& detail = questionDetailView();
    detail->refreshFollowStatus();
    // The answer count may have changed since the headings were made.
    detail->updateSectionTitles();
    if (existed) {
        // Opening another question's page replaced the stored answers.
        detail->refresh();
        return;
    }
    view()->addSubview(detail);
}
