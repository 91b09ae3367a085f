/*
 * Puts a board's question list and the round ask button on one page and connects them to the rest
 * of the app. The board id, city and date are set first, then handed to the list when it is
 * created, and later to the action that supplies the question information. Appearing for the first
 * time and the notification of a sent question both lead to a refresh of the list. Taps leave the
 * page through the question detail or the ask guide.
 */
#include "questions/ZAVOBoardQuestionViewController.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/foundation/NotificationCenter.h"
#include "questions/ZAVOBoardQuestionTableView.h"
#include "questions/ZAVOQuestionListSupport.h"
#include "questions/ZAVOputQuestionViewController.h"

ZAVOBoardQuestionViewController::ZAVOBoardQuestionViewController() = default;

ZAVOBoardQuestionViewController::~ZAVOBoardQuestionViewController()
{
    // The observer added in viewDidLoad captures this page as a plain pointer, so it must be gone
    // before the page is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<ZAVOBoardQuestionViewController> ZAVOBoardQuestionViewController::makeWithArguments(
    const ZAVOScreenArguments& arguments)
{
    auto screen = ui::ViewController::make<ZAVOBoardQuestionViewController>();
    // Text such as "3x" is no integer and becomes 0, which the list treats as no board.
    screen->setBoardId(arguments.integer(ZAVOArgumentKeys::kBoardId).value_or(0));
    screen->setCityString(arguments.text(ZAVOArgumentKeys::kCityString).value_or(""));
    screen->setDateString(arguments.text(ZAVOArgumentKeys::kDateString).value_or(""));
    return screen;
}

const std::shared_ptr<ZAVOBoardQuestionTableView>& ZAVOBoardQuestionViewController::boardQuestionTableView()
{
    if (!m_boardQuestionTableView) {
        // The list takes its board, city and date here, once. The page's setters must run before
        // the first call; later changes do not reach a list already made.
        m_boardQuestionTableView = ui::View::make<ZAVOBoardQuestionTableView>(getFullFrameWithoutTitleView(), m_boardId,
            m_cityString, m_dateString);
        // Captures nothing, so the list does not keep the page alive.
        m_boardQuestionTableView->setQuestionDetailBlock([](const std::shared_ptr<Question>& question) {
            ZAVOQuestionListSupport::openQuestionDetail(*question, question->type());
        });
    }
    return m_boardQuestionTableView;
}

const std::shared_ptr<ui::Button>& ZAVOBoardQuestionViewController::askButton()
{
    if (!m_askButton) {
        // The page owns the button and the button owns this block; a strong pointer here would
        // keep both alive for good.
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        m_askButton = ZAVOQuestionListSupport::roundAskButton(*view(), [weak] {
            if (auto self = std::static_pointer_cast<ZAVOBoardQuestionViewController>(weak.lock()))
                self->askTapped();
        });
    }
    return m_askButton;
}

void ZAVOBoardQuestionViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    view()->addSubview(boardQuestionTableView());
    // Added after the list so that the button lies over it.
    view()->addSubview(askButton());
    // Removed in the destructor, so the page may be held plainly.
    platform::NotificationCenter::defaultCenter().addObserver(this, ZAVOputQuestionViewController::kFinishNotification,
        [this](const platform::Notification&) { questionSended(); });
}

void ZAVOBoardQuestionViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    // Coming back from a pushed screen runs this again, and the flag keeps that from asking for
    // the first page a second time.
    if (isFirstRefreshed())
        return;
    boardQuestionTableView()->refreshWithShowLoading(true);
    setIsFirstRefreshed(true);
}

void ZAVOBoardQuestionViewController::questionSended()
{
    // Tests the member and not the accessor, which would create the list just to refresh it.
    if (m_boardQuestionTableView)
        m_boardQuestionTableView->refreshWithShowLoading(false);
}

void ZAVOBoardQuestionViewController::askTapped()
{
    if (checkAndPromptIsGuestAccount())
        return;
    // What a question asked from a board carries is the community area's
    // to say, by name.
    std::optional<platform::Json> questionInfo;
    ZAVOScreenArguments arguments { { ZAVOArgumentKeys::kBoardId, m_boardId }, { ZAVOArgumentKeys::kCityString, m_cityString }, { ZAVOArgumentKeys::kDateString, m_dateString } };
    // The block writes into a local variable by reference, so the action has to call it before
    // perform returns and must not keep it. If the action runs without calling it, the guide is
    // opened with an empty optional.
    arguments.setAny(ZAVOArgumentKeys::kQuestionInfoBlock, QuestionInfoBlock([&questionInfo](const platform::Json& info) { questionInfo = info; }));
    if (!ZAVOScreenRegistry::shared().perform(kQuestionInfoAction, arguments))
        return;
    ZAVOViewControllerTransManage::sharedInstance().goToAskGuideViewControllerWithQuestionInfo(questionInfo);
}
