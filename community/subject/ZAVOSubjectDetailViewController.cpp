/*
 * Builds the subject page from the router's or the command line's arguments and runs its list. The
 * subject is settled first; loading the view then makes the list from it and starts its refresh. A
 * subject set after the list exists would not reach that list, so the order matters. Appearing
 * afterwards only restores the loading form while the request is still out.
 */
#include "community/subject/ZAVOSubjectDetailViewController.h"

#include "community/subject/ZAVOSubjectDetailTableView.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/store/Context.h"
#include "service/community/Subject.h"

ZAVOSubjectDetailViewController::ZAVOSubjectDetailViewController() = default;
ZAVOSubjectDetailViewController::~ZAVOSubjectDetailViewController() = default;

std::shared_ptr<ZAVOSubjectDetailViewController> ZAVOSubjectDetailViewController::makeWithArguments(
    const ZAVOScreenArguments& arguments)
{
    auto screen = ui::ViewController::make<ZAVOSubjectDetailViewController>();
    auto subject = arguments.object<Subject>(ZAVOArgumentKeys::kSubject);
    if (!subject) {
        // The texts count only when no stored subject was passed; without a non-empty id the
        // subject stays null.
        if (auto subjectId = arguments.text("subjectId"); subjectId && !subjectId->empty()) {
            subject = Subject::findBySubjectId(*subjectId);
            if (!subject) {
                subject = platform::store::Context::defaultContext().insert<Subject>();
                subject->setSubjectId(*subjectId);
                subject->setTitle(arguments.text(ZAVOArgumentKeys::kTitle).value_or(""));
                subject->setCoverImg(arguments.text("coverImg").value_or(""));
            }
        }
    }
    screen->setSubject(std::move(subject));
    return screen;
}

void ZAVOSubjectDetailViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    view()->addSubview(tableView());
    // The member is set by now: tableView() in the line above made it.
    m_tableView->refreshWithShowLoading(true);
}

void ZAVOSubjectDetailViewController::viewDidAppear(bool animated)
{
    ZAVOBaseViewController::viewDidAppear(animated);
    // The screen left behind took the loading form away as it went.
    if (m_tableView && m_tableView->isLoading())
        HUDZAVOAddition::showLoading();
}

const std::shared_ptr<ZAVOSubjectDetailTableView>& ZAVOSubjectDetailViewController::tableView()
{
    if (!m_tableView) {
        ui::Rect bounds = view()->bounds();
        double top = titleView()->bottom();
        // The list takes what the title bar leaves: with bounds 568 high and the bar ending at 64
        // it gets 504.
        m_tableView = ui::View::make<ZAVOSubjectDetailTableView>(ui::Rect { 0, top, bounds.width(), bounds.height() - top },
            m_subject);
    }
    return m_tableView;
}
